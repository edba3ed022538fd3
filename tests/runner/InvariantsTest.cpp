// The health checks the monkey makes after every event: numbers that are not finite
// anywhere in the running scene's tree, a tree, particle or action count past its bound,
// an effect id handed out again while still live; and over the frames of a run: two scenes
// built in one frame, a loop that outlives its scene, a panel tool that does not come home
// once the fingers rest, a node thrown far by a small touch move; and by what the game tells
// of itself: a sound while the switch is off, a voice over another, a tool shown in use that a
// stroke never reaches; an emitter left on screen after use, a parked sprite that acts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "runner/Invariants.h"
#include "engine/actions/Actions.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/support/Harness.h"

namespace runner {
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

// A run the checks follow frame by frame, as a CheckedHost feeds them.
struct Followed {
    Tree tree;
    Invariants checks;
    Followed() = default;
    explicit Followed(GameProbe probe) : checks(std::move(probe)) {}
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.harness.frames(1);
            checks.frameEnded();
        }
    }
    void touch(int id, engine::TouchPhase phase, engine::Vec2 p) {
        checks.noteTouch(id, phase, p);
        engine::Director& d = engine::Director::instance();
        d.handleTouch(phase, id, d.convertToUI(p));
    }
};

TEST(Invariants, AtMostOneSceneIsBuiltPerFrame) {
    Followed run;
    run.frames();
    engine::Scene::create();
    run.frames();
    EXPECT_EQ(run.checks.check(), "");
    // Two buttons lifted in one frame, each building its scene (the second is thrown away).
    engine::Scene::create();
    engine::Scene::create();
    run.frames();
    EXPECT_NE(run.checks.check().find("2 scenes were built in one frame"), std::string::npos);
    run.frames();
    EXPECT_NE(run.checks.check(), "") << "a run stays failed";
}

TEST(Invariants, NoLoopOutlivesTheSceneThatStartedIt) {
    struct Case {
        const char* what;
        bool loop;
        bool stopBeforeLeaving;
        bool startInTheNextScene;
        bool fails;
    };
    const Case cases[] = {
        {"a loop left playing", true, false, false, true},
        {"a loop stopped on the way out", true, true, false, false},
        {"a one-shot effect that plays on", false, false, false, false},
        {"the next scene's own loop", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Followed run;
        std::ofstream(run.tree.harness.resourceRoot() + "/dryer.mp3") << "no stated length: plays until stopped";
        auto* audio = new engine::RecordingAudio();
        engine::AudioEngine::setInstance(std::unique_ptr<engine::AudioEngine>(audio));
        run.frames();
        unsigned id = c.startInTheNextScene ? 0 : audio->playEffect("dryer.mp3", c.loop);
        run.frames(5);
        EXPECT_EQ(run.checks.check(), "");
        if (c.stopBeforeLeaving) audio->stopEffect(id);
        engine::Scene* next = engine::Scene::create();
        next->addChild(engine::Layer::create());
        engine::Director::instance().replaceScene(next);
        run.frames();
        if (c.startInTheNextScene) audio->playEffect("dryer.mp3", c.loop);
        run.frames(2);
        const std::string failed = run.checks.check();
        EXPECT_EQ(!failed.empty(), c.fails) << failed;
        if (c.fails) {
            EXPECT_NE(failed.find("'dryer.mp3'"), std::string::npos) << failed;
        }
        engine::AudioEngine::setInstance(nullptr);
    }
}

TEST(Invariants, ALoopStartedUnderAFingerEndsWithTheTouches) {
    struct Case {
        const char* what;
        bool underAFinger;
        bool stoppedAtTheEnd;
        bool fails;
    };
    const Case cases[] = {
        {"a tool's loop left playing after a cancelled touch", true, false, true},
        {"a tool's loop stopped as the touch ended", true, true, false},
        {"a loop the scene plays by itself", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Followed run;
        std::ofstream(run.tree.harness.resourceRoot() + "/comb.m4a") << "no stated length: plays until stopped";
        auto* audio = new engine::RecordingAudio();
        engine::AudioEngine::setInstance(std::unique_ptr<engine::AudioEngine>(audio));
        if (c.underAFinger) run.touch(0, engine::TouchPhase::Began, {384, 700});
        const unsigned id = audio->playEffect("comb.m4a", true);
        run.frames(30);
        if (c.underAFinger) run.touch(0, engine::TouchPhase::Cancelled, {384, 700});
        if (c.stoppedAtTheEnd) audio->stopEffect(id);
        run.frames(Invariants::kSettleFrames - 1);
        EXPECT_EQ(run.checks.check(), "") << "the touch ended less than two seconds ago";
        run.frames();
        const std::string failed = run.checks.check();
        EXPECT_EQ(!failed.empty(), c.fails) << failed;
        engine::AudioEngine::setInstance(nullptr);
    }
}

// A tool panel as the activities build one: a strip of pages side by side, tools on them.
struct Panel {
    engine::Layer* strip = engine::Layer::create();
    std::vector<engine::Layer*> pages;
    explicit Panel(engine::Node& parent, std::vector<engine::Vec2> at = {{0, 0}, {768, 0}}, float width = 768) {
        for (engine::Vec2 p : at) {
            engine::Layer* page = engine::Layer::create();
            page->setContentSize({width, 300});
            page->setPosition(p);
            strip->addChild(page);
            pages.push_back(page);
        }
        parent.addChild(strip);
    }
};

TEST(Invariants, PanelPagesAreLayersOnePageWidthApart) {
    struct Case {
        const char* what;
        std::vector<engine::Vec2> at;
        std::size_t pages;
    };
    const Case cases[] = {
        {"two pages", {{0, 0}, {768, 0}}, 2},
        {"five pages, in any order", {{3072, 0}, {0, 0}, {768, 0}, {2304, 0}, {1536, 0}}, 5},
        {"one layer is no panel", {{0, 0}}, 0},
        {"layers between page spots", {{0, 0}, {500, 0}}, 0},
        {"layers above one another", {{0, 0}, {0, 300}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        Panel panel(*t.leaf, c.at);
        EXPECT_EQ(panelPages(*t.scene).size(), c.pages);
    }
    Tree t;
    Panel panel(*t.leaf);
    panel.pages[1]->setContentSize({700, 300});  // pages of one panel share their width
    EXPECT_TRUE(panelPages(*t.scene).empty());
}

TEST(Invariants, PanelToolsAreHomeOnceTheFingersHaveRestedTwoSeconds) {
    Followed run;
    Panel panel(*run.tree.leaf);
    engine::Node* bottle = engine::Sprite::create();
    bottle->setPosition(195, 245);
    panel.pages[0]->addChild(bottle);
    run.frames();  // the tool's home: where it is at the end of the frame it arrived in
    // Carried off by a hop after it was put back, and left there.
    run.touch(0, engine::TouchPhase::Began, {195, 245});
    run.frames();
    bottle->setPosition(600, 700);
    run.frames(Invariants::kSettleFrames * 2);
    EXPECT_EQ(run.checks.check(), "") << "a finger is still down: the tool may be in the hand";
    run.touch(0, engine::TouchPhase::Ended, {195, 245});
    run.frames(Invariants::kSettleFrames - 1);
    EXPECT_EQ(run.checks.check(), "") << "the tool may still be on its way home";
    run.frames();
    const std::string failed = run.checks.check();
    EXPECT_NE(failed.find("rests at (600, 700)"), std::string::npos) << failed;
    EXPECT_NE(failed.find("home spot (195, 245)"), std::string::npos) << failed;
}

TEST(Invariants, APanelToolIsOutForUseWhileTheCopyThatTookItsPlaceIsInSight) {
    Followed run;
    Panel panel(*run.tree.leaf);
    engine::Node* bottle = engine::Sprite::create();
    engine::Node* copy = engine::Sprite::create();
    bottle->setPosition(195, 245);
    copy->setPosition(3730, 7731);  // kept far out of the window (not at a parking spot)
    panel.pages[0]->addChild(bottle);
    run.tree.leaf->addChild(copy);
    run.frames();
    // Taken: the panel's bottle parked and its copy at the finger in the same frame, then
    // docked on the head, where it waits for a touch to pour.
    run.touch(0, engine::TouchPhase::Began, {195, 245});
    run.frames();
    run.touch(0, engine::TouchPhase::Moved, {200, 260});
    bottle->setPosition(45454, 44545);
    copy->setPosition(200, 260);
    run.frames();
    copy->setPosition(213, 735);
    run.touch(0, engine::TouchPhase::Ended, {213, 735});
    run.frames(Invariants::kSettleFrames);
    EXPECT_EQ(run.checks.check(), "");
    copy->setPosition(50000, 50000);  // the copy gone, the bottle still away: gone from its page
    run.frames();
    EXPECT_NE(run.checks.check().find("rests at (45454, 44545)"), std::string::npos);
}

TEST(Invariants, AToolSentAwayWithNothingInItsPlaceIsGoneFromItsPage) {
    Followed run;
    Panel panel(*run.tree.leaf);
    engine::Node* bottle = engine::Sprite::create();
    bottle->setPosition(195, 245);
    panel.pages[0]->addChild(bottle);
    run.frames();
    bottle->setPosition(45454, 44545);  // a hop that ran on the parking spot carried it off
    run.frames(Invariants::kSettleFrames);
    EXPECT_NE(run.checks.check().find("rests at (45454, 44545) on its page on show"), std::string::npos);
}

TEST(Invariants, OnlyToolsInSightAndPanelsBetweenPagesCount) {
    {
        Followed run;
        Panel panel(*run.tree.leaf);
        engine::Node* sponge = engine::Sprite::create();
        engine::Node* towel = engine::Sprite::create();
        sponge->setPosition(571, 177);
        towel->setPosition(378, 164);
        panel.pages[0]->addChild(sponge);
        panel.pages[1]->addChild(towel);
        run.frames();
        sponge->setVisible(false);  // used up and hidden: not the panel's to show
        sponge->setPosition(300, 600);
        towel->setPosition(45454, 44545);  // parked on a page out of sight, put back when it shows
        run.frames(Invariants::kSettleFrames);
        EXPECT_EQ(run.checks.check(), "");
        sponge->setVisible(true);
        sponge->setPosition(571, 206);
        sponge->runAction(engine::DelayTime::create(1));  // mid-hop: a "take me" hint after the fingers lifted
        EXPECT_EQ(run.checks.check(), "");
        sponge->stopAllActions();
        sponge->setPosition(572, 176);  // home, give or take the slack
        EXPECT_EQ(run.checks.check(), "");
        panel.strip->setPosition(-768, 0);  // the second page on show: now the towel is in sight
        EXPECT_NE(run.checks.check().find("rests at (45454, 44545)"), std::string::npos);
    }
    Followed half;
    Panel dragged(*half.tree.leaf);
    half.frames();
    dragged.strip->setPosition(-310, 0);  // a drag cancelled by the system, never settled
    half.frames(Invariants::kSettleFrames);
    dragged.strip->runAction(engine::DelayTime::create(1));
    EXPECT_EQ(half.checks.check(), "") << "a panel under an action is settling";
    dragged.strip->stopAllActions();
    EXPECT_NE(half.checks.check().find("rests at (-310, 0), between its pages"), std::string::npos);
}

TEST(Invariants, ASmallMoveThrowsNoNodeFar) {
    struct Case {
        const char* what;
        engine::Vec2 fingerTo;
        engine::Vec2 nodeTo;
        bool fails;
    };
    const Case cases[] = {
        {"a strip thrown by the distance between two fingers", {305, 300}, {385, 300}, true},
        {"a node that follows the finger", {305, 300}, {705, 300}, false},
        {"a large move may carry a node far", {600, 300}, {385, 300}, false},
        {"a node sent to its parking spot", {305, 300}, {45454, 44545}, false},
        {"a node thrown off the screen", {305, 300}, {-5000, -5000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Followed run;
        run.tree.leaf->setPosition(700, 300);
        run.tree.leaf->setContentSize({400, 100});  // on screen at its left end
        run.touch(0, engine::TouchPhase::Began, {300, 300});
        run.frames();
        run.touch(0, engine::TouchPhase::Moved, c.fingerTo);
        run.tree.leaf->setPosition(c.nodeTo);
        run.frames();
        const std::string failed = run.checks.check();
        EXPECT_EQ(!failed.empty(), c.fails) << failed;
        if (c.fails) {
            EXPECT_NE(failed.find("jumped from (700, 300) to"), std::string::npos) << failed;
        }
    }
    // A tool snaps to the finger that takes it (a shower taken far from its handle), but a
    // tool that leaves its finger for another finger that moved a little is thrown.
    struct Snap {
        const char* what;
        engine::Vec2 from, lands;
        bool fails;
    };
    const Snap snaps[] = {{"a tool taken far from its handle", {300, 480}, {302, 702}, false},
                          {"a tool that leaves its finger for another", {300, 700}, {600, 300}, true}};
    for (const Snap& snap : snaps) {
        SCOPED_TRACE(snap.what);
        Followed held;
        held.tree.leaf->setPosition(snap.from);
        held.touch(1, engine::TouchPhase::Began, {300, 700});
        held.touch(2, engine::TouchPhase::Began, {600, 300});
        held.frames();
        held.touch(1, engine::TouchPhase::Moved, {302, 702});
        held.touch(2, engine::TouchPhase::Moved, {600, 300});
        held.tree.leaf->setPosition(snap.lands);
        held.frames();
        EXPECT_EQ(!held.checks.check().empty(), snap.fails);
    }
    // While the host's view scaling animates the scene, a tool set to the finger in the layer's
    // space drifts from it on screen: not a throw.
    {
        Followed scaling;
        scaling.tree.leaf->setPosition(645, 478);
        scaling.touch(0, engine::TouchPhase::Began, {573, 742});
        scaling.frames();
        scaling.touch(0, engine::TouchPhase::Moved, {574, 741});
        scaling.tree.scene->setScaleY(0.9f);
        scaling.tree.leaf->setPosition(573, 692);
        scaling.frames();
        EXPECT_EQ(scaling.checks.check(), "");
    }
    // A strip that slides in fast under its own action, while a finger strokes elsewhere.
    {
        Followed sliding;
        sliding.tree.leaf->setPosition(547, 270);
        sliding.tree.leaf->runAction(engine::MoveTo::create(0.05f, {-552, 270}));
        sliding.touch(0, engine::TouchPhase::Began, {569, 791});
        sliding.frames();
        sliding.touch(0, engine::TouchPhase::Moved, {567, 793});
        sliding.frames();
        EXPECT_EQ(sliding.checks.check(), "");
    }
    // A tool's dragged copy, kept out of sight, comes to the finger that takes the tool.
    Followed run;
    run.tree.leaf->setPosition(3730, 7731);
    run.touch(0, engine::TouchPhase::Began, {180, 290});
    run.frames();
    run.touch(0, engine::TouchPhase::Moved, {182, 295});
    run.tree.leaf->setPosition(182, 295);
    run.frames();
    EXPECT_EQ(run.checks.check(), "");
}

}  // namespace
}  // namespace runner

namespace runner {
namespace {

// What a game tells the checks of itself, set by each case: its sound switch, its voices (files
// that start with "say"), its tool in use.
struct Told {
    bool soundOn = true;
    GameProbe::Tool tool{};
    GameProbe probe() {
        return {[this] { return soundOn; }, [](const std::string& file) { return file.starts_with("say"); },
                [this] { return tool; }};
    }
};

// A run with a recording backend and a few sounds of no stated length (they play until stopped).
struct Heard {
    Told told;
    Followed run{told.probe()};
    engine::RecordingAudio* audio = new engine::RecordingAudio();
    Heard() {
        for (const char* file : {"click.m4a", "say hello.mp3", "say bye.mp3"})
            std::ofstream(run.tree.harness.resourceRoot() + "/" + file) << "no stated length";
        engine::AudioEngine::setInstance(std::unique_ptr<engine::AudioEngine>(audio));
    }
    ~Heard() { engine::AudioEngine::setInstance(nullptr); }
};

TEST(Invariants, NoSoundWhileSwitchedOffAndOneVoiceAtATime) {
    struct Case {
        const char* what;
        std::function<void(Heard&)> play;
        const char* says;  // empty: the checks hold
    };
    const Case cases[] = {
        {"a click with the sound on", [](Heard& h) { h.audio->playEffect("click.m4a", false); }, ""},
        {"a click with the switch off",
         [](Heard& h) {
             h.told.soundOn = false;
             h.audio->setMusicVolume(0);
             h.audio->playEffect("click.m4a", false);
         },
         "with the sound switched off"},
        {"switched on and clicking, then off again in one frame",
         [](Heard& h) {
             h.told.soundOn = false;
             h.audio->setMusicVolume(1);
             h.audio->playEffect("click.m4a", false);
             h.audio->setMusicVolume(0);
         },
         ""},
        {"away in the background with the switch on",
         [](Heard& h) {
             h.audio->setMusicVolume(0);
             h.audio->playEffect("click.m4a", false);
         },
         ""},
        {"a voice over another",
         [](Heard& h) {
             h.audio->playEffect("say hello.mp3", false);
             h.audio->playEffect("say bye.mp3", false);
         },
         "still spoke"},
        {"a voice over itself",
         [](Heard& h) {
             h.audio->playEffect("say hello.mp3", false);
             h.run.frames();
             h.audio->playEffect("say hello.mp3", false);
         },
         "still spoke"},
        {"a voice that stops the one before",
         [](Heard& h) {
             const unsigned first = h.audio->playEffect("say hello.mp3", false);
             h.run.frames();
             h.audio->stopEffect(first);
             h.audio->playEffect("say bye.mp3", false);
         },
         ""},
        {"a click over a voice", [](Heard& h) {
             h.audio->playEffect("say hello.mp3", false);
             h.audio->playEffect("click.m4a", false);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heard heard;
        c.play(heard);
        heard.run.frames();
        const std::string failed = heard.run.checks.check();
        if (*c.says) {
            EXPECT_NE(failed.find(c.says), std::string::npos) << failed;
        } else {
            EXPECT_EQ(failed, "");
        }
    }
}

// A stroke of one finger over the scene, begun above the tool panel, with a tool shown in use:
// its moves must reach the tool.
TEST(Invariants, AToolShownInUseIsReachedByAStrokeOverTheScene) {
    struct Case {
        const char* what;
        bool shown, followed, works;
        float fromY;  // where the stroke begins
        bool fails;
    };
    const Case cases[] = {
        {"a tool that works", true, true, true, 600, false},
        {"a tool shown in use that no move reaches", true, true, false, 600, true},
        {"no tool shown in use", false, true, false, 600, false},
        {"a stroke begun on the panel", true, true, false, 100, false},
        {"a touch the scene does not follow (a button took it)", true, false, false, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Told told;
        told.tool = {c.shown, c.followed, 0};
        Followed run{told.probe()};
        Panel panel(*run.tree.scene->children().front());
        run.frames();
        run.touch(0, engine::TouchPhase::Began, {100, c.fromY});
        run.frames();
        for (int k = 1; k <= Invariants::kIdleToolMoves + 1; ++k) {
            run.touch(0, engine::TouchPhase::Moved, {100 + 20.0f * static_cast<float>(k), 600});
            if (c.works) ++told.tool.worked;
            run.frames();
        }
        const std::string failed = run.checks.check();
        EXPECT_EQ(!failed.empty(), c.fails) << failed;
    }
}

// Once the fingers have rested two seconds no emitter that was parked after use emits on
// screen; and no sprite parked far out of sight runs an action (a hint hop on a hidden tool).
TEST(Invariants, NothingParkedActsAndNoToolEmitterIsLeftOut) {
    struct Case {
        const char* what;
        std::function<void(Followed&, engine::ParticleSystem&, engine::Sprite&)> act;
        const char* says;
        int frames = Invariants::kSettleFrames + 1;  // a hop lasts a second: it is looked at before
    };
    const Case cases[] = {
        {"an emitter parked after use", [](Followed&, engine::ParticleSystem& p, engine::Sprite&) { p.setPosition(12000, 12000); },
         ""},
        {"an emitter left where the finger lifted",
         [](Followed&, engine::ParticleSystem& p, engine::Sprite&) { p.setPosition(700, 100); }, "emits at (700, 100)"},
        {"a hop on a parked sprite",
         [](Followed&, engine::ParticleSystem&, engine::Sprite& s) {
             s.setPosition(45454, 44545);
             s.runAction(engine::JumpTo::create(1, {45454, 44545}, 30, 3));
         },
         "action(s) parked at (45454", 30},
        {"a hop on a sprite in sight",
         [](Followed&, engine::ParticleSystem&, engine::Sprite& s) {
             s.setPosition(300, 300);
             s.runAction(engine::JumpTo::create(1, {300, 300}, 30, 3));
         },
         "", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Followed run;
        engine::ParticleSystem* emitter = engine::ParticleSystem::createWithDefinition(engine::ParticleSystem::snowDefinition(), nullptr);
        ASSERT_NE(emitter, nullptr);
        emitter->setDuration(-1);
        emitter->setPosition(456000, 832000);  // parked when the scene is made
        engine::Sprite* sprite = engine::Sprite::create();
        run.tree.leaf->addChild(emitter);
        run.tree.leaf->addChild(sprite);
        run.frames();
        run.touch(0, engine::TouchPhase::Began, {300, 400});
        run.frames();
        run.touch(0, engine::TouchPhase::Ended, {300, 400});
        c.act(run, *emitter, *sprite);
        run.frames(c.frames);
        const std::string failed = run.checks.check();
        if (*c.says) {
            EXPECT_NE(failed.find(c.says), std::string::npos) << failed;
        } else {
            EXPECT_EQ(failed, "");
        }
    }
}

}  // namespace
}  // namespace runner
