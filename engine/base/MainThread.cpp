/*
 * Keeps one mutex-guarded list of tasks, filled one at a time by post and emptied as a whole
 * batch.
 */
#include "engine/base/MainThread.h"

#include <mutex>
#include <vector>

namespace engine::mainthread {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
};
Queue& queue() {
    static Queue q;
    return q;
}
}  // namespace

void post(std::function<void()> fn) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(fn));
}

int runPending() {
    std::vector<std::function<void()>> batch;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        // The batch is taken under the lock but run outside it, so a task can call post without
        // deadlock; the new task lands in the emptied list.
        batch.swap(q.tasks);
    }
    for (auto& fn : batch) fn();
    return static_cast<int>(batch.size());
}

int pendingCount() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return static_cast<int>(q.tasks.size());
}

void discardPending() {
    // Declared before the lock, so the dropped tasks are destroyed after the mutex is released.
    std::vector<std::function<void()>> dropped;
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    dropped.swap(q.tasks);
}

}  // namespace engine::mainthread
