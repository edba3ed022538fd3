#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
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

}  // namespace
}  // namespace engine
