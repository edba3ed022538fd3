/*
 * Keeps the process-wide clock in one slot and creates a monotonic default when it is read empty.
 */
#include "engine/platform/FrameClock.h"

#include <chrono>

namespace engine {

namespace {

class SteadyClock final : public FrameClock {
public:
    double seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

// A function-local static is built on first call, so static initialisers elsewhere can already use
// the clock.
std::unique_ptr<FrameClock>& slot() {
    static std::unique_ptr<FrameClock> clock;
    return clock;
}

}  // namespace

const FrameClock& FrameClock::instance() {
    auto& clock = slot();
    if (!clock) clock = std::make_unique<SteadyClock>();
    return *clock;
}

void FrameClock::setInstance(std::unique_ptr<FrameClock> clock) { slot() = std::move(clock); }

}  // namespace engine
