#pragma once
// The thumbnail pager: a strip of image buttons that the player drags sideways and taps.
//
// VYRScroll is a window-sized layer that owns the strip (a VYRScrollingMenu) and moves
// it: it follows the finger while the touch lies in the strip's band and, when the
// finger is lifted, leaves the strip where it is, lets it glide on, or snaps it back to
// its start or its end. It takes single touches at priority -150 without swallowing, so
// it sees every touch before the menus (-128) and the touch still reaches them.
// VYRScrollingMenu is the engine's menu, except that it activates the button under the
// finger only when the finger's horizontal travel stayed under 15 units.
//     auto* pager = VYRScroll::create(VYRArray::setObjects(a, b, c, nullptr), 10, {0, 120}, SlideHorizontal);
//     addChild(pager, 20);
//
// Ownership: the pager is autoreleased and kept by its parent; it holds the strip, which
// holds the buttons. The buttons' targets are not retained.
#include <optional>
#include <vector>

#include "VYRCallback.h"
#include "engine/nodes/Menu.h"

namespace engine {
class RefArray;
}

/// Which way a strip slides.
enum SlideDirection1 : int {
    SlideVertical = 0,
    SlideHorizontal = 1,
};

class VYRScrollingMenu : public engine::Menu {
public:
    /// A strip of `first` and the items after it up to the first null (or none).
    template <vyr::ListArg... More>
    static VYRScrollingMenu* create(engine::MenuItem* first, More... more) {
        return createWithVector(vyr::untilNull<engine::MenuItem>(first, more...));
    }
    /// An empty strip.
    static VYRScrollingMenu* create();
    /// A strip of `first` and the list, up to the first null.
    static VYRScrollingMenu* createWithItems(engine::MenuItem* first, const std::vector<engine::MenuItem*>& list);
    /// A strip of the menu items of the array.
    static VYRScrollingMenu* createWithArray(const engine::RefArray* items);
    /// A strip of the items (nulls skipped).
    static VYRScrollingMenu* createWithVector(const std::vector<engine::MenuItem*>& items);

    /// Claims the touch as the engine's menu does and then records where it began.
    bool onTouchBegan(engine::Touch* touch) override;
    /// Records the x of the move and follows the finger across items.
    void onTouchMoved(engine::Touch* touch) override;
    /// Activates the selected item only when the horizontal travel stayed under 15 units and
    /// the strip is still shown.
    void onTouchEnded(engine::Touch* touch) override;
    /// Unselects the item without activating it.
    void onTouchCancelled(engine::Touch* touch) override;

    /// x of the latest touch start (0 before the first).
    float beganX() const { return beganX_; }
    /// x of the latest move event, of whichever touch (0 before the first).
    float movedX() const { return movedX_; }
    /// x of the latest touch end (0 before the first).
    float endedX() const { return endedX_; }

    ~VYRScrollingMenu() override;

private:
    // Not reset when a touch begins: a touch without moves is judged against the x of
    // the latest move of an earlier touch.
    float beganX_ = 0, movedX_ = 0, endedX_ = 0;
};

class VYRScroll : public engine::Layer {
public:
    /// A pager of the menu items of `items` (in order), `gap` units apart, starting at
    /// `start` (horizontal: x where the strip starts, y the centre of its touch band;
    /// vertical: the roles swapped); null when the layer cannot be set up.
    static VYRScroll* create(const engine::RefArray* items, int gap, engine::Vec2 start, SlideDirection1 direction);
    using Layer::init;
    /// Sets the pager up as `create` describes; false when the base layer fails.
    bool init(const engine::RefArray* items, int gap, engine::Vec2 start, SlideDirection1 direction);

    /// Moves the strip to its end in 0.1 s (in place of a glide or page move still running).
    void moveToNextPage();
    /// Moves the strip back to its start in 0.1 s (in place of a glide or page move still running).
    void moveToPreviousPage();
    /// Moves the strip to its start in 0.001 s (a glide or page move still running stops).
    void resetPosition();
    /// Hides (true) or shows the strip; the layer keeps handling touches.
    void applyHidden(bool hidden);
    /// true: the strip's touches are off and the strip no longer follows the finger; false: both back on.
    void touchOff(bool off);
    /// true: the strip neither follows the finger nor settles when it is lifted.
    void offScrolling(bool off);
    /// Number of items.
    int fetchCount() const { return static_cast<int>(itemCount_); }

    /// The strip.
    VYRScrollingMenu* scrollingMenu() const { return menu_.get(); }
    /// Half a horizontal strip's length as the pager reckons it: (count x itemWidth + gap x count) / 2,
    /// where itemWidth is fx x (item width + 10); not the half of the laid-out row.
    float halfWidth() const { return halfWidth_; }
    /// The same for a vertical strip, from the item height.
    float halfHeight() const { return halfHeight_; }

    /// A touch that begins in the band while no drag is under way becomes the drag (and
    /// stops a settle still running); always claims the touch. Locations are taken in the
    /// layer's own space, where the strip is drawn.
    bool onTouchBegan(engine::Touch* touch) override;
    /// Moves the strip with the dragging finger while it lies in the band.
    void onTouchMoved(engine::Touch* touch) override;
    /// Leaves the strip, lets it glide on by three last steps, or snaps it to its start or
    /// end; another finger's end while a drag is under way changes nothing.
    void onTouchEnded(engine::Touch* touch) override;
    /// Ends the touch as a lifted one.
    void onTouchCancelled(engine::Touch* touch) override;
    /// Leaving the stage forgets the drag under way: its end will not come here.
    void onExit() override;

    /// Touch priority of pagers: ahead of the menus.
    static constexpr int kTouchPriority = -150;

    ~VYRScroll() override;

private:
    bool horizontal() const { return slideDirection_ == SlideHorizontal; }
    bool vertical() const { return slideDirection_ == SlideVertical; }
    /// Records the band of half-width `halfBand` around the band's centre; whether `location` lies strictly inside it.
    bool inBand(engine::Vec2 location, float halfBand);
    /// The touch's location in the layer's space; none while the layer is flattened to a line.
    std::optional<engine::Vec2> layerPoint(const engine::Touch* touch) const;
    /// Whether a drag by another finger than `touch` is under way.
    bool followsOtherTouch(const engine::Touch* touch) const;
    /// The end-of-touch snap or glide, at the touch's location.
    void settle(const engine::Touch* touch);
    void glide(float d);
    void moveStrip(engine::Vec2 to, float duration);
    /// Runs `move` as the strip's one settle, stopping the one before.
    void runSettle(engine::Action* move);
    void stopSettle();
    void forgetTouch();

    engine::Vec2 startPoint_;
    SlideDirection1 slideDirection_ = SlideVertical;
    float itemGap_ = 0;
    float itemWidth_ = 0, itemHeight_ = 0;
    float itemCount_ = 0;
    float halfWidth_ = 0, halfHeight_ = 0;
    float bandLow_ = 0, bandHigh_ = 0;
    engine::Vec2 lastTouch_;
    engine::Vec2 lastStep_;
    bool touchIsOff_ = false, touchStartedInBand_ = false, scrollingIsOff_ = false;
    std::optional<int> dragTouch_;  // id of the touch the strip follows, while one drags
    engine::RefPtr<VYRScrollingMenu> menu_;  // also a child when the direction is known
};
