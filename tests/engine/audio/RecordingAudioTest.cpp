/*
 * Tests the backend that plays nothing: it writes down the calls it gets and works out from the
 * game clock and the file's stated length whether a sound would still be going. The tests make
 * calls, advance the clock by hand and read back the records, the ids and the live state. Lengths
 * come from FFmpeg, which is loaded for the reading and let go again. The clock, log, resource
 * root and engine instance belong to the process, so they are set back around the tests that
 * change them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/FfmpegLibrary.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Clock.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioRecord;
using engine::RecordingAudio;
namespace gameclock = engine::clock;

class RecordingAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audiotest::useFixtures();
        gameclock::reset();
        engine::LogRecord::instance().clear();
    }
    void TearDown() override { gameclock::reset(); }
    // Built before SetUp runs, so it must look files up when a call names them, not at
    // construction.
    RecordingAudio audio;
};

TEST_F(RecordingAudioTest, KeepsEveryCallInOrderWithTimeIdsAndVolumes) {
    audio.preloadMusic("tone.mp3");
    audio.playMusic("tone.mp3", true);
    gameclock::advance(0.5);
    audio.setMusicVolume(0.3f);
    const unsigned a = audio.playEffect("tone.m4a", false);
    gameclock::advance(0.25);
    const unsigned b = audio.playEffect("tone.mp3", true);
    // Volumes are kept within range: 1.5 goes in and the record below shows 1.
    audio.setEffectsVolume(1.5f);
    audio.stopEffect(b);
    audio.stopMusic(true);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);

    // The fields are shared between kinds of call: the stopMusic row carries its true argument in
    // loop, and rows for calls without an id hold 0. Both playEffect rows hold 1 although the
    // music volume was already 0.3, since effects have their own volume.
    struct Expected { double t; const char* op; const char* file; bool loop; unsigned id; float value; };
    const Expected expected[] = {
        {0, "preloadMusic", "tone.mp3", false, 0, 0},   {0, "playMusic", "tone.mp3", true, 0, 1},
        {0.5, "setMusicVolume", "", false, 0, 0.3f},    {0.5, "playEffect", "tone.m4a", false, 1, 1},
        {0.75, "playEffect", "tone.mp3", true, 2, 1},   {0.75, "setEffectsVolume", "", false, 0, 1},
        {0.75, "stopEffect", "", false, 2, 0},          {0.75, "stopMusic", "", true, 0, 0},
    };
    const auto& records = audio.records();
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const AudioRecord& r = records[i];
        const Expected& e = expected[i];
        EXPECT_DOUBLE_EQ(r.t, e.t);
        EXPECT_EQ(r.op, e.op);
        EXPECT_EQ(r.file, e.file);
        EXPECT_EQ(r.loop, e.loop);
        EXPECT_EQ(r.id, e.id);
        EXPECT_FLOAT_EQ(r.value, e.value);
    }
    audio.clearRecords();
    EXPECT_TRUE(audio.records().empty());
    EXPECT_EQ(audio.playEffect("tone.mp3", false), 3u);  // ids go on counting
}

TEST_F(RecordingAudioTest, MissingFileIsLoggedGivesIdZeroAndLaterCallsAreHarmless) {
    const unsigned id = audio.playEffect("no such click.m4a", false);
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(audiotest::logMentions("no such click.m4a"));
    ASSERT_EQ(audio.records().size(), 1u);
    // A failed call is still recorded, with id 0, so a record alone does not mean that a sound
    // started.
    EXPECT_EQ(audio.records()[0].op, "playEffect");
    EXPECT_EQ(audio.records()[0].id, 0u);

    audio.playMusic("no such tune.mp3", true);
    EXPECT_TRUE(audiotest::logMentions("no such tune.mp3"));
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FALSE(audio.willPlayMusic());

    audio.pauseEffect(id);
    audio.resumeEffect(id);
    audio.stopEffect(id);
    EXPECT_EQ(audio.liveEffectCount(), 0u);
    EXPECT_EQ(audio.playEffect("tone.mp3", false), 1u);  // a failure uses up no id
}

TEST_F(RecordingAudioTest, OneShotSoundsLastTheirFileLengthInGameTime) {
    // tone.mp3 states 0.25 s (within a codec frame).
    const unsigned once = audio.playEffect("tone.mp3", false);
    const unsigned looped = audio.playEffect("tone.mp3", true);
    audio.playMusic("tone.m4a", false);
    gameclock::advance(0.1);
    audio.pauseEffect(once);
    audio.pauseMusic();
    gameclock::advance(5);  // held time does not count
    EXPECT_TRUE(audio.isEffectPaused(once));
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeEffect(once);
    audio.resumeMusic();
    EXPECT_TRUE(audio.isEffectLive(once));
    EXPECT_TRUE(audio.isMusicPlaying());
    // Played time is 0.1 s before the pause plus 0.3 s after it, 0.4 s in all and past the stated
    // 0.25 s. Counting the 5 s held would have ended both before the checks above.
    gameclock::advance(0.3);
    EXPECT_FALSE(audio.isEffectLive(once));
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.willPlayMusic());
    EXPECT_TRUE(audio.isEffectLooping(looped));
    EXPECT_EQ(audio.liveEffectCount(), 1u);

    audio.rewindMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPaused(looped));
    audio.unloadEffect("tone.mp3");
    EXPECT_FALSE(audio.isEffectLive(looped));
    // stopMusic(false) keeps the tune ready to start again; true lets go of it, and willPlayMusic
    // turns false.
    audio.stopMusic(false);
    EXPECT_TRUE(audio.willPlayMusic());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.willPlayMusic());
}

TEST_F(RecordingAudioTest, ReadsASoundsLengthWhenFirstNeededAndKeepsNoDecoderLoaded) {
    // A run that plays nothing should not carry FFmpeg; a sound's length is read once.
    const int loads = engine::FfmpegLibrary::loadCount();
    const unsigned first = audio.playEffect("tone.mp3", false);
    // One load more and yet not loaded: the library came in to read the length and went out again
    // within the call. The count is compared with its earlier value because other tests can raise
    // it too.
    EXPECT_FALSE(engine::FfmpegLibrary::loaded());
    EXPECT_EQ(engine::FfmpegLibrary::loadCount(), loads + 1);
    audio.playEffect("tone.mp3", false);
    EXPECT_EQ(engine::FfmpegLibrary::loadCount(), loads + 1);
    audio.playMusic("tone.m4a", false);
    audio.playEffect("broken.mp3", false);  // no length: plays until stopped
    EXPECT_FALSE(engine::FfmpegLibrary::loaded());
    EXPECT_TRUE(audio.isEffectLive(first));
    EXPECT_TRUE(audio.isMusicPlaying());
    gameclock::advance(0.3);
    EXPECT_FALSE(audio.isEffectLive(first));  // their stated 0.25 s
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.liveEffectCount(), 1u);
}

TEST_F(RecordingAudioTest, OddFilesAmongTheSoundsNeverHangAndDamagedOnesAreNamedOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tb-sounds-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(audiotest::fixture("tone.mp3"), dir / "tone.mp3", fs::copy_options::overwrite_existing);
    std::string tone;
    {
        std::ifstream in(audiotest::fixture("tone.mp3"), std::ios::binary);
        tone.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A FIFO beside the sounds, and one in place of a sound: neither may be opened.
    ASSERT_EQ(::mkfifo((dir / "a waiting pipe.mp3").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.m4a").c_str(), 0600), 0);
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case damaged[] = {{"zero.mp3", ""}, {"garbage.m4a", "\x00\xff not a sound at all"}, {"cut.mp3", tone.substr(0, 40)}};
    for (const Case& c : damaged) std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
    engine::FileUtils::instance().setResourceRoot(dir.string());
    ::alarm(30);  // a hang guard: a blocking open of a FIFO would never return
    EXPECT_NE(audio.playEffect("tone.mp3", false), 0u);
    audio.playEffect("pipe.m4a", false);
    // A pipe is reported as missing, not as undecodable, which shows it was turned away before
    // decoding.
    EXPECT_TRUE(audiotest::logMentions("no sound file named pipe.m4a"));
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.file);
        audio.playEffect(c.file, false);
        audio.playEffect(c.file, true);
        audio.playMusic(c.file, false);
        // Three calls name the file and the log holds one line about it; the log is not cleared in
        // between.
        EXPECT_EQ(engine::LogRecord::instance().count(std::string("AudioEngine: cannot decode sound file ") + c.file), 1);
    }
    ::alarm(0);
    // Lookups go back to the fixtures before the folder they point to is removed.
    audiotest::useFixtures();
    fs::remove_all(dir);
}

TEST_F(RecordingAudioTest, RecordsAndLiveEffectsStayBounded) {
    audio.setRecordCapacity(100);
    // A sound without a length does not end by itself, so it is the limit that has to hold the
    // live effects down.
    for (int i = 0; i < 1000; ++i) audio.playEffect("broken.mp3", false);  // exists, states no length
    EXPECT_LE(audio.records().size(), 100u);
    EXPECT_EQ(audio.records().back().id, 1000u);
    EXPECT_EQ(audio.liveEffectCount(), RecordingAudio::kMaxLiveEffects);
    // The newest effect stays and the oldest makes room, so 1000 is live and 1 is not.
    EXPECT_TRUE(audio.isEffectLive(1000));
    EXPECT_FALSE(audio.isEffectLive(1));
}

TEST(AudioEngineInstance, DefaultsToRecordingAndCanBeReplaced) {
    auto* recording = dynamic_cast<RecordingAudio*>(&engine::AudioEngine::instance());
    ASSERT_NE(recording, nullptr);
    auto mine = std::make_unique<RecordingAudio>();
    // Taken before the move, which leaves mine empty; the address serves to compare with the
    // installed instance.
    RecordingAudio* raw = mine.get();
    engine::AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(&engine::AudioEngine::instance(), raw);
    // Null brings back a recording backend, which also leaves the default in place for later
    // tests.
    engine::AudioEngine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&engine::AudioEngine::instance()), nullptr);
}

}  // namespace
