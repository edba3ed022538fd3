/*
 * Builds menu items from image nodes and turns a single followed touch into the activation of one
 * item. A touch that begins on an item moves the menu from Waiting to Tracking; moves shift the
 * selection between items, and the end or cancellation returns it to Waiting. Selection only
 * changes how an item looks, while activation runs its call-back. Since a call-back may tear down
 * the scene, state is settled before it is called.
 */
#include "engine/nodes/Menu.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace engine {

// --- items --------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColor(true);
    setCascadeOpacity(true);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> self(this);  // the call-back may replace the scene that holds the item
    // A copy is called, because the call-back may set a new one on this item and so destroy the
    // function that is running.
    Callback cb = callback_;
    cb(this);
}

Rect MenuItem::rect() const {
    const Size s = contentSize();
    // A 100 by 40 item at (50, 20) with its anchor at (0.5, 0.5) gives {0, 0, 100, 40}.
    return {position().x - s.width * anchorPoint().x, position().y - s.height * anchorPoint().y, s.width, s.height};
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normal, selected, disabled, std::move(cb))) {
        item->release();
        return nullptr;
    }
    return autoreleased(item);
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!normal) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setCallback(std::move(cb));
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this check, setting the same image again would remove the very node that is about to
    // be added.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    // The new image has to be shown or hidden to suit the item's present state.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Removing the normal image keeps the last content size, so the item's touch area stays.
    if (normal_) setContentSize(normal_->contentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

// The two flags exclude each other through isEnabled(), so with a normal image set exactly one
// image shows. A disabled item ignores its selection.
void MenuItemSprite::updateImagesVisibility() {
    // Without a selected (or disabled) image the normal one shows in that state too.
    const bool useSelected = isEnabled() && isSelected() && selected_;
    const bool useDisabled = !isEnabled() && disabled_;
    if (normal_) normal_->setVisible(!useSelected && !useDisabled);
    if (selected_) selected_->setVisible(useSelected);
    if (disabled_) disabled_->setVisible(useDisabled);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb) {
    Sprite* n = Sprite::create(normal);
    if (!n) return nullptr;
    // A selected or disabled image that fails to load is left out like an empty name, and the
    // normal one stands in for it; only the normal image is required.
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    auto* item = new MenuItemImage();
    item->initWithImages(n, s, d, std::move(cb));
    return autoreleased(item);
}

std::string MenuItemImage::normalImageFile() const {
    // setNormalImage accepts any node, so the image need not be a sprite.
    const auto* s = dynamic_cast<const Sprite*>(normalImage());
    return s ? s->imageFile() : std::string();
}

// --- menu ---------------------------------------------------------------------------

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithItems(items)) {
        m->release();
        return nullptr;
    }
    return autoreleased(m);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size win = Director::instance().winSize();
    // A layer's position is its bottom-left corner, so this puts the menu's origin at the window's
    // centre, and items are placed relative to that.
    setPosition(win.width / 2, win.height / 2);
    setCascadeColor(true);
    setCascadeOpacity(true);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    // The index becomes the z-order. Null entries are skipped but still use up a number: {a, null,
    // b} gives z 0 and 2.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]) addChild(items[i], static_cast<int>(i));
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    // Registers as targeted whatever touchMode() says, since the handlers below follow one touch.
    Director::instance().touchDispatcher().addTargetedDelegate(this, touchPriority(), swallowsTouches());
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& kids = children();
    if (kids.empty()) return;
    // Starting at minus one padding leaves only the gaps between items. Widths 100 and 60 with
    // padding 20 give 180, so x starts at -90 and the centres land at -40 and 60.
    float width = -padding;
    for (const Node* c : kids) width += c->contentSize().width * c->scaleX() + padding;
    float x = -width / 2;
    for (Node* c : kids) {
        const float w = c->contentSize().width * c->scaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& kids = children();
    if (kids.empty()) return;
    float height = -padding;
    for (const Node* c : kids) height += c->contentSize().height * c->scaleY() + padding;
    // Works downwards from the top edge, so the first child is the highest. Two items 40 high with
    // padding 10 give a height of 90 and centres at 25 and -25.
    float y = height / 2;
    for (Node* c : kids) {
        const float h = c->contentSize().height * c->scaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

bool Menu::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const Vec2 world = touch->location();
    for (Node* child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Where items overlap, the first match in child order wins.
        if (item->hitTest(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (state_ != State::Waiting || !enabled_ || !isVisibleInTree()) return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    selectedItem_->selected();
    state_ = State::Tracking;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    engineAssert(state_ == State::Tracking, "[Menu ccTouchMoved] -- invalid state");
    MenuItem* item = itemForTouch(touch);
    // Off all items this is null: the old item is unselected but tracking goes on, so sliding back
    // onto an item selects it again.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    (void)touch;
    engineAssert(state_ == State::Tracking, "[Menu ccTouchEnded] -- invalid state");
    // Back to Waiting before the call-back runs, so if activation makes the menu exit, onExit
    // finds no touch to end.
    state_ = State::Waiting;
    if (MenuItem* item = selectedItem_) {
        RefPtr<Menu> self(this);  // activation may replace the scene
        item->unselected();
        activateOncePerFrame(item);
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    (void)touch;
    engineAssert(state_ == State::Tracking, "[Menu ccTouchCancelled] -- invalid state");
    endTracking();
}

bool Menu::activateOncePerFrame(MenuItem* item) {
    const long frame = Director::instance().frameCount();
    if (!item || frame == activatedFrame_) return false;
    // Stored before activating, so a nested call made from the call-back in the same frame is
    // refused.
    activatedFrame_ = frame;
    item->activate();
    return true;
}

void Menu::endTracking() {
    if (state_ != State::Tracking) return;
    if (selectedItem_) selectedItem_->unselected();
    state_ = State::Waiting;
}

void Menu::setTouchEnabled(bool on) {
    // Must precede the base call, which may unregister the menu and so cut off the touch's end.
    if (!on) endTracking();
    Layer::setTouchEnabled(on);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The selection is not retained, so it is dropped before the removal can destroy the child. A
    // touch being followed goes on with nothing selected.
    if (child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    if (state_ == State::Tracking) {
        endTracking();
        selectedItem_ = nullptr;
    }
    Layer::onExit();
}

}  // namespace engine
