#pragma once
// The desktop's sound output: an SDL2 output device whose audio thread asks the source for
// each buffer it needs. The driver is SDL's choice (the SDL_AUDIODRIVER environment variable
// picks one, "dummy" for a silent device). It owns its device and its hold on SDL's audio
// subsystem, both released by the destructor.
#include <cstdint>
#include <memory>

#include "engine/audio/SoundOutput.h"

namespace desktop {

class SdlSoundOutput final : public engine::SoundOutput {
public:
    /// Opens the default output device (not yet playing); null (logged) when SDL has none.
    static std::unique_ptr<SdlSoundOutput> open();
    /// Closes the device, which waits for a buffer being rendered to finish.
    ~SdlSoundOutput() override;

    bool start(engine::SoundSource& source) override;
    void stop() override;

    /// Frames in each buffer the device asks for.
    int bufferFrames() const { return bufferFrames_; }
    /// Name of the SDL audio driver in use.
    const char* driverName() const;

private:
    SdlSoundOutput() = default;
    static void renderCallback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    engine::SoundSource* source_ = nullptr;
};

}  // namespace desktop
