#pragma once
// The audio backend that plays: MixingAudio on an SDL2 output device. SDL's audio
// thread calls render for each buffer it needs; the driver is SDL's choice (the
// SDL_AUDIODRIVER environment variable picks one, "dummy" for a silent device). It owns
// its device and its hold on SDL's audio subsystem, both released by the destructor.
#include <cstdint>
#include <memory>

#include "engine/audio/MixingAudio.h"

namespace engine {

class SdlAudio : public MixingAudio {
public:
    /// Opens and starts the default output device; null (logged) when SDL has none.
    static std::unique_ptr<SdlAudio> open();
    /// Closes the device, which waits for a buffer being rendered to finish; then the
    /// music thread is joined.
    ~SdlAudio() override;

    /// Frames in each buffer the device asks for.
    int bufferFrames() const { return bufferFrames_; }
    /// Name of the SDL audio driver in use.
    const char* driverName() const;

private:
    SdlAudio() = default;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
};

}  // namespace engine
