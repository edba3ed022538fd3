#pragma once
// MenuPanel: the engine's menu (an item is activated when a touch that began on it ends
// on it), taking single touches at priority 0 without swallowing them, so that a touch
// on an item still reaches the receivers after it.
//
// Ownership: created menus are autoreleased; the parent keeps the menu, the menu its items.
#include <vector>

#include "VYRCallback.h"
#include "engine/nodes/Menu.h"

namespace engine {
class RefArray;
}

class MenuPanel : public engine::Menu {
public:
    /// A menu of the menu items of the engine array.
    static MenuPanel* createWithArray(const engine::RefArray* items);
    /// A menu of `first` and the list, up to the first null.
    static MenuPanel* createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list);
    /// A menu of `first` and the items after it up to the first null.
    template <vyr::ListArg... More>
    static MenuPanel* create(engine::MenuItem* first, More... more) {
        return createWithVector(vyr::untilNull<engine::MenuItem>(first, more...));
    }
    /// An empty menu.
    static MenuPanel* create();
    /// A menu of the items (nulls skipped).
    static MenuPanel* createWithVector(const std::vector<engine::MenuItem*>& items);

    /// Registers for single touches at priority 0, not swallowed.
    void registerWithTouchDispatcher() override;

    static constexpr int kTouchPriority = 0;

    ~MenuPanel() override;
};
