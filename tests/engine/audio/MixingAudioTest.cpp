/*
 * Checks the mixing backend without a sound device: the tests call render themselves and judge the
 * result by voice counts, buffer peaks and music frame counts. A request made on the backend
 * reaches the sound and the voice count at a later render, so the tests render between a request
 * and its check. A fake output then shows how playingAudio picks a backend and when it stops the
 * output. The log, the main-thread queue and the installed decoder are shared by the whole
 * process, so tests clear or restore them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/SoundDecoder.h"
#include "engine/audio/MixingAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/MainThread.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using namespace std::chrono_literals;

using audiotest::waitFor;

// Counts frames by decoding the whole file, which gives the exact length that the music test
// compares with. The fixture has to be one that decodes.
std::size_t framesOf(const char* file) { return engine::decodeSound(audiotest::ffmpeg(), audiotest::fixture(file))->frames(); }

// The playing backend without a device: the test thread stands in for the audio thread.
class MixingAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audiotest::useFixtures();
        engine::LogRecord::instance().clear();
        engine::mainthread::discardPending();
    }
    void TearDown() override { engine::mainthread::discardPending(); }

    void render() { audio->render(buffer.data(), kFrames); }
    float peak() const {
        float p = 0;
        for (float s : buffer) p = std::max(p, std::fabs(s));
        return p;
    }
    // Renders buffer after buffer, giving the music thread a moment between them.
    template <class Done>
    bool renderUntil(Done done) {
        return waitFor(done, [this] {
            render();
            std::this_thread::sleep_for(1ms);
        });
    }

    static constexpr std::size_t kFrames = 512;
    std::unique_ptr<engine::MixingAudio> audio = std::make_unique<engine::MixingAudio>();
    std::vector<float> buffer = std::vector<float>(kFrames * 2);
};

TEST_F(MixingAudioTest, EffectsPlayLoopPauseAndStop) {
    const unsigned once = audio->playEffect("tone.mp3", false);
    const unsigned looped = audio->playEffect("tone.m4a", true);
    EXPECT_EQ(once, 1u);
    EXPECT_EQ(looped, 2u);
    EXPECT_EQ(audio->cachedEffects(), 2u);
    render();
    EXPECT_EQ(audio->activeVoices(), 2u);
    EXPECT_GT(peak(), 0.06f);  // the tones peak at 0.042 and 0.069

    // Past both lengths (at most 13073 frames): the one-shot is over, the loop goes on.
    for (int i = 0; i < 40; ++i) render();
    // Forty more buffers of 512 frames are 20480 frames, well past the 13073 of the longer tone.
    EXPECT_EQ(audio->activeVoices(), 1u);
    EXPECT_GT(peak(), 0.06f);

    audio->pauseEffect(looped);
    render();
    // The buffer still held the tone before this render, so an exact zero also shows that render
    // overwrites old samples.
    EXPECT_EQ(peak(), 0.0f);
    audio->resumeAllEffects();
    audio->setEffectsVolume(0.5f);
    render();
    // Half volume brings the 0.069 tone to about 0.035, which lies between the two bounds.
    EXPECT_GT(peak(), 0.03f);
    EXPECT_LT(peak(), 0.04f);
    audio->stopEffect(looped);
    render();
    EXPECT_EQ(audio->activeVoices(), 0u);
    EXPECT_EQ(peak(), 0.0f);
}

TEST_F(MixingAudioTest, MusicIsStreamedToItsEndRewoundLoopedAndStopped) {
    const std::size_t mp3 = framesOf("tone.mp3");
    const std::size_t m4a = framesOf("tone.m4a");
    audio->playMusic("tone.mp3", false);
    EXPECT_TRUE(audio->isMusicPlaying());
    ASSERT_TRUE(renderUntil([&] { return !audio->isMusicPlaying(); }));
    EXPECT_EQ(audio->musicFramesPlayed(), mp3);  // every frame, once, whatever the timing
    // A tune that reached its end stays loaded, which is what lets rewindMusic start it again.
    EXPECT_TRUE(audio->willPlayMusic());

    audio->rewindMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    ASSERT_TRUE(renderUntil([&] { return !audio->isMusicPlaying(); }));
    // The count runs on across a rewind and a new tune, so the looping check below starts from 2 *
    // mp3 and asks for more than three full passes.
    EXPECT_EQ(audio->musicFramesPlayed(), 2 * mp3);

    audio->playMusic("tone.m4a", true);
    ASSERT_TRUE(renderUntil([&] { return audio->musicFramesPlayed() > 2 * mp3 + 3 * m4a; }));
    EXPECT_TRUE(audio->isMusicPlaying());

    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    render();
    // The count is taken after a render that follows the pause, so the pause has reached the
    // mixing side before the comparison begins.
    const auto held = audio->musicFramesPlayed();
    for (int i = 0; i < 5; ++i) render();
    EXPECT_EQ(audio->musicFramesPlayed(), held);
    audio->resumeMusic();
    ASSERT_TRUE(renderUntil([&] { return audio->musicFramesPlayed() > held; }));

    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_FALSE(audio->willPlayMusic());
    render();
    const auto stopped = audio->musicFramesPlayed();
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(2ms);
        render();
    }
    EXPECT_EQ(audio->musicFramesPlayed(), stopped);
}

TEST_F(MixingAudioTest, MissingOrBrokenFilesAreLoggedAndIdZeroIsHarmless) {
    struct Case { const char* file; };
    for (auto c : {Case{"no such click.mp3"}, Case{"broken.mp3"}}) {
        SCOPED_TRACE(c.file);
        engine::LogRecord::instance().clear();
        // Id 0 stands for an effect that did not start; callers may hand it back to pause, resume
        // and stop, as the calls further down do.
        EXPECT_EQ(audio->playEffect(c.file, true), 0u);
        EXPECT_TRUE(audiotest::logMentions(c.file));
        audio->playMusic(c.file, true);  // a broken file was named already: once is enough
        EXPECT_FALSE(audio->isMusicPlaying());
        EXPECT_FALSE(audio->willPlayMusic());
        audio->preloadEffect(c.file);
        audio->preloadMusic(c.file);
    }
    // A broken file is named once, however often it is asked for.
    engine::LogRecord::instance().clear();
    audio->playEffect("broken.mp3", false);
    audio->playMusic("broken.mp3", false);
    EXPECT_FALSE(audiotest::logMentions("broken.mp3"));
    audio->pauseEffect(0);
    audio->resumeEffect(0);
    audio->stopEffect(0);
    render();
    EXPECT_EQ(audio->activeVoices(), 0u);
    EXPECT_EQ(audio->cachedEffects(), 0u);
    // The failed calls above used up no id, so the first effect that plays gets 1.
    EXPECT_EQ(audio->playEffect("tone.mp3", false), 1u);
}

TEST_F(MixingAudioTest, UnloadingAPlayingEffectStopsItBeforeItsDataGoes) {
    audio->preloadEffect("tone.mp3");
    EXPECT_EQ(audio->cachedEffects(), 1u);
    audio->playEffect("tone.mp3", true);
    render();
    audio->unloadEffect("tone.mp3");
    EXPECT_EQ(audio->cachedEffects(), 0u);
    // This call is here for what it does besides setting the volume: it gives the backend a chance
    // to free retired data. The data must stay while a voice may still read it, so the count is 1
    // before the render and 0 after the next such call.
    audio->setEffectsVolume(1);
    EXPECT_EQ(audio->retiredEffects(), 1u);  // render has not taken the stop yet
    render();
    EXPECT_EQ(audio->activeVoices(), 0u);
    audio->setEffectsVolume(1);              // a call after it frees the data
    EXPECT_EQ(audio->retiredEffects(), 0u);
    EXPECT_NE(audio->playEffect("tone.mp3", false), 0u);  // decoded again
    render();
    EXPECT_EQ(audio->activeVoices(), 1u);
}

// An output that the test drives: it records what the backend asks of it.
class FakeOutput : public engine::SoundOutput {
public:
    // Kept outside the output, because the backend owns and destroys the output while the test
    // still has to read these values. It must outlive the backend.
    struct Seen {
        engine::SoundSource* source = nullptr;
        int stops = 0;
    };
    FakeOutput(Seen& seen, bool plays) : seen_(seen), plays_(plays) {}
    bool start(engine::SoundSource& source) override {
        seen_.source = &source;
        return plays_;
    }
    void stop() override { ++seen_.stops; }

private:
    Seen& seen_;
    bool plays_;
};

TEST(PlayingAudio, PlaysOnTheOutputItStartsAndStopsItBeforeItGoes) {
    audiotest::useFixtures();
    FakeOutput::Seen seen;
    auto audio = engine::playingAudio(std::make_unique<FakeOutput>(seen, true));
    auto* mixing = dynamic_cast<engine::MixingAudio*>(audio.get());
    ASSERT_NE(mixing, nullptr);
    ASSERT_EQ(seen.source, mixing);
    EXPECT_NE(audio->playEffect("tone.mp3", true), 0u);
    std::vector<float> out(512 * 2);
    ASSERT_TRUE(waitFor([&] { return mixing->activeVoices() == 1; }, [&] { seen.source->render(out.data(), 512); }));
    audio.reset();
    EXPECT_EQ(seen.stops, 1);
    engine::mainthread::discardPending();
}

TEST(PlayingAudio, WithoutAnOutputThatPlaysTheGameRunsOnTheRecordingBackend) {
    struct Case { const char* name; bool output; bool plays; };
    for (auto c : {Case{"no output opened", false, false}, Case{"an output that does not start", true, false}}) {
        SCOPED_TRACE(c.name);
        FakeOutput::Seen seen;
        engine::LogRecord::instance().clear();
        auto audio = engine::playingAudio(c.output ? std::make_unique<FakeOutput>(seen, c.plays) : nullptr);
        EXPECT_NE(dynamic_cast<engine::RecordingAudio*>(audio.get()), nullptr);
        EXPECT_TRUE(audiotest::logMentions("recording backend"));
        // stop is called even though start returned false, so an output has to accept a stop
        // without a successful start.
        EXPECT_EQ(seen.stops, c.output ? 1 : 0);  // the one that did not start is let go
    }
}

// Before the platform installs a decoder, every sound counts as undecodable: logged and
// harmless on the playing backend, of unknown length (playing until stopped) when recorded.
TEST(SoundDecoding, WithoutAnInstalledDecoderEverySoundIsUndecodable) {
    audiotest::useFixtures();
    // This changes the decoder for the whole process, so the end of the test must install one
    // again. The checks in between are EXPECTs, which let a failing test still get there.
    engine::SoundDecoder::setInstance(nullptr);
    EXPECT_FALSE(engine::decodeSound(engine::SoundDecoder::instance(), audiotest::fixture("tone.mp3")).has_value());
    {
        engine::MixingAudio mixing;
        engine::LogRecord::instance().clear();
        EXPECT_EQ(mixing.playEffect("tone.mp3", false), 0u);
        EXPECT_TRUE(audiotest::logMentions("cannot decode sound file tone.mp3"));
        mixing.playMusic("tone.mp3", false);
        EXPECT_FALSE(mixing.isMusicPlaying());
    }
    engine::RecordingAudio recording;
    const unsigned id = recording.playEffect("tone.mp3", false);
    // The file exists, so the recording backend gives it an id even though its length cannot be
    // read.
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(recording.isEffectLive(id));
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    engine::mainthread::discardPending();
}

}  // namespace
