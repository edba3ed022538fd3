#pragma once
// The kit's one-line action creators. Each returns a new autoreleased engine action to
// run on a node (applyAction) or to nest in another action. Durations are in seconds,
// angles in degrees clockwise, positions in the caller's coordinates. Lists end at the
// first null:
//     VYRSequence::applySequence(VYRDelayTime::applyDelayTime(0.5f), VYRCallFunc::create(this, &Game::go), nullptr)
// Call-back creators take a target and a member function of it; the target is not
// retained (the scene owns the node that runs the action).
#include <cstdint>
#include <vector>

#include "VYRCallback.h"
#include "engine/actions/Actions.h"

namespace engine {
class RefArray;
}

// --- base and interval ---------------------------------------------------------------------

struct VYRAction {
    /// The engine's empty base action.
    static engine::Action* create();
};

struct VYRActionInterval {
    /// An interval action of `d` seconds that changes nothing.
    static engine::ActionInterval* applyActionInterval(float d);
};

// --- moves, scales, rotations, jumps --------------------------------------------------------

struct VYRMoveBy {
    /// Moves by the offset (x, y).
    static engine::MoveBy* applyMove(float d, float x, float y);
};

struct VYRMoveTo {
    /// Moves to the point (x, y).
    static engine::MoveTo* applyMove(float d, float x, float y);
};

struct VYRScaleBy {
    /// Scales by a factor of the start scale.
    static engine::ScaleBy* applyScale(float d, float s);
    /// Scales by per-axis factors.
    static engine::ScaleBy* applyScale(float d, float sx, float sy);
};

struct VYRScaleTo {
    /// Scales to a value.
    static engine::ScaleTo* applyScale(float d, float s);
    /// Scales to per-axis values.
    static engine::ScaleTo* applyScale(float d, float sx, float sy);
};

struct VYRRotateBy {
    /// Rotates by `degrees`.
    static engine::RotateBy* applyRotate(float d, float degrees);
};

struct VYRRotateTo {
    /// Also rotates BY `degrees` (relative, the same action as VYRRotateBy), not to an absolute angle.
    static engine::RotateBy* applyRotate(float d, float degrees);
};

struct VYRJumpTo {
    /// Jumps to the point (x, y) in `jumps` hops of `height`.
    static engine::JumpTo* applyJump(float d, float x, float y, float height, int jumps);
};

struct VYRJumpBy {
    /// Jumps by the offset (x, y) in `jumps` hops of `height` (negative dips downwards).
    static engine::JumpBy* applyJump(float d, float x, float y, float height, int jumps);
};

// --- composition ------------------------------------------------------------------------------

struct VYRSequence {
    /// `a` then `b`.
    static engine::Sequence* applyWithTwoActions(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b);
    /// The actions one after another, up to the first null.
    template <vyr::ListArg... More>
    static engine::Sequence* applySequence(engine::FiniteTimeAction* first, More... more) {
        return engine::Sequence::create(vyr::untilNull<engine::FiniteTimeAction>(first, more...));
    }
    /// The actions of the array in order (other objects are skipped).
    static engine::Sequence* applyWithArray(const engine::RefArray* actions);
    /// `first` and then the list, up to the first null.
    static engine::Sequence* applyWithVariableList(engine::FiniteTimeAction* first,
                                                   const std::vector<engine::FiniteTimeAction*>& list);
};

struct VYRSpawn {
    /// `a` and `b` together.
    static engine::Spawn* applyWithTwoActions(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b);
    /// The actions all at once, up to the first null; lasts as long as the longest.
    template <vyr::ListArg... More>
    static engine::Spawn* applySpawn(engine::FiniteTimeAction* first, More... more) {
        return engine::Spawn::create(vyr::untilNull<engine::FiniteTimeAction>(first, more...));
    }
    /// The actions of the array together (other objects are skipped).
    static engine::Spawn* applyWithArray(const engine::RefArray* actions);
    /// `first` and the list together, up to the first null.
    static engine::Spawn* applyWithVariableList(engine::FiniteTimeAction* first,
                                                const std::vector<engine::FiniteTimeAction*>& list);
};

struct VYRRepeatForever {
    /// Repeats an interval action without end.
    static engine::RepeatForever* applyRepeatForever(engine::ActionInterval* a);
};

struct VYRRepeat {
    /// Repeats an action `times` times.
    static engine::Repeat* applyRepeat(engine::FiniteTimeAction* a, unsigned times);
};

struct VYRDelayTime {
    /// Waits `d` seconds.
    static engine::DelayTime* applyDelayTime(float d);
};

// --- visibility and fades ---------------------------------------------------------------------

struct VYRHide {
    /// Hides the node at once.
    static engine::Hide* create();
};

struct VYRShow {
    /// Shows the node at once.
    static engine::Show* create();
};

struct VYRFadeIn {
    /// Fades to opacity 255.
    static engine::FadeTo* applyFadeIn(float d);
};

struct VYRFadeOut {
    /// Fades to opacity 0.
    static engine::FadeTo* applyFadeOut(float d);
};

struct VYRFadeTo {
    /// Fades to `opacity` (truncated to 8 bits).
    static engine::FadeTo* applyFade(float d, int opacity);
};

// --- eases ------------------------------------------------------------------------------------

struct VYREaseBackIn {
    /// Pulls back before moving forward.
    static engine::EaseAction* applyAction(engine::ActionInterval* a);
};
struct VYREaseBackOut {
    /// Overshoots past the end and settles.
    static engine::EaseAction* applyAction(engine::ActionInterval* a);
};
struct VYREaseBackInOut {
    /// Pulls back, then overshoots.
    static engine::EaseAction* applyAction(engine::ActionInterval* a);
};

struct VYREaseIn {
    /// Power easing, slow start.
    static engine::EaseAction* applyEaseIn(engine::ActionInterval* a, float rate);
};
struct VYREaseOut {
    /// Power easing, slow end.
    static engine::EaseAction* applyEaseOut(engine::ActionInterval* a, float rate);
};
struct VYREaseInOut {
    /// Power easing, slow start and end.
    static engine::EaseAction* applyEaseInOut(engine::ActionInterval* a, float rate);
};

struct VYREaseElastic {
    /// The base elastic ease: plays `a` unchanged.
    static engine::EaseAction* applyEaseElastic(engine::ActionInterval* a, float period = 0.3f);
};
struct VYREaseElasticIn {
    /// Elastic wind-up (period 0.3 unless given).
    static engine::EaseAction* applyEaseElasticIn(engine::ActionInterval* a, float period = 0.3f);
};
struct VYREaseElasticOut {
    /// Elastic spring past the end (period 0.3 unless given).
    static engine::EaseAction* applyEaseElasticOut(engine::ActionInterval* a, float period = 0.3f);
};
struct VYREaseElasticInOut {
    /// Elastic at both ends (period 0.3 unless given).
    static engine::EaseAction* applyEaseElasticInOut(engine::ActionInterval* a, float period = 0.3f);
};

struct VYREaseBounce {
    /// The base bounce ease: plays `a` unchanged.
    static engine::EaseAction* applyEaseBounce(engine::ActionInterval* a);
};
struct VYREaseBounceIn {
    /// Bounces away from the start.
    static engine::EaseAction* applyEaseBounceIn(engine::ActionInterval* a);
};
struct VYREaseBounceOut {
    /// Bounces to rest at the end.
    static engine::EaseAction* applyEaseBounceOut(engine::ActionInterval* a);
};
struct VYREaseBounceInOut {
    /// Bounces at both ends.
    static engine::EaseAction* applyEaseBounceInOut(engine::ActionInterval* a);
};

// --- call-backs -------------------------------------------------------------------------------

struct VYRCallFunc {
    /// Calls `(target->*fn)()`.
    template <class T, class U>
        requires std::derived_from<T, U>
    static engine::CallFunc* create(T* target, void (U::*fn)()) {
        return engine::CallFunc::create([target, fn] {
            if (target && fn) (target->*fn)();
        });
    }
};

struct VYRCallFuncN {
    /// Calls `(target->*fn)(node)` with the node that runs the action.
    template <class T, class U>
        requires std::derived_from<T, U>
    static engine::CallFunc* create(T* target, void (U::*fn)(engine::Node*)) {
        return engine::CallFunc::createWithNode([target, fn](engine::Node* node) {
            if (target && fn) (target->*fn)(node);
        });
    }
};

struct VYRCallFuncND {
    /// Calls `(target->*fn)(node, data)`.
    template <class T, class U>
        requires std::derived_from<T, U>
    static engine::CallFunc* create(T* target, void (U::*fn)(engine::Node*, void*), void* data) {
        return engine::CallFunc::createWithNodeAndData(
            [target, fn](engine::Node* node, void* d) {
                if (target && fn) (target->*fn)(node, d);
            },
            data);
    }
};

struct VYRCallFuncO {
    /// Calls `(target->*fn)(object)`; the action retains `object` while it lives.
    template <class T, class U>
        requires std::derived_from<T, U>
    static engine::CallFunc* create(T* target, void (U::*fn)(engine::Ref*), engine::Ref* object) {
        return engine::CallFunc::createWithObject(
            [target, fn](engine::Ref* o) {
                if (target && fn) (target->*fn)(o);
            },
            object);
    }
};
