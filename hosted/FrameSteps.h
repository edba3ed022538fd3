#pragma once
// The hosted game's frame steps: how much game time each nativeRender steps, from the real
// time the platform's frame clock (engine/platform/FrameClock.h) gives at each frame. The host's view
// calls nativeRender at the display's rate (60, 90, 120 a second, or slower when the device is
// busy), so game time advances by the real time between two calls, at most kLongestStep (a
// stall is not played as game time all at once). A host may ask instead for a fixed step (a
// test or a scripted run, for frames that repeat exactly); that is never the default.
//
// Ownership: a value; the hosted game keeps one on the renderer's thread.
namespace game::hosted {

class FrameSteps {
public:
    /// The most game time one frame steps (as the desktop window's loop).
    static constexpr double kLongestStep = 0.1;
    /// The step of a frame with no frame before it to measure from (the first, or the first
    /// after the clock restarted).
    static constexpr double kFirstStep = 1.0 / 60;

    /// Real time between frames; with `fixedStepRate` > 0, 1 / fixedStepRate a frame instead.
    explicit FrameSteps(int fixedStepRate = 0);

    /// The game time of the frame played at `now` (seconds of the frame clock).
    double step(double now);
    /// Forgets the last frame's time (the game was in the background): the next frame steps
    /// kFirstStep, not the time away.
    void restart() { hasLast_ = false; }
    /// Whether every frame steps the same time.
    bool fixed() const { return fixedStep_ > 0; }
    /// Real time between frames that was not stepped: what stalls took past kLongestStep.
    double dropped() const { return dropped_; }

private:
    double fixedStep_ = 0;
    double dropped_ = 0;
    double last_ = 0;
    bool hasLast_ = false;
};

}  // namespace game::hosted
