#pragma once
// Timers and per-frame updates, keyed by target.
//
// Each frame the scheduler first runs the per-frame updates (in the order their targets
// were first scheduled), then the timers (per target in scheduling order). Call-backs
// may schedule, unschedule, add and remove anything while they run: removals take
// effect at once, additions from the next frame. Targets are not retained; an owner
// unschedules itself before it dies.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    /// Calls `fn(elapsed)` every `interval` seconds (0: every frame), `repeat` + 1 times
    /// (UINT_MAX: forever), first after `delay` (0: after one interval). A key already
    /// scheduled on the target only gets the new interval: its elapsed time, repeat
    /// count and delay stay.
    void schedule(const void* target, const std::string& key, Callback fn, float interval, unsigned repeat, float delay,
                  bool paused);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    /// Removes every timer of the target (not its per-frame update).
    void unscheduleAll(const void* target);
    /// Calls `fn(dt)` every frame.
    void scheduleUpdate(const void* target, Callback fn, bool paused);
    void unscheduleUpdate(const void* target);
    /// Paused targets keep their timers but are not called.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    /// Advances every timer by `dt` seconds.
    void update(float dt);
    /// Removes everything (director reset).
    void removeAll();
    /// Number of timers of a target (tests and dumps).
    int timerCount(const void* target) const;

private:
    struct Timer {
        std::string key;
        Callback fn;
        float interval = 0;
        float delay = 0;
        double elapsed = 0;  // double: sums of float frame steps drift below whole delays
        unsigned long long timesRun = 0;
        unsigned repeat = 0;
        bool useDelay = false;
        bool removed = false;
    };
    struct Entry {
        const void* target = nullptr;
        std::vector<Timer> timers;
        Callback updateFn;
        bool hasUpdate = false;
        bool paused = false;
    };
    Entry* find(const void* target);
    const Entry* find(const void* target) const;
    Entry& entryFor(const void* target, bool paused);
    void compact();
    void fire(Entry& e, std::size_t timerIndex, float dt);

    std::vector<Entry> entries_;                          // in first-scheduled order
    std::unordered_map<const void*, std::size_t> index_;  // target -> position in entries_
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
