/*
 * Keeps observers in one list and calls the matching ones directly from post. Removal only marks
 * an entry; compact erases marked entries once no post is running, so a callback may add, remove
 * or post again without upsetting the loop.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, std::function<void(Ref*)> fn) {
    observers_.push_back({owner, name, std::move(fn)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    for (auto& o : observers_)
        if (o.owner == owner && o.name == name) o.removed = true;
    compact();
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (auto& o : observers_)
        if (o.owner == owner) o.removed = true;
    compact();
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    ++posting_;
    // Observers added while posting are not called for this post.
    const std::size_t n = observers_.size();
    // An index stays valid when a callback adds an observer and the vector reallocates; an
    // iterator would not.
    for (std::size_t i = 0; i < n; ++i) {
        // The mark is checked at each step, so an observer removed by an earlier callback is
        // skipped within the same post.
        if (observers_[i].removed || observers_[i].name != name) continue;
        auto fn = observers_[i].fn;  // the observer may remove itself while running
        fn(object);
    }
    --posting_;
    compact();
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [&](const Observer& o) { return !o.removed && o.name == name; }));
}

void NotificationCenter::compact() {
    // A nested post gets here with the count still above zero; erasing then would shift entries
    // under the outer loop's index.
    if (posting_ > 0) return;
    std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

}  // namespace engine
