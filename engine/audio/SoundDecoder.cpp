/*
 * Holds the process-wide decoder in one lazily filled slot and offers a whole-file decode on top
 * of any decoder's streams. An empty slot is filled with a decoder that refuses everything, so
 * callers of instance never have to test for null.
 */
#include "engine/audio/SoundDecoder.h"

namespace engine {

namespace {

// The decoder before the platform installs one: every sound is undecodable.
class NoSoundDecoder final : public SoundDecoder {
public:
    std::unique_ptr<SoundStream> open(const std::string&) override { return nullptr; }
    double probeDuration(const std::string&) override { return -1; }
};

std::unique_ptr<SoundDecoder>& slot() {
    static std::unique_ptr<SoundDecoder> decoder;
    return decoder;
}

}  // namespace

SoundDecoder& SoundDecoder::instance() {
    auto& decoder = slot();
    if (!decoder) decoder = std::make_unique<NoSoundDecoder>();
    return *decoder;
}

void SoundDecoder::setInstance(std::unique_ptr<SoundDecoder> decoder) { slot() = std::move(decoder); }

std::optional<PcmClip> decodeSound(SoundDecoder& decoder, const std::string& path) {
    auto stream = decoder.open(path);
    if (!stream) return std::nullopt;
    constexpr std::size_t kStep = 4096;
    constexpr std::size_t kChannels = PcmFormat::channels;
    PcmClip clip;
    std::size_t frames = 0;
    // A short read marks the end: 10000 frames arrive as 4096, 4096 and 1808, while exactly 8192
    // take a third read returning 0.
    for (;;) {
        // Grown before each read, with the write position taken afterwards, because resizing may
        // move the samples.
        clip.samples.resize((frames + kStep) * kChannels);
        const std::size_t n = stream->read(clip.samples.data() + frames * kChannels, kStep);
        frames += n;
        if (n < kStep) break;
    }
    clip.samples.resize(frames * kChannels);
    clip.samples.shrink_to_fit();
    if (frames == 0) return std::nullopt;
    return clip;
}

}  // namespace engine
