#include <gtest/gtest.h>

#include <link.h>

#include <cmath>
#include <string>

#include "engine/audio/SoundDecoder.h"
#include "engine/audio/FfmpegLibrary.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using audiotest::fixture;

float peak(const engine::PcmClip& clip) {
    float p = 0;
    for (float s : clip.samples) p = std::max(p, std::fabs(s));
    return p;
}

// Whether a library whose file name holds `name` is mapped into the process.
bool mapped(const char* name) {
    struct Search { const char* name; bool found; } search{name, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).find(s->name) != std::string::npos) s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

TEST(AudioDecoding, FfmpegIsLoadedWhileADecoderOrProbeHoldsItAndGoesWithTheLast) {
    using engine::FfmpegLibrary;
    ASSERT_FALSE(FfmpegLibrary::loaded());
    EXPECT_FALSE(mapped("libavcodec.so")) << "linked in: a run that decodes nothing would carry it";
    EXPECT_GT(audiotest::ffmpeg().probeDuration(fixture("tone.mp3")), 0);
    EXPECT_FALSE(FfmpegLibrary::loaded());
    for (int round = 0; round < 2; ++round) {  // and again, once it has been closed
        SCOPED_TRACE(round);
        auto first = audiotest::ffmpeg().open(fixture("tone.mp3"));
        auto second = audiotest::ffmpeg().open(fixture("tone.m4a"));
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(FfmpegLibrary::loaded());
        EXPECT_TRUE(mapped("libavcodec.so"));
        first.reset();
        float frames[64 * 2];
        EXPECT_EQ(second->read(frames, 64), 64u);  // the one left still decodes
        second.reset();
        EXPECT_FALSE(FfmpegLibrary::loaded());
#if !defined(__SANITIZE_ADDRESS__)  // those builds keep every library loaded for the leak check
        EXPECT_FALSE(mapped("libavcodec.so"));
#endif
    }
}

TEST(AudioDecoding, BothFormatsGiveTheirLengthWithinOneCodecFrame) {
    // The codec frame bounds the padding an encoder may add, in output frames:
    // MP3 1152 at 44100 Hz; AAC 1024 at the m4a's 22050 Hz, so 2048 after resampling.
    // Peaks as the files hold them: -27.5 dBFS and, for the mono m4a, -23.2 dBFS.
    struct Case { const char* file; std::size_t frames; std::size_t codecFrame; bool mono; float peak; };
    for (auto c : {Case{"tone.mp3", audiotest::kToneFrames, 1152, false, 0.042f},
                   Case{"tone.m4a", audiotest::kToneFrames, 2048, true, 0.069f}}) {
        SCOPED_TRACE(c.file);
        auto clip = engine::decodeSound(audiotest::ffmpeg(), fixture(c.file));
        ASSERT_TRUE(clip.has_value());
        EXPECT_GE(clip->frames() + c.codecFrame, c.frames);
        EXPECT_LE(clip->frames(), c.frames + c.codecFrame);
        EXPECT_NEAR(peak(*clip), c.peak, 0.1f * c.peak);
        if (c.mono) {
            // A mono file plays on both sides at full level.
            for (std::size_t i = 0; i < clip->frames(); ++i) ASSERT_EQ(clip->samples[2 * i], clip->samples[2 * i + 1]);
        }
        EXPECT_NEAR(audiotest::ffmpeg().probeDuration(fixture(c.file)), 0.25, 0.05);
    }
}

TEST(AudioDecoding, SmallReadsMatchTheWholeDecodeAndRewindRepeatsIt) {
    for (const char* file : {"tone.mp3", "tone.m4a"}) {
        SCOPED_TRACE(file);
        const auto whole = engine::decodeSound(audiotest::ffmpeg(), fixture(file));
        ASSERT_TRUE(whole.has_value());
        auto decoder = audiotest::ffmpeg().open(fixture(file));
        ASSERT_NE(decoder, nullptr);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<float> streamed;
            float chunk[333 * 2];
            while (std::size_t n = decoder->read(chunk, 333)) streamed.insert(streamed.end(), chunk, chunk + n * 2);
            EXPECT_TRUE(decoder->atEnd());
            EXPECT_EQ(streamed, whole->samples) << "pass " << pass;
            ASSERT_TRUE(decoder->rewind());
        }
    }
}

TEST(AudioDecoding, MissingOrBrokenFilesGiveNothing) {
    for (const std::string& path : {fixture("no such sound.mp3"), fixture("broken.mp3"), audiotest::kFixtures}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(engine::decodeSound(audiotest::ffmpeg(), path).has_value());
        EXPECT_EQ(audiotest::ffmpeg().open(path), nullptr);
        EXPECT_LT(audiotest::ffmpeg().probeDuration(path), 0);
    }
}

}  // namespace
