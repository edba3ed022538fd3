#include "PressAnimation.h"

#include "VYRActions.h"
#include "VYRDesign.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Node.h"

namespace {
constexpr int kPressTag = 0x5072;  // marks the press animation among the item's actions
}  // namespace

void runPressAnimation(engine::Node* item) {
    // A press while the animation runs lets it run on: a second one would start its relative
    // jump and turns from mid-way and leave the button raised and turned when both end.
    if (!item || item->actionByTag(kPressTag)) return;
    auto* flatten = VYRSpawn::applyWithTwoActions(VYRRotateBy::applyRotate(0.3f, -180),
                                                  VYRScaleTo::applyScale(0.3f, fx(), 0.05f * fy()));
    // The jump height is not scaled by a design factor.
    auto* spring = VYRSpawn::applySpawn(VYREaseBackOut::applyAction(VYRScaleTo::applyScale(0.2f, fb())),
                                        VYRJumpBy::applyJump(0.2f, 0, 0, 10, 3), VYRRotateBy::applyRotate(0.2f, -180),
                                        nullptr);
    // The engine's absolute rotate-to: upright again after the two half turns.
    engine::Action* press = VYRSequence::applySequence(flatten, spring, engine::RotateTo::create(0, 0), nullptr);
    press->setTag(kPressTag);
    item->runAction(press);
}
