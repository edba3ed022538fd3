#pragma once
// The software mixer: sound effect voices and one music stream summed into an output
// buffer, with an effects volume and a music volume. Pure computation with no device
// and no threads, so the audio thread, the tests and the benchmarks drive it alike.
// Not thread-safe: one thread (the audio thread) owns a mixer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/Pcm.h"

namespace engine {

/// Where the mixer takes the music from: the streamed track in the engine, a clip in
/// tests and benchmarks.
class MusicSource {
public:
    virtual ~MusicSource() = default;
    /// Writes up to `frames` frames (PcmFormat) of music to `out`; returns how many.
    /// Fewer at the end of the track or when the stream has run dry; the rest is silence.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
};

class Mixer {
public:
    static constexpr std::size_t kDefaultVoices = 32;

    /// A mixer with room for `maxVoices` effects at once (reserved now: mixing and
    /// starting voices never allocate).
    explicit Mixer(std::size_t maxVoices = kDefaultVoices);

    /// Starts voice `id` on `clip` from its first frame, looping or once. The clip is
    /// borrowed and must outlive the voice (see stopClip). When every voice is busy the
    /// oldest one-shot voice gives way; when all of them loop, the new one is refused
    /// (false). An empty clip is refused too.
    bool play(unsigned id, const PcmClip* clip, bool loop);
    /// Holds voice `id` where it is; unknown ids are ignored, as by every call below.
    void pause(unsigned id);
    /// Lets a held voice go on.
    void resume(unsigned id);
    /// Ends voice `id`.
    void stop(unsigned id);
    /// Holds every voice.
    void pauseAll();
    /// Lets every held voice go on.
    void resumeAll();
    /// Ends every voice.
    void stopAll();
    /// Ends every voice that plays `clip`, so the clip can be freed.
    void stopClip(const PcmClip* clip);

    /// Gain of every effect, clamped to 0..1.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    /// Gain of the music, clamped to 0..1. Muted music still moves on.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    /// The music stream, borrowed (null: none).
    void setMusic(MusicSource* source) { music_ = source; }
    /// Held music is not read, so it goes on from the same place.
    void setMusicPaused(bool paused) { musicPaused_ = paused; }

    /// Overwrites `out` with `frames` mixed frames: every playing voice and the music,
    /// scaled by their volumes and clamped to -1..1. Voices that reach their end stop;
    /// looping voices wrap around.
    void mix(float* out, std::size_t frames);

    /// Number of voices playing or held.
    std::size_t activeVoices() const { return voices_.size(); }
    /// Whether voice `id` is playing or held.
    bool isActive(unsigned id) const;
    /// Whether voice `id` is held.
    bool isPaused(unsigned id) const;

    /// Volumes given by callers are clamped to 0..1 (NaN counts as 0).
    static float clampVolume(float volume);

private:
    struct Voice {
        unsigned id;
        const PcmClip* clip;
        std::size_t pos;         // next frame to play
        bool loop;
        bool paused;
        std::uint64_t started;   // start order, to find the oldest
    };
    static constexpr std::size_t kMusicChunk = 512;

    Voice* find(unsigned id);
    const Voice* find(unsigned id) const;
    // Adds one voice into `out`; false when a one-shot voice has reached its end.
    bool mixVoice(Voice& v, float* out, std::size_t frames, float gain) const;
    void mixMusic(float* out, std::size_t frames);

    std::vector<Voice> voices_;
    std::size_t maxVoices_;
    std::uint64_t starts_ = 0;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    MusicSource* music_ = nullptr;
    bool musicPaused_ = false;
    std::array<float, kMusicChunk * PcmFormat::channels> musicScratch_{};
};

}  // namespace engine
