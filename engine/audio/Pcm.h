#pragma once
// Decoded sound: the one sample format every decoder produces and the mixer plays,
// interleaved stereo 32-bit float at 44100 frames a second.
#include <cstddef>
#include <vector>

namespace engine {

/// The output format shared by decoders, mixer and device.
struct PcmFormat {
    static constexpr int rate = 44100;   ///< frames per second
    static constexpr int channels = 2;   ///< interleaved left, right
};

/// A whole decoded sound held in memory (an effect). Owned by whoever decoded it; the
/// mixer only borrows it.
struct PcmClip {
    std::vector<float> samples;  ///< interleaved, PcmFormat::channels per frame

    /// Number of frames (one sample per channel).
    std::size_t frames() const { return samples.size() / PcmFormat::channels; }
    /// Length in seconds.
    double seconds() const { return static_cast<double>(frames()) / PcmFormat::rate; }
};

}  // namespace engine
