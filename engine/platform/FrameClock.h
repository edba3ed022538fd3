#pragma once
// The frame clock: real time as the platform measures it, which a frame loop played by
// hand turns into each frame's step (game time itself is engine::clock, stepped by the
// director). The platform installs its clock at start; until then a steady clock of the
// C++ library serves. The process-wide clock is owned by FrameClock itself.
#include <memory>

namespace engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;

    /// The process-wide clock (the library's steady clock until setInstance).
    static const FrameClock& instance();
    /// Replaces the process-wide clock; null puts the steady clock back.
    static void setInstance(std::unique_ptr<FrameClock> clock);

    /// Seconds since some fixed moment; never goes back.
    virtual double seconds() const = 0;

protected:
    FrameClock() = default;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
};

}  // namespace engine
