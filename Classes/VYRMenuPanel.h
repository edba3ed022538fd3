#pragma once
// VYRMenuPanel: a menu that activates an item when the finger leaves it, when the
// finger enters it, and when the touch ends on it (not when the touch begins).
// It takes single touches at priority 0 without swallowing them, so a touch it accepts
// still reaches the receivers after it (a layer underneath, for one).
//
// Ownership: created menus are autoreleased; the parent keeps the menu, the menu its items.
#include <vector>

#include "VYRButton.h"

class VYRMenuPanel : public VYRButton {
public:
    /// A menu of the menu items of the array.
    static VYRMenuPanel* createWithArray(const engine::RefArray* items);
    /// A menu of `first` and the list, up to the first null.
    static VYRMenuPanel* createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list);
    /// A menu of `first` and the items after it up to the first null.
    template <vyr::ListArg... More>
    static VYRMenuPanel* create(engine::MenuItem* first, More... more) {
        return makePhaseMenu<VYRMenuPanel>(vyr::untilNull<engine::MenuItem>(first, more...));
    }
    /// An empty menu.
    static VYRMenuPanel* create();
    /// A menu of `first` and the items after it up to the first null, at (x, y), added to `parent` with z-order 0.
    template <vyr::ListArg... More>
    static VYRMenuPanel* btnAdd(engine::Node* parent, float x, float y, engine::MenuItem* first, More... more) {
        return placeMenu(makePhaseMenu<VYRMenuPanel>(vyr::untilNull<engine::MenuItem>(first, more...)), parent, x, y);
    }

    /// Claims a touch that begins on an item and selects it.
    bool onTouchBegan(engine::Touch* touch) override;
    /// Follows the finger across items; the item left and the item entered are activated.
    void onTouchMoved(engine::Touch* touch) override;
    /// Unselects the item and activates it; back to waiting.
    void onTouchEnded(engine::Touch* touch) override;
    /// Unselects the item; back to waiting.
    void onTouchCancelled(engine::Touch* touch) override;
    /// Registers for single touches at priority 0, not swallowed.
    void registerWithTouchDispatcher() override;

    ~VYRMenuPanel() override;
};
