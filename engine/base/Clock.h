#pragma once
// Game time: the seconds of frame time the director has stepped since start. Services
// stamp their records with it, so a scripted run's records repeat exactly.
namespace engine::clock {

/// Seconds of game time so far.
double now();
/// Moves game time on by `dt` seconds (the director does this once per frame).
void advance(double dt);
/// Back to zero (tests).
void reset();

}  // namespace engine::clock
