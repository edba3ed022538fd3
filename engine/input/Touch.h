#pragma once
// One finger (or the mouse) on the screen, and the two kinds of touch receivers.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// A touch: its id and its locations in view pixels (origin top-left). The design-space
/// locations (origin bottom-left) come through the director's view conversion.
class Touch : public Ref {
public:
    Touch(int id, Vec2 viewPoint) : id_(id), start_(viewPoint), previous_(viewPoint), current_(viewPoint) {}
    int id() const { return id_; }
    Vec2 locationInView() const { return current_; }
    Vec2 previousLocationInView() const { return previous_; }
    Vec2 startLocationInView() const { return start_; }
    /// The current location in design units.
    Vec2 location() const;
    Vec2 previousLocation() const;
    Vec2 startLocation() const;
    /// Moves the touch to a new view point (the previous one is kept).
    void moveTo(Vec2 viewPoint) {
        previous_ = current_;
        current_ = viewPoint;
    }

private:
    int id_;
    Vec2 start_, previous_, current_;
};

using TouchList = std::vector<Touch*>;

/// A touch receiver. Targeted receivers get one touch at a time and claim it in
/// `onTouchBegan`; standard receivers get every unswallowed touch of an event at once.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    /// Targeted: return true to claim the touch (only then do its later phases come here).
    virtual bool onTouchBegan(Touch* touch) { (void)touch; return false; }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
    /// Standard: all touches of the event that no swallowing receiver took.
    virtual void onTouchesBegan(const TouchList& touches) { (void)touches; }
    virtual void onTouchesMoved(const TouchList& touches) { (void)touches; }
    virtual void onTouchesEnded(const TouchList& touches) { (void)touches; }
    virtual void onTouchesCancelled(const TouchList& touches) { (void)touches; }
};

/// Receives the device's keys (the back key).
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
