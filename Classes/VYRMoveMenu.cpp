/*
 * Sets the shared phase-menu code of VYRButton to activate on touch begin alone: the begin handler
 * passes true, the move and end handlers false. All creators funnel their items through
 * makePhaseMenu.
 */
#include "VYRMoveMenu.h"

#include "engine/director/Director.h"

VYRMoveMenu::~VYRMoveMenu() = default;

VYRMoveMenu* VYRMoveMenu::createWithArray(const engine::RefArray* items) { return makePhaseMenu<VYRMoveMenu>(menuItemsOf(items)); }

VYRMoveMenu* VYRMoveMenu::createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list) {
    return makePhaseMenu<VYRMoveMenu>(vyr::untilNull(first, list));
}

VYRMoveMenu* VYRMoveMenu::create() { return makePhaseMenu<VYRMoveMenu>({}); }

bool VYRMoveMenu::onTouchBegan(engine::Touch* touch) { return phaseTouchBegan(touch, true); }
void VYRMoveMenu::onTouchMoved(engine::Touch* touch) { phaseTouchMoved(touch, false); }
void VYRMoveMenu::onTouchEnded(engine::Touch* touch) {
    (void)touch;
    // The item was already activated at touch begin, so passing true here would activate it a
    // second time.
    phaseTouchEnded(false);
}
void VYRMoveMenu::onTouchCancelled(engine::Touch* touch) {
    (void)touch;
    phaseTouchCancelled();
}

void VYRMoveMenu::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kPhaseMenuPriority, false);
}
