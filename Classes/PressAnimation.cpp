#include "PressAnimation.h"

#include "VYRActions.h"
#include "VYRDesign.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Node.h"

void runPressAnimation(engine::Node* item) {
    if (!item) return;
    auto* flatten = VYRSpawn::applyWithTwoActions(VYRRotateBy::applyRotate(0.3f, -180),
                                                  VYRScaleTo::applyScale(0.3f, fx(), 0.05f * fy()));
    // The jump height is not scaled by a design factor.
    auto* spring = VYRSpawn::applySpawn(VYREaseBackOut::applyAction(VYRScaleTo::applyScale(0.2f, fb())),
                                        VYRJumpBy::applyJump(0.2f, 0, 0, 10, 3), VYRRotateBy::applyRotate(0.2f, -180),
                                        nullptr);
    // The engine's absolute rotate-to: upright again after the two half turns.
    item->runAction(VYRSequence::applySequence(flatten, spring, engine::RotateTo::create(0, 0), nullptr));
}
