// The health checks the monkey makes after every event: numbers that are not finite
// anywhere in the running scene's tree, a tree, particle or action count past its bound,
// and an effect id handed out again while still live.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "desktop/Invariants.h"
#include "engine/actions/Actions.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/support/Harness.h"

namespace desktop {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A running scene with one layer and, under it, one node to break.
struct Tree {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* leaf = engine::Node::create();
    Tree() {
        engine::Layer* layer = engine::Layer::create();
        layer->addChild(leaf);
        scene->addChild(layer);
        harness.run(scene);
    }
};

TEST(Invariants, NumbersThatAreNotFiniteAreNamed) {
    struct Case {
        const char* says;
        std::function<void(engine::Node&)> breakIt;
    };
    const Case cases[] = {
        {"has a x of nan", [](engine::Node& n) { n.setPosition(kNaN, 1); }},
        {"has a y of inf", [](engine::Node& n) { n.setPosition(1, kInf); }},
        {"has a scaleY of -inf", [](engine::Node& n) { n.setScaleY(-kInf); }},
        {"has a rotation of nan", [](engine::Node& n) { n.setRotation(kNaN); }},
        {"has a anchorX of nan", [](engine::Node& n) { n.setAnchorPoint({kNaN, 0}); }},
        {"has a width of inf", [](engine::Node& n) { n.setContentSize({kInf, 1}); }},
        // Each number finite, their product not: only the world transform shows it.
        {"has a world a of inf",
         [](engine::Node& n) {
             engine::Node* child = engine::Node::create();
             child->setScaleX(3e38f);
             n.setScaleX(3e38f);
             n.addChild(child);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Tree t;
        Invariants checks;
        EXPECT_EQ(checks.check(), "");
        c.breakIt(*t.leaf);
        const std::string failed = checks.check();
        EXPECT_NE(failed.find(c.says), std::string::npos) << failed;
        EXPECT_NE(failed.find("(Node)"), std::string::npos) << failed;
    }
}

TEST(Invariants, TreeParticleAndActionBounds) {
    Tree t;
    Invariants checks;
    ASSERT_EQ(checks.check(), "");
    EXPECT_EQ(checks.nodeCount(), 3u);  // scene, layer, leaf
    for (std::size_t i = 0; i < Invariants::kMaxParticleSystems; ++i)
        t.leaf->addChild(engine::ParticleSystem::createWithDefinition({}, nullptr));
    EXPECT_EQ(checks.check(), "");
    EXPECT_EQ(checks.peakParticleSystemCount(), Invariants::kMaxParticleSystems);
    t.leaf->addChild(engine::ParticleSystem::createWithDefinition({}, nullptr));
    EXPECT_NE(checks.check().find("more than 60 particle systems"), std::string::npos);

    t.leaf->removeAllChildren();
    // Actions count wherever their node is: a removed node's actions that never stop are a leak.
    engine::Node* gone = engine::Node::create();
    t.leaf->addChild(gone);
    for (std::size_t i = 0; i <= Invariants::kMaxActions; ++i) gone->runAction(engine::DelayTime::create(100));
    t.leaf->removeChild(gone, false);
    EXPECT_NE(checks.check().find("more than 3000"), std::string::npos);
    engine::Director::instance().actionManager().removeAllActions();
    EXPECT_EQ(checks.check(), "");

    while (checks.check().empty() && t.leaf->childrenCount() < Invariants::kMaxNodes) t.leaf->addChild(engine::Node::create());
    EXPECT_EQ(checks.check(), "the scene holds more than 5000 nodes");
    EXPECT_EQ(checks.peakNodeCount(), Invariants::kMaxNodes);
}

engine::AudioRecord call(const char* op, unsigned id) {
    engine::AudioRecord r;
    r.op = op;
    r.id = id;
    r.file = "click.mp3";
    return r;
}

TEST(Invariants, AnEffectIdIsNeverHandedOutTwiceWhileLive) {
    struct Step {
        std::vector<engine::AudioRecord> calls;
        std::set<unsigned> liveAfter;  // what the backend says is live after the calls
        bool fails;
    };
    const std::vector<Step> steps = {
        {{call("playEffect", 1), call("playEffect", 2), call("playEffect", 0)}, {1, 2}, false},  // 0: a failed play
        {{call("playEffect", 2)}, {1, 2}, true},                                                  // 2 is still live
        {{call("stopEffect", 2), call("playEffect", 2)}, {1, 2}, false},                          // stopped first
        {{}, {2}, false},                                                                          // 1 has ended
        {{call("playEffect", 1)}, {1, 2}, false},
        {{call("stopAllEffects", 0), call("playEffect", 1), call("playEffect", 2)}, {1, 2}, false},
        {{call("pauseEffect", 1), call("playEffect", 1)}, {1, 2}, true},                          // held is live
    };
    Invariants checks;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        const std::string failed = checks.noteAudioCalls(s.calls, [&](unsigned id) { return s.liveAfter.contains(id); });
        EXPECT_EQ(!failed.empty(), s.fails) << failed;
    }
}

TEST(Invariants, TheRecordingBackendPassesItsOwnCheck) {
    Tree t;
    std::ofstream(t.harness.resourceRoot() + "/click.mp3") << "no stated length: plays until stopped";
    auto* audio = new engine::RecordingAudio();
    engine::AudioEngine::setInstance(std::unique_ptr<engine::AudioEngine>(audio));
    Invariants checks;
    audio->setRecordCapacity(8);  // a record that drops calls between checks
    for (int i = 0; i < 40; ++i) {
        audio->playEffect("click.mp3", i % 3 == 0);
        if (i % 5 == 0) {
            EXPECT_EQ(checks.check(), "");
        }
    }
    EXPECT_EQ(checks.check(), "");
    engine::AudioEngine::setInstance(nullptr);
}

}  // namespace
}  // namespace desktop
