#pragma once
// Game time: the seconds of frame time the director has stepped since start. Services
// stamp their records with it, so a scripted run's records repeat exactly.
namespace engine::clock {

/// Seconds by which an accumulated time may fall short of a due time and still count as
/// reached. Frame steps are single-precision and sums of them drift: 150 steps of 1/60
/// add up to a hair under 2.5 s. The tolerance is far below one frame, so a delay of N
/// frames fires on frame N and never a frame early.
inline constexpr double kTimeTolerance = 1e-5;

/// True when `elapsed` seconds have reached `due`, within the tolerance above.
constexpr bool reached(double elapsed, double due) { return elapsed + kTimeTolerance >= due; }

/// Seconds of game time so far.
double now();
/// Moves game time on by `dt` seconds (the director does this once per frame).
void advance(double dt);
/// Back to zero (tests).
void reset();

}  // namespace engine::clock
