#include "VYRScrollview.h"

#include <limits>

#include "VYRButton.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

// A tap may travel this far sideways (exclusive) and still count as a tap.
constexpr float kTapSlack = 15;
// Last steps within this many units of zero leave the strip where it was released.
constexpr float kGlideMinStep = 10;
// Last steps of this many design units or more send a horizontal strip to its end.
constexpr float kFlingStep = 75;
constexpr float kGlideTime = 0.2f;
constexpr float kGlideFactor = 3;  // a glide carries on three times the last step
constexpr float kPageTime = 0.1f;
constexpr float kResetTime = 0.001f;
// Marks the strip's own moves (snaps, page moves, glides), so that one can stop the other.
constexpr int kSettleTag = 0x5C40;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

engine::Size window() { return engine::Director::instance().winSize(); }

}  // namespace

// --- the strip ------------------------------------------------------------------------

VYRScrollingMenu::~VYRScrollingMenu() = default;

VYRScrollingMenu* VYRScrollingMenu::createWithVector(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new VYRScrollingMenu();
    if (!menu->initWithItems(items)) {
        menu->release();
        return nullptr;
    }
    return engine::autoreleased(menu);
}

VYRScrollingMenu* VYRScrollingMenu::create() { return createWithVector({}); }

VYRScrollingMenu* VYRScrollingMenu::createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list) {
    return createWithVector(vyr::untilNull(first, list));
}

VYRScrollingMenu* VYRScrollingMenu::createWithArray(const engine::RefArray* items) {
    return createWithVector(VYRButton::menuItemsOf(items));
}

bool VYRScrollingMenu::onTouchBegan(engine::Touch* touch) {
    // Only the touch the menu follows counts: a second finger (or a resting palm) that the
    // menu turns away must not move the start that the tracked touch is judged from.
    const float x = touch->location().x;
    if (!Menu::onTouchBegan(touch)) return false;
    beganX_ = x;
    return true;
}

void VYRScrollingMenu::onTouchMoved(engine::Touch* touch) {
    movedX_ = touch->location().x;
    Menu::onTouchMoved(touch);
}

void VYRScrollingMenu::onTouchEnded(engine::Touch* touch) {
    endedX_ = touch->location().x;
    // Only the x coordinate counts, whatever the strip's direction.
    const bool tap = (movedX_ > beganX_ && endedX_ - beganX_ < kTapSlack) ||
                     (movedX_ < beganX_ && (endedX_ == beganX_ || beganX_ - endedX_ < kTapSlack)) ||
                     movedX_ == beganX_;
    // A strip hidden while the finger was down (another finger opened another strip) shows
    // nothing to tap: it ends as a cancelled touch does.
    if (tap && isVisibleInTree()) {
        Menu::onTouchEnded(touch);  // unselects and activates the item, as every menu does
        return;
    }
    engine::engineAssert(state() == State::Tracking, "[Menu ccTouchEnded] -- invalid state");
    setState(State::Waiting);
    if (engine::MenuItem* item = selectedItem()) item->unselected();
}

void VYRScrollingMenu::onTouchCancelled(engine::Touch* touch) { Menu::onTouchCancelled(touch); }

// --- the pager ------------------------------------------------------------------------

VYRScroll::~VYRScroll() = default;

VYRScroll* VYRScroll::create(const engine::RefArray* items, int gap, engine::Vec2 start, SlideDirection1 direction) {
    auto* pager = new VYRScroll();
    if (!pager->init(items, gap, start, direction)) {
        pager->release();
        return nullptr;
    }
    return engine::autoreleased(pager);
}

bool VYRScroll::init(const engine::RefArray* items, int gap, engine::Vec2 start, SlideDirection1 direction) {
    if (!Layer::init()) return false;
    // Single touches ahead of the menus, not swallowed: registered while running.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    itemGap_ = static_cast<float>(gap);
    startPoint_ = start;
    slideDirection_ = direction;
    scrollingIsOff_ = false;

    const engine::Size win = window();
    const std::vector<engine::MenuItem*> list = VYRButton::menuItemsOf(items);
    for (const engine::MenuItem* item : list) {
        // The last item's size stands for all of them.
        itemWidth_ = win.width / 768 * (item->contentSize().width + 10);
        itemHeight_ = win.height / 1024 * item->contentSize().height;
    }
    itemCount_ = static_cast<float>(list.size());
    menu_ = VYRScrollingMenu::createWithVector(list);
    if (!menu_) return false;

    // Not the halves of the laid-out row: every item counts as itemWidth (its width plus
    // 10), with a gap per item. Every bound below uses these values.
    if (horizontal()) {
        halfWidth_ = (itemCount_ * itemWidth_ + itemGap_ * itemCount_) / 2;
        menu_->alignItemsHorizontallyWithPadding(itemGap_);
        menu_->setPosition(startPoint_.x + halfWidth_, startPoint_.y);
        addChild(menu_.get());
    } else if (vertical()) {
        halfHeight_ = (itemCount_ * itemHeight_ + itemGap_ * itemCount_) / 2;
        menu_->alignItemsVerticallyWithPadding(itemGap_);
        menu_->setPosition(startPoint_.x, win.height - halfHeight_);
        addChild(menu_.get());
    }
    return true;
}

void VYRScroll::runSettle(engine::Action* move) {
    // One settle at a time: a move still running from an earlier release would otherwise
    // carry the strip on after this one has ended.
    stopSettle();
    move->setTag(kSettleTag);
    menu_->runAction(move);
}

void VYRScroll::stopSettle() { menu_->stopActionByTag(kSettleTag); }

void VYRScroll::moveStrip(engine::Vec2 to, float duration) { runSettle(engine::MoveTo::create(duration, to)); }

void VYRScroll::moveToNextPage() {
    const engine::Size win = window();
    if (horizontal()) moveStrip({win.width - halfWidth_, startPoint_.y}, kPageTime);
    else if (vertical()) moveStrip({startPoint_.x, halfHeight_}, kPageTime);
}

void VYRScroll::moveToPreviousPage() {
    const engine::Size win = window();
    if (horizontal()) moveStrip({startPoint_.x + halfWidth_, startPoint_.y}, kPageTime);
    else if (vertical()) moveStrip({startPoint_.x, win.height - halfHeight_}, kPageTime);
}

void VYRScroll::resetPosition() {
    const engine::Size win = window();
    // The reset stops a settle still running but is no settle itself: a finger landing on
    // the strip in the same frame does not keep it from the start.
    stopSettle();
    if (horizontal()) menu_->runAction(engine::MoveTo::create(kResetTime, {startPoint_.x + halfWidth_, startPoint_.y}));
    else if (vertical()) menu_->runAction(engine::MoveTo::create(kResetTime, {startPoint_.x, win.height - halfHeight_}));
}

void VYRScroll::applyHidden(bool hidden) { menu_->setVisible(!hidden); }

void VYRScroll::touchOff(bool off) {
    menu_->setTouchEnabled(!off);
    touchIsOff_ = off;
}

void VYRScroll::offScrolling(bool off) { scrollingIsOff_ = off; }

bool VYRScroll::inBand(engine::Vec2 location, float halfBand) {
    // Horizontal strips have their band across y around the start's y; vertical ones across x.
    const float centre = horizontal() ? startPoint_.y : startPoint_.x;
    const float c = horizontal() ? location.y : location.x;
    bandLow_ = centre - halfBand;
    bandHigh_ = centre + halfBand;
    return bandLow_ < c && c < bandHigh_;
}

std::optional<engine::Vec2> VYRScroll::layerPoint(const engine::Touch* touch) const {
    return hitPoint(touch->location());
}

bool VYRScroll::followsOtherTouch(const engine::Touch* touch) const {
    return dragTouch_ && touch->id() != *dragTouch_;
}

bool VYRScroll::onTouchBegan(engine::Touch* touch) {
    // The strip follows one finger: the first that begins in the band while no drag is
    // under way. Other fingers are claimed too, but only end a touch when no drag is.
    if (followsOtherTouch(touch)) return true;
    const std::optional<engine::Vec2> location = layerPoint(touch);
    if (location && inBand(*location, (horizontal() ? itemHeight_ : itemWidth_) / 2)) {
        touchStartedInBand_ = true;
        dragTouch_ = touch->id();
        lastTouch_ = *location;
        // The finger takes the strip from a glide or a snap still running.
        if (!touchIsOff_ && !scrollingIsOff_) stopSettle();
    }
    return true;
}

void VYRScroll::onTouchMoved(engine::Touch* touch) {
    if (touchIsOff_ || !touchStartedInBand_ || scrollingIsOff_ || dragTouch_ != touch->id()) return;
    const std::optional<engine::Vec2> local = layerPoint(touch);
    if (!local) return;
    const engine::Vec2 location = *local;
    lastStep_ = lastTouch_ - location;
    // Outside the band nothing else changes, so lastStep keeps measuring from the last
    // point inside it.
    if (!inBand(location, (horizontal() ? itemHeight_ : itemWidth_) / 2)) return;
    const engine::Vec2 at = menu_->position();
    if (horizontal()) menu_->setPosition(at.x + (location.x - lastTouch_.x), at.y);
    else if (vertical()) menu_->setPosition(at.x, at.y + (location.y - lastTouch_.y));
    lastTouch_ = location;
}

void VYRScroll::glide(float d) {
    const engine::Vec2 at = menu_->position();
    const engine::Vec2 to = horizontal() ? engine::Vec2{at.x - kGlideFactor * d, at.y}
                                         : engine::Vec2{at.x, at.y - kGlideFactor * d};
    runSettle(engine::Ease::backOut(engine::MoveTo::create(kGlideTime, to)));
}

void VYRScroll::onTouchEnded(engine::Touch* touch) {
    if (followsOtherTouch(touch)) return;  // another finger's drag goes on
    settle(touch);
    forgetTouch();
}

void VYRScroll::onTouchCancelled(engine::Touch* touch) {
    // The system took the touch away (a call, a gesture, the app leaving): the strip is
    // left as the finger would have left it.
    onTouchEnded(touch);
}

void VYRScroll::onExit() {
    forgetTouch();
    Layer::onExit();
}

void VYRScroll::settle(const engine::Touch* touch) {
    if (!scrollingIsOff_) {
        // A flattened layer has no band: only the bounds count then.
        const engine::Vec2 location = layerPoint(touch).value_or(engine::Vec2{kNaN, kNaN});
        const engine::Vec2 at = menu_->position();
        const engine::Size win = window();
        if (horizontal()) {
            // The test against halfWidth alone (not the start's x plus it) is deliberate:
            // a strip released at its start is sent to that same start again.
            if (at.x > halfWidth_) moveToPreviousPage();
            else if (at.x < win.width - halfWidth_) moveToNextPage();
            else if (inBand(location, itemHeight_)) {
                const float d = lastStep_.x;
                const float fling = kFlingStep * win.width / 768;
                if (d > kGlideMinStep) {
                    if (d < fling) glide(d);
                    else moveToNextPage();
                } else if (d < -kGlideMinStep) {
                    if (d > -fling) glide(d);
                    else moveToPreviousPage();
                }
            }
        } else if (vertical()) {
            if (at.y > halfHeight_) moveToNextPage();
            else if (at.y < win.height - halfHeight_) moveToPreviousPage();
            else if (inBand(location, itemWidth_)) {
                const float d = lastStep_.y;
                if (d > kGlideMinStep || d < -kGlideMinStep) glide(d);
            }
        }
    }
}

void VYRScroll::forgetTouch() {
    lastStep_ = {};
    touchStartedInBand_ = false;
    dragTouch_.reset();
}
