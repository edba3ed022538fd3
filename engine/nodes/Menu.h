#pragma once
// Menus and their items. A menu is a layer that takes single touches at priority -128
// and swallows the touches it claims: it claims a touch that begins on an item, follows
// the finger across items, and activates the item under the finger when the touch ends.
// Items hold their images as children; activation calls the item's call-back with the item.
//
// One touch at a time: a touch that begins while one is followed is not claimed. A
// cancelled touch ends like a lifted one and activates nothing; so does the followed touch
// when the menu stops taking touches or leaves the stage. A menu activates at most one
// item per frame: fingers tapping two items within one frame open one.
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Layer.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    /// Calls the call-back with this item (when enabled).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    /// The item's rectangle in its parent's space, unscaled, around its anchor.
    Rect rect() const;
    const char* kind() const override { return "MenuItem"; }

    MenuItem();

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

/// An item shown by up to three images: normal, selected (while pressed) and disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback cb);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback cb);
    /// Replaces an image (the old one is dropped); the normal image sets the content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

/// An item made from image files; a null or empty file leaves that image out.
class MenuItemImage : public MenuItemSprite {
public:
    /// Null when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback cb);
    /// The file name of the normal image ("" without one).
    std::string normalImageFile() const;
};

class Menu : public Layer {
public:
    enum class State { Waiting, Tracking };
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool initWithItems(const std::vector<MenuItem*>& items);

    /// A disabled menu ignores touches.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    /// Lays the items out in a row (or column) centred on the menu's position.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(0); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(0); }

    State state() const { return state_; }
    MenuItem* selectedItem() const { return selectedItem_; }
    /// The visible, enabled item under a touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;
    /// Whether the menu and all its ancestors are visible.
    bool isVisibleInTree() const;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    /// Turned off while a touch is followed, the touch ends as cancelled (its end would
    /// never come, and the menu would refuse every later touch).
    void setTouchEnabled(bool on) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;
    const char* kind() const override { return "Menu"; }

    /// The standard priority of menus.
    static constexpr int kHandlerPriority = -128;

protected:
    /// Selection bookkeeping shared by menu variants.
    void setSelectedItem(MenuItem* item) { selectedItem_ = item; }
    void setState(State s) { state_ = s; }
    /// Activates `item` unless this menu already activated one in this frame; true when it did.
    bool activateOncePerFrame(MenuItem* item);
    /// Ends the followed touch without activation: the item unselected, back to waiting.
    void endTracking();

private:
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr;  // a child, not retained separately
    bool enabled_ = true;
    long activatedFrame_ = -1;  // the director's frame count at the latest activation
};

}  // namespace engine
