#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/Mixer.h"

namespace {

using engine::Mixer;
using engine::PcmClip;

// A clip whose frame i holds (i + 1) * step on both sides: a mixed sample tells which
// frame of which clip was playing.
PcmClip ramp(std::size_t frames, float step) {
    PcmClip clip;
    for (std::size_t i = 0; i < frames; ++i)
        clip.samples.insert(clip.samples.end(), 2, static_cast<float>(i + 1) * step);
    return clip;
}

std::vector<float> mix(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2, 123.0f);  // garbage: mix must overwrite it
    mixer.mix(out.data(), frames);
    return out;
}

// Music from a clip, looping, counting the frames it handed out.
struct ClipMusic : engine::MusicSource {
    const PcmClip* clip;
    std::size_t pos = 0, handedOut = 0;
    explicit ClipMusic(const PcmClip* c) : clip(c) {}
    std::size_t read(float* out, std::size_t frames) override {
        for (std::size_t i = 0; i < frames; ++i, pos = (pos + 1) % clip->frames()) {
            out[2 * i] = clip->samples[2 * pos];
            out[2 * i + 1] = clip->samples[2 * pos + 1];
        }
        handedOut += frames;
        return frames;
    }
};

TEST(Mixer, LoopingVoiceWrapsPastItsLengthWhileOneShotEnds) {
    const PcmClip looped = ramp(100, 0.001f);
    const PcmClip once = ramp(100, 0.0001f);
    Mixer mixer;
    ASSERT_TRUE(mixer.play(1, &looped, true));
    ASSERT_TRUE(mixer.play(2, &once, false));
    const auto out = mix(mixer, 250);
    EXPECT_FLOAT_EQ(out[2 * 0], 0.001f + 0.0001f);
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.1f + 0.01f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.001f);  // wrapped to frame 0; the one-shot is over
    EXPECT_FLOAT_EQ(out[2 * 249], 0.05f);
    EXPECT_TRUE(mixer.isActive(1));
    EXPECT_FALSE(mixer.isActive(2));
    EXPECT_EQ(mixer.activeVoices(), 1u);
    // Still going many lengths later, and a stop ends it.
    for (int i = 0; i < 10; ++i) mix(mixer, 512);
    EXPECT_TRUE(mixer.isActive(1));
    mixer.stop(1);
    EXPECT_EQ(mix(mixer, 8), std::vector<float>(16, 0.0f));
}

TEST(Mixer, PauseHoldsTheVoiceWhereItIsAndVolumesScale) {
    const PcmClip clip = ramp(1000, 0.0005f);
    Mixer mixer;
    mixer.play(7, &clip, false);
    mix(mixer, 10);
    mixer.pause(7);
    EXPECT_TRUE(mixer.isPaused(7));
    EXPECT_EQ(mix(mixer, 50), std::vector<float>(100, 0.0f));
    mixer.resume(7);
    mixer.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 11 * 0.0005f * 0.5f);  // frame 10, where it was held

    mixer.pauseAll();
    EXPECT_EQ(mix(mixer, 4), std::vector<float>(8, 0.0f));
    mixer.resumeAll();
    EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 12 * 0.0005f * 0.5f);

    // Music adds under its own volume; held music does not move on.
    const PcmClip tune = ramp(4, 0.25f);
    ClipMusic music(&tune);
    mixer.setMusic(&music);
    mixer.setMusicVolume(0.5f);
    mixer.stopAll();
    EXPECT_FLOAT_EQ(mix(mixer, 2)[2], 0.25f);  // music frame 1 (0.5) at half volume
    mixer.setMusicPaused(true);
    mix(mixer, 100);
    EXPECT_EQ(music.handedOut, 2u);
    mixer.setMusicPaused(false);
    mixer.setMusicVolume(0);
    mix(mixer, 3);
    EXPECT_EQ(music.handedOut, 5u);  // muted music still moves on
}

TEST(Mixer, OutputAndVolumesAreClamped) {
    const PcmClip loud = ramp(10, 0.9f);
    Mixer mixer;
    mixer.play(1, &loud, true);
    mixer.play(2, &loud, true);
    for (float s : mix(mixer, 10)) {
        EXPECT_LE(s, 1.0f);
        EXPECT_GE(s, -1.0f);
    }
    struct Case { float given, kept; };
    for (auto c : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{7, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        mixer.setEffectsVolume(c.given);
        EXPECT_EQ(mixer.effectsVolume(), c.kept) << c.given;
        mixer.setMusicVolume(c.given);
        EXPECT_EQ(mixer.musicVolume(), c.kept) << c.given;
    }
}

TEST(Mixer, WhenFullTheOldestOneShotGivesWay) {
    const PcmClip clip = ramp(100, 0.001f);
    const PcmClip empty;
    Mixer mixer(3);
    EXPECT_FALSE(mixer.play(9, &empty, false));
    mixer.play(1, &clip, true);
    mixer.play(2, &clip, false);
    mixer.play(3, &clip, false);
    EXPECT_TRUE(mixer.play(4, &clip, true));
    EXPECT_FALSE(mixer.isActive(2));
    EXPECT_TRUE(mixer.isActive(3));
    EXPECT_TRUE(mixer.play(5, &clip, true));  // 3 gives way
    EXPECT_FALSE(mixer.play(6, &clip, false));  // every voice loops
    EXPECT_EQ(mixer.activeVoices(), 3u);
    mixer.stopClip(&clip);
    EXPECT_EQ(mixer.activeVoices(), 0u);
}

}  // namespace
