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

// A ticker in a running scene of its own.
struct RunningTicker {
    Harness h;
    Ticker* t = createNode<Ticker>();
    RunningTicker() {
        Scene* scene = Scene::create();
        scene->addChild(t);
        h.run(scene);
    }
};

TEST(Scheduler, RescheduledOnceTimerKeepsItsFirstDueTime) {
    RunningTicker s;
    Harness& h = s.h;
    Ticker* t = s.t;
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
    RunningTicker s;
    Harness& h = s.h;
    Ticker* t = s.t;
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
    RunningTicker s;
    Harness& h = s.h;
    Ticker* t = s.t;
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

// Delays of a whole number of frames, as the scenes use them (a touch lock of 2.5 s, prompts
// of 1.5 s, one-frame hand-offs ...): single-precision sums of 1/60 fall a hair short of
// most of them, which must not cost a frame.
TEST(Scheduler, ADelayOfNFramesFiresOnFrameNForTimersAndActions) {
    for (int n : {1, 6, 9, 30, 45, 90, 120, 135, 150, 180, 300, 600, 1800}) {
        SCOPED_TRACE(n);
        RunningTicker s;
        Harness& h = s.h;
        Ticker* t = s.t;
        const float delay = static_cast<float>(n) / 60.0f;
        int timerFrame = 0, actionFrame = 0, repeatRounds = 0, frame = 0;
        t->scheduleOnce("once", [&](float) { timerFrame = frame; }, delay);
        t->runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([&] { actionFrame = frame; })}));
        // Three rounds of the same delay: each round ends on its own frame multiple.
        t->runAction(Repeat::create(Sequence::create({DelayTime::create(delay), CallFunc::create([&] {
                                                          ++repeatRounds;
                                                          EXPECT_EQ(frame % n, 0) << "round " << repeatRounds;
                                                      })}),
                                    3));
        for (frame = 1; frame <= 3 * n; ++frame) h.frames(1);
        EXPECT_EQ(timerFrame, n);
        EXPECT_EQ(actionFrame, n);
        EXPECT_EQ(repeatRounds, 3);
    }
}

}  // namespace
}  // namespace engine
