/*
 * Exercises the engine's timed actions and easing curves by what they do to a node's position,
 * scale, rotation, opacity and image. The curves are compared with formulas written out here. The
 * action tests start actions on a node in a running scene, let time pass through the harness or in
 * one long director frame, and read the node back. Those that count or search log messages clear
 * the shared log record first, and table-driven ones stop or finish the actions of one case before
 * the next. The last test steps an Animate by hand through update instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/actions/Ease.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;

// Closed forms written independently of the implementation.
float closedBackOut(float t) {
    // Shifting by one puts the end at u = 0, where the result is exactly 1; at t = 0, u = -1 and
    // the terms cancel to 0. At t = 0.75 the result is about 1.064, past the target.
    const double s = 1.70158, u = t - 1.0;
    return static_cast<float>(u * u * ((s + 1) * u + s) + 1);
}
float closedElasticOut(float t, float p) {
    // The ends need their own branch, because the decaying sine has not died out at t = 1: with p
    // = 1 the formula gives 1 - 1/1024, about 0.99902, which is further off than the 1e-4 allowed
    // below.
    if (t == 0 || t == 1) return t;
    // The quarter-period shift starts the sine at -1, so the curve leaves from 0 whatever the
    // period.
    return static_cast<float>(std::pow(2.0, -10.0 * t) * std::sin((t - p / 4.0) * 2 * std::numbers::pi / p) + 1);
}
float closedBounceOut(float t) {
    const double n = 7.5625, d = 2.75;
    // Four parabolas of the same steepness, each shifted to its own lowest point. At t = 0.5 the
    // second applies: x becomes about -0.04545, and 7.5625 * x * x + 0.75 gives 0.765625.
    // Neighbours meet at 1, as at t = 1 / 2.75, where both the first and the second give 1.
    double x = t;
    if (x < 1 / d) return static_cast<float>(n * x * x);
    if (x < 2 / d) { x -= 1.5 / d; return static_cast<float>(n * x * x + 0.75); }
    if (x < 2.5 / d) { x -= 2.25 / d; return static_cast<float>(n * x * x + 0.9375); }
    x -= 2.625 / d;
    return static_cast<float>(n * x * x + 0.984375);
}

TEST(Eases, MatchTheirClosedForms) {
    struct Curve {
        const char* name;
        // std::function lets the table mix plain functions with lambdas that fix a rate or a
        // period.
        std::function<float(float)> ease, closed;
    };
    // The "in" curves have no formula of their own: each is the "out" curve turned about the
    // middle, 1 - out(1 - t).
    const Curve curves[] = {
        {"in rate 2", [](float t) { return ease::in(t, 2); }, [](float t) { return t * t; }},
        {"out rate 2", [](float t) { return ease::out(t, 2); }, [](float t) { return std::sqrt(t); }},
        {"inOut rate 3", [](float t) { return ease::inOut(t, 3); },
         [](float t) { return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t); }},
        {"backIn", ease::backIn, [](float t) { return 1 - closedBackOut(1 - t); }},
        {"backOut", ease::backOut, closedBackOut},
        {"bounceOut", ease::bounceOut, closedBounceOut},
        {"bounceIn", ease::bounceIn, [](float t) { return 1 - closedBounceOut(1 - t); }},
        {"elasticOut 0.3", [](float t) { return ease::elasticOut(t, 0.3f); }, [](float t) { return closedElasticOut(t, 0.3f); }},
        {"elasticOut 1.0", [](float t) { return ease::elasticOut(t, 1.0f); }, [](float t) { return closedElasticOut(t, 1.0f); }},
        {"elasticIn 0.3", [](float t) { return ease::elasticIn(t, 0.3f); }, [](float t) { return 1 - closedElasticOut(1 - t, 0.3f); }},
    };
    for (const Curve& c : curves) {
        // Quarters are exact in binary, so 1 - t adds no rounding. The point 0.5 lies on the seam
        // of the in-out curve, where both halves give 0.5.
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t));
            EXPECT_NEAR(c.ease(t), c.closed(t), 1e-4f);
        }
    }
    EXPECT_GT(ease::backOut(0.75f), 1.0f) << "back out overshoots";
    EXPECT_LT(ease::backIn(0.25f), 0.0f) << "back in pulls back";
}

class ActionsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees the scene, node or running
    // actions of another. The two pointers below are plain ones, and the fixture releases neither.
    Harness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        h.run(scene);
    }
};

TEST_F(ActionsTest, InstantStepsRunOnceEvenWhenOneFrameJumpsOverThem) {
    int calls = 0;
    auto count = [&] { ++calls; };
    // A sequence, a repeat of a sequence and a spawn, each with instants inside, and
    // one frame far longer than all of them.
    node->runAction(Sequence::create({CallFunc::create(count), DelayTime::create(0.1f), CallFunc::create(count),
                                      MoveTo::create(0.1f, {10, 0}), CallFunc::create(count)}));
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create(count)), 3));
    node->runAction(Spawn::create(CallFunc::create(count), DelayTime::create(0.2f)));
    Director::instance().mainLoop(5.0f);
    // Three from the sequence, one from each of the repeat's three rounds, and one from the spawn.
    EXPECT_EQ(calls, 3 + 3 + 1);
    EXPECT_EQ(node->position(), Vec2(10, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    // More frames show that no finished action calls back again.
    h.frames(10);
    EXPECT_EQ(calls, 7);
}

TEST_F(ActionsTest, EaseArgumentsThatMakeNoSenseAreRefused) {
    // A move of 100 to the right, eased: no frame may throw the node far off or to NaN
    // (an ease-in of rate -2 used to put it at 360,000 after the first frame).
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // Only lambdas without captures turn into plain function pointers. They can still name
        // kNaN and kInf, as these are compile-time constants passed by value.
        EaseAction* (*make)(ActionInterval*);
    };
    const Case cases[] = {
        {"in, rate -2", [](ActionInterval* a) { return Ease::in(a, -2); }},
        {"out, rate -2", [](ActionInterval* a) { return Ease::out(a, -2); }},
        {"in-out, rate -3", [](ActionInterval* a) { return Ease::inOut(a, -3); }},
        {"in, rate NaN", [](ActionInterval* a) { return Ease::in(a, kNaN); }},
        {"elastic in, period 0", [](ActionInterval* a) { return Ease::elasticIn(a, 0); }},
        {"elastic out, period NaN", [](ActionInterval* a) { return Ease::elasticOut(a, kNaN); }},
        {"elastic in-out, period infinite", [](ActionInterval* a) { return Ease::elasticInOut(a, kInf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        // MoveBy is relative, so without this reset each case would start where the last one ended
        // and the checks against 100 would fail.
        node->setPosition(0, 0);
        LogRecord::instance().clear();
        node->runAction(c.make(MoveBy::create(1, {100, 0})));
        // Counted before any frame runs: the bad argument is reported once, when the action is
        // made or started, not frame by frame.
        EXPECT_EQ(LogRecord::instance().lines().size(), 1u);
        float farthest = 0;
        for (int frame = 0; frame < 61; ++frame) {
            h.frames(1);
            const float x = node->position().x;
            // std::max would drop a NaN, since every comparison with it is false. Infinity stands
            // in for it and stays the maximum to the end, so one bad frame is enough to fail the
            // bound below.
            farthest = std::isfinite(x) ? std::max(farthest, std::abs(x)) : kInf;
        }
        // The bound leaves room for a curve that overshoots its target of 100.
        EXPECT_LE(farthest, 200);
        EXPECT_FLOAT_EQ(node->position().x, 100);
    }
}

TEST_F(ActionsTest, ARepeatOfAnInstantRunsAtMostAThousandTimesInItsFrame) {
    // A hundred million call-backs at once froze one frame for seconds.
    long calls = 0;
    auto count = [&] { ++calls; };
    struct Case {
        const char* name;
        // The lambdas below spell out this return type because a function pointer needs it to
        // match exactly; a pointer to a derived action would not convert.
        FiniteTimeAction* (*inner)(const std::function<void()>&);
    };
    const Case cases[] = {
        {"a call-back", [](const std::function<void()>& f) -> FiniteTimeAction* { return CallFunc::create(f); }},
        {"a sequence of instants",
         [](const std::function<void()>& f) -> FiniteTimeAction* { return Sequence::create(Show::create(), CallFunc::create(f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        LogRecord::instance().clear();
        node->runAction(Repeat::create(c.inner(count), 100000000));
        EXPECT_EQ(LogRecord::instance().lines().size(), 1u);
        h.frames(2);
        // Exactly 1000 after two frames, with nothing left running: the rest of the count is
        // dropped, not spread over later frames.
        EXPECT_EQ(calls, 1000);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
    // A repeat of a timed action keeps its count.
    calls = 0;
    // 5000 rounds of 0.001 s take 5 s, within the 6 s waited. The count is above 1000 on purpose,
    // so a cap applied here too would show.
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.001f), CallFunc::create(count)), 5000));
    h.wait(6);
    EXPECT_EQ(calls, 5000);
}

TEST_F(ActionsTest, AnInfiniteDurationIsAVeryLongOne) {
    // A sequence reckons its steps' times from its own progress: an infinite delay in one
    // made every step's progress NaN (0 x infinity), and the node's position with it.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const bool eased : {false, true}) {
        SCOPED_TRACE(eased ? "eased" : "plain");
        node->stopAllActions();
        node->setPosition(0, 0);
        LogRecord::instance().clear();
        ActionInterval* a = Sequence::create(MoveBy::create(1, {100, 0}), DelayTime::create(kInf));
        // The delay is cut when it is created, before the sequence adds up its steps, which keeps
        // the total finite.
        EXPECT_TRUE(LogRecord::instance().contains("Action: duration inf s taken as 1e+09 s"));
        EXPECT_TRUE(std::isfinite(a->duration()));
        node->runAction(eased ? Ease::backOut(a) : a);
        h.wait(0.5f);
        EXPECT_TRUE(std::isfinite(node->position().x));
        h.wait(0.6f);
        // After 1.1 s the plain move of 1 s is over. An ease bends the progress of the whole
        // sequence, so the move no longer ends at 1 s and only a finite position is asked for.
        if (!eased) {
            EXPECT_FLOAT_EQ(node->position().x, 100);
        }
        EXPECT_TRUE(std::isfinite(node->position().x));
        EXPECT_EQ(node->numberOfRunningActions(), 1) << "still waiting";
    }
}

TEST_F(ActionsTest, AJumpWhoseHeightIsNotFiniteRunsAlongTheGround) {
    for (const float height : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(height);
        node->stopAllActions();
        node->setPosition(0, 0);
        LogRecord::instance().clear();
        node->runAction(JumpBy::create(1, {100, 0}, height, 2));
        EXPECT_EQ(LogRecord::instance().lines().size(), 1u);
        h.wait(0.5f);
        EXPECT_NEAR(node->position().x, 50, 1);
        // An exact comparison also catches NaN, which equals nothing.
        EXPECT_EQ(node->position().y, 0);
        h.wait(0.6f);
        EXPECT_EQ(node->position(), Vec2(100, 0));
    }
}

TEST_F(ActionsTest, RepeatForeverCarriesTimeOverAndRunsInstantsEachRound) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }))));
    h.wait(2.0f);
    EXPECT_EQ(calls, 4);
    Director::instance().mainLoop(1.25f);  // a long frame: two more rounds, not one
    // 1.25 s holds two whole rounds of 0.5 s with 0.25 s left over, so 4 becomes 6.
    EXPECT_EQ(calls, 6);
}

TEST_F(ActionsTest, TheActionStartedLastWinsEachFrame) {
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    node->runAction(MoveTo::create(1.0f, {0, 100}));
    h.wait(0.5f);
    // Both moves set the whole position. Halfway, the first alone would give (50, 0) and the
    // second (0, 50); the second is written last and stays.
    EXPECT_NEAR(node->position().x, 0, 1e-3);
    EXPECT_NEAR(node->position().y, 50, 0.5);
}

TEST_F(ActionsTest, TimingOfIntervalsAndEases) {
    // An action advances by every frame after the one in which it starts.
    node->setScale(1);
    node->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f, 1.0f), ScaleTo::create(0.1f, 1.0f, 0.9f)));
    h.frames(6);
    EXPECT_NEAR(node->scaleX(), 0.9f, 1e-4);
    h.frames(6);
    EXPECT_NEAR(node->scaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(node->scaleY(), 0.9f, 1e-4);

    // Ends land exactly on their targets, so a later comparison with the target holds.
    node->runAction(ScaleTo::create(0.5f, 1.0f, 0.02f));
    node->runAction(MoveTo::create(0.7f, {0.1f, 0.3f}));
    h.wait(1.0f);
    // Compared exactly: 0.02, 0.1 and 0.3 have no exact binary form, so an end reached by adding
    // up steps could miss them by a rounding error.
    EXPECT_EQ(node->scaleY(), 0.02f);
    EXPECT_EQ(node->position(), Vec2(0.1f, 0.3f));

    node->setPosition(0, 0);
    // One jump with no travel, so only the arc shows: a negative height dips, deepest at half
    // time, and returns to the start.
    node->runAction(JumpBy::create(1.0f, {0, 0}, -20, 1));
    h.wait(0.5f);
    EXPECT_NEAR(node->position().y, -20, 0.1);
    h.wait(0.5f);
    EXPECT_NEAR(node->position().y, 0, 1e-3);
}

TEST_F(ActionsTest, RotationsRelativeAndAbsolute) {
    node->runAction(RotateBy::create(0.1f, 20));
    h.wait(0.2f);
    node->runAction(RotateBy::create(0.1f, 20));
    h.wait(0.2f);
    EXPECT_FLOAT_EQ(node->rotation(), 40);
    // Absolute, the shorter way: from 350 to 10 turns +20, not -340.
    node->setRotation(350);
    auto* to = RotateTo::create(1.0f, 10);
    node->runAction(to);
    h.wait(0.5f);
    // Half of +20 from 350 is 360; the long way round would stand at 180 here.
    EXPECT_NEAR(node->rotation(), 360, 0.5);
    h.wait(0.6f);
    // The angle may end as 370 or 10, as both point the same way, so it is folded before
    // comparing.
    EXPECT_NEAR(std::fmod(node->rotation(), 360.0f), 10, 1e-3);
    // A full turn folds away: -360 to 0 in no time is no turn at all.
    node->setRotation(-360);
    node->runAction(RotateTo::create(0, 0));
    h.frames(1);
    // Read without folding: the stored angle must be 0 itself, not the equivalent -360.
    EXPECT_FLOAT_EQ(node->rotation(), 0);
}

TEST_F(ActionsTest, StoppingByTagAndAllLeavesTheNodeWhereItWas) {
    auto* move = MoveTo::create(1.0f, {100, 0});
    move->setTag(7);
    node->runAction(move);
    node->runAction(FadeTo::create(1.0f, 0));
    h.wait(0.5f);
    node->stopActionByTag(7);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    const Vec2 at = node->position();
    h.wait(0.5f);
    EXPECT_EQ(node->position(), at);
    // The fade has had its full second, so stopping by tag ended the move alone.
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionsTest, CallbackThatStopsItsOwnNodeIsSafe) {
    // Counts the steps that stand behind a stopping call-back; none may run once its sequence has
    // been stopped.
    int after = 0;
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    node->runAction(Sequence::create(CallFunc::create([&] { node->removeFromParent(); }), CallFunc::create([&] { ++after; })));
    h.frames(3);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionsTest, FrameAnimationShowsEachFrameAndAStoppedOneKeepsItsFrame) {
    // Widths of 10, 20 and 30 let the content size tell which image is shown.
    for (int i = 1; i <= 3; ++i) h.addImage(formatString("f%d.png", i), 10 * i, 10);
    Sprite* s = Sprite::create("f1.png");
    scene->addChild(s);
    auto* anim = Animation::createWithFiles({"f1.png", "f2.png", "f3.png"}, 0.1f);
    ASSERT_NEAR(anim->duration(), 0.3f, 1e-6);
    auto* animate = Animate::create(anim);
    s->runAction(animate);
    // 0.15 s falls in the second frame's span, from 0.1 to 0.2 s.
    h.wait(0.15f);
    EXPECT_EQ(s->imageFile(), "f2.png");
    EXPECT_EQ(s->contentSize().width, 20);
    s->stopAction(animate);
    h.wait(1.0f);
    EXPECT_EQ(s->imageFile(), "f2.png");
}

// The frame shown at each progress is the whole number of frames into the animation, clamped
// to the first and the last, however the progress moves: on by a frame, back, by leaps, or
// outside 0..1.
TEST_F(ActionsTest, FrameAnimationShowsTheFrameOfAnyProgress) {
    constexpr int kFrames = 5;
    std::vector<std::string> files;
    for (int i = 0; i < kFrames; ++i) {
        files.push_back(formatString("g%d.png", i));
        h.addImage(files.back(), 10, 10);
    }
    Sprite* s = Sprite::create(files[0]);
    scene->addChild(s);
    // This action is never handed to runAction, so the test holds its own reference.
    // startWithTarget must come before the first update, as it gives the action its sprite.
    RefPtr<Animate> animate(Animate::create(Animation::createWithFiles(files, 0.1f)));
    animate->startWithTarget(s);
    // With five frames the index is the whole part of 5 * t: 0.19 gives 0.95, frame 0, while 0.2
    // gives 1, frame 1. At 1.0 the product is 5, clamped to the last frame, 4.
    const struct {
        float t;
        int frame;
    } steps[] = {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.45f, 2}, {0.99f, 4}, {1.0f, 4}, {1.5f, 4}, {0.41f, 2},
                 {0.39f, 1}, {-0.3f, 0}, {0.6f, 3}, {0.8f, 4}};
    // One action takes all the steps in order, so each result also depends on its coping with the
    // jump from the step before, such as 1.5 back to 0.41.
    for (const auto& step : steps) {
        animate->update(step.t);
        EXPECT_EQ(s->imageFile(), files[static_cast<std::size_t>(step.frame)]) << "at " << step.t;
    }
}

}  // namespace
}  // namespace engine
