/*
 * Holds game time in a single double that only advance and reset change.
 */
#include "engine/base/Clock.h"

namespace engine::clock {

namespace {
double& gameTime() {
    static double t = 0;
    return t;
}
}  // namespace

double now() { return gameTime(); }
void advance(double dt) { gameTime() += dt; }
void reset() { gameTime() = 0; }

}  // namespace engine::clock
