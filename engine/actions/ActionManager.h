#pragma once
// Runs every action of every node. Actions of one node update in the order they were
// started, so the last one to set a property in a frame wins. Holds one reference to
// each action and to each node that has actions.
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    /// Starts `action` on `target` now (its start values are captured here).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* actionByTag(int tag, const Node* target) const;
    int numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    /// Steps every action of every unpaused target; finished actions are removed.
    void update(float dt);
    /// Total number of actions held (benchmarks, dumps).
    int totalActions() const;
    /// Calls `fn(target, actions held)` for every target that holds actions (diagnostics).
    void forEachTarget(const std::function<void(const Node*, int)>& fn) const;

private:
    struct Entry {
        Node* target = nullptr;  // retained while the entry has actions
        std::vector<RefPtr<Action>> actions;
        std::vector<bool> removed;
        bool paused = false;
        bool dirty = false;  // some action is marked removed
    };
    void markRemoved(Entry& e, std::size_t i);
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Node*, std::size_t> index_;
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
