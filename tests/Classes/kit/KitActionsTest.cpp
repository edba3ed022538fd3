// Action creators, the canned entry effects, frame animations, navigation and timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "VYRActionEffects.h"
#include "VYRActions.h"
#include "VYRArray.h"
#include "VYRFrameAnimation.h"
#include "VYRImage.h"
#include "VYRNavigation.h"
#include "VYRString.h"
#include "VYRTimer.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// Positions and scales are floats built up over several steps, so they are compared within this
// margin instead of exactly.
constexpr float kTol = 1e-3f;

// One frame of exactly `dt` seconds.
void step(float dt) { engine::Director::instance().mainLoop(dt); }

// A running node at (100, 200), scale 1.
struct Stage {
    // Members are built in the order they are declared, so the harness exists before the scene and
    // node are created, and it is destroyed after the other members. Keep it first.
    Harness h;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    Stage() {
        node->setPosition(100, 200);
        scene->addChild(node);
        h.run(scene);
    }
};

TEST(KitEffects, TimingsOfTheCannedEffects) {
    // Each checkpoint: after `frames` frames of `dt` seconds since the effect started.
    struct Check {
        // Counted from the start of the effect, not from the previous check, so the checks of a
        // case must be listed in rising order.
        int frames;
        // An empty optional means the value is not checked at this point, which lets a case look
        // at position or scale alone.
        std::optional<engine::Vec2> pos;
        std::optional<engine::Vec2> scale;  // (x, y)
    };
    struct Case {
        const char* what;
        int kind;
        float d, delay, dt;
        std::vector<Check> checks;
    };
    // The window is 768 by 1024 and the node rests at (100, 200), so one window away is y 200 +
    // 1024 = 1224 or 200 - 1024 = -824, and x 100 - 768 = -668 or 100 + 768 = 868. A check at
    // frame 0 shows that an entering node is moved out at the call itself, before any frame. The
    // pulse waits one frame of 0.1 s, shrinks over two and grows over two, hence its checks at 1,
    // 3 and 5.
    const Case cases[] = {
        {"squash ignores its delay", Squash, 0.1f, 0.1f, 0.1f,
         {{1, {}, {{0.9f, 1.0f}}}, {2, {}, {{1.0f, 0.9f}}}, {3, {}, {{1.0f, 1.0f}}}}},
        {"pulse waits, shrinks to 0.8 and grows back", Pulse, 0.2f, 0.1f, 0.1f,
         {{1, {}, {{1, 1}}}, {3, {}, {{0.8f, 0.8f}}}, {5, {}, {{1, 1}}}}},
        {"enter from the top starts a window height up", EnterFromTop, 0.5f, 1.0f, 0.25f,
         {{0, {{100, 1224}}, {}}, {4, {{100, 1224}}, {}}, {6, {{100, 200}}, {}}}},
        {"enter from the left", EnterFromLeft, 0.2f, 0, 0.1f, {{0, {{-668, 200}}, {}}, {2, {{100, 200}}, {}}}},
        {"enter from the right bounces in", EnterFromRight, 0.2f, 0, 0.1f,
         {{0, {{868, 200}}, {}}, {2, {{100, 200}}, {}}}},
        {"exit to the bottom stays there", ExitToBottom, 0.2f, 0.1f, 0.1f,
         {{1, {{100, 200}}, {}}, {3, {{100, -824}}, {}}, {5, {{100, -824}}, {}}}},
        {"exit to the right", ExitToRight, 0.2f, 0, 0.1f, {{2, {{868, 200}}, {}}}},
        {"kind 11 selects nothing", 11, 0.2f, 0, 0.1f, {{0, {{100, 200}}, {{1, 1}}}, {3, {{100, 200}}, {{1, 1}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stage for each case, so that no action or displaced node is carried over from the
        // one before.
        Stage s;
        VYRActionEffects::VYREntryAction(s.node, c.d, c.delay, c.kind);
        int done = 0;
        for (const Check& check : c.checks) {
            // `done` lives across the checks, so only the missing frames are run: for checks at 1,
            // 3 and 5 that is one, then two, then two.
            for (; done < check.frames; ++done) step(c.dt);
            SCOPED_TRACE(check.frames);
            if (check.pos) {
                EXPECT_NEAR(s.node->position().x, check.pos->x, kTol);
                EXPECT_NEAR(s.node->position().y, check.pos->y, kTol);
            }
            if (check.scale) {
                EXPECT_NEAR(s.node->scaleX(), check.scale->x, kTol);
                EXPECT_NEAR(s.node->scaleY(), check.scale->y, kTol);
            }
        }
        // An unknown kind must start no action at all; the unchanged position and scale alone
        // would not show that.
        if (c.kind > 10) {
            EXPECT_EQ(s.node->numberOfRunningActions(), 0);
        }
    }
}

TEST(KitEffects, EnterOvershootsOnTheWayBack) {
    Stage s;
    VYRActionEffects::VYREntryAction(s.node, 0.5f, 1.0f, EnterFromTop);
    // Uses up the 1 s delay, during which the node waits at the top, so the loop below watches the
    // move itself.
    s.h.wait(1.0f);
    float lowest = s.node->position().y;
    for (int i = 0; i < 40; ++i) {
        s.h.frames(1);
        // The node comes down from 1224, so an overshoot shows as a y below its home of 200. The
        // lowest value is kept because the node has returned by the end.
        lowest = std::min(lowest, s.node->position().y);
    }
    EXPECT_LT(lowest, 199.0f);
    EXPECT_NEAR(s.node->position().y, 200, kTol);
}

TEST(KitEffects, ShakePassesThroughItsSixteenOffsetsAndEndsAtHome) {
    Stage s;
    // Each offset is measured from home, not from the previous one: after {3, 3} comes {0, -4}, so
    // the node goes from (103, 203) to (100, 196).
    const engine::Vec2 offsets[] = {{3, 3},  {0, -4}, {-5, 0}, {3, 1}, {3, 3},  {0, -5}, {-5, 0}, {3, 3},
                                    {0, -4}, {-5, 0}, {3, 3},  {3, 3}, {0, -4}, {-5, 0}, {3, 3},  {0, 0}};
    VYRActionEffects::VYREntryAction(s.node, 5.0f, 0.06f, Shake);  // d is not used
    // Two steps of 0.03 s use up the 0.06 s delay exactly; from then on each step covers one
    // offset, 16 * 0.03 = 0.48 s in all.
    step(0.03f);
    step(0.03f);
    EXPECT_EQ(s.node->position(), (engine::Vec2{100, 200}));  // still waiting
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
        SCOPED_TRACE(i);
        step(0.03f);
        // The margin is wider than `kTol` because rounding in the added step times can leave the
        // node slightly short of an offset.
        EXPECT_NEAR(s.node->position().x, 100 + offsets[i].x, 1e-2);
        EXPECT_NEAR(s.node->position().y, 200 + offsets[i].y, 1e-2);
    }
    // One spare step, so that a remainder left by rounding cannot keep the action alive when it is
    // checked.
    step(0.03f);
    EXPECT_EQ(s.node->numberOfRunningActions(), 0);
    EXPECT_EQ(s.node->position(), (engine::Vec2{100, 200}));
}

TEST(KitEffects, EffectsFollowTheButtonFactorAndTheWindow) {
    Stage s;
    engine::Director::instance().setDesignResolutionSize({1536, 1024});  // fx 2, fy 1, fb 1.5
    VYRActionEffects::VYREntryAction(s.node, 0.1f, Squash);
    step(0.1f);
    // The squash works relative to the button factor: x is 0.9 * 1.5 = 1.35 while y stays at 1.5.
    EXPECT_NEAR(s.node->scaleX(), 0.9f * 1.5f, kTol);
    EXPECT_NEAR(s.node->scaleY(), 1.5f, kTol);
    // Finishes the other two 0.1 s parts of the squash, so that the exit starts with no effect
    // still running.
    step(0.2f);
    VYRActionEffects::VYREntryAction(s.node, 0.1f, ExitToLeft);
    step(0.1f);
    // The exit distance is the new window width of 1536, not 768, which takes x from 100 to -1436.
    EXPECT_NEAR(s.node->position().x, 100 - 1536, kTol);
}

TEST(KitActions, CreatorsMakeTheActionsTheyName) {
    struct Case {
        const char* what;
        // A function rather than a ready action, so that each action is created only after its own
        // stage and harness exist.
        engine::Action* (*make)();
        int frames;  // of 0.1 s
        engine::Vec2 pos;
        float rotation, scaleX;
        std::uint8_t opacity;
        bool visible;
    };
    const Case cases[] = {
        {"rotate-to is relative, run twice", []() -> engine::Action* {
             // Each part adds its 20 degrees to the current rotation, giving 40 after ten frames;
             // an absolute rotate-to would stop at 20.
             return VYRSequence::applySequence(VYRRotateTo::applyRotate(0.5f, 20), VYRRotateTo::applyRotate(0.5f, 20),
                                               nullptr);
         }, 10, {100, 200}, 40, 1, 255, true},
        {"move by, move to", []() -> engine::Action* {
             // Two frames cover only the first 0.2 s, so the node stands at the end of the
             // move-by, (110, 180), and the move-to (5, 6) has yet to take effect.
             return VYRSequence::applyWithTwoActions(VYRMoveBy::applyMove(0.2f, 10, -20), VYRMoveTo::applyMove(0.2f, 5, 6));
         }, 2, {110, 180}, 0, 1, 255, true},
        {"eased scale-to ends at its value", []() -> engine::Action* {
             // This easing runs past its target on the way, but at full time it gives exactly the
             // requested scale of 2.
             return VYREaseBackOut::applyAction(VYRScaleTo::applyScale(0.1f, 2));
         }, 1, {100, 200}, 0, 2, 255, true},
        {"fade to takes the low byte", []() -> engine::Action* { return VYRFadeTo::applyFade(0.1f, 300); }, 1, {100, 200}, 0,
         1, 44, true},
        {"sequence ends at the first null", []() -> engine::Action* {
             // The null in the middle ends the argument list: the node is hidden but x stays 100,
             // where the move would have brought it to 150.
             return VYRSequence::applySequence(VYRHide::create(), nullptr, VYRMoveBy::applyMove(0.1f, 50, 0));
         }, 1, {100, 200}, 0, 1, 255, false},
        {"spawn lasts as long as its longest part", []() -> engine::Action* {
             // After 0.1 s the move is complete, while the fade has done a third of its 0.3 s: 255
             // * 2 / 3 = 170.
             return VYRSpawn::applySpawn(VYRMoveBy::applyMove(0.1f, 10, 0), VYRFadeOut::applyFadeOut(0.3f), nullptr);
         }, 1, {110, 200}, 0, 1, 170, true},
        {"repeat", []() -> engine::Action* { return VYRRepeat::applyRepeat(VYRMoveBy::applyMove(0.1f, 10, 0), 3); }, 3,
         {130, 200}, 0, 1, 255, true},
        {"jump by with a negative height ends at its offset", []() -> engine::Action* {
             // Both jumps are over after 0.2 s, so the height adds nothing any more and only the
             // offset of 30 remains.
             return VYRJumpBy::applyJump(0.2f, 30, 0, -40, 2);
         }, 2, {130, 200}, 0, 1, 255, true},
        {"jump to", []() -> engine::Action* { return VYRJumpTo::applyJump(0.2f, 0, 0, 40, 1); }, 2, {0, 0}, 0, 1, 255, true},
        {"base elastic and bounce play unchanged", []() -> engine::Action* {
             // Stopped halfway on purpose: without any easing, half of 20 gives x = 110. At the
             // end the wrappers could not be told from real curves.
             return VYREaseBounce::applyEaseBounce(VYREaseElastic::applyEaseElastic(VYRMoveBy::applyMove(0.2f, 20, 0)));
         }, 1, {110, 200}, 0, 1, 255, true},
        {"delay, hide, show", []() -> engine::Action* {
             // Hiding and showing take no time, so the first frame is spent on the delay and the
             // second on the scaling, which brings x from 1 to 3.
             return VYRSequence::applySequence(VYRHide::create(), VYRDelayTime::applyDelayTime(0.1f), VYRShow::create(),
                                               VYRScaleBy::applyScale(0.1f, 3, 2), nullptr);
         }, 2, {100, 200}, 0, 3, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        s.node->runAction(c.make());
        for (int i = 0; i < c.frames; ++i) step(0.1f);
        EXPECT_NEAR(s.node->position().x, c.pos.x, kTol);
        EXPECT_NEAR(s.node->position().y, c.pos.y, kTol);
        EXPECT_NEAR(s.node->rotation(), c.rotation, kTol);
        EXPECT_NEAR(s.node->scaleX(), c.scaleX, kTol);
        EXPECT_EQ(s.node->opacity(), c.opacity);
        EXPECT_EQ(s.node->isVisible(), c.visible);
    }
}

TEST(KitActions, JumpByDipsBelowForANegativeHeight) {
    Stage s;
    s.node->runAction(VYRJumpBy::applyJump(1.0f, 0, 0, -20, 1));
    // Half the time is the peak of a single jump, where the full height applies: 200 - 20 = 180.
    step(0.5f);
    EXPECT_NEAR(s.node->position().y, 180, kTol);
}

// Records what the call-back actions pass.
struct Listener : engine::Node {
    int calls = 0;
    std::vector<engine::Node*> nodes;
    std::vector<void*> data;
    std::vector<engine::Ref*> objects;
    void plain() { ++calls; }
    void withNode(engine::Node* n) { nodes.push_back(n); }
    void withNodeAndData(engine::Node* n, void* d) {
        nodes.push_back(n);
        data.push_back(d);
    }
    void withObject(engine::Ref* o) { objects.push_back(o); }
};

TEST(KitActions, CallBacksReachTheirTargetWithTheirArguments) {
    Stage s;
    auto* listener = engine::createNode<Listener>();
    s.scene->addChild(listener);
    int payload = 7;
    engine::Node* object = engine::Node::create();
    // Noted before the actions exist, so that the rise checked below can only come from creating
    // them.
    const unsigned before = object->refCount();
    engine::Action* seq = VYRSequence::applySequence(
        VYRCallFunc::create(listener, &Listener::plain), VYRCallFuncN::create(listener, &Listener::withNode),
        VYRCallFuncND::create(listener, &Listener::withNodeAndData, &payload),
        VYRCallFuncO::create(listener, &Listener::withObject, object), nullptr);
    EXPECT_GT(object->refCount(), before);  // held by the action
    s.node->runAction(seq);
    // Call-back actions take no time, so one frame runs the whole sequence of four.
    step(0.1f);
    EXPECT_EQ(listener->calls, 1);
    // Two entries, because both the node and the node-and-data call-back add one. The node passed
    // is the one running the action, not the listener that receives the call.
    EXPECT_EQ(listener->nodes, (std::vector<engine::Node*>{s.node, s.node}));
    EXPECT_EQ(listener->data, (std::vector<void*>{&payload}));
    EXPECT_EQ(listener->objects, (std::vector<engine::Ref*>{object}));
}

TEST(KitFrameAnimation, OneFramePerFileInOrder) {
    Harness h;
    for (const char* f : {"Drees_1.png", "Drees_2.png", "Drees_3.png"}) h.addImage(f, 20, 20);
    engine::Scene* scene = engine::Scene::create();
    VYRImage* image = VYRImage::imageAdd(scene, "Drees_1.png", 100, 100);
    h.run(scene);
    // The names run backwards to show that the array's order decides, and the plain node among
    // them has to be skipped because it is not a string.
    VYRArray* names = VYRArray::setObjects(VYRString::stringWithFormat("Drees_%d.png", 3),
                                           VYRString::stringWithFormat("Drees_%d.png", 2), engine::Node::create(),
                                           VYRString::stringWithFormat("Drees_%d.png", 1), nullptr);
    engine::Animate* animate = VYRFrameAnimation::applyFrame(0.1f, names);
    ASSERT_NE(animate, nullptr);
    // Three frames of 0.1 s; had the plain node counted as a frame, this would be 0.4.
    EXPECT_NEAR(animate->duration(), 0.3f, kTol);
    image->applyAction(animate);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        // The image is read just before each frame's time is up, since exactly on the boundary the
        // next one could already be showing. The short step afterwards completes the 0.1 s.
        step(0.1f - 1e-4f);
        shown.push_back(image->imageFile());
        step(1e-4f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Drees_3.png", "Drees_2.png", "Drees_1.png"}));
}

TEST(KitNavigation, PresentPushPopAndPause) {
    Harness h;
    engine::Director& d = engine::Director::instance();
    engine::Scene* first = engine::Scene::create();
    h.run(first);
    engine::Scene* second = engine::Scene::create();
    VYRNavigation::presentView(second);
    EXPECT_EQ(d.runningScene(), first);  // replaced at the next frame
    h.frames(1);
    EXPECT_EQ(d.runningScene(), second);

    engine::Scene* third = engine::Scene::create();
    // Unlike `presentView`, a push keeps `second` underneath, which is why the pop below can bring
    // it back.
    VYRNavigation::pushView(third);
    h.frames(1);
    EXPECT_EQ(d.runningScene(), third);
    VYRNavigation::popView();
    h.frames(1);
    EXPECT_EQ(d.runningScene(), second);

    // Two scenes are pushed so that returning to the root has to drop more than one level. The
    // root is `second`, because it replaced `first` at the bottom of the stack.
    VYRNavigation::pushView(engine::Scene::create());
    h.frames(1);
    VYRNavigation::pushView(engine::Scene::create());
    h.frames(1);
    VYRNavigation::popToRootView();
    h.frames(1);
    EXPECT_EQ(d.runningScene(), second);

    VYRNavigation::pause();
    EXPECT_TRUE(d.isPaused());
    VYRNavigation::resume();
    EXPECT_FALSE(d.isPaused());
    // Kept for last, as it ends the director that the other checks need running.
    VYRNavigation::end();
    EXPECT_TRUE(d.hasEnded());
}

struct Ticker : engine::Layer {
    int ticks = 0, once = 0, updates = 0;
    void tick(float) { ++ticks; }
    void fire() { ++once; }
    void update(float) override { ++updates; }
};

TEST(KitTimer, SchedulesOnTheNodeUnderTheMemberKey) {
    Harness h;
    engine::Scene* scene = engine::Scene::create();
    auto* t = engine::createNode<Ticker>();
    scene->addChild(t);
    h.run(scene);

    // The 2 is the number of repeats after the first call, so the calls fall in the first three of
    // the five steps and the last two add none.
    VYRTimer::VYRSchedule(t, &Ticker::tick, 0.1f, 2, 0);  // three calls in all
    // Due at 0.05 s, so it fires within the first 0.1 s step and then must not come again in the
    // other four.
    VYRTimer::VYRScheduleOnce(t, &Ticker::fire, 0.05f);
    VYRTimer::VYRScheduleUpdate(t);
    for (int i = 0; i < 5; ++i) step(0.1f);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(t->once, 1);
    EXPECT_EQ(t->updates, 5);

    VYRTimer::VYRSchedule(t, &Ticker::tick);
    // Asks the node rather than the timer class, which shows that both use the same key; otherwise
    // a node could not find or stop a timer set through the kit.
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));  // the node's own key for the member
    VYRTimer::VYRUnschedule(t, &Ticker::tick);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
    VYRTimer::VYRUnscheduleUpdate(t);
    // Calls `update` straight away without the scheduler, taking the count from 5 to 6. The step
    // after it adds nothing, because the scheduled update has just been removed.
    VYRTimer::VYRUpdate(t, 0.5f);
    step(0.1f);
    EXPECT_EQ(t->updates, 6);  // the direct call only

    // The same member that was used for the single call can be scheduled again, this time
    // repeating; `once` still stands at 1 from before.
    VYRTimer::VYRSchedule(t, &Ticker::fire, 0.1f);
    VYRTimer::VYRPauseSchedulerAndActions(t);
    step(0.1f);
    EXPECT_EQ(t->once, 1);
    VYRTimer::VYRResumeSchedulerAndActions(t);
    // Time spent paused is not made up: this step brings one call, not two.
    step(0.1f);
    EXPECT_EQ(t->once, 2);
    VYRTimer::VYRUnscheduleAllSelectors(t);
    // Long enough for two more calls at 0.1 s, so an unchanged count shows that the timer is gone.
    step(0.2f);
    EXPECT_EQ(t->once, 2);
}

}  // namespace
