// Scene transitions: every kind ends with the new scene running and the old one released
// once; touches and the back key are held back while one plays; interruptions end cleanly.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;
using engine::testing::Harness;

// What happened to the scenes of a test, by name.
struct Journal {
    std::vector<std::string> events;
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
};

// A layer that notes touches and back keys.
class Listener : public Layer {
public:
    Journal* journal = nullptr;
    std::string name;
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void onTouchesBegan(const TouchList&) override { journal->events.push_back(name + " touch"); }
    void onTouchesCancelled(const TouchList&) override { journal->events.push_back(name + " cancel"); }
    void keyBackClicked() override { journal->events.push_back(name + " back"); }
};

// A scene that notes its life, with a Listener and a repeating action of its own (which
// keeps it alive unless it is cleaned up).
class Tracked : public Scene {
public:
    static Tracked* make(Journal& j, const std::string& name) {
        auto* s = createNode<Tracked>();
        s->journal_ = &j;
        s->name_ = name;
        auto* l = createNode<Listener>();
        l->journal = &j;
        l->name = name;
        s->addChild(l);
        s->runAction(RepeatForever::create(DelayTime::create(1)));
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        journal_->events.push_back(name_ + " enter");
    }
    void onExit() override {
        Scene::onExit();
        journal_->events.push_back(name_ + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        journal_->events.push_back(name_ + " cleanup");
    }

protected:
    ~Tracked() override { journal_->events.push_back(name_ + " released"); }

private:
    Journal* journal_ = nullptr;
    std::string name_;
};

Director& director() { return Director::instance(); }

void present(Scene* next, int kind, float seconds) { director().replaceScene(TransitionScene::create(kind, seconds, next)); }

// The kind called `name`; kTransitionKinds when there is none.
int kindNamed(const std::string& name) {
    int kind = 0;
    while (kind < kTransitionKinds && TransitionScene::nameOf(kind) != name) ++kind;
    return kind;
}

// A scene of one 100 x 50 square of colour `c` at (200, 300).
Scene* squareScene(Color4B c) {
    Scene* s = Scene::create();
    LayerColor* square = LayerColor::create(c, 100, 50);
    square->setPosition(200, 300);
    s->addChild(square);
    return s;
}

// The frame 0.4 s into a 1 s transition of kind `kind` to a scene of a blue square, which
// draws without an offscreen target.
const DrawList& blueSquareMidWay(Harness& h, int kind) {
    present(squareScene({0, 0, 255, 255}), kind, 1);
    h.wait(0.4f);
    EXPECT_TRUE(director().drawList().marks().empty());  // no target
    return director().drawList();
}

TEST(Transitions, EveryKindEndsWithTheNewSceneAndReleasesTheOldOnce) {
    for (int kind = 0; kind < kTransitionKinds; ++kind) {
        SCOPED_TRACE(TransitionScene::nameOf(kind));
        Journal j;
        {
            Harness h;
            h.run(Tracked::make(j, "A"));
            Tracked* b = Tracked::make(j, "B");
            present(b, kind, 0.5f);
            h.frames(1);
            ASSERT_NE(dynamic_cast<TransitionScene*>(director().runningScene()), nullptr);
            EXPECT_EQ(j.count("B enter"), 1);
            EXPECT_EQ(j.count("A exit"), 0);  // the old scene plays on under the transition
            h.wait(0.25f);
            h.tap({384, 512});  // held back from both scenes
            h.wait(0.3f);
            EXPECT_EQ(director().runningScene(), b);
            h.tap({384, 512});
            EXPECT_EQ(j.count("A touch"), 0);
            EXPECT_EQ(j.count("B touch"), 1);
            EXPECT_EQ(j.count("A cleanup"), 1);
            EXPECT_EQ(j.count("A released"), 1);
            EXPECT_EQ(j.count("B enter"), 1);  // entered once, when the transition began
            EXPECT_EQ(j.count("B exit"), 0);
        }
        EXPECT_EQ(j.count("B released"), 1);
    }
}

// A scene that a transition moves or zooms (without turning it) is drawn where it goes,
// clipped to its posed window, with no offscreen target; what it draws sits where it is in the
// scene, scaled and moved as its window is.
TEST(Transitions, AMovedSceneIsDrawnInPlaceClippedToItsWindow) {
    Harness h;
    h.run(squareScene({255, 0, 0, 255}));
    for (const char* name : {"slide in from the left", "move in from the top", "jump and zoom", "shrink and grow"}) {
        SCOPED_TRACE(name);
        ASSERT_LT(kindNamed(name), kTransitionKinds);
        const DrawList& list = blueSquareMidWay(h, kindNamed(name));
        // The incoming square: its quad placed as the clip places the window.
        const ClipMark* in = nullptr;
        for (const ClipMark& c : list.clips())
            if (c.on && c.atQuad < list.size() && list.quads()[c.atQuad].color.b == 255) in = &c;
        ASSERT_NE(in, nullptr);
        const Vec2 origin = in->rect.origin;
        const float scale = in->rect.size.width / director().winSize().width;
        EXPECT_FLOAT_EQ(in->rect.size.height, director().winSize().height * scale);
        EXPECT_TRUE(origin != Vec2{} || scale != 1);
        const DrawQuad& q = list.quads()[in->atQuad];
        EXPECT_NEAR(q.corners[0].x, origin.x + 200 * scale, 1e-3);
        EXPECT_NEAR(q.corners[0].y, origin.y + 300 * scale, 1e-3);
        EXPECT_NEAR(q.corners[3].x, origin.x + 300 * scale, 1e-3);
        EXPECT_NEAR(q.corners[3].y, origin.y + 350 * scale, 1e-3);
        h.wait(0.7f);
        EXPECT_EQ(dynamic_cast<TransitionScene*>(director().runningScene()), nullptr);
    }
    // A kind that shows a growing part of the new scene clips it in place, with no target.
    const int kind = kindNamed("progress from the top");
    ASSERT_LT(kind, kTransitionKinds);
    present(squareScene({0, 255, 0, 255}), kind, 1);
    h.wait(0.4f);
    const DrawList& list = director().drawList();
    EXPECT_TRUE(list.marks().empty());
    ASSERT_FALSE(list.clips().empty());
    const Rect shown = list.clips().front().rect;
    EXPECT_GT(shown.size.height, 0);
    EXPECT_LT(shown.size.height, director().winSize().height);
    EXPECT_FLOAT_EQ(shown.maxY(), director().winSize().height);  // from the top down
}

// The split kinds draw the old scene's stripes where they go, each clipped to its moved stripe
// and moved with it, every other one the other way, with no target.
TEST(Transitions, SplitKindsDrawTheOldScenesStripesInPlace) {
    for (bool columns : {true, false}) {
        const char* name = columns ? "split into columns" : "split into rows";
        SCOPED_TRACE(name);
        Harness h;
        const Size win = director().winSize();
        h.run(squareScene({255, 0, 0, 255}));
        ASSERT_LT(kindNamed(name), kTransitionKinds);
        const DrawList& list = blueSquareMidWay(h, kindNamed(name));
        std::vector<Rect> stripes;
        for (const ClipMark& c : list.clips()) {
            if (!c.on) continue;
            stripes.push_back(c.rect);
            ASSERT_LT(c.atQuad, list.size());
            const DrawQuad& q = list.quads()[c.atQuad];  // the old scene's square, moved with its stripe
            EXPECT_EQ(q.color.r, 255);
            const Vec2 moved = columns ? Vec2{0, c.rect.origin.y} : Vec2{c.rect.origin.x, 0};
            EXPECT_NEAR(q.corners[0].x, 200 + moved.x, 1e-3);
            EXPECT_NEAR(q.corners[0].y, 300 + moved.y, 1e-3);
        }
        ASSERT_EQ(stripes.size(), 3u);
        auto along = [&](const Rect& r) { return columns ? r.origin.y : r.origin.x; };
        for (std::size_t k = 0; k < stripes.size(); ++k) {
            const Rect& r = stripes[k];
            const float across = columns ? r.origin.x : r.origin.y;
            const float length = columns ? win.height : win.width;
            EXPECT_NEAR(across, (columns ? win.width : win.height) * static_cast<float>(k) / 3, 1e-3);
            EXPECT_GT(std::abs(along(r)), 0.2f * length);  // under way
            EXPECT_LT(std::abs(along(r)), 0.6f * length);
            if (k > 0) {
                EXPECT_FLOAT_EQ(along(r), -along(stripes[k - 1])) << "every other one the other way";
            }
        }
        h.wait(0.7f);
        EXPECT_EQ(dynamic_cast<TransitionScene*>(director().runningScene()), nullptr);
    }
}

TEST(Transitions, ToTheRunningSceneItselfKeepsItRunning) {
    Journal j;
    Harness h;
    Tracked* a = Tracked::make(j, "A");
    h.run(a);
    present(a, 22, 0.5f);
    h.wait(0.6f);
    EXPECT_EQ(director().runningScene(), a);
    EXPECT_EQ(j.count("A enter"), 1);
    EXPECT_EQ(j.count("A exit"), 0);
    EXPECT_EQ(j.count("A cleanup"), 0);
    EXPECT_EQ(a->numberOfRunningActions(), 1);  // its own action still runs
}

TEST(Transitions, AKindOutsideTheTableOrANullSceneMakesNoTransition) {
    Harness h;
    for (int kind : {-1, kTransitionKinds, 40}) EXPECT_EQ(TransitionScene::create(kind, 1, Scene::create()), nullptr);
    EXPECT_EQ(TransitionScene::create(0, 1, nullptr), nullptr);
}

TEST(Transitions, ATouchDownWhenOneStartsIsCancelled) {
    Journal j;
    Harness h;
    h.run(Tracked::make(j, "A"));
    h.down({100, 100});
    h.frames(1);
    present(Tracked::make(j, "B"), 0, 0.5f);
    h.frames(1);
    EXPECT_EQ(j.count("A cancel"), 1);
    h.up({100, 100});
    h.wait(0.6f);
    h.tap({100, 100});
    EXPECT_EQ(j.count("B touch"), 1);
}

TEST(Transitions, InterruptionsEndCleanly) {
    struct Case {
        const char* what;
        void (*interrupt)(Harness& h, Journal& j, Scene*& expected);
        std::vector<std::string> released;  // scenes released by the end, in order
        int enters;  // of the scene running at the end
    };
    const Case cases[] = {
        {"the back key finishes it at once and reaches neither scene",
         [](Harness& h, Journal&, Scene*& expected) {
             expected = dynamic_cast<TransitionScene*>(director().runningScene())->incoming();
             h.back();
         },
         {"A released"},
         1},
        {"a second transition starts from the first one's new scene",
         [](Harness& h, Journal& j, Scene*& expected) {
             expected = Tracked::make(j, "C");
             present(expected, 14, 0.5f);
             h.frames(1);
             EXPECT_EQ(j.count("A released"), 1);
             EXPECT_EQ(j.count("B released"), 0);  // B plays on as the old scene of the page turn
             EXPECT_EQ(dynamic_cast<TransitionScene*>(director().runningScene())->outgoing()->childrenCount(), 1u);
             h.wait(0.6f);
         },
         {"A released", "B released"},
         1},
        {"a plain replacement ends both of its scenes",
         [](Harness& h, Journal& j, Scene*& expected) {
             expected = Tracked::make(j, "C");
             director().replaceScene(expected);
             h.frames(1);
         },
         {"A released", "B released"},
         1},
        {"a plain replacement with its own new scene keeps that scene (it leaves and enters again)",
         [](Harness& h, Journal&, Scene*& expected) {
             expected = dynamic_cast<TransitionScene*>(director().runningScene())->incoming();
             director().replaceScene(expected);
             h.frames(1);
         },
         {"A released"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal j;
        {
            Harness h;
            h.run(Tracked::make(j, "A"));
            present(Tracked::make(j, "B"), 6, 1.0f);
            h.wait(0.5f);
            Scene* expected = nullptr;
            c.interrupt(h, j, expected);
            h.frames(2);
            EXPECT_EQ(director().runningScene(), expected);
            std::vector<std::string> released;
            for (const auto& e : j.events)
                if (e.ends_with(" released")) released.push_back(e);
            EXPECT_EQ(released, c.released);
            for (const auto& e : c.released) EXPECT_EQ(j.count(e.substr(0, 1) + " cleanup"), 1) << e;
            EXPECT_EQ(j.count("A back") + j.count("B back"), 0);
            // The scene that runs now takes touches and the back key again.
            h.tap({384, 512});
            h.back();
            const std::string name = j.count("C enter") ? "C" : "B";
            EXPECT_EQ(j.count(name + " touch"), 1);
            EXPECT_EQ(j.count(name + " back"), 1);
            EXPECT_EQ(j.count(name + " enter"), c.enters);
        }
    }
}

TEST(Transitions, EndsOnTheFrameItsDurationReaches) {
    // Frames after the one the transition starts in until the old scene is released.
    struct Case {
        float seconds;
        int frames;
    };
    for (auto c : {Case{0.0f, 1}, Case{-1.0f, 1}, Case{0.5f, 30}, Case{2.5f, 150}}) {
        SCOPED_TRACE(c.seconds);
        Journal j;
        Harness h;
        h.run(Tracked::make(j, "A"));
        Tracked* b = Tracked::make(j, "B");
        present(b, 0, c.seconds);
        h.frames(1);  // the transition starts
        h.frames(c.frames - 1);
        EXPECT_EQ(j.count("A released"), 0);
        h.frames(1);
        EXPECT_EQ(j.count("A released"), 1);
        h.frames(1);
        EXPECT_EQ(director().runningScene(), b);
    }
}

}  // namespace
