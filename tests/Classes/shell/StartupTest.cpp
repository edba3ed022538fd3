// Start-up, background and foreground: the language decision, the design space whatever
// the frame, what start-up stores and tells the host, the volumes, and a second nativeInit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SplashActivity.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/NotificationCenter.h"
#include "engine/nodes/Layer.h"
#include "hosted/NativeEntry.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// A harness whose director has no drawing view yet, as when the library has just been
// loaded: nativeInit gives it one.
struct FreshProcess {
    // The harness is built first, as a member, so the body destroys the director that the harness
    // used. References to the director must be taken after this, as the tests do.
    explicit FreshProcess(engine::Size frame) : harness(frame, TB_RESOURCE_DIR) { engine::Director::destroy(); }
    Harness harness;
};

SplashActivity* runningSplash() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    auto found = engine::testing::findByClass<SplashActivity>(scene);
    // Null for none and also for more than one, so a non-null result rules out a second splash in
    // the scene.
    return found.size() == 1 ? found.front() : nullptr;
}

class ShellStartup : public ::testing::Test {
protected:
    void SetUp() override { shelltest::resetGame(); }
    void TearDown() override { shelltest::resetGame(); }
    shelltest::TempSettings settings_;
};

TEST_F(ShellStartup, LanguageNumber) {
    struct Case {
        const char* name;
        const char* deviceCode;
        std::optional<bool> localChoice;  // "IsLocalAppLanguage" as the host stored it
        std::optional<int> chosenNumber;  // "MyMultiLanguageID"
        int expected;
    };
    // For pt the code gives 38. With the choice stored as true the stored number wins, 99
    // included, with no range check, and a missing number gives 0. With the choice false the
    // stored 7 is ignored and pt gives 38 again. A code in no row, or none at all, gives 13.
    const Case cases[] = {
        {"pt", "pt", std::nullopt, std::nullopt, 38},
        {"hr", "hr", std::nullopt, std::nullopt, 22},
        {"lv", "lv", std::nullopt, std::nullopt, 31},
        {"th", "th", std::nullopt, std::nullopt, 49},
        {"code in no row", "xx", std::nullopt, std::nullopt, 13},
        {"no device code", "", std::nullopt, std::nullopt, 13},
        {"stored choice", "pt", true, 7, 7},
        {"stored choice out of the table's range", "pt", true, 99, 99},
        {"stored choice without a number", "pt", true, std::nullopt, 0},
        {"number stored but no choice made", "pt", false, 7, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The host writes the keys; the game reads them from the file.
            auto host = settings_.onDisk();
            // The rows share one folder, so keys left by the row before must go: a leftover choice
            // would decide this row as well.
            host->clear();
            if (c.localChoice) host->setBool("IsLocalAppLanguage", *c.localChoice);
            if (c.chosenNumber) host->setInt("MyMultiLanguageID", *c.chosenNumber);
            ASSERT_TRUE(host->flush());
        }
        // The host's store is a separate object, so the game's store is opened again after the
        // flush to take in what was written.
        engine::UserSettings::instance().open(settings_.folder());
        EXPECT_EQ(AppDelegate::decideLanguage(c.deviceCode), c.expected);
    }
}

TEST_F(ShellStartup, DesignSpaceFromAnyFrame) {
    {
        auto host = settings_.onDisk();
        // Both keys start with values other than those start-up leaves, so the 1.0 and false found
        // at the end come from a write.
        host->setFloat("Scale_Ratio", 0.5f);
        host->setBool("Ad_Gravity_Bottom", true);
        ASSERT_TRUE(host->flush());
    }
    engine::UserSettings::instance().open(settings_.folder());
    AppDelegate::setDeviceLanguage("pt");
    FreshProcess process({1080, 1920});

    game::nativeInit(1080, 1920);
    process.harness.frames(1);

    auto& director = engine::Director::instance();
    EXPECT_EQ(director.frameSize(), (engine::Size{1080, 1920}));
    EXPECT_EQ(director.winSize(), (engine::Size{768, 1024}));
    EXPECT_EQ(director.contentScaleFactor(), 1.0f);
    const auto& log = engine::LogRecord::instance();
    EXPECT_TRUE(log.contains("designResolutionSize: (768.000000, 1024.000000)"));
    EXPECT_TRUE(log.contains("frameSize: (1080.000000, 1920.000000)"));

    EXPECT_EQ(LanguageID, 38);
    const auto calls = engine::jni::callRecord();
    // front() needs a non-empty record. Using it makes this an order check too: the language must
    // be the first recorded call to the host.
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls.front().method, "call_multilang");
    EXPECT_EQ(calls.front().arguments, std::vector<std::string>{"38"});

    // Start-up resets the host's scale keys, and they are on disk.
    auto disk = settings_.onDisk();
    // The defaults, -1 here and true below, differ from the expected values, so a missing key
    // cannot pass for a reset one.
    EXPECT_EQ(disk->getFloat("Scale_Ratio", -1), 1.0f);
    EXPECT_TRUE(disk->contains("Ad_Gravity_Bottom"));
    EXPECT_FALSE(disk->getBool("Ad_Gravity_Bottom", true));

    // The splash runs, laid out in design units: only stretched by the frame.
    SplashActivity* splash = runningSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->winSize, (engine::Size{768, 1024}));
    // The frame is 1.40625 times the design width (1080 / 768) and 1.875 times its height (1920 /
    // 1024); neither factor may show up in the splash's own scales.
    EXPECT_EQ(splash->splashScaleX, 1.0f);
    EXPECT_EQ(splash->splashScaleY, 1.0f);
    EXPECT_EQ(splash->playSprite->position(), (engine::Vec2{398, 177}));
}

TEST_F(ShellStartup, SecondNativeInitRestoresDrawingStateOnly) {
    FreshProcess process({1080, 1920});
    game::nativeInit(1080, 1920);
    process.harness.frames(1);
    engine::Scene* first = engine::Director::instance().runningScene();
    ASSERT_NE(runningSplash(), nullptr);

    int comeToForeground = 0;
    auto& notifications = engine::NotificationCenter::instance();
    // The observer captures a local by reference and is registered under this fixture, so it has
    // to be removed before the test body ends.
    notifications.addObserver(this, "event_come_to_foreground", [&](engine::Ref*) { ++comeToForeground; });
    // The first start-up has filled both records; cleared here, they show what the second
    // nativeInit adds.
    engine::jni::clearCallRecord();
    engine::LogRecord::instance().clear();

    game::nativeInit(1080, 1920);  // the rendering context was made again
    process.harness.frames(2);
    notifications.removeAllObservers(this);

    EXPECT_EQ(comeToForeground, 1);
    EXPECT_EQ(engine::Director::instance().runningScene(), first);
    EXPECT_EQ(engine::Director::instance().nextScene(), nullptr);
    EXPECT_EQ(runningSplash(), engine::testing::findByClass<SplashActivity>(first).front());
    // No second application: nothing of start-up ran again.
    EXPECT_TRUE(engine::jni::callRecord().empty());
    EXPECT_FALSE(engine::LogRecord::instance().contains("designResolutionSize: (768.000000, 1024.000000)"));
}

TEST_F(ShellStartup, BackgroundAndForegroundVolumes) {
    for (const shelltest::SoundSwitchCase& c : shelltest::kSoundSwitchCases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        engine::AudioEngine::setInstance(nullptr);
        auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance());
        ASSERT_NE(audio, nullptr);
        AppDelegate app;
        music = c.music;
        // 0.3 matches neither the muted level nor a volume expected on return: with sound on the
        // music goes from 0.3 to 0 to 1, not back to 0.3. Clearing the records next keeps this
        // call out of the exact counts below.
        audio->setMusicVolume(0.3f);  // an activity scene's lowered music
        audio->clearRecords();
        auto& director = engine::Director::instance();
        // Stopped by the test itself, so that the last two checks show the return to the
        // foreground starting the director again.
        director.pause();
        director.stopAnimation();

        game::nativeEnterBackground();
        struct Step {
            const char* op;
            float value;
        };
        // The records must match in number and in order. The pauses take no volume and are
        // recorded with 0.
        const Step background[] = {{"pauseMusic", 0}, {"pauseAllEffects", 0}, {"setEffectsVolume", 0}, {"setMusicVolume", 0}};
        ASSERT_EQ(audio->records().size(), std::size(background));
        for (std::size_t i = 0; i < std::size(background); ++i) {
            EXPECT_EQ(audio->records()[i].op, background[i].op);
            EXPECT_EQ(audio->records()[i].value, background[i].value);
        }
        EXPECT_EQ(audio->musicVolume(), 0.0f);
        EXPECT_EQ(audio->effectsVolume(), 0.0f);

        audio->clearRecords();
        game::nativeEnterForeground();
        // With sound off the music and effects are resumed as well, but at volume 0: the switch
        // changes the volumes, not the calls.
        const Step foreground[] = {{"resumeMusic", 0},
                                   {"resumeAllEffects", 0},
                                   {"setEffectsVolume", c.foregroundVolume},
                                   {"setMusicVolume", c.foregroundVolume}};
        ASSERT_EQ(audio->records().size(), std::size(foreground));
        for (std::size_t i = 0; i < std::size(foreground); ++i) {
            EXPECT_EQ(audio->records()[i].op, foreground[i].op);
            EXPECT_EQ(audio->records()[i].value, foreground[i].value);
        }
        EXPECT_EQ(audio->musicVolume(), c.foregroundVolume);
        EXPECT_EQ(audio->effectsVolume(), c.foregroundVolume);
        EXPECT_FALSE(director.isPaused());
        EXPECT_TRUE(director.isAnimating());
    }
}

}  // namespace
