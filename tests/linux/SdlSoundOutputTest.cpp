/*
 * Plays sounds through a real SDL device object on a driver that makes no noise, and checks what
 * happens when no device can be opened. The output from SdlSoundOutput::open is handed either to
 * MixingAudio directly or to playingAudio, which picks the backend. SDL reads the driver name from
 * the environment when its audio starts, so the name must be set before open is called.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/MixingAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/MainThread.h"
#include "linux/SdlSoundOutput.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using namespace std::chrono_literals;

using audiotest::waitFor;

// SDL's silent "dummy" driver runs a real audio thread, so this exercises the device,
// the callback and shutdown with calls racing the mixing.
class SdlSoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both settings are renewed before each test, because the fallback test leaves a driver
        // name behind that cannot be opened.
        audiotest::useFixtures();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Work queued for the main thread by one test must not run in the next.
    void TearDown() override { engine::mainthread::discardPending(); }
};

TEST_F(SdlSoundOutputTest, PlaysAndStopsOnTheDummyDevice) {
    auto output = desktop::SdlSoundOutput::open();
    ASSERT_NE(output, nullptr);
    EXPECT_STREQ(output->driverName(), "dummy");
    EXPECT_GT(output->bufferFrames(), 0);
    auto audio = std::make_unique<engine::MixingAudio>(std::move(output));
    ASSERT_TRUE(audio->started());
    const auto idle = [] { std::this_thread::sleep_for(1ms); };

    const unsigned id = audio->playEffect("tone.m4a", true);
    audio->playEffect("tone.mp3", false);
    audio->playMusic("tone.mp3", true);
    // The mixing runs on its own thread, so the test polls with a short sleep instead of expecting
    // a result at once. The looping effect keeps at least one voice alive while the music gets
    // going.
    ASSERT_TRUE(waitFor([&] { return audio->activeVoices() >= 1 && audio->musicFramesPlayed() > 0; }, idle));
    EXPECT_TRUE(audio->isMusicPlaying());
    for (int i = 0; i < 50; ++i) {  // calls while the device mixes
        // Cycles through the volumes 0, 0.5 and 1.
        audio->setMusicVolume(static_cast<float>(i % 3) / 2);
        audio->pauseAllEffects();
        audio->resumeAllEffects();
    }
    audio->stopEffect(id);
    audio->stopAllEffects();
    audio->stopMusic(false);
    ASSERT_TRUE(waitFor([&] { return audio->activeVoices() == 0; }, idle));
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playEffect("tone.mp3", true);  // still playing when shut down
    audio.reset();
}

TEST_F(SdlSoundOutputTest, WithoutADeviceTheRunnerFallsBackToRecording) {
    auto sdl = engine::playingAudio(desktop::SdlSoundOutput::open());
    EXPECT_NE(dynamic_cast<engine::MixingAudio*>(sdl.get()), nullptr);
    // The working backend is released before the driver name changes, so the next open starts
    // without it.
    sdl.reset();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Cleared so that the message looked for below can only come from the fallback.
    engine::LogRecord::instance().clear();
    auto fallback = engine::playingAudio(desktop::SdlSoundOutput::open());
    EXPECT_NE(dynamic_cast<engine::RecordingAudio*>(fallback.get()), nullptr);
    EXPECT_TRUE(audiotest::logMentions("recording backend"));
}

}  // namespace
