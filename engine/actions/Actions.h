#pragma once
// The engine's action catalogue. Every `create` returns a new autoreleased action to run
// on a node (Node::runAction) or to nest in another action.
#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// --- moves, scales, rotations, jumps, fades -------------------------------------------------

/// Moves by an offset.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    Vec2 delta_, start_, end_;
};

/// Moves to a point.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 end);
    void startWithTarget(Node* target) override;

private:
    MoveTo(float d, Vec2 end) : MoveBy(d, {}), to_(end) {}
    Vec2 to_;
};

/// Scales to absolute horizontal and vertical values.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float endX_, endY_, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

/// Scales by factors of the start scale.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

/// Rotates by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float d, float degrees) : ActionInterval(d), delta_(degrees) {}
    float delta_, start_ = 0;
};

/// Rotates to an absolute angle, the shorter way round.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    RotateTo(float d, float degrees) : RotateBy(d, 0), end_(degrees) {}
    float end_;
};

/// Hops by an offset: `jumps` arcs of `height` (negative dips down; NaN or infinite is
/// taken as 0, with a log line).
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float d, Vec2 delta, float height, int jumps) : ActionInterval(d), delta_(delta), height_(height), jumps_(jumps) {}
    Vec2 delta_, start_, end_;
    float height_;
    int jumps_;
};

/// Hops to a point.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 end, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(float d, Vec2 end, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(end) {}
    Vec2 to_;
};

/// Fades from the current opacity to a target opacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float d, std::uint8_t opacity) : ActionInterval(d), end_(opacity) {}
    std::uint8_t end_, start_ = 255;
};

/// Fades to 255.
struct FadeIn {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 255); }
};
/// Fades to 0.
struct FadeOut {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 0); }
};

/// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

// --- composition ------------------------------------------------------------------------------

/// Runs its actions one after another; each starts when the one before it ends. Instant
/// steps run exactly once, even when one long frame passes several steps.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    static Sequence* create(FiniteTimeAction* a, FiniteTimeAction* b) { return create(std::vector{a, b}); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> startTimes_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::vector<FiniteTimeAction*> actions);
    static Spawn* create(FiniteTimeAction* a, FiniteTimeAction* b) { return create(std::vector{a, b}); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs an action `times` times.
class Repeat : public ActionInterval {
public:
    /// The most passes of an action that takes no time (all run in one frame).
    static constexpr unsigned kMaxInstantRepeats = 1000;
    /// Null without an action; more than kMaxInstantRepeats passes of an action that takes
    /// no time are made kMaxInstantRepeats, with a log line.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return completed_ >= times_; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

/// Runs an interval action again and again, carrying over the time past each end.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(ActionInterval* action) : inner_(action) {}
    RefPtr<ActionInterval> inner_;
};

// --- eases ------------------------------------------------------------------------------------

/// Plays an inner action with its progress reshaped by a curve.
class EaseAction : public ActionInterval {
public:
    using Curve = std::function<float(float)>;
    /// The inner action with progress `curve(t)`; a null curve plays it unchanged.
    static EaseAction* create(ActionInterval* inner, Curve curve);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* inner() const { return inner_.get(); }

private:
    EaseAction(ActionInterval* inner, Curve curve);
    RefPtr<ActionInterval> inner_;
    Curve curve_;
};

/// The named eases, as creators over EaseAction. A negative (or NaN) rate is taken as 1 and
/// an elastic period of 0 (or not finite) as the default, each with a log line: either
/// would send the node to infinity or NaN.
struct Ease {
    static EaseAction* in(ActionInterval* a, float rate);
    static EaseAction* out(ActionInterval* a, float rate);
    static EaseAction* inOut(ActionInterval* a, float rate);
    static EaseAction* backIn(ActionInterval* a);
    static EaseAction* backOut(ActionInterval* a);
    static EaseAction* backInOut(ActionInterval* a);
    static EaseAction* bounceIn(ActionInterval* a);
    static EaseAction* bounceOut(ActionInterval* a);
    static EaseAction* bounceInOut(ActionInterval* a);
    /// The base bounce ease: plays the action unchanged.
    static EaseAction* bounce(ActionInterval* a);
    static EaseAction* elasticIn(ActionInterval* a, float period = 0.3f);
    static EaseAction* elasticOut(ActionInterval* a, float period = 0.3f);
    static EaseAction* elasticInOut(ActionInterval* a, float period = 0.3f);
    /// The base elastic ease: plays the action unchanged.
    static EaseAction* elastic(ActionInterval* a, float period = 0.3f);
};

// --- instants ---------------------------------------------------------------------------------

class Show : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 p);

protected:
    void execute() override;

private:
    explicit Place(Vec2 p) : p_(p) {}
    Vec2 p_;
};

/// Calls a function. Forms with the node and with data or an object as well; an object
/// argument is retained by the action for as long as the action lives.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* createWithNode(std::function<void(Node*)> fn);
    static CallFunc* createWithNodeAndData(std::function<void(Node*, void*)> fn, void* data);
    static CallFunc* createWithObject(std::function<void(Ref*)> fn, Ref* object);

protected:
    void execute() override;

private:
    std::function<void(Node*)> fn_;
    RefPtr<Ref> object_;
};

// --- frame animation --------------------------------------------------------------------------

/// Shows each frame of an animation in turn on a sprite; a stopped animation leaves the
/// sprite on the frame it was showing.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* animation() const { return animation_.get(); }

private:
    Animate(Animation* animation, float duration);
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;  // the target as a sprite, found once at start (null: not a sprite)
    int lastFrame_ = -1;
};

}  // namespace engine
