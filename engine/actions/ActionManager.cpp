/*
 * Keeps one entry per node with the actions running on it, finds it through a map from node to
 * position, and steps the entries on each update. Removing an action only marks its slot; compact
 * later drops the marked slots, erases empty entries and rebuilds the map. While an update is
 * running that clean-up is held back, so call-backs can add or remove actions without shifting the
 * positions the loop is using. The constructor of interval actions, which bounds their duration,
 * is defined here as well.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

ActionInterval::ActionInterval(float duration) {
    // NaN fails the comparison too, so it becomes 0 like a negative duration; infinity passes and
    // is cut down below.
    duration_ = duration > 0 ? duration : 0;
    if (duration_ > kLongestDuration) {
        log("Action: duration %g s taken as %g s", static_cast<double>(duration_), static_cast<double>(kLongestDuration));
        duration_ = kLongestDuration;
    }
}

ActionInterval* ActionInterval::create(float duration) { return autoreleased(new ActionInterval(duration)); }

// The pointer leads into entries_, so it is good only until an entry is added or compacted away.
ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        index_[target] = entries_.size();
        e = &entries_.emplace_back();
        e->target = target;
        e->paused = paused;
        // Paired with the release in compact once the entry is empty.
        target->retain();
    } else if (std::none_of(e->removed.begin(), e->removed.end(), [](bool r) { return !r; })) {
        e->paused = paused;  // an entry emptied earlier in this frame takes the new state
    }
    RefPtr<Action> keep(action);  // the action may already be in the list: start anew
    e->actions.push_back(keep);
    e->removed.push_back(false);
    action->startWithTarget(target);
}

// The entry is found through the action's own target, so an action that has not started or was
// stopped is ignored. One nested in a sequence or repeat is not in the list itself and is left
// running.
void ActionManager::removeAction(Action* action) {
    if (!action || !action->target()) return;
    Entry* e = find(action->target());
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i].get() == action && !e->removed[i]) {
            markRemoved(*e, i);
            action->stop();
            break;
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (!e->removed[i] && e->actions[i]->tag() == tag) {
            markRemoved(*e, i);
            e->actions[i]->stop();
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->removed[i]) continue;
        markRemoved(*e, i);
        e->actions[i]->stop();
    }
    compact();
}

void ActionManager::removeAllActions() {
    for (Entry& e : entries_)
        for (std::size_t i = 0; i < e.actions.size(); ++i)
            if (!e.removed[i]) markRemoved(e, i);
    compact();
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (!e->removed[i] && e->actions[i]->tag() == tag) return e->actions[i].get();
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<int>(std::count(e->removed.begin(), e->removed.end(), false));
}

int ActionManager::totalActions() const {
    int n = 0;
    for (const Entry& e : entries_) n += static_cast<int>(std::count(e.removed.begin(), e.removed.end(), false));
    return n;
}

// Walks entries_ directly, so `fn` must not start or remove actions: that could move or erase
// entries under the loop.
void ActionManager::forEachTarget(const std::function<void(const Node*, int)>& fn) const {
    for (const Entry& e : entries_) {
        const int n = static_cast<int>(std::count(e.removed.begin(), e.removed.end(), false));
        if (n > 0) fn(e.target, n);
    }
}

// The flag lives in the entry: pausing a node that has none does nothing and is not remembered for
// actions added later.
void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    ++updating_;
    // Actions started during this pass (by call-backs) first run in the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Entries are indexed afresh after each step, as a call-back that starts an action can
        // make the vectors grow and move.
        const std::size_t n = entries_[i].actions.size();
        for (std::size_t k = 0; k < n; ++k) {
            // Checked before each action, so a call-back that pauses the node also holds back its
            // remaining actions in this frame.
            if (entries_[i].paused) break;
            if (entries_[i].removed[k]) continue;
            RefPtr<Action> action = entries_[i].actions[k];  // survives being stopped inside step
            action->step(dt);
            // The step may have stopped the action, or the whole node, through call-backs.
            Entry& e = entries_[i];
            if (!e.removed[k] && action->isDone()) {
                markRemoved(e, k);
                action->stop();
            }
        }
    }
    // Lowered first, since compact returns at once while the count is above 0. Being a count, it
    // also keeps a nested update from compacting under the outer loop.
    --updating_;
    compact();
}

void ActionManager::compact() {
    if (updating_ > 0 || !needsCompact_) return;
    needsCompact_ = false;
    std::vector<Node*> released;
    std::vector<RefPtr<Action>> dropped;  // released after the lists are consistent again
    for (Entry& e : entries_) {
        if (!e.dirty) continue;
        e.dirty = false;
        // Survivors move down in order: of A, B, C with B marked, C goes to slot 1 and the list
        // shrinks to 2. The order decides which action wins on a shared property.
        std::size_t w = 0;
        for (std::size_t i = 0; i < e.actions.size(); ++i) {
            if (e.removed[i]) {
                dropped.push_back(std::move(e.actions[i]));
            } else {
                if (w != i) e.actions[w] = std::move(e.actions[i]);
                e.removed[w] = false;
                ++w;
            }
        }
        e.actions.resize(w);
        e.removed.resize(w);
        if (w == 0) released.push_back(e.target);
    }
    // Positions shift only when entries are erased, so the map is rebuilt only then.
    if (!released.empty()) {
        std::erase_if(entries_, [](const Entry& e) { return e.actions.empty(); });
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].target] = i;
    }
    // Releasing may destroy nodes, which call back into this manager: by now it is consistent.
    dropped.clear();
    for (Node* n : released) n->release();
}

// The slot keeps its place until compact, so indexes held by a running update stay right.
void ActionManager::markRemoved(Entry& e, std::size_t i) {
    e.removed[i] = true;
    e.dirty = true;
    needsCompact_ = true;
}

}  // namespace engine
