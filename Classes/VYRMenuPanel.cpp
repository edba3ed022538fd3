/*
 * Chooses when the shared phase-menu code of VYRButton activates an item. The creators gather
 * items into a list for makePhaseMenu; the touch handlers then pass a flag, false on begin and
 * true on move and end.
 */
#include "VYRMenuPanel.h"

#include "engine/director/Director.h"

VYRMenuPanel::~VYRMenuPanel() = default;

VYRMenuPanel* VYRMenuPanel::createWithArray(const engine::RefArray* items) { return makePhaseMenu<VYRMenuPanel>(menuItemsOf(items)); }

VYRMenuPanel* VYRMenuPanel::createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list) {
    return makePhaseMenu<VYRMenuPanel>(vyr::untilNull(first, list));
}

VYRMenuPanel* VYRMenuPanel::create() { return makePhaseMenu<VYRMenuPanel>({}); }

bool VYRMenuPanel::onTouchBegan(engine::Touch* touch) { return phaseTouchBegan(touch, false); }
void VYRMenuPanel::onTouchMoved(engine::Touch* touch) { phaseTouchMoved(touch, true); }
void VYRMenuPanel::onTouchEnded(engine::Touch* touch) {
    (void)touch;
    phaseTouchEnded(true);
}
void VYRMenuPanel::onTouchCancelled(engine::Touch* touch) {
    (void)touch;
    // Cancelling takes no flag.
    phaseTouchCancelled();
}

void VYRMenuPanel::registerWithTouchDispatcher() {
    // The final false leaves accepted touches unswallowed.
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kPhaseMenuPriority, false);
}
