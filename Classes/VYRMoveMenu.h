#pragma once
// VYRMoveMenu: a menu that activates an item as soon as a touch begins on it, like
// VYRBeganMenu; only its btnAdd takes the first item ahead of the parent.
// It takes single touches at priority 0 without swallowing them, so a touch it accepts
// still reaches the receivers after it (a layer underneath, for one).
//
// Ownership: created menus are autoreleased; the parent keeps the menu, the menu its items.
#include <vector>

#include "VYRButton.h"

class VYRMoveMenu : public VYRButton {
public:
    /// A menu of the menu items of the array.
    static VYRMoveMenu* createWithArray(const engine::RefArray* items);
    /// A menu of `first` and the list, up to the first null.
    static VYRMoveMenu* createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list);
    /// A menu of `first` and the items after it up to the first null.
    template <vyr::ListArg... More>
    static VYRMoveMenu* create(engine::MenuItem* first, More... more) {
        return makePhaseMenu<VYRMoveMenu>(vyr::untilNull<engine::MenuItem>(first, more...));
    }
    /// An empty menu.
    static VYRMoveMenu* create();
    /// A menu of `first` and the items after it up to the first null, at (x, y), added to `parent` with z-order 0.
    template <vyr::ListArg... More>
    static VYRMoveMenu* btnAdd(engine::MenuItem* first, engine::Node* parent, float x, float y, More... more) {
        return placeMenu(makePhaseMenu<VYRMoveMenu>(vyr::untilNull<engine::MenuItem>(first, more...)), parent, x, y);
    }

    /// Claims a touch that begins on an item and selects it, then activates it at once.
    bool onTouchBegan(engine::Touch* touch) override;
    /// Follows the finger across items.
    void onTouchMoved(engine::Touch* touch) override;
    /// Unselects the item; back to waiting.
    void onTouchEnded(engine::Touch* touch) override;
    /// Unselects the item; back to waiting.
    void onTouchCancelled(engine::Touch* touch) override;
    /// Registers for single touches at priority 0, not swallowed.
    void registerWithTouchDispatcher() override;

    ~VYRMoveMenu() override;
};
