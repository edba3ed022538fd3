/*
 * Menu that activates an item as soon as the touch lands on it: the began phase passes true to the
 * shared VYRButton handlers, while moved and ended pass false and only update selection and state.
 */
#include "VYRBeganMenu.h"

#include "engine/director/Director.h"

VYRBeganMenu::~VYRBeganMenu() = default;

VYRBeganMenu* VYRBeganMenu::createWithArray(const engine::RefArray* items) { return makePhaseMenu<VYRBeganMenu>(menuItemsOf(items)); }

VYRBeganMenu* VYRBeganMenu::createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list) {
    return makePhaseMenu<VYRBeganMenu>(vyr::untilNull(first, list));
}

VYRBeganMenu* VYRBeganMenu::create() { return makePhaseMenu<VYRBeganMenu>({}); }

bool VYRBeganMenu::onTouchBegan(engine::Touch* touch) { return phaseTouchBegan(touch, true); }
void VYRBeganMenu::onTouchMoved(engine::Touch* touch) { phaseTouchMoved(touch, false); }
void VYRBeganMenu::onTouchEnded(engine::Touch* touch) {
    (void)touch;
    phaseTouchEnded(false);
}
void VYRBeganMenu::onTouchCancelled(engine::Touch* touch) {
    (void)touch;
    phaseTouchCancelled();
}

void VYRBeganMenu::registerWithTouchDispatcher() {
    // Uses the same priority constant that makePhaseMenu sets on the menu, so both agree.
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kPhaseMenuPriority, false);
}
