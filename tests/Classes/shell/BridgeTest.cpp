// The host's view-scaling text: its leading number, saturated instead of overflowing,
// and the request carried out without a running scene.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "demoClass.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/support/Harness.h"

namespace {

TEST(ShellScaling, LeadingNumberOfTheScalingText) {
    struct Case {
        const char* text;
        int n;
    };
    const Case cases[] = {
        {"92", 92},
        {"-90", -90},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {" 7x", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"000000000000000000000000000042", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(demoClass::leadingNumber(c.text), c.n);
    }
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
