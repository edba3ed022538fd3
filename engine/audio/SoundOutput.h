#pragma once
// The sound-output service: a device that plays what a source mixes. A device with its own
// audio thread calls the source's render from there for each buffer it needs; a platform
// without threads calls render from its frame loop or its audio callback on the one thread.
// The platform opens its output at start and hands it to the playing backend
// (playingAudio in MixingAudio.h), which owns it from then on.
#include <cstddef>

namespace engine {

/// What an output plays: the mix, in PcmFormat.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    /// Fills `out` with `frames` frames of PcmFormat (one caller at a time).
    virtual void render(float* out, std::size_t frames) = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    /// Starts asking `source` for buffers; false (logged) when the device cannot play.
    /// `source` must outlive stop.
    virtual bool start(SoundSource& source) = 0;
    /// Stops asking: when it returns, render is not running and is never called again.
    virtual void stop() = 0;

protected:
    SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
};

}  // namespace engine
