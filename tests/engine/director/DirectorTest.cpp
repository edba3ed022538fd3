#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/UserSettings.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;

struct Watched : Layer {
    static inline int alive = 0;
    int backKeys = 0;
    Watched() { ++alive; }
    ~Watched() override { --alive; }
    bool init() override {
        if (!Layer::init()) return false;
        setKeypadEnabled(true);
        return true;
    }
    void keyBackClicked() override { ++backKeys; }
};

TEST(Director, ReplacingASceneStopsItsActionsAndTimersAndReleasesIt) {
    Harness h;
    int ticks = 0;
    {
        Scene* first = Scene::create();
        auto* layer = createNode<Watched>();
        first->addChild(layer);
        layer->schedule("tick", [&](float) { ++ticks; });
        layer->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        h.run(first);
        h.frames(3);
        ASSERT_GT(ticks, 0);
        ASSERT_EQ(Watched::alive, 1);
    }
    Scene* second = Scene::create();
    Director::instance().replaceScene(second);
    EXPECT_EQ(Watched::alive, 1) << "the old scene lives until the next frame";
    h.frames(1);
    EXPECT_EQ(Director::instance().runningScene(), second);
    EXPECT_EQ(Watched::alive, 0);
    const int before = ticks;
    h.frames(5);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(Director::instance().actionManager().totalActions(), 0);
}

// Two replacements in one frame (a double tap on a button that opens a scene): the first new
// scene never runs. Its entry actions and timers, started while it was made, must go with it;
// kept, they held its nodes for good and every double tap leaked a scene.
TEST(Director, ASceneReplacedBeforeItRanGoesWithItsActionsAndTimers) {
    Harness h;
    h.run(Scene::create());
    auto makeScene = [] {
        Scene* scene = Scene::create();
        auto* layer = createNode<Watched>();
        scene->addChild(layer);
        layer->runAction(RepeatForever::create(RotateBy::create(1, 90)));  // paused until it runs
        layer->schedule("tick", [](float) {});
        return scene;
    };
    Director::instance().replaceScene(makeScene());
    Scene* second = makeScene();
    Director::instance().replaceScene(second);
    h.frames(2);
    EXPECT_EQ(Director::instance().runningScene(), second);
    EXPECT_EQ(Watched::alive, 1) << "only the scene that runs is left";
    EXPECT_EQ(Director::instance().actionManager().totalActions(), 1);

    // The same scene given twice stays.
    Director::instance().replaceScene(second);
    h.frames(1);
    EXPECT_EQ(Director::instance().runningScene(), second);
    EXPECT_EQ(Watched::alive, 1);
}

TEST(Director, BackKeyReachesKeyEnabledLayersOfTheRunningScene) {
    Harness h;
    Scene* scene = Scene::create();
    auto* a = createNode<Watched>();
    auto* b = createNode<Watched>();
    b->setKeypadEnabled(false);
    scene->addChild(a);
    scene->addChild(b);
    h.run(scene);
    h.back();
    EXPECT_EQ(a->backKeys, 1);
    EXPECT_EQ(b->backKeys, 0);
}

// A layer that writes the touch phases it gets into a journal.
struct Phases : Layer {
    std::string journal;
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void onTouchesBegan(const TouchList&) override { journal += "began "; }
    void onTouchesMoved(const TouchList&) override { journal += "moved "; }
    void onTouchesEnded(const TouchList&) override { journal += "ended "; }
    void onTouchesCancelled(const TouchList&) override { journal += "cancelled "; }
    void keyBackClicked() override { journal += "back "; }
};

Scene* sceneWithPhases(Phases** layer) {
    Scene* scene = Scene::create();
    *layer = createNode<Phases>();
    scene->addChild(*layer);
    return scene;
}

// A finger down when the scene changes or the back key comes: the stroke ends in the scene
// that saw it begin (cancelled, before the key), and the next scene never sees the rest of it.
TEST(Director, TouchesDownEndWithTheBackKeyAndWithTheirScene) {
    Harness h;
    Phases* first = nullptr;
    h.run(sceneWithPhases(&first));
    RefPtr<Phases> keep(first);  // read after its scene has gone
    h.down({100, 100});
    h.move({110, 100});
    h.back();
    EXPECT_EQ(first->journal, "began moved cancelled back ");
    h.move({120, 100});
    h.up({120, 100});
    EXPECT_EQ(first->journal, "began moved cancelled back ") << "the cancelled touch is over";

    h.down({100, 100}, 1);
    Phases* second = nullptr;
    Director::instance().replaceScene(sceneWithPhases(&second));
    h.frames(1);
    EXPECT_EQ(first->journal, "began moved cancelled back began cancelled ");
    h.move({130, 100}, 1);
    h.up({130, 100}, 1);
    EXPECT_EQ(second->journal, "");
    h.tap({200, 200}, 2);
    EXPECT_EQ(second->journal, "began ended ");
}

// The scene-end observers hear of every scene that ends for good, once for each way out, and
// of no scene that only waits under a pushed one.
TEST(Director, SceneEndObserversHearEveryWayOut) {
    Harness h;
    std::vector<Scene*> ended;
    int token = 0;
    Director::addSceneEndObserver(&token, [&](Scene* s) { ended.push_back(s); });
    Director& d = Director::instance();
    Scene* first = Scene::create();
    h.run(first);
    Scene* second = Scene::create();
    d.replaceScene(second);
    h.frames(1);
    EXPECT_EQ(ended, std::vector<Scene*>{first});

    Scene* pushed = Scene::create();
    d.pushScene(pushed);
    h.frames(1);
    EXPECT_EQ(ended.size(), 1u) << "the scene underneath waits";
    d.popToRootScene();
    h.frames(1);
    EXPECT_EQ(ended.back(), pushed);

    Scene* neverRan = Scene::create();
    neverRan->retain();
    d.replaceScene(neverRan);
    d.replaceScene(Scene::create());
    EXPECT_EQ(ended.back(), neverRan);
    neverRan->release();
    h.frames(1);
    EXPECT_EQ(ended.back(), second);

    Scene* last = d.runningScene();
    Director::destroy();
    EXPECT_EQ(ended.back(), last);
    Director::removeSceneEndObserver(&token);
    const std::size_t heard = ended.size();
    Harness again;
    again.run(Scene::create());
    Director::instance().replaceScene(Scene::create());
    again.frames(1);
    EXPECT_EQ(ended.size(), heard) << "a removed observer hears nothing";
}

TEST(Director, PauseStopsTimeForActionsButStillDraws) {
    Harness h;
    Scene* scene = Scene::create();
    auto* colour = LayerColor::create({10, 20, 30, 255}, 100, 100);
    scene->addChild(colour);
    colour->runAction(MoveBy::create(1, {100, 0}));
    h.run(scene);
    Director::instance().pause();
    h.wait(0.5f);
    EXPECT_EQ(colour->position(), Vec2(0, 0));
    EXPECT_EQ(Director::instance().drawList().size(), 1u);
    Director::instance().resume();
    h.wait(0.5f);
    EXPECT_NEAR(colour->position().x, 50, 2);
}

// A running scene as a game leaves it at any moment: a touch-enabled, key-enabled layer
// with a finger down, a timer, and an action on the scene that retains it.
struct Busy : Layer {
    static inline int alive = 0, exits = 0, cancelled = 0;
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        schedule("tick", [](float) {});
        return true;
    }
    Busy() { ++alive; }
    ~Busy() override {
        --alive;
        // Reached during the director's own end, its dispatchers must still hold this layer.
        if (Director::exists() && Director::instance().touchDispatcher().hasDelegate(this) &&
            Director::instance().keypadDispatcher().hasDelegate(this))
            std::fputs("layer ended with its dispatchers whole\n", stderr);
    }
    void onExit() override {
        ++exits;
        Layer::onExit();
    }
    void onTouchesCancelled(const TouchList&) override { ++cancelled; }
};

void startBusyScene(Harness& h) {
    Scene* scene = Scene::create();
    scene->addChild(createNode<Busy>());
    scene->runAction(ScaleTo::create(10, 0.5f));
    h.run(scene);
    h.down({100, 100});
    h.frames(2);
}

TEST(DirectorShutdown, DestroyEndsTheScenesInOrderAndStartsAfresh) {
    Busy::alive = Busy::exits = Busy::cancelled = 0;
    {
        Harness h;
        startBusyScene(h);
        ASSERT_EQ(Busy::alive, 1);
        Director::destroy();
        EXPECT_EQ(Busy::cancelled, 1) << "the finger still down is cancelled";
        EXPECT_EQ(Busy::exits, 1) << "the running scene exits";
        EXPECT_EQ(Busy::alive, 0) << "and is released";
        EXPECT_FALSE(Director::exists());
        Director& fresh = Director::instance();
        EXPECT_EQ(fresh.runningScene(), nullptr);
        EXPECT_EQ(fresh.actionManager().totalActions(), 0);
        EXPECT_EQ(fresh.frameCount(), 0);
    }
}

TEST(DirectorShutdownDeathTest, ProcessExitWithoutDestroyReleasesTheScenesFirst) {
    // The process ends while the game runs: the director dies among the statics without
    // its shutdown, and its scenes must still leave dispatchers that exist.
    EXPECT_EXIT(
        {
            static Harness* h = new Harness;  // never destroyed: its end would shut the director down
            startBusyScene(*h);
            // The harness's folders go by hand, since the harness itself must not end.
            std::error_code ec;
            std::filesystem::remove_all(h->resourceRoot(), ec);
            std::filesystem::remove_all(UserSettings::instance().folder(), ec);
            std::exit(Busy::alive == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "layer ended with its dispatchers whole");
}

// What the director's backend gets of a frame: the design size in the draw list, and word
// before the images a frame loaded are decoded (and only then), so it can let go of the
// pages of textures that died first.
TEST(Director, TheBackendGetsTheDesignSizeInTheListAndHearsBeforeImagesDecode) {
    struct Seen {
        std::vector<std::string> calls;
        Size design;
    };
    struct Recording : Renderer {
        explicit Recording(Seen& s) : seen(s) {}
        void render(const DrawList& list) override {
            seen.calls.push_back("render");
            seen.design = list.designSize();
        }
        void beforeDecoding() override { seen.calls.push_back("beforeDecoding"); }
        Seen& seen;
    };
    Harness h({300, 400});
    TextureCache::instance().setLoadPixels(true);  // decoded, as a run that draws does
    Seen seen;
    Director::instance().setRenderer(std::make_unique<Recording>(seen));
    h.addImage("fresh.png", 8, 8);
    Scene* scene = Scene::create();
    scene->addChild(Sprite::create("fresh.png"));
    h.run(scene);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"beforeDecoding", "render"}));
    EXPECT_EQ(seen.design.width, 768);
    EXPECT_EQ(seen.design.height, 1024);
    seen.calls.clear();
    h.frames(1);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"render"})) << "nothing new to decode";
    Director::instance().setRenderer(nullptr);
}

}  // namespace
}  // namespace engine
