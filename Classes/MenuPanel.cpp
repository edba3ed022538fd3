/*
 * Builds menus along one path: each other factory turns its arguments into a vector for
 * createWithVector, which sets the touch behaviour and autoreleases the result.
 */
#include "MenuPanel.h"

#include "VYRButton.h"
#include "engine/director/Director.h"

MenuPanel::~MenuPanel() = default;

MenuPanel* MenuPanel::createWithVector(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new MenuPanel();
    if (!menu->initWithItems(items)) {
        // Not autoreleased yet, so the reference from new is given up here.
        menu->release();
        return nullptr;
    }
    menu->setTouchPriority(kTouchPriority);
    menu->setSwallowsTouches(false);
    return engine::autoreleased(menu);
}

MenuPanel* MenuPanel::createWithArray(const engine::RefArray* items) {
    return createWithVector(VYRButton::menuItemsOf(items));
}

MenuPanel* MenuPanel::createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list) {
    return createWithVector(vyr::untilNull(first, list));
}

MenuPanel* MenuPanel::create() { return createWithVector({}); }

// Passes the constant, so a different priority set on the menu does not alter this registration.
void MenuPanel::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, false);
}
