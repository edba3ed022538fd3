#pragma once
// VYRButton: the kit's menu, and the base class of the touch-phase menus. Its creators
// make a VYRButton holding one image button and add it to a parent:
//     VYRButton::btnAdd(item, this, 384 * fx(), 363 * fy());
// Shared members (VYRNodeOps.h): position, rotation, scale, hidden, tag, anchor, action,
// reorder, addObject, size and alpha, acting on the menu. Row and column layout is the
// engine menu's alignItemsHorizontally/Vertically(WithPadding): items centred on the
// menu's position, in child order.
//
// Ownership: created menus are autoreleased and kept by their parent; a menu keeps its items.
#include <vector>

#include "VYRCallback.h"
#include "VYRNodeOps.h"
#include "engine/nodes/Menu.h"

namespace engine {
class RefArray;
}

class VYRButton : public vyr::NodeOps<engine::Menu, vyr::kAllOps> {
public:
    /// A menu holding `item` alone at (x, y), added to `parent` with z-order 0 (the item stays at (0, 0) inside it).
    static VYRButton* btnAdd(engine::MenuItem* item, engine::Node* parent, float x, float y);
    /// The same at the engine's default menu position, the centre of the window.
    static VYRButton* btnAdd(engine::MenuItem* item, engine::Node* parent);
    /// The same with the parent first.
    static VYRButton* btnAdd(engine::Node* parent, engine::MenuItem* item);
    /// The forms above accept and ignore further pointer arguments (a null-ended item list).
    template <vyr::ListArg A, vyr::ListArg... More>
    static VYRButton* btnAdd(engine::MenuItem* item, engine::Node* parent, float x, float y, A, More...) {
        return btnAdd(item, parent, x, y);
    }
    template <vyr::ListArg A, vyr::ListArg... More>
    static VYRButton* btnAdd(engine::MenuItem* item, engine::Node* parent, A, More...) {
        return btnAdd(item, parent);
    }
    template <vyr::ListArg A, vyr::ListArg... More>
    static VYRButton* btnAdd(engine::Node* parent, engine::MenuItem* item, A, More...) {
        return btnAdd(parent, item);
    }
    /// A menu holding the menu items of the array (other objects are skipped), not added anywhere.
    static VYRButton* btnAddWithArray(const engine::RefArray* items);

    /// Sets the menu's own enabled flag (a disabled menu ignores touches).
    void applyEnabled(bool on) { setEnabled(on); }
    /// The menu's enabled flag.
    bool fetchEnable() const { return isEnabled(); }
    /// Switches the menu's touch input on or off.
    void applyTouchEnabled(bool on) { setTouchEnabled(on); }
    /// Whether the menu's touch input is on.
    bool fetchTouchEnable() const { return isTouchEnabled(); }
    /// True when the menu is visible.
    bool fetchHidden() const { return isVisible(); }

    /// The menu items of an array in order (other objects are skipped); empty for null.
    static std::vector<engine::MenuItem*> menuItemsOf(const engine::RefArray* array);

    ~VYRButton() override;

protected:
    /// A new menu of class M holding `items` (nulls skipped), autoreleased; null when it cannot be set up.
    template <class M>
    static M* makeMenu(const std::vector<engine::MenuItem*>& items) {
        auto* menu = new M();
        if (!menu->initWithItems(items)) {
            menu->release();
            return nullptr;
        }
        return engine::autoreleased(menu);
    }
    /// Touch priority of the touch-phase menus: among ordinary receivers, after the engine's menus.
    static constexpr int kPhaseMenuPriority = 0;
    /// A touch-phase menu of class M: as makeMenu, taking single touches at priority 0 without swallowing.
    template <class M>
    static M* makePhaseMenu(const std::vector<engine::MenuItem*>& items) {
        M* menu = makeMenu<M>(items);
        if (menu) {
            menu->setTouchPriority(kPhaseMenuPriority);
            menu->setSwallowsTouches(false);
        }
        return menu;
    }
    /// Places `menu` at (x, y) and adds it to `parent` with z-order 0; returns it.
    template <class M>
    static M* placeMenu(M* menu, engine::Node* parent, float x, float y) {
        if (!menu) return nullptr;
        menu->setPosition(x, y);
        if (parent) parent->addChild(menu, 0);
        return menu;
    }

    // The touch phases of the touch-phase menus, shared by the subclasses. Each variant
    // says when it activates the item under the finger.
    /// Claims a touch that begins on an item (selected at once; activated when `activate`,
    /// at most one item per frame).
    bool phaseTouchBegan(engine::Touch* touch, bool activate);
    /// Follows the finger across items; when `activate`, the item left and the item entered are activated.
    void phaseTouchMoved(engine::Touch* touch, bool activate);
    /// Ends tracking; the item under the finger is activated when `activate` (at most one per frame).
    void phaseTouchEnded(bool activate);
    /// Ends tracking without activation.
    void phaseTouchCancelled();
};
