/*
 * Turns progress values into changes of a node and combines actions into larger ones. The moves,
 * scales, turns, jumps and fades read the node's state in startWithTarget and compute each value
 * in update from that start, not from the previous frame, so rounding errors do not add up.
 * Sequence, Spawn, Repeat and EaseAction pass a converted progress on to the actions they hold,
 * while RepeatForever steps its inner action with frame time. An inner action is started before it
 * is updated and stopped when it ends; holders with work left after that call check target_ first,
 * since a call-back may have stopped them.
 */
#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

// --- moves --------------------------------------------------------------------------

MoveBy* MoveBy::create(float d, Vec2 delta) { return autoreleased(new MoveBy(d, delta)); }

// The start is read anew on each start, so repeated moves add up: three passes of (10, 0) end 30
// to the right of the first start.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->position();
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    // The last step (t exactly 1) lands on the end, so a later comparison with the target
    // holds; eases may pass values above 1 on the way, which overshoot as they should.
    if (target_) target_->setPosition(t == 1 ? end_ : start_ + delta_ * t);
}

MoveTo* MoveTo::create(float d, Vec2 end) { return autoreleased(new MoveTo(d, end)); }

// The base start must run first, because it sets start_. The end_ it derives from the old delta_
// is then replaced by the exact target point, and delta_ is worked out for this start.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    end_ = to_;
    delta_ = to_ - start_;
}

// --- scales -------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return autoreleased(new ScaleTo(d, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(t == 1 ? endX_ : startX_ + deltaX_ * t);
    target_->setScaleY(t == 1 ? endY_ : startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) { return autoreleased(new ScaleBy(d, sx, sy)); }

// The base start reads the current scale but takes its deltas from end values that do not yet
// belong to this start, so both are computed again. From scale 2 with factor 1.5 the end is 3 and
// the delta 1; a start scale of 0 stays 0.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

// --- rotations ----------------------------------------------------------------------

RotateBy* RotateBy::create(float d, float degrees) { return autoreleased(new RotateBy(d, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float d, float degrees) { return autoreleased(new RotateTo(d, degrees)); }

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Start from the current angle folded into (-360, 360) and turn the shorter way.
    start_ = std::fmod(start_, 360.0f);
    // Going from 350 to 10 gives -340, which becomes +20, so the node ends at 370 and not at 10:
    // the same direction, but a different number to compare with. A difference of exactly 180
    // either way is left as it is.
    float diff = end_ - start_;
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}

// --- jumps --------------------------------------------------------------------------

namespace {
// A jump height that is not a number (or infinite) would put the node at NaN: such a jump
// runs along the ground.
float usableHeight(float height) {
    if (std::isfinite(height)) return height;
    log("Jump: height %f taken as 0", static_cast<double>(height));
    return 0;
}
}  // namespace

JumpBy* JumpBy::create(float d, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(d, delta, usableHeight(height), jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->position();
    end_ = start_ + delta_;
}

void JumpBy::update(float t) {
    if (!target_) return;
    if (t == 1) {  // the last step lands exactly; eases may pass values above 1 on the way
        target_->setPosition(end_);
        return;
    }
    // The fraction is the place within the current hop, and 4 * frac * (1 - frac) is a parabola
    // that is 0 at both ends and 1 in the middle. With 2 jumps, t = 0.25 gives frac 0.5 and the
    // full height, and t = 0.5 gives frac 0, back on the line between start and end. With 0 jumps
    // the fraction stays 0 and the node moves straight.
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    target_->setPosition(start_ + Vec2{delta_.x * t, y});
}

JumpTo* JumpTo::create(float d, Vec2 end, float height, int jumps) {
    return autoreleased(new JumpTo(d, end, usableHeight(height), jumps));
}

// As in MoveTo, the base start supplies start_, and then the end and the offset are set from the
// target point.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    end_ = to_;
    delta_ = to_ - start_;
}

// --- fades and delay ----------------------------------------------------------------

FadeTo* FadeTo::create(float d, std::uint8_t opacity) { return autoreleased(new FadeTo(d, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float o = t == 1 ? static_cast<float>(end_)
                           : static_cast<float>(start_) + (static_cast<float>(end_) - static_cast<float>(start_)) * t;
    // An ease can push the value out of range: from 0 to 255 at t = 1.1 it is 280.5. It is clamped
    // before the cast because converting a float that does not fit the integer type is undefined.
    // The cast drops the fraction, so 127.5 becomes 127.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(o, 0.0f, 255.0f)));
}

DelayTime* DelayTime::create(float d) { return autoreleased(new DelayTime(d)); }

// --- sequence -----------------------------------------------------------------------

namespace {
// Leaves out null entries and takes a reference to each action. The composites need their own
// references, since actions from `create` are autoreleased and would otherwise not outlive the
// pool.
std::vector<RefPtr<FiniteTimeAction>> keepAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions)
        if (a) kept.emplace_back(a);
    return kept;
}
float sumOfDurations(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float total = 0;
    for (const auto& a : actions) total += a->duration();
    return total;
}
float longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->duration());
    return longest;
}
}  // namespace

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
    auto kept = keepAll(actions);
    const float d = sumOfDurations(kept);
    return autoreleased(new Sequence(std::move(kept), d));
}

// Each step's start time is the sum of the durations before it: lengths 1, 0 and 2 start at 0, 1
// and 1.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)) {
    float at = 0;
    for (const auto& a : actions_) {
        startTimes_.push_back(at);
        at += a->duration();
    }
}

// No step is started here. Each one starts inside update when its turn comes, so it captures the
// node's state as the steps before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the step under way needs stopping; earlier ones were stopped as they ended and later ones
// have not started.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = target_;
    // With steps of 1 s, an instant and 2 s, a frame that brings t to 0.5 gives a time of 1.5. The
    // first step gets progress 1, the instant runs, and the last step starts and gets (1.5 - 1) /
    // 2 = 0.25, all in this call.
    const float time = t * duration_;
    // Finish every step whose end has been passed, starting each when its turn comes, then
    // bring the step under way to its local progress. An eased sequence going backwards
    // stays in its current step.
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        const float end = startTimes_[current_] + a->duration();
        if (clock::reached(time, end)) {
            a->update(1);
            a->stop();
            ++current_;
            currentStarted_ = false;
            if (!target_) return;  // a call-back stopped this sequence
            continue;
        }
        // An ease that swings back can put the time before this step's start, which makes the
        // local progress negative. A step without length cannot be divided by its duration and
        // gets 1.
        a->update(a->duration() > 0 ? (time - startTimes_[current_]) / a->duration() : 1);
        break;
    }
}

// --- spawn --------------------------------------------------------------------------

Spawn* Spawn::create(std::vector<FiniteTimeAction*> actions) {
    auto kept = keepAll(actions);
    const float d = longestDuration(kept);
    return autoreleased(new Spawn(std::move(kept), d));
}

// finished_ is sized from the member actions_, which works because actions_ is declared before it
// and so is already filled.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

// All actions start before any is updated, so two that change the same property capture the same
// start value, and the later one in the list wins in each update.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

// Finished actions were already stopped in update and must not be stopped twice.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const float time = t * duration_;
        // Shorter actions reach their end earlier: with lengths 1 and 4, t = 0.5 is time 2, so the
        // first gets 1 and the second 0.5. Progress is capped at 1, so an overshooting ease around
        // the spawn does not carry its actions past their ends.
        const float local =
            a->duration() > 0 && !clock::reached(time, a->duration()) ? std::min(1.0f, time / a->duration()) : 1.0f;
        a->update(local);
        // An action without length has local progress 1 even when an ease dips t below 0; it
        // counts as finished only once t is no longer negative.
        if (local >= 1 && t >= 0) {
            a->stop();
            finished_[i] = true;
        }
        if (!target_) return;
    }
}

// --- repeats ------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    // Every pass of an action that takes no time runs in one frame: past a bound, the
    // passes would hold that frame up for seconds and show nothing more.
    if (action->duration() <= 0 && times > kMaxInstantRepeats) {
        log("Repeat: %u passes of an action that takes no time made %u", times, kMaxInstantRepeats);
        times = kMaxInstantRepeats;
    }
    return autoreleased(new Repeat(action, times));
}

// With 0 times the duration is 0 and isDone holds from the beginning; the inner action is then
// never started.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->duration() * static_cast<float>(times)), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = target_;
    // Progress counted in passes: with 3 passes, t = 0.5 gives 1.5, so one pass is completed and
    // the second gets 0.5. For an inner action without length all passes are due at once.
    const float cycles = inner_->duration() > 0 ? t * static_cast<float>(times_) : static_cast<float>(times_);
    // Complete every cycle that has been passed, each running its instants once.
    const double cycleTime = inner_->duration();
    const double time = static_cast<double>(t) * duration_;
    // A pass counts as over by any of three tests. Rounding can leave `cycles` just below a whole
    // number when the pass has really ended, which the clock's tolerance catches, and t >= 1 makes
    // sure that none is left at the end.
    while (completed_ < times_ &&
           (t >= 1 || static_cast<float>(completed_ + 1) <= cycles ||
            (cycleTime > 0 && clock::reached(time, cycleTime * (completed_ + 1))))) {
        inner_->update(1);
        inner_->stop();
        ++completed_;
        if (!target_) return;
        // Starting again makes the inner action capture the node's present state, which is what
        // lets relative moves build on each other.
        if (completed_ < times_) inner_->startWithTarget(target);
    }
    // The difference can fall below 0 when the tolerance ended a pass slightly early or an ease
    // runs backwards; it is held at 0 so the new pass does not begin behind its start.
    if (completed_ < times_) inner_->update(std::max(0.0f, cycles - static_cast<float>(completed_)));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return action ? autoreleased(new RepeatForever(action)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// Only frame time drives this action; it has no duration and is not a FiniteTimeAction, so it
// cannot be put into a sequence, spawn or repeat.
void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // Carry the time past each end into the next round; a zero-length inner action
    // restarts once per frame, never in an endless loop.
    for (int rounds = 0; inner_->isDone() && target_ && rounds < 1000; ++rounds) {
        // Read before the restart, which sets the inner action's elapsed time back to 0.
        const float over = inner_->elapsed() - inner_->duration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->duration() <= 0 || over <= 0) break;
        inner_->step(over);
    }
}

// --- eases --------------------------------------------------------------------------

EaseAction::EaseAction(ActionInterval* inner, Curve curve)
    : ActionInterval(inner->duration()), inner_(inner), curve_(std::move(curve)) {}

// The null test has to come first, as the constructor reads the inner action's duration.
EaseAction* EaseAction::create(ActionInterval* inner, Curve curve) {
    return inner ? autoreleased(new EaseAction(inner, std::move(curve))) : nullptr;
}

// The inner action is started but never stepped, so its own clock stays at 0. This action's clock
// decides when the run is over, and the inner one only receives progress values.
void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) { inner_->update(curve_ ? curve_(t) : t); }

namespace {
// A power ease's rate: a negative one (or NaN) sends the curve to infinity near the ends of
// the run and the node far off; such a rate is taken as 1, a linear run.
float usableRate(float rate, const char* ease) {
    // The test is written so that NaN fails it and falls through to the replacement; a rate of 0
    // is kept.
    if (rate >= 0) return rate;
    log("Ease %s: rate %f taken as 1", ease, static_cast<double>(rate));
    return 1;
}
// An elastic ease's period: 0 or one that is not finite makes the curve NaN; such a period
// is taken as the default.
float usablePeriod(float period, const char* ease) {
    // NaN differs from 0, so it takes the second test to catch it. Negative periods pass.
    if (period != 0 && std::isfinite(period)) return period;
    log("Ease %s: period %f taken as %g", ease, static_cast<double>(period), static_cast<double>(ease::kElasticPeriod));
    return ease::kElasticPeriod;
}
}  // namespace

// The rate is checked once, at creation, and the curve keeps the checked value, so a bad rate logs
// one line and not one per frame.
EaseAction* Ease::in(ActionInterval* a, float rate) {
    return EaseAction::create(a, [rate = usableRate(rate, "in")](float t) { return ease::in(t, rate); });
}
EaseAction* Ease::out(ActionInterval* a, float rate) {
    return EaseAction::create(a, [rate = usableRate(rate, "out")](float t) { return ease::out(t, rate); });
}
EaseAction* Ease::inOut(ActionInterval* a, float rate) {
    return EaseAction::create(a, [rate = usableRate(rate, "in-out")](float t) { return ease::inOut(t, rate); });
}
EaseAction* Ease::backIn(ActionInterval* a) { return EaseAction::create(a, ease::backIn); }
EaseAction* Ease::backOut(ActionInterval* a) { return EaseAction::create(a, ease::backOut); }
EaseAction* Ease::backInOut(ActionInterval* a) { return EaseAction::create(a, ease::backInOut); }
EaseAction* Ease::bounceIn(ActionInterval* a) { return EaseAction::create(a, ease::bounceIn); }
EaseAction* Ease::bounceOut(ActionInterval* a) { return EaseAction::create(a, ease::bounceOut); }
EaseAction* Ease::bounceInOut(ActionInterval* a) { return EaseAction::create(a, ease::bounceInOut); }
// A null curve makes EaseAction::update pass t through as it is.
EaseAction* Ease::bounce(ActionInterval* a) { return EaseAction::create(a, nullptr); }
EaseAction* Ease::elasticIn(ActionInterval* a, float period) {
    return EaseAction::create(a, [period = usablePeriod(period, "elastic in")](float t) { return ease::elasticIn(t, period); });
}
EaseAction* Ease::elasticOut(ActionInterval* a, float period) {
    return EaseAction::create(a, [period = usablePeriod(period, "elastic out")](float t) { return ease::elasticOut(t, period); });
}
EaseAction* Ease::elasticInOut(ActionInterval* a, float period) {
    return EaseAction::create(a, [period = usablePeriod(period, "elastic in-out")](float t) {
        return ease::elasticInOut(t, period);
    });
}
EaseAction* Ease::elastic(ActionInterval* a, float period) {
    (void)period;
    return EaseAction::create(a, nullptr);
}

// --- instants -----------------------------------------------------------------------

Show* Show::create() { return autoreleased(new Show()); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::execute() {
    if (target_) target_->setVisible(!target_->isVisible());
}
Place* Place::create(Vec2 p) { return autoreleased(new Place(p)); }
void Place::execute() {
    if (target_) target_->setPosition(p_);
}

// The wrapper tests `fn` itself, because fn_ is never empty here and the check in execute would
// not notice a missing function.
CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = [fn = std::move(fn)](Node*) { if (fn) fn(); };
    return autoreleased(a);
}

CallFunc* CallFunc::createWithNode(std::function<void(Node*)> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

// The data pointer is stored as it is and not owned: what it points to must live for as long as
// the action may still run.
CallFunc* CallFunc::createWithNodeAndData(std::function<void(Node*, void*)> fn, void* data) {
    auto* a = new CallFunc();
    a->fn_ = [fn = std::move(fn), data](Node* n) { if (fn) fn(n, data); };
    return autoreleased(a);
}

CallFunc* CallFunc::createWithObject(std::function<void(Ref*)> fn, Ref* object) {
    auto* a = new CallFunc();
    a->object_ = object;
    // The lambda holds a plain pointer to its own action. A counted reference would form a cycle,
    // and the action would never be freed.
    a->fn_ = [a, fn = std::move(fn)](Node*) { if (fn) fn(a->object_.get()); };
    return autoreleased(a);
}

void CallFunc::execute() {
    if (!fn_) return;
    RefPtr<CallFunc> self(this);  // the call-back may stop the action that runs it
    // The copy keeps the function alive while it runs, even if the call-back changes fn_.
    auto fn = fn_;
    fn(target_);
}

// --- frame animation ----------------------------------------------------------------

Animate::Animate(Animation* animation, float duration) : ActionInterval(duration), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    return animation ? autoreleased(new Animate(animation, animation->duration())) : nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Once per start (a repeated animation starts again every cycle), and through the node's
    // own query, not a dynamic_cast: WebAssembly's C++ runtime compares type names as strings.
    sprite_ = target ? target->asSprite() : nullptr;
    // No frame has index -1, so the first update after a start sets its frame even if the sprite
    // shows it already.
    lastFrame_ = -1;
}

void Animate::update(float t) {
    // sprite_ is not retained and is not cleared by stop, so it is used only while target_ is set.
    Sprite* sprite = target_ ? sprite_ : nullptr;
    const auto& frames = animation_->frames();
    if (!sprite || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // Each frame gets an equal share of the run: with 4 frames, t = 0.5 shows index 2. At t = 1
    // the product is 4, which the clamp brings back to 3; it also absorbs eased values outside 0
    // to 1.
    const int index = std::clamp(static_cast<int>(t * static_cast<float>(n)), 0, n - 1);
    if (index == lastFrame_) return;
    lastFrame_ = index;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)].get());
}

}  // namespace engine
