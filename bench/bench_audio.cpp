// The mixer's cost on the audio thread: one 10 ms buffer of 16 looping effects and the
// music. The counter "mix_per_play" is mixing time over the buffer's play time; it must
// stay far below 1 (goal: below 0.02) so the device is never starved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using engine::PcmClip;
using engine::PcmFormat;

constexpr std::size_t kBufferFrames = PcmFormat::rate / 100;  // 10 ms
constexpr double kBufferSeconds = static_cast<double>(kBufferFrames) / PcmFormat::rate;

// A tone of `seconds`, with lengths chosen so that the voices wrap at different times.
PcmClip tone(double seconds, double hz) {
    PcmClip clip;
    const auto frames = static_cast<std::size_t>(seconds * PcmFormat::rate);
    clip.samples.resize(frames * PcmFormat::channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto s = static_cast<float>(0.1 * std::sin(2 * M_PI * hz * static_cast<double>(i) / PcmFormat::rate));
        clip.samples[2 * i] = s;
        clip.samples[2 * i + 1] = -s;
    }
    return clip;
}

// Music from memory, looping: what the stream reader does, minus the ring.
struct LoopedMusic : engine::MusicSource {
    const PcmClip& clip;
    std::size_t pos = 0;
    explicit LoopedMusic(const PcmClip& c) : clip(c) {}
    std::size_t read(float* out, std::size_t frames) override {
        for (std::size_t done = 0; done < frames;) {
            const std::size_t n = std::min(frames - done, clip.frames() - pos);
            std::copy_n(clip.samples.data() + pos * 2, n * 2, out + done * 2);
            done += n;
            pos = (pos + n) % clip.frames();
        }
        return frames;
    }
};

void BM_AudioMix16(benchmark::State& state) {
    std::vector<PcmClip> clips;
    for (int i = 0; i < 16; ++i) clips.push_back(tone(0.05 + 0.013 * i, 220.0 + 37 * i));
    const PcmClip tune = tone(3.0, 330);
    LoopedMusic music(tune);

    engine::Mixer mixer;
    for (unsigned i = 0; i < clips.size(); ++i) mixer.play(i + 1, &clips[i], true);
    mixer.setMusic(&music);
    mixer.setEffectsVolume(0.8f);
    mixer.setMusicVolume(0.6f);
    std::vector<float> out(kBufferFrames * PcmFormat::channels);

    for (auto _ : state) {
        mixer.mix(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (mixer.activeVoices() != 16) state.SkipWithError("a looping voice stopped");
    // Inverted iteration-invariant rate: elapsed / (iterations * play time).
    state.counters["mix_per_play"] =
        benchmark::Counter(kBufferSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioMix16)->UseRealTime();

}  // namespace
