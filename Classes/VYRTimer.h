#pragma once
// Timer operations on a node, forwarding to the node's own scheduling. The call-back is a
// member function of the node, `void (T::*)(float dt)` or `void (T::*)()`:
//     VYRTimer::VYRSchedule(this, &Spa::tick, 0.5f);
// Scheduling a call-back that is already scheduled on the node only changes its interval.
#include <concepts>

#include "engine/nodes/Node.h"

class VYRTimer {
public:
    /// Calls `fn` every `interval` seconds (0: every frame), `repeat` + 1 times (engine::kRepeatForever:
    /// without end), the first time after `delay`.
    template <class T, class U>
        requires std::derived_from<T, U> && std::derived_from<T, engine::Node>
    static void VYRSchedule(T* node, void (U::*fn)(float), float interval = 0, unsigned repeat = engine::kRepeatForever,
                            float delay = 0) {
        if (!node || !fn) return;
        node->schedule(engine::timerKeyOf(fn), [node, fn](float dt) { (node->*fn)(dt); }, interval, repeat, delay);
    }
    /// The same for a call-back without the time argument.
    template <class T, class U>
        requires std::derived_from<T, U> && std::derived_from<T, engine::Node>
    static void VYRSchedule(T* node, void (U::*fn)(), float interval = 0, unsigned repeat = engine::kRepeatForever,
                            float delay = 0) {
        if (!node || !fn) return;
        node->schedule(engine::timerKeyOf(fn), [node, fn](float) { (node->*fn)(); }, interval, repeat, delay);
    }
    /// Calls `fn` once after `delay` seconds.
    template <class T, class U>
        requires std::derived_from<T, U> && std::derived_from<T, engine::Node>
    static void VYRScheduleOnce(T* node, void (U::*fn)(float), float delay) {
        if (!node || !fn) return;
        node->scheduleOnce(engine::timerKeyOf(fn), [node, fn](float dt) { (node->*fn)(dt); }, delay);
    }
    /// The same for a call-back without the time argument.
    template <class T, class U>
        requires std::derived_from<T, U> && std::derived_from<T, engine::Node>
    static void VYRScheduleOnce(T* node, void (U::*fn)(), float delay) {
        if (!node || !fn) return;
        node->scheduleOnce(engine::timerKeyOf(fn), [node, fn](float) { (node->*fn)(); }, delay);
    }
    /// Stops the timer of `fn` on the node.
    template <class M>
    static void VYRUnschedule(engine::Node* node, M fn) {
        if (node) node->unschedule(engine::timerKeyOf(fn));
    }
    /// Stops every timer of the node (not its per-frame update).
    static void VYRUnscheduleAllSelectors(engine::Node* node);
    /// Holds the node's timers and actions.
    static void VYRPauseSchedulerAndActions(engine::Node* node);
    /// Lets the node's timers and actions go on.
    static void VYRResumeSchedulerAndActions(engine::Node* node);
    /// Calls the node's update(dt) every frame.
    static void VYRScheduleUpdate(engine::Node* node);
    /// Stops the per-frame update.
    static void VYRUnscheduleUpdate(engine::Node* node);
    /// Calls the node's per-frame update once with `dt`.
    static void VYRUpdate(engine::Node* node, float dt);
};
