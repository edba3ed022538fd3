// The host's view-scaling text: its leading number, saturated instead of overflowing,
// and the request carried out without a running scene.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "demoClass.h"
#include "engine/nodes/Layer.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/support/Harness.h"

namespace {

TEST(ShellScaling, LeadingNumberOfTheScalingText) {
    struct Case {
        const char* text;
        int n;
        bool decimal;
    };
    const Case cases[] = {
        {"92", 92, true},
        {"-90", -90, true},
        {"+5", 5, true},
        {" 12 ", 12, true},
        {"abc", 0, false},
        {"", 0, false},
        {" ", 0, false},
        {"-", 0, false},
        {"+-3", 0, false},
        {" 7x", 7, false},
        {"9 2", 9, false},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"2147483648", INT_MAX, true},
        {"99999999999999999999", INT_MAX, true},
        {"-99999999999999999999", INT_MIN, true},
        {"000000000000000000000000000042", 42, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(demoClass::leadingNumber(c.text), c.n);
        EXPECT_EQ(demoClass::isDecimalInteger(c.text), c.decimal);
    }
}

// A text that is not a decimal integer would shrink the scene to a sliver (n = 0 gives 0.02
// of its height, a blank screen): the view stays as it is, scaled or not, and the log says why.
TEST(ShellScaling, ATextThatIsNotANumberLeavesTheViewAsItIs) {
    const char* texts[] = {"abc", "", "7x", "-", "\xc2\xbd"};  // "\xc2\xbd": one half
    shelltest::TempSettings settings;
    for (const bool scaledBefore : {false, true}) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + (scaledBefore ? " (scaled before)" : ""));
            shelltest::resetGame();
            engine::testing::Harness h({768, 1024});
            engine::Scene* scene = engine::Scene::create();
            h.run(scene);
            if (scaledBefore) {
                demoClass::ScaleMyView_Global("-90");
                h.wait(0.6f);
            }
            const float scalePixels = ScalePixels;
            const float scaleY = scene->scaleY();
            const engine::Vec2 anchor = scene->anchorPoint();
            const float stored = engine::UserSettings::instance().getFloat("Scale_Ratio", -1);

            demoClass::ScaleMyView_Global(text);
            h.wait(0.6f);
            EXPECT_EQ(ScalePixels, scalePixels);
            EXPECT_EQ(scene->scaleY(), scaleY);
            EXPECT_EQ(scene->anchorPoint(), anchor);
            EXPECT_EQ(engine::UserSettings::instance().getFloat("Scale_Ratio", -1), stored);
            EXPECT_TRUE(engine::LogRecord::instance().contains("ScaleMyView: \"" + std::string(text) +
                                                               "\" is not a decimal integer; the view stays as it is"));
        }
    }
    shelltest::resetGame();
}

// The host may ask before the first frame, when no scene runs yet, and with any text.
TEST(ShellScaling, ScalingWithoutARunningScene) {
    struct Case {
        const char* text;
        float scalePixels;
        const char* scaleLine;
        const char* viewLine;
    };
    const Case cases[] = {
        {"92", 91.0f, "Scale : -0.900000", "92 View Scale"},  // banner at the top: 0.01 - 0.91
        // n - 1 in single precision: both ends round to 2^31.
        {"99999999999999999999", 2147483648.0f, "Scale : -21474836.000000", "2147483647 View Scale"},
        {"-99999999999999999999", -2147483648.0f, "Scale : 21474836.000000", "-2147483648 View Scale"},
    };
    shelltest::TempSettings settings;
    engine::testing::Harness harness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shelltest::resetGame();
        demoClass::ScaleMyView_Global(c.text);
        EXPECT_EQ(ScalePixels, c.scalePixels);
        EXPECT_TRUE(engine::LogRecord::instance().contains(c.scaleLine));
        EXPECT_TRUE(engine::LogRecord::instance().contains(c.viewLine));
        EXPECT_FALSE(engine::UserSettings::instance().contains("Scale_Ratio"));
    }
    shelltest::resetGame();
}

}  // namespace
