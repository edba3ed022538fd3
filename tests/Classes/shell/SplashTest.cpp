// The splash scene through real touches and the back key: a touch opens the title when it
// ends on the play image (180 x 180 at (398, 177), so x 308..488 and y 87..267), wherever it
// began; otherwise only its position is logged.
#include <gtest/gtest.h>

#include <string>

#include "HelloWorld.h"
#include "SplashActivity.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;
using engine::testing::findByClass;

class ShellSplash : public ::testing::Test {
protected:
    void SetUp() override { shelltest::resetGame(); }
    void TearDown() override { shelltest::resetGame(); }

    static engine::Scene* running() { return engine::Director::instance().runningScene(); }
    shelltest::TempSettings settings_;
};

TEST_F(ShellSplash, TouchEndingOnThePlayImageOpensTheTitle) {
    struct Case {
        const char* name;
        Vec2 down;
        Vec2 up;
        bool opensTitle;
        const char* positionLine;
    };
    // The end point alone decides. (480, 90) lies within x 308..488 and y 87..267, so a touch
    // begun at (100, 900) opens the title; (398, 300) is above 267 and (300, 177) is left of 308,
    // so neither does.
    const Case cases[] = {
        {"tap on the play image", {398, 177}, {398, 177}, true, "ccp(POSX*398,POSY*177)"},
        {"tap at y 236, inside the 180-unit image", {398, 236}, {398, 236}, true, "ccp(POSX*398,POSY*236)"},
        {"begins elsewhere, ends on it", {100, 900}, {480, 90}, true, "ccp(POSX*480,POSY*90)"},
        {"begins on it, ends outside", {398, 177}, {398, 300}, false, "ccp(POSX*398,POSY*300)"},
        {"tap beside it", {300, 177}, {300, 177}, false, "ccp(POSX*300,POSY*177)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({768, 1024}, TB_RESOURCE_DIR);
        h.run(SplashActivity::scene());
        ASSERT_EQ(findByClass<SplashActivity>(running()).size(), 1u);
        engine::Scene* splash = running();
        // Cleared after the scene has started, so the lines examined below come from this touch
        // alone.
        engine::LogRecord::instance().clear();

        h.down(c.down);
        h.frames(1);
        // A move to the midpoint comes between the two ends, for example (290, 495) on the way
        // from (100, 900) to (480, 90). It makes the touch a real drag, which must not log a
        // position.
        h.move({(c.down.x + c.up.x) / 2, (c.down.y + c.up.y) / 2});
        h.frames(1);
        for (const std::string& line : engine::LogRecord::instance().lines())
            EXPECT_NE(line.rfind("ccp(", 0), 0u) << "only the end of a touch is logged";
        h.up(c.up);
        h.frames(1);

        const auto& log = engine::LogRecord::instance();
        EXPECT_TRUE(log.contains(c.positionLine));
        EXPECT_EQ(log.count("method called"), c.opensTitle ? 1 : 0);
        if (c.opensTitle) {
            // A scene change takes effect with a frame, hence the one stepped after the release.
            // The old pointer is only compared, never followed, because its scene may be gone by
            // now.
            EXPECT_NE(running(), splash);
            EXPECT_EQ(findByClass<HelloWorld>(running()).size(), 1u);
        } else {
            EXPECT_EQ(running(), splash);
            // The running scene alone would not show a replacement that is still waiting for the
            // next frame, so the pending one is checked too.
            EXPECT_EQ(engine::Director::instance().nextScene(), nullptr);
        }
    }
}

TEST_F(ShellSplash, BackKeyKeepsTheSplash) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    h.run(SplashActivity::scene());
    engine::Scene* splash = running();
    // Start-up may have called the host already; clearing here makes the single call expected
    // below the back key's own.
    engine::jni::clearCallRecord();

    h.back();

    EXPECT_EQ(running(), splash);
    EXPECT_EQ(engine::Director::instance().nextScene(), nullptr);
    const auto open = shelltest::logIndices("Open Web View......");
    const auto back = shelltest::logIndices("Back Key Click");
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_LT(open.front(), back.front());
    const auto calls = engine::jni::callRecord();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().method, "getInstance");
}

}  // namespace
