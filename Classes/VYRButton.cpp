/*
 * Builds menus and runs the touch phases shared by the touch-phase menus. A touch takes the menu
 * from Waiting to Tracking in phaseTouchBegan, and phaseTouchEnded returns it to Waiting; the
 * selected item carries the item under the finger from one phase to the next. The moved, ended and
 * cancelled handlers assert Tracking, so they may follow only a claimed touch.
 */
#include "VYRButton.h"

#include "engine/base/Log.h"
#include "engine/base/RefArray.h"

VYRButton::~VYRButton() = default;

VYRButton* VYRButton::btnAdd(engine::MenuItem* item, engine::Node* parent, float x, float y) {
    return placeMenu(makeMenu<VYRButton>({item}), parent, x, y);
}

VYRButton* VYRButton::btnAdd(engine::MenuItem* item, engine::Node* parent) {
    VYRButton* menu = makeMenu<VYRButton>({item});
    if (menu && parent) parent->addChild(menu, 0);
    return menu;
}

VYRButton* VYRButton::btnAdd(engine::Node* parent, engine::MenuItem* item) { return btnAdd(item, parent); }

VYRButton* VYRButton::btnAddWithArray(const engine::RefArray* items) { return makeMenu<VYRButton>(menuItemsOf(items)); }

std::vector<engine::MenuItem*> VYRButton::menuItemsOf(const engine::RefArray* array) {
    std::vector<engine::MenuItem*> items;
    if (!array) return items;
    for (const auto& object : array->objects())
        if (auto* item = dynamic_cast<engine::MenuItem*>(object.get())) items.push_back(item);
    return items;
}

bool VYRButton::phaseTouchBegan(engine::Touch* touch, bool activate) {
    // A menu already tracking fails this test too, so a second finger is refused meanwhile.
    if (state() != State::Waiting || !isEnabled() || !isVisibleInTree()) return false;
    engine::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    setSelectedItem(item);
    setState(State::Tracking);
    item->selected();
    if (activate) {
        engine::RefPtr<VYRButton> self(this);  // the call-back may replace the scene
        activateOncePerFrame(item);
    }
    return true;
}

void VYRButton::phaseTouchMoved(engine::Touch* touch, bool activate) {
    engine::engineAssert(state() == State::Tracking, "[Menu ccTouchMoved] -- invalid state");
    // Both items are held because the old item's call-back can drop either from the menu before
    // the code below uses it.
    engine::RefPtr<engine::MenuItem> item(itemForTouch(touch));
    engine::RefPtr<engine::MenuItem> old(selectedItem());
    if (item == old) return;
    engine::RefPtr<VYRButton> self(this);  // call-backs may replace the scene
    if (old) {
        old->unselected();
        // Not limited per frame: with activate on, sliding from A to B activates A, then B, in
        // this one call.
        if (activate) old->activate();
    }
    // The old item's call-back may have taken the new one out of the menu.
    if (item && item->parent() != this) item.reset();
    setSelectedItem(item.get());
    if (item) {
        item->selected();
        if (activate) item->activate();
    }
}

void VYRButton::phaseTouchEnded(bool activate) {
    engine::engineAssert(state() == State::Tracking, "[Menu ccTouchEnded] -- invalid state");
    // Set before the call-back, so code run by it finds the menu waiting again.
    setState(State::Waiting);
    // Null when the finger last moved off the items; then nothing is activated.
    if (engine::MenuItem* item = selectedItem()) {
        engine::RefPtr<VYRButton> self(this);
        item->unselected();
        if (activate) activateOncePerFrame(item);
    }
}

void VYRButton::phaseTouchCancelled() {
    engine::engineAssert(state() == State::Tracking, "[Menu ccTouchCancelled] -- invalid state");
    endTracking();
}
