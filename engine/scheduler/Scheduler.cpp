/*
 * Makes the calls by walking entries_ in order, and finds a target's entry through a map from
 * target to position in that vector. Removal takes two steps: outside removeAll()'s direct clear,
 * the removing calls only set flags, and compact() later erases flagged timers and emptied entries
 * and rebuilds the map. While update() runs, updating_ holds compact() back, so positions stay
 * valid in its loops whatever a call-back removes. The vectors can still grow then, so the loops
 * go by index and each call-back is copied before it is called.
 */
#include "engine/scheduler/Scheduler.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <climits>

namespace engine {

Scheduler::Entry* Scheduler::find(const void* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const Scheduler::Entry* Scheduler::find(const void* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

// The reference holds until entries_ grows or compact() runs, so callers finish with it before
// either. For a target that still has work, `paused` is ignored and the current state stays.
Scheduler::Entry& Scheduler::entryFor(const void* target, bool paused) {
    if (Entry* e = find(target)) {
        // An entry left empty (perhaps by an earlier object at the same address) takes
        // the paused state of its new owner.
        const bool empty = !e->hasUpdate && std::none_of(e->timers.begin(), e->timers.end(),
                                                         [](const Timer& t) { return !t.removed; });
        if (empty) e->paused = paused;
        return *e;
    }
    index_[target] = entries_.size();
    Entry& e = entries_.emplace_back();
    e.target = target;
    e.paused = paused;
    return e;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                         float delay, bool paused) {
    Entry& e = entryFor(target, paused);
    // Flagged timers are passed over, so a key removed during the current pass can be scheduled
    // again as a new timer with fresh counters.
    for (Timer& t : e.timers) {
        if (!t.removed && t.key == key) {
            t.interval = interval;
            return;
        }
    }
    Timer t;
    t.key = key;
    t.fn = std::move(fn);
    t.interval = interval;
    t.repeat = repeat;
    t.delay = delay;
    t.useDelay = delay > 0;
    e.timers.push_back(std::move(t));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    Entry* e = find(target);
    if (!e) return;
    for (Timer& t : e->timers)
        if (!t.removed && t.key == key) t.removed = true;
    needsCompact_ = true;
    compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    const Entry* e = find(target);
    if (!e) return false;
    return std::any_of(e->timers.begin(), e->timers.end(), [&](const Timer& t) { return !t.removed && t.key == key; });
}

int Scheduler::timerCount(const void* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return static_cast<int>(std::count_if(e->timers.begin(), e->timers.end(), [](const Timer& t) { return !t.removed; }));
}

void Scheduler::unscheduleAll(const void* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Timer& t : e->timers) t.removed = true;
    needsCompact_ = true;
    compact();
}

void Scheduler::scheduleUpdate(const void* target, Callback fn, bool paused) {
    Entry& e = entryFor(target, paused);
    e.updateFn = std::move(fn);
    e.hasUpdate = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    Entry* e = find(target);
    if (!e || !e->hasUpdate) return;
    e->hasUpdate = false;
    needsCompact_ = true;
    compact();
}

// A target without an entry is left alone: the pause is not remembered for a later schedule call,
// which brings its own `paused`.
void Scheduler::pauseTarget(const void* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

void Scheduler::removeAll() {
    // update() is looping over these vectors, so they must not shrink here; the flags stop further
    // calls and the compact() after the pass frees the memory.
    if (updating_ > 0) {
        for (Entry& e : entries_) {
            for (Timer& t : e.timers) t.removed = true;
            e.hasUpdate = false;
        }
        needsCompact_ = true;
        return;
    }
    entries_.clear();
    index_.clear();
}

void Scheduler::fire(Entry& e, std::size_t i, float dt) {
    // The call-back may add timers to this entry (reallocating the vector) or remove this
    // timer, so it is copied out first and the timer found again by index afterwards.
    Callback fn = e.timers[i].fn;
    fn(dt);
}

void Scheduler::update(float dt) {
    // A counter, so that an update() made from inside a call-back does not compact the vectors
    // under the outer loop.
    ++updating_;
    // Per-frame updates first, then the timers. Entries added during the pass wait.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].hasUpdate && !entries_[i].paused) {
            Callback fn = entries_[i].updateFn;
            fn(dt);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Read once, so timers that this loop's call-backs append to the entry wait for the next
        // update().
        const std::size_t timers = entries_[i].timers.size();
        for (std::size_t k = 0; k < timers; ++k) {
            // Tested again before each timer, because a call-back may pause the target halfway
            // through its list.
            if (entries_[i].paused) break;
            Timer& t = entries_[i].timers[k];
            if (t.removed) continue;
            t.elapsed += dt;
            // With delay 2 and interval 0.5 the first call is due at 2 seconds, the later ones 0.5
            // apart.
            const double due = t.useDelay ? t.delay : t.interval;
            if (!clock::reached(t.elapsed, due)) continue;
            // Keep the remainder so a repeating timer does not drift, but never let a long
            // frame queue up several calls.
            const float fired = static_cast<float>(t.elapsed);
            // With an interval of 1, an elapsed 1.25 leaves 0.25, while 3.5 leaves 1 instead of
            // 2.5. An interval of 0 carries nothing over.
            t.elapsed = due > 0 ? std::clamp(t.elapsed - due, 0.0, due) : 0;
            t.useDelay = false;
            ++t.timesRun;
            // With `repeat` 2, timesRun reaches 3 on the third call and the timer ends.
            const bool finished = t.repeat != UINT_MAX && t.timesRun > t.repeat;
            // Flagged before the call, so the call-back already sees its key as free and may
            // schedule it anew.
            if (finished) t.removed = true;
            fire(entries_[i], k, fired);
        }
    }
    --updating_;
    needsCompact_ = true;
    compact();
}

// Erasing an entry also forgets its paused state. Erasing shifts the positions of later entries,
// hence the full rebuild of index_.
void Scheduler::compact() {
    if (updating_ > 0 || !needsCompact_) return;
    needsCompact_ = false;
    for (Entry& e : entries_) std::erase_if(e.timers, [](const Timer& t) { return t.removed; });
    // Drop entries with nothing left, keeping the order of the rest.
    std::erase_if(entries_, [](const Entry& e) { return e.timers.empty() && !e.hasUpdate; });
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].target] = i;
}

}  // namespace engine
