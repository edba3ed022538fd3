// The device path's own parts without a JVM: the host's options, the frame steps, and what
// the native entry points do with keys, size changes, and the application in the background.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "hosted/FrameSteps.h"
#include "hosted/HostConfig.h"
#include "hosted/NativeEntry.h"
#include "tests/support/Harness.h"

namespace {

using game::hosted::FrameSteps;
using game::hosted::HostConfig;

// Each row feeds one name and text to setHostOption on a fresh HostConfig and checks three things:
// whether the text was taken, the reason given, and the field afterwards. A refused row must leave
// the field at its preset value, so "1a" still reads "en", and "60.5" is refused whole rather than
// cut to 60.
TEST(HostOptions, EachNameSetsItsValueAndABadTextChangesNothing) {
    struct Case {
        const char* name;
        const char* text;
        bool taken;
        const char* why;
        void (*check)(const HostConfig&);
    };
    // The language rows fix the normal form: only the part before "-" or "_" is kept, in lower
    // case, so "ZH_tw" gives "zh". "iw" and "in" are the old codes for Hebrew and Indonesian,
    // which Java may still report, and they become "he" and "id". The empty text is accepted for a
    // language but refused for a seed. The seed rows sit on both sides of the 64-bit limit, where
    // one more than the largest value must be refused and not wrap to 0.
    const Case cases[] = {
        {"language", "pt", true, "", [](const HostConfig& c) { EXPECT_EQ(c.language, "pt"); }},
        {"language", "pt-BR", true, "", [](const HostConfig& c) { EXPECT_EQ(c.language, "pt"); }},
        {"language", "ZH_tw", true, "", [](const HostConfig& c) { EXPECT_EQ(c.language, "zh"); }},
        {"language", "iw", true, "", [](const HostConfig& c) { EXPECT_EQ(c.language, "he"); }},
        {"language", "in", true, "", [](const HostConfig& c) { EXPECT_EQ(c.language, "id"); }},
        {"language", "", true, "", [](const HostConfig& c) { EXPECT_EQ(c.language, ""); }},
        {"language", "english", false, "not a language code", [](const HostConfig& c) { EXPECT_EQ(c.language, "en"); }},
        {"language", "1a", false, "not a language code", [](const HostConfig& c) { EXPECT_EQ(c.language, "en"); }},
        {"settings-folder", "/data/files", true, "", [](const HostConfig& c) { EXPECT_EQ(c.settingsFolder, "/data/files"); }},
        {"resource-folder", "/assets", true, "", [](const HostConfig& c) { EXPECT_EQ(c.resourceFolder, "/assets"); }},
        {"seed", "18446744073709551615", true, "",
         [](const HostConfig& c) { EXPECT_EQ(c.seed, std::numeric_limits<std::uint64_t>::max()); }},
        {"seed", "18446744073709551616", false, "takes a whole number from 0 to 18446744073709551615",
         [](const HostConfig& c) { EXPECT_EQ(c.seed, 7u); }},
        {"seed", "-1", false, "takes a whole number from 0 to 18446744073709551615",
         [](const HostConfig& c) { EXPECT_EQ(c.seed, 7u); }},
        {"seed", "", false, "takes a whole number from 0 to 18446744073709551615",
         [](const HostConfig& c) { EXPECT_EQ(c.seed, 7u); }},
        {"report-endpoint", "", true, "", [](const HostConfig& c) { EXPECT_EQ(c.reportEndpoint, ""); }},
        {"fixed-step", "60", true, "", [](const HostConfig& c) { EXPECT_EQ(c.fixedStepRate, 60); }},
        {"fixed-step", "0", true, "", [](const HostConfig& c) { EXPECT_EQ(c.fixedStepRate, 0); }},
        {"fixed-step", "1001", false, "takes the steps a second, from 1 to 1000 (0: real time)",
         [](const HostConfig& c) { EXPECT_EQ(c.fixedStepRate, 30); }},
        {"fixed-step", "60.5", false, "takes the steps a second, from 1 to 1000 (0: real time)",
         [](const HostConfig& c) { EXPECT_EQ(c.fixedStepRate, 30); }},
        {"frame", "768x1024", false, "no such option", [](const HostConfig&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.text);
        HostConfig config;
        // These presets are what the refused rows expect to find again: "en", 7 and 30. A new row
        // that is refused needs a preset of its own field here, or its check cannot tell an
        // untouched value from an overwritten one.
        config.language = "en";
        config.seed = 7;
        config.fixedStepRate = 30;
        std::string why;
        // The reason starts empty for every row, so a row that is taken also proves that nothing
        // was written to it.
        EXPECT_EQ(game::hosted::setHostOption(config, c.name, c.text, why), c.taken);
        EXPECT_EQ(why, c.why);
        c.check(config);
    }
}

// A fresh FrameSteps is driven through each list of frame times, and the steps it returns are
// compared with the list beside it. Time above the limit of 0.1 s is not caught up later; it is
// only added to dropped().
TEST(FrameSteps, StepsTheRealTimeBetweenFramesAtMostATenthOfASecond) {
    struct Case {
        const char* name;
        int fixedStepRate;
        std::vector<double> frameTimes;  // a negative time: the clock restarts there
        std::vector<double> steps;
        double dropped;
    };
    // The first frame has no earlier one to measure from, so it steps 1/60. In "a stall", 1.02 to
    // 3.0 is 1.98 s: 0.1 is stepped and 1.88 dropped; 3.02 to 3.32 is 0.3 s: 0.1 stepped and 0.2
    // dropped, 2.08 in all. A clock that goes back steps 0 and becomes the new starting point, so
    // 1.5 to 1.52 gives 0.02. A fixed rate ignores the times given and steps 1/rate on each frame.
    const Case cases[] = {
        {"60 a second", 0, {10.0, 10.0 + 1.0 / 60, 10.0 + 2.0 / 60}, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 0},
        {"120 a second", 0, {5.0, 5.0 + 1.0 / 120, 5.0 + 2.0 / 120}, {1.0 / 60, 1.0 / 120, 1.0 / 120}, 0},
        {"30 a second", 0, {5.0, 5.0 + 1.0 / 30, 5.0 + 2.0 / 30}, {1.0 / 60, 1.0 / 30, 1.0 / 30}, 0},
        {"a stall", 0, {1.0, 1.02, 3.0, 3.02, 3.32}, {1.0 / 60, 0.02, 0.1, 0.02, 0.1}, 2.08},
        {"a clock going back", 0, {2.0, 1.5, 1.52}, {1.0 / 60, 0.0, 0.02}, 0},
        {"back from the background", 0, {1.0, 1.02, -1, 60.0, 60.01}, {1.0 / 60, 0.02, 1.0 / 60, 0.01}, 0},
        {"a fixed step", 60, {1.0, 1.5, 9.0}, {1.0 / 60, 1.0 / 60, 1.0 / 60}, 0},
        {"a fixed step of 1/120", 120, {1.0, 1.001}, {1.0 / 120, 1.0 / 120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSteps clock(c.fixedStepRate);
        EXPECT_EQ(clock.fixed(), c.fixedStepRate > 0);
        std::vector<double> steps;
        for (double t : c.frameTimes) {
            // A restart yields no step, so a row with a negative time has one step fewer than it
            // has times. The frame after it counts as a first frame again: 60.0 steps 1/60, and
            // the gap of nearly 59 seconds is not counted as dropped.
            if (t < 0) clock.restart();
            else steps.push_back(clock.step(t));
        }
        // This must be an ASSERT, as the loop below indexes both lists by the same i.
        ASSERT_EQ(steps.size(), c.steps.size());
        // Differences such as (10.0 + 1.0 / 60) - 10.0 are not exact in floating point, hence the
        // small tolerance.
        for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], c.steps[i], 1e-9) << "frame " << i;
        EXPECT_NEAR(clock.dropped(), c.dropped, 1e-9);
    }
}

// A layer that counts the back keys and the touches it sees.
struct Seen : engine::Layer {
    int backKeys = 0;
    std::vector<engine::Vec2> began;
    int cancelled = 0;
    void keyBackClicked() override { ++backKeys; }
    // Answering true claims the touch for this layer, which the tests rely on when they count a
    // cancelled finger.
    bool onTouchBegan(engine::Touch* t) override {
        began.push_back(t->location());
        return true;
    }
    void onTouchCancelled(engine::Touch*) override { ++cancelled; }
};

// Runs a scene holding one Seen layer in a 1080 x 1920 frame and registers that layer for back
// keys and touches. The tests then call the native entry points as the platform would and read the
// layer's counters, which start at zero as each test makes a new layer.
class NativeEntry : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        seen_ = engine::createNode<Seen>();
        scene_->addChild(seen_);
        h_.run(scene_);
        seen_->setKeypadEnabled(true);
        engine::Director::instance().touchDispatcher().addTargetedDelegate(seen_, 0, true);
    }
    void TearDown() override {
        // The delegate was registered by hand in SetUp, so it is taken out by hand here, while the
        // scene and the harness still exist.
        engine::Director::instance().touchDispatcher().removeDelegate(seen_);
        // The background state sits behind free functions, not in this fixture, so a test that
        // ended in the background would hand that state on to the next one, whose touches and keys
        // would then be ignored.
        if (game::nativeInBackground()) game::nativeEnterForeground();
    }
    engine::testing::Harness h_{{1080, 1920}};
    engine::Scene* scene_ = nullptr;
    Seen* seen_ = nullptr;
};

TEST_F(NativeEntry, TheBackKeyReachesTheSceneAndOtherKeysDoNot) {
    struct Case {
        int keyCode;
        int backKeys;
    };
    // The back key stands first and last, so the row after the refused keys shows that they did
    // not stop it from working.
    const Case cases[] = {{game::kKeyBack, 1}, {82 /* menu */, 0}, {0, 0}, {-4, 0}, {game::kKeyBack, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCode);
        // Reset per row, so that the expected number belongs to this key alone.
        seen_->backKeys = 0;
        game::nativeKeyDown(c.keyCode);
        EXPECT_EQ(seen_->backKeys, c.backKeys);
    }
    // Mid-stroke, the back key ends the stroke first.
    seen_->backKeys = 0;
    // The middle of the 1080 x 1920 frame. The finger is left down on purpose, so the key arrives
    // during a stroke.
    game::nativeTouch(engine::TouchPhase::Began, 0, {540, 960});
    game::nativeKeyDown(game::kKeyBack);
    EXPECT_EQ(seen_->cancelled, 1);
    EXPECT_EQ(seen_->backKeys, 1);
}

// In the background the game plays no frame and takes no touch or key; back in the
// foreground it does again.
TEST_F(NativeEntry, InTheBackgroundNothingPlaysAndNothingIsTaken) {
    engine::Director& director = engine::Director::instance();
    game::nativeTouch(engine::TouchPhase::Began, 1, {540, 960});  // a finger down as the app goes away
    game::nativeEnterBackground();
    EXPECT_EQ(seen_->cancelled, 1) << "the finger down is cancelled";
    // Read after entering the background, so that only frames played from here on can change the
    // count.
    const long frames = director.frameCount();
    game::nativeRender(1.0f / 60);
    game::nativeTouch(engine::TouchPhase::Began, 0, {540, 960});
    game::nativeTouch(engine::TouchPhase::Ended, 0, {540, 960});
    game::nativeKeyDown(game::kKeyBack);
    EXPECT_EQ(director.frameCount(), frames);
    // The one touch counted is the finger that went down before the background; the Began sent
    // while away added nothing.
    EXPECT_EQ(seen_->began.size(), 1u);
    EXPECT_EQ(seen_->backKeys, 0);

    game::nativeEnterForeground();
    game::nativeRender(1.0f / 60);
    game::nativeTouch(engine::TouchPhase::Began, 0, {540, 960});
    game::nativeKeyDown(game::kKeyBack);
    // Exactly one more frame: the render asked for in the background is not made up afterwards.
    EXPECT_EQ(director.frameCount(), frames + 1);
    EXPECT_EQ(seen_->began.size(), 2u);
    EXPECT_EQ(seen_->backKeys, 1);
}

// A backend that takes the sizes a context can draw, up to a limit.
struct SizedRenderer final : engine::Renderer {
    int most = 4096;
    // Holds accepted sizes only, in order, so its length tells how many changes reached the
    // backend.
    std::vector<std::pair<int, int>> sizes;
    void render(const engine::DrawList&) override {}
    bool setOutputSize(int width, int height) override {
        // The limit itself is still drawable: 4096 passes and 4097 is refused. Refusing comes
        // before recording, so a refused size leaves no trace in the list.
        if (width > most || height > most) return false;
        sizes.emplace_back(width, height);
        return true;
    }
};

// A new size reaches the frame, the touch conversion and the backend; one the backend cannot
// draw, or of no pixels, changes nothing; a finger down when the size changes is cancelled.
TEST_F(NativeEntry, ASizeChangeReachesTheFrameTheTouchesAndTheBackend) {
    auto owned = std::make_unique<SizedRenderer>();
    // The Director takes ownership in setRenderer below, so this plain pointer is kept for looking
    // at the sizes and is good only as long as the Director keeps this renderer.
    SizedRenderer* renderer = owned.get();
    engine::Director& director = engine::Director::instance();
    director.setRenderer(std::move(owned));
    struct Case {
        int width, height;
        engine::Size frame;
        std::size_t backendSizes;
    };
    // The rows build on one another, so their order matters: each frame and count is the state
    // left by all rows so far. The count stays at 1 through the repeated, the too large and the
    // empty size, and becomes 2 at 1024 x 768, which is also the frame that the touch after the
    // loop relies on.
    const Case cases[] = {
        {1920, 1080, {1920, 1080}, 1},
        {1920, 1080, {1920, 1080}, 1},  // the same size again: nothing to do
        {5000, 1080, {1920, 1080}, 1},  // larger than the backend draws
        {0, 768, {1920, 1080}, 1},
        {1024, 768, {1024, 768}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        game::nativeSurfaceChanged(c.width, c.height);
        EXPECT_EQ(director.frameSize(), c.frame);
        EXPECT_EQ(renderer->sizes.size(), c.backendSizes);
        EXPECT_EQ(director.winSize(), (engine::Size{768, 1024})) << "the design space stays";
    }
    // The play button's place at 1024 x 768: the middle of the surface is the middle of the design.
    game::nativeTouch(engine::TouchPhase::Began, 0, {512, 384});
    // Surface (512, 384) is half of 1024 x 768 and lands on half of the 768 x 1024 design, (384,
    // 512). The ASSERT guards the indexing that follows.
    ASSERT_EQ(seen_->began.size(), 1u);
    EXPECT_NEAR(seen_->began[0].x, 384, 1e-3);
    EXPECT_NEAR(seen_->began[0].y, 512, 1e-3);
    // Finger 0 is still down from the touch above, and no finger was down during the loop, so this
    // change accounts for the single cancellation.
    game::nativeSurfaceChanged(768, 1024);
    EXPECT_EQ(seen_->cancelled, 1) << "the finger down in the old frame";
    // A second nativeInit (a new context) of another size changes the size too.
    game::nativeInit(1080, 1920);
    // The renderer set earlier is still in place and takes the new size as well, so nativeInit has
    // to reach both the frame and the backend.
    EXPECT_EQ(director.frameSize(), (engine::Size{1080, 1920}));
    EXPECT_EQ(renderer->sizes.back(), (std::pair<int, int>{1080, 1920}));
}

}  // namespace
