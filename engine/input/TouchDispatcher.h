#pragma once
// Delivers touches to receivers: targeted ones first, by priority (lower first; among
// equal priorities the one registered last comes first), then standard ones. A touch
// claimed by a swallowing targeted receiver reaches no later receiver in any phase.
// Receivers may register or leave while a touch is dispatched: one that leaves gets
// nothing more; one that registers takes part from the next event on. Receivers are not
// owned; each leaves before it dies.
#include <set>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class TouchDispatcher {
public:
    void addTargetedDelegate(TouchDelegate* d, int priority, bool swallows);
    void addStandardDelegate(TouchDelegate* d, int priority);
    void removeDelegate(TouchDelegate* d);
    void removeAllDelegates();
    bool hasDelegate(const TouchDelegate* d) const;
    /// Delivers one phase of an event's touches.
    void dispatch(TouchPhase phase, const TouchList& touches);
    /// Turns all delivery off or on (off while the director is not accepting input).
    void setDispatchEvents(bool on) { enabled_ = on; }

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool removed = false;
        std::set<const Touch*> claimed;
    };
    void insertSorted(std::vector<Handler>& list, Handler h);
    void compact();

    std::vector<Handler> targeted_;
    std::vector<Handler> standard_;
    std::vector<Handler> pendingTargeted_, pendingStandard_;
    int dispatching_ = 0;
    bool enabled_ = true;
};

/// Delivers the back key to every registered receiver, in registration order.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    bool hasDelegate(const KeypadDelegate* d) const;
    void dispatchBack();
    void removeAll() { delegates_.clear(); }

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed = false;
    };
    std::vector<Entry> delegates_;
    int dispatching_ = 0;
};

}  // namespace engine
