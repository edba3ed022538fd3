// The monkey on a scene with a planted fault: the run stops at the event that broke the
// scene, says what broke and how to replay it, and its transcript alone, replayed on the
// same scene, fails at the same line with the same words.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "desktop/Invariants.h"
#include "desktop/Monkey.h"
#include "desktop/Runner.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace desktop {
namespace {

// A layer whose tenth touch puts its child at NaN.
class FaultyLayer : public engine::Layer {
public:
    bool init() override {
        Layer::init();
        victim_ = engine::Node::create();
        addChild(victim_);
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const engine::TouchList&) override {
        if (++touches_ == 10) victim_->setPositionX(std::numeric_limits<float>::quiet_NaN());
    }

private:
    engine::Node* victim_ = nullptr;
    int touches_ = 0;
};

// The bare engine as the script's host: frames, touches and the back key go to the director.
class EngineHost : public ScriptHost {
public:
    void frame() override { engine::Director::instance().mainLoop(kScriptStep); }
    void touch(engine::TouchPhase phase, engine::Vec2 p) override { fingerTouch(0, phase, p); }
    void fingerTouch(int id, engine::TouchPhase phase, engine::Vec2 p) override {
        engine::Director& d = engine::Director::instance();
        d.handleTouch(phase, id, d.convertToUI(p));
    }
    void backKey() override { engine::Director::instance().handleBackKey(); }
    void enterBackground() override {}
    void enterForeground() override {}
    void native(NativeCall, const std::string&) override {}
    bool screenshot(const std::string&) override { return true; }
    bool dump(const std::string&) override { return true; }
    std::string check() override { return invariants_.check(); }

private:
    Invariants invariants_;
};

void runFaultyScene(engine::testing::Harness& h) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::createNode<FaultyLayer>());
    h.run(scene);
}

TEST(Monkey, AFaultStopsTheRunAndItsTranscriptReplaysToTheSameFailure) {
    std::string transcript, out, path;
    {
        engine::testing::Harness h;
        runFaultyScene(h);
        EngineHost host;
        MonkeySettings settings;
        settings.seed = 9;
        settings.events = 5000;
        settings.scriptPath = path = h.resourceRoot() + "/monkey-9.script";
        settings.replayCommand = "./play --headless --seed 9";
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(runMonkey(host, settings), kExitFailure);
        out = ::testing::internal::GetCapturedStdout();
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        transcript = text.str();
    }
    EXPECT_NE(out.find("FAILED at event"), std::string::npos) << out;
    const std::size_t what = out.find("check failed: node 2 (Node) has a x of nan");
    ASSERT_NE(what, std::string::npos) << out;
    EXPECT_NE(out.find("replay: ./play --headless --seed 9 --script " + path), std::string::npos) << out;
    EXPECT_NE(out.find("seed 9, "), std::string::npos) << out;

    engine::testing::Harness h;
    runFaultyScene(h);
    EngineHost host;
    ScriptError error;
    const auto script = parseScript(transcript, path, &error);
    ASSERT_TRUE(script) << error.message;
    const RunResult replay = runScript(*script, host, {});
    EXPECT_EQ(replay.end, RunResult::End::Failed);
    // The same file, line and words as the run reported.
    const std::size_t lineStart = out.rfind('\n', what) + 1;
    EXPECT_NE(out.find(replay.error, lineStart), std::string::npos) << replay.error << "\n" << out;
    EXPECT_EQ(script->commands.back().op, Op::Check);  // the transcript ends at the failed check
}

}  // namespace
}  // namespace desktop
