/*
 * Thin static factories that hand their arguments to the engine's action classes and return the
 * action without running it on a node. Loose x and y values are packed into one vector, arrays are
 * first filtered into a plain list, and easing calls wrap an existing action. Results can be
 * nested, such as a move inside an ease inside a sequence, where the parameter types accept them.
 */
#include "VYRActions.h"

#include "engine/base/RefArray.h"

namespace {
// The actions of an array in order; objects that are not actions are skipped.
std::vector<engine::FiniteTimeAction*> actionsOf(const engine::RefArray* array) {
    // The list holds plain pointers and takes no reference of its own, so the array must keep its
    // actions alive until the sequence or spawn has been created.
    std::vector<engine::FiniteTimeAction*> out;
    // A null array gives the same empty list as an array without actions.
    if (!array) return out;
    // The cast yields null for an object of another type, which drops it without leaving a gap:
    // action, other object, action becomes two entries in the same order.
    for (const auto& object : array->objects())
        if (auto* a = dynamic_cast<engine::FiniteTimeAction*>(object.get())) out.push_back(a);
    return out;
}
}  // namespace

engine::Action* VYRAction::create() { return engine::autoreleased(new engine::Action()); }

engine::ActionInterval* VYRActionInterval::applyActionInterval(float d) { return engine::ActionInterval::create(d); }

engine::MoveBy* VYRMoveBy::applyMove(float d, float x, float y) { return engine::MoveBy::create(d, {x, y}); }
// Takes the same arguments as the relative move, but x and y are the destination. From (100, 50)
// with x = 10 and y = 0, this ends at (10, 0) and the relative move at (110, 50).
engine::MoveTo* VYRMoveTo::applyMove(float d, float x, float y) { return engine::MoveTo::create(d, {x, y}); }

engine::ScaleBy* VYRScaleBy::applyScale(float d, float s) { return engine::ScaleBy::create(d, s); }
engine::ScaleBy* VYRScaleBy::applyScale(float d, float sx, float sy) { return engine::ScaleBy::create(d, sx, sy); }
engine::ScaleTo* VYRScaleTo::applyScale(float d, float s) { return engine::ScaleTo::create(d, s); }
engine::ScaleTo* VYRScaleTo::applyScale(float d, float sx, float sy) { return engine::ScaleTo::create(d, sx, sy); }

engine::RotateBy* VYRRotateBy::applyRotate(float d, float degrees) { return engine::RotateBy::create(d, degrees); }
engine::RotateBy* VYRRotateTo::applyRotate(float d, float degrees) { return engine::RotateBy::create(d, degrees); }

engine::JumpTo* VYRJumpTo::applyJump(float d, float x, float y, float height, int jumps) {
    return engine::JumpTo::create(d, {x, y}, height, jumps);
}
engine::JumpBy* VYRJumpBy::applyJump(float d, float x, float y, float height, int jumps) {
    return engine::JumpBy::create(d, {x, y}, height, jumps);
}

engine::Sequence* VYRSequence::applyWithTwoActions(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
    return engine::Sequence::create(a, b);
}
engine::Sequence* VYRSequence::applyWithArray(const engine::RefArray* actions) {
    return engine::Sequence::create(actionsOf(actions));
}
engine::Sequence* VYRSequence::applyWithVariableList(engine::FiniteTimeAction* first,
                                                     const std::vector<engine::FiniteTimeAction*>& list) {
    return engine::Sequence::create(vyr::untilNull(first, list));
}

// Both actions start together, so the longer one sets the total time: 1 s and 3 s last 3 s here,
// but 4 s as a sequence.
engine::Spawn* VYRSpawn::applyWithTwoActions(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
    return engine::Spawn::create(a, b);
}
engine::Spawn* VYRSpawn::applyWithArray(const engine::RefArray* actions) { return engine::Spawn::create(actionsOf(actions)); }
engine::Spawn* VYRSpawn::applyWithVariableList(engine::FiniteTimeAction* first,
                                               const std::vector<engine::FiniteTimeAction*>& list) {
    return engine::Spawn::create(vyr::untilNull(first, list));
}

// Accepts only an interval action, while Repeat below also takes the wider finite-time type.
engine::RepeatForever* VYRRepeatForever::applyRepeatForever(engine::ActionInterval* a) {
    return engine::RepeatForever::create(a);
}
engine::Repeat* VYRRepeat::applyRepeat(engine::FiniteTimeAction* a, unsigned times) { return engine::Repeat::create(a, times); }
engine::DelayTime* VYRDelayTime::applyDelayTime(float d) { return engine::DelayTime::create(d); }

engine::Hide* VYRHide::create() { return engine::Hide::create(); }
engine::Show* VYRShow::create() { return engine::Show::create(); }

engine::FadeTo* VYRFadeIn::applyFadeIn(float d) { return engine::FadeIn::create(d); }
engine::FadeTo* VYRFadeOut::applyFadeOut(float d) { return engine::FadeOut::create(d); }
engine::FadeTo* VYRFadeTo::applyFade(float d, int opacity) { return engine::FadeTo::create(d, vyr::lowByte(opacity)); }

// The ease drives the action it wraps, so run the returned object and not `a` as well. The result
// is itself an interval action and can go into a sequence or a repeat.
engine::EaseAction* VYREaseBackIn::applyAction(engine::ActionInterval* a) { return engine::Ease::backIn(a); }
engine::EaseAction* VYREaseBackOut::applyAction(engine::ActionInterval* a) { return engine::Ease::backOut(a); }
engine::EaseAction* VYREaseBackInOut::applyAction(engine::ActionInterval* a) { return engine::Ease::backInOut(a); }
engine::EaseAction* VYREaseIn::applyEaseIn(engine::ActionInterval* a, float rate) { return engine::Ease::in(a, rate); }
engine::EaseAction* VYREaseOut::applyEaseOut(engine::ActionInterval* a, float rate) { return engine::Ease::out(a, rate); }
engine::EaseAction* VYREaseInOut::applyEaseInOut(engine::ActionInterval* a, float rate) {
    return engine::Ease::inOut(a, rate);
}
engine::EaseAction* VYREaseElastic::applyEaseElastic(engine::ActionInterval* a, float period) {
    return engine::Ease::elastic(a, period);
}
engine::EaseAction* VYREaseElasticIn::applyEaseElasticIn(engine::ActionInterval* a, float period) {
    return engine::Ease::elasticIn(a, period);
}
engine::EaseAction* VYREaseElasticOut::applyEaseElasticOut(engine::ActionInterval* a, float period) {
    return engine::Ease::elasticOut(a, period);
}
engine::EaseAction* VYREaseElasticInOut::applyEaseElasticInOut(engine::ActionInterval* a, float period) {
    return engine::Ease::elasticInOut(a, period);
}
// Bounce curves, like the back ones, take no rate or period; the timing is set through the wrapped
// action's duration.
engine::EaseAction* VYREaseBounce::applyEaseBounce(engine::ActionInterval* a) { return engine::Ease::bounce(a); }
engine::EaseAction* VYREaseBounceIn::applyEaseBounceIn(engine::ActionInterval* a) { return engine::Ease::bounceIn(a); }
engine::EaseAction* VYREaseBounceOut::applyEaseBounceOut(engine::ActionInterval* a) { return engine::Ease::bounceOut(a); }
engine::EaseAction* VYREaseBounceInOut::applyEaseBounceInOut(engine::ActionInterval* a) {
    return engine::Ease::bounceInOut(a);
}
