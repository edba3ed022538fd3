// The monkey on a scene with a planted fault: the run stops at the event that broke the
// scene, says what broke and how to replay it, and its transcript alone, replayed on the
// same scene, fails at the same line with the same words. And it plays as a child does:
// faults that only a palm or a long stroke reaches are found.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "runner/Invariants.h"
#include "runner/Monkey.h"
#include "runner/ExitStatus.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/Harness.h"

namespace runner {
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

// A layer with a tool panel, broken by what only a child's hands do: four fingers down at
// once (a palm), or one finger moved fifty times without lifting (a stroke of a second).
class ChildFaultLayer : public engine::Layer {
public:
    enum class Fault { Palm, LongStroke };
    explicit ChildFaultLayer(Fault fault) : fault_(fault) {}
    bool init() override {
        Layer::init();
        engine::Layer* strip = engine::Layer::create();
        for (int p = 0; p < 2; ++p) {
            engine::Layer* page = engine::Layer::create();
            page->setContentSize({768, 300});
            page->setPosition(static_cast<float>(p * 768), 0);
            engine::Sprite* tool = engine::Sprite::create();
            tool->setContentSize({100, 100});
            tool->setPosition(200, 150);
            page->addChild(tool);
            strip->addChild(page);
        }
        addChild(strip);
        victim_ = engine::Node::create();
        addChild(victim_);
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const engine::TouchList& touches) override {
        down_ += static_cast<int>(touches.size());
        if (fault_ == Fault::Palm && down_ >= 4) breakIt();
        moves_ = 0;
    }
    void onTouchesMoved(const engine::TouchList&) override {
        if (fault_ == Fault::LongStroke && down_ == 1 && ++moves_ >= 50) breakIt();
    }
    void onTouchesEnded(const engine::TouchList& touches) override { down_ -= static_cast<int>(touches.size()); }
    void onTouchesCancelled(const engine::TouchList& touches) override { onTouchesEnded(touches); }

private:
    void breakIt() { victim_->setPositionX(std::numeric_limits<float>::quiet_NaN()); }

    Fault fault_;
    engine::Node* victim_ = nullptr;
    int down_ = 0;
    int moves_ = 0;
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

TEST(Monkey, PlaysLikeAChild) {
    for (ChildFaultLayer::Fault fault : {ChildFaultLayer::Fault::Palm, ChildFaultLayer::Fault::LongStroke}) {
        SCOPED_TRACE(fault == ChildFaultLayer::Fault::Palm ? "a palm" : "a long stroke");
        engine::testing::Harness h;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::createNode<ChildFaultLayer>(fault));
        h.run(scene);
        EngineHost host;
        MonkeySettings settings;
        settings.seed = 4;
        settings.events = 2000;
        settings.scriptPath = h.resourceRoot() + "/monkey-4.script";
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(runMonkey(host, settings), kExitFailure);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("has a x of nan"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace runner
