#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;

struct Ticker : Layer {
    int fired = 0;
    std::vector<float> at;
    void onceTick() {
        ++fired;
        at.push_back(static_cast<float>(Director::instance().frameCount()) * Harness::dt);
    }
    void tick(float) { ++fired; }
};

TEST(Scheduler, RescheduledOnceTimerKeepsItsFirstDueTime) {
    Harness h;
    Scene* scene = Scene::create();
    auto* t = createNode<Ticker>();
    scene->addChild(t);
    h.run(scene);
    t->scheduleOnce(&Ticker::onceTick, 1.0f);
    h.wait(0.5f);
    t->scheduleOnce(&Ticker::onceTick, 1.0f);  // only updates the interval
    h.wait(0.45f);
    EXPECT_EQ(t->fired, 0);
    h.wait(0.1f);
    EXPECT_EQ(t->fired, 1);
    h.wait(2.0f);
    EXPECT_EQ(t->fired, 1) << "a once-timer runs once";
}

TEST(Scheduler, IntervalRepeatAndDelay) {
    Harness h;
    Scene* scene = Scene::create();
    auto* t = createNode<Ticker>();
    scene->addChild(t);
    h.run(scene);
    t->schedule(&Ticker::tick, 0.5f, 2, 1.0f);  // first after 1 s, then every 0.5 s, 3 in all
    h.wait(0.95f);
    EXPECT_EQ(t->fired, 0);
    h.wait(0.1f);
    EXPECT_EQ(t->fired, 1);
    h.wait(2.0f);
    EXPECT_EQ(t->fired, 3);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
}

TEST(Scheduler, TimersAndActionsOfANodeWaitUntilItRuns) {
    Harness h;
    Scene* scene = Scene::create();
    h.run(scene);
    auto* t = createNode<Ticker>();
    t->schedule(&Ticker::tick, 0.1f);
    t->runAction(MoveTo::create(0.5f, {100, 0}));
    h.wait(1.0f);
    EXPECT_EQ(t->fired, 0);
    EXPECT_EQ(t->position(), Vec2(0, 0));
    scene->addChild(t);  // enters the running scene: both start now
    h.wait(0.25f);
    EXPECT_GT(t->fired, 0);
    EXPECT_NEAR(t->position().x, 50, 2);
}

TEST(Scheduler, CallbacksMayUnscheduleAndScheduleWhileRunning) {
    Harness h;
    Scene* scene = Scene::create();
    auto* t = createNode<Ticker>();
    scene->addChild(t);
    h.run(scene);
    int other = 0;
    t->schedule("self-removing", [&](float) {
        t->unschedule("self-removing");
        t->schedule("added", [&](float) { ++other; }, 0);
    });
    h.frames(1);
    EXPECT_FALSE(t->isScheduled("self-removing"));
    EXPECT_EQ(other, 0) << "a timer added in a pass waits for the next frame";
    h.frames(2);
    EXPECT_EQ(other, 2);
}

}  // namespace
}  // namespace engine
