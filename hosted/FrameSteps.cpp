/*
 * Turns frame clock readings into game-time steps, holding each measured gap between zero and the
 * longest step.
 */
#include "hosted/FrameSteps.h"

#include <algorithm>

namespace game::hosted {

FrameSteps::FrameSteps(int fixedStepRate) : fixedStep_(fixedStepRate > 0 ? 1.0 / fixedStepRate : 0) {}

double FrameSteps::step(double now) {
    if (fixedStep_ > 0) return fixedStep_;
    const double dt = hasLast_ ? std::clamp(now - last_, 0.0, kLongestStep) : kFirstStep;
    // A gap of 0.35 s steps 0.1 and adds 0.25 here.
    if (hasLast_ && now - last_ > kLongestStep) dropped_ += now - last_ - kLongestStep;
    last_ = now;
    hasLast_ = true;
    return dt;
}

}  // namespace game::hosted
