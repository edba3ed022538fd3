/*
 * Hands each phase of a touch event to the registered receivers, and the back key to its own list.
 * A dispatch offers touches one by one to the targeted handlers, takes out those a swallowing
 * handler claims, then gives what is left to the standard handlers as one list. While a dispatch
 * runs, its lists neither grow nor shrink: removals only set a flag and additions wait in pending
 * lists, so loop indexes stay valid. When the outermost dispatch ends, both kinds of change are
 * applied. The key dispatcher flags removals the same way but appends newcomers directly.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace engine {

// Converted on each call, so the result follows the director's conversion at that moment.
Vec2 Touch::location() const { return Director::instance().convertToGL(current_); }
Vec2 Touch::previousLocation() const { return Director::instance().convertToGL(previous_); }
Vec2 Touch::startLocation() const { return Director::instance().convertToGL(start_); }

void TouchDispatcher::insertSorted(std::vector<Handler>& list, Handler h) {
    // Before the first handler of the same or a higher number: newest first among equals.
    auto at = std::find_if(list.begin(), list.end(), [&](const Handler& o) { return o.priority >= h.priority; });
    // With priorities -1, 0, 0 in the list, a new 0 goes to index 1, ahead of both older zeros.
    list.insert(at, std::move(h));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows) {
    // A receiver has at most one live entry across the four lists, so one already registered as
    // standard is refused here too.
    if (!d || hasDelegate(d)) return;
    Handler h{d, priority, swallows, false, {}};
    if (dispatching_ > 0) pendingTargeted_.push_back(std::move(h));
    else insertSorted(targeted_, std::move(h));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* d, int priority) {
    if (!d || hasDelegate(d)) return;
    Handler h{d, priority, false, false, {}};
    if (dispatching_ > 0) pendingStandard_.push_back(std::move(h));
    else insertSorted(standard_, std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
    for (auto* list : {&targeted_, &standard_, &pendingTargeted_, &pendingStandard_})
        for (Handler& h : *list)
            if (h.delegate == d) h.removed = true;
    // Does nothing during a dispatch; the flagged entries then stay until the outermost dispatch
    // ends.
    compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&targeted_, &standard_, &pendingTargeted_, &pendingStandard_})
        for (Handler& h : *list) h.removed = true;
    compact();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* d) const {
    for (const auto* list : {&targeted_, &standard_, &pendingTargeted_, &pendingStandard_})
        for (const Handler& h : *list)
            if (h.delegate == d && !h.removed) return true;
    return false;
}

void TouchDispatcher::compact() {
    if (dispatching_ > 0) return;
    for (auto* list : {&targeted_, &standard_, &pendingTargeted_, &pendingStandard_})
        std::erase_if(*list, [](const Handler& h) { return h.removed; });
    // Runs in registration order, so among equal priorities the last to register still ends up
    // first.
    for (Handler& h : pendingTargeted_) insertSorted(targeted_, std::move(h));
    for (Handler& h : pendingStandard_) insertSorted(standard_, std::move(h));
    pendingTargeted_.clear();
    pendingStandard_.clear();
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchList& touches) {
    if (!enabled_ || touches.empty()) return;
    ++dispatching_;
    // A working copy that shrinks as touches are swallowed; the caller's list stays as it was.
    TouchList remaining = touches;
    // Touches stay alive through the dispatch even if a handler drops the last owner.
    std::vector<RefPtr<Touch>> keep(touches.begin(), touches.end());

    const std::size_t n = targeted_.size();
    for (std::size_t i = 0; i < n && !remaining.empty(); ++i) {
        for (auto it = remaining.begin(); it != remaining.end();) {
            Handler& h = targeted_[i];
            if (h.removed) break;
            Touch* touch = *it;
            bool claimedHere = false;
            if (phase == TouchPhase::Began) {
                if (h.delegate->onTouchBegan(touch)) {
                    // The handler may have left during its own began handler.
                    if (!targeted_[i].removed) targeted_[i].claimed.insert(touch);
                    // Counts as claimed even if the handler just left, so a swallowed touch still
                    // goes no further.
                    claimedHere = true;
                }
            } else if (h.claimed.contains(touch)) {
                claimedHere = true;
                // Claims are keyed by address, so they end with the touch; a later touch at the
                // same address must not look claimed.
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) h.claimed.erase(touch);
                if (phase == TouchPhase::Moved) h.delegate->onTouchMoved(touch);
                else if (phase == TouchPhase::Ended) h.delegate->onTouchEnded(touch);
                else h.delegate->onTouchCancelled(touch);
            }
            if (claimedHere && targeted_[i].swallows) it = remaining.erase(it);
            else ++it;
        }
    }

    if (!remaining.empty()) {
        const std::size_t m = standard_.size();
        for (std::size_t i = 0; i < m; ++i) {
            // Checked on each turn, because an earlier receiver's callback may have removed this
            // one.
            if (standard_[i].removed) continue;
            TouchDelegate* d = standard_[i].delegate;
            switch (phase) {
                case TouchPhase::Began: d->onTouchesBegan(remaining); break;
                case TouchPhase::Moved: d->onTouchesMoved(remaining); break;
                case TouchPhase::Ended: d->onTouchesEnded(remaining); break;
                case TouchPhase::Cancelled: d->onTouchesCancelled(remaining); break;
            }
        }
    }
    --dispatching_;
    compact();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d || hasDelegate(d)) return;
    delegates_.push_back({d});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    for (Entry& e : delegates_)
        if (e.delegate == d) e.removed = true;
    if (dispatching_ == 0) std::erase_if(delegates_, [](const Entry& e) { return e.removed; });
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* d) const {
    return std::any_of(delegates_.begin(), delegates_.end(),
                       [&](const Entry& e) { return e.delegate == d && !e.removed; });
}

void KeypadDispatcher::dispatchBack() {
    ++dispatching_;
    // Fixed before the loop, so a receiver added by a callback waits for the next key press.
    const std::size_t n = delegates_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!delegates_[i].removed) delegates_[i].delegate->keyBackClicked();
    --dispatching_;
    if (dispatching_ == 0) std::erase_if(delegates_, [](const Entry& e) { return e.removed; });
}

}  // namespace engine
