#pragma once
// Actions: timed changes of a node's properties, run by the action manager.
//
// An action captures its start values when it starts on its node (`startWithTarget`).
// Interval actions map elapsed time to a progress t in [0, 1] and apply it in `update`;
// eases reshape t; sequences, spawns and repeats drive inner actions. Time model: an
// action advances by the full time of every frame after it was started (the frame in
// which it starts, if already under way, does not count).
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    /// Binds the action to its node and captures the start values.
    virtual void startWithTarget(Node* target) { target_ = target; }
    /// Called when the action ends or is stopped.
    virtual void stop() { target_ = nullptr; }
    /// True once the action has nothing left to do.
    virtual bool isDone() const { return true; }
    /// Advances by `dt` seconds of frame time.
    virtual void step(float dt) { (void)dt; }
    /// Applies progress `t` (0 start, 1 end; eases may go a little outside).
    virtual void update(float t) { (void)t; }

    Node* target() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr;  // not retained by the action; the action manager holds the node

private:
    int tag_ = -1;
};

/// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }

protected:
    float duration_ = 0;
};

/// An action that does its work at once.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    bool isDone() const override { return done_; }
    void step(float dt) override {
        (void)dt;
        update(1);
    }
    void update(float t) override {
        (void)t;
        if (done_) return;
        done_ = true;
        execute();
    }

protected:
    /// The instant's effect, run exactly once per start.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

/// An action that lasts `duration` seconds.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0;
    }
    bool isDone() const override { return clock::reached(elapsed_, duration_); }
    /// Moves time on and updates with the progress. Final and inline: what an interval does
    /// goes into update, and an action that steps an interval it holds (a repeat) makes a
    /// direct call, not a virtual one, each frame.
    void step(float dt) final {
        elapsed_ += dt;
        // Within the tolerance of the end counts as the end, so the last step lands exactly.
        const bool atEnd = duration_ <= 0 || clock::reached(elapsed_, duration_);
        update(atEnd ? 1.0f : static_cast<float>(elapsed_ / duration_));
    }
    /// Seconds since the action started.
    float elapsed() const { return static_cast<float>(elapsed_); }

    /// The plain interval action that changes nothing.
    static ActionInterval* create(float duration);

    /// The longest an interval lasts (about 30 years): a longer or infinite duration is
    /// taken as this, so that progress times duration stays a number.
    static constexpr float kLongestDuration = 1e9f;

protected:
    /// A duration that is not positive (or NaN) is 0; one above kLongestDuration is that,
    /// with a log line.
    explicit ActionInterval(float duration);

private:
    double elapsed_ = 0;  // double: sums of float frame steps drift below whole durations
};

}  // namespace engine
