/*
 * Drives the settings panel of a running spa scene through taps, waits and the back key, and
 * checks the outcome in button tags, positions, recorded sounds and the scene that runs next. The
 * fixture builds a new spa for each of its tests; the tests then depend on time passing, since the
 * panel counts as open only about 1.0 s after the settings tap. The pulse test at the end stands
 * apart, with its own harness and the selection scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Globals.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "Spa.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRSound.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// Tap points in scene coordinates. The home and sound points are where those buttons rest once the
// panel is open, so a tap there is of use only after the slide.
constexpr engine::Vec2 kSettings{120, 830}, kHome{250, 830}, kSound{380, 830};

// The chrome, driven on the spa (the first activity scene of the game).
class Chrome : public gametest::SceneTest {
protected:
    Spa* spa = nullptr;

    // The base set-up has to come first: it resets the globals and installs the recorder before
    // the spa is built.
    void SetUp() override {
        SceneTest::SetUp();
        h.run(Spa::scene());
        spa = running<Spa>();
        ASSERT_NE(spa, nullptr);
        h.wait(0.5f);
    }
    bool inSelection() { return running<LavelScreen>() != nullptr; }
    // Searches from the newest record back, so a later switch hides an earlier one. With no such
    // record it gives -1, which matches none of the expected volumes.
    float lastVolume(const std::string& op) const {
        for (auto it = audio->records().rbegin(); it != audio->records().rend(); ++it)
            if (it->op == op) return it->value;
        return -1;
    }
};

TEST_F(Chrome, HiddenHomeButtonIgnoresATap) {
    // The home button lies under the settings button and takes no touches: a tap there
    // only starts opening the panel.
    EXPECT_FALSE(spa->homeMenu->fetchTouchEnable());
    h.tap(kSettings);
    h.frames(2);
    EXPECT_FALSE(inSelection());
    EXPECT_EQ(spa->settingItem->fetchTag(), 1);
}

TEST_F(Chrome, HomeWorksOnlyOnceThePanelHasOpened) {
    h.tap(kSettings);
    h.wait(0.5f);
    h.tap(kHome);
    h.frames(2);
    EXPECT_FALSE(inSelection()) << "0.5 s after the tap the home button still takes no touches";
    // 0.5 s, two frames and 0.6 s add up to more than the 1.0 s opening time.
    h.wait(0.6f);
    EXPECT_EQ(spa->settingItem->fetchTag(), 2);
    h.tap(kHome);
    h.frames(1);
    EXPECT_TRUE(inSelection());
}

TEST_F(Chrome, SecondSettingsTapWhileOpeningKeepsTheFirstDueTime) {
    h.tap(kSettings);
    h.wait(0.5f);
    h.tap(kSettings);  // still opening: the slide starts again, the timer is not restarted
    // Now 1.0 s after the first tap but only 0.5 s after the second, so a restarted timer would
    // still leave the tag short of 2.
    h.wait(0.5f);
    EXPECT_EQ(spa->settingItem->fetchTag(), 2) << "open 1.0 s after the first tap";
    EXPECT_TRUE(spa->homeMenu->fetchTouchEnable());
    // Gives the restarted slide time to reach its end before the positions are compared.
    h.wait(0.3f);
    EXPECT_EQ(spa->homeMenu->fetchPosition(), (engine::Vec2{250, 830}));
    EXPECT_EQ(spa->soundMenu->fetchPosition(), (engine::Vec2{380, 830}));
}

TEST_F(Chrome, SoundSwitchVolumesAgainstTheTitles) {
    h.tap(kSettings);
    h.wait(1.2f);
    h.tap(kSound);
    EXPECT_EQ(music, 0);
    EXPECT_FLOAT_EQ(lastVolume("setMusicVolume"), 0);
    EXPECT_FLOAT_EQ(lastVolume("setEffectsVolume"), 0);
    h.wait(0.6f);
    h.tap(kSound);
    EXPECT_EQ(music, 1);
    EXPECT_FLOAT_EQ(lastVolume("setMusicVolume"), 0.3f) << "the chrome brings the music back quieter";
    EXPECT_FLOAT_EQ(lastVolume("setEffectsVolume"), 1.0f);
    EXPECT_EQ(spa->soundItem->normalImageFile(), "setting_sound_on.png");
}

// Home stops every effect; the back key ends the activity's loops with it (a loop left playing
// through every later scene was a fault) and lets its one-shot sounds play out.
TEST_F(Chrome, HomeStopsEveryEffectAndTheBackKeyTheActivitysLoops) {
    unsigned loop = VYRSound::playEffect("Shower.mp3", true);
    const unsigned voice = VYRSound::playEffect("Tobbelmere.mp3");
    h.back();
    h.frames(1);
    ASSERT_TRUE(inSelection());
    EXPECT_FALSE(audio->isEffectLive(loop)) << "the back key ends the activity's loop";
    EXPECT_TRUE(audio->isEffectLive(voice)) << "and lets a one-shot play out";

    engine::Director::instance().replaceScene(Spa::scene());
    h.frames(2);
    // The fixture's pointer still names the replaced spa, so it must be fetched again before use.
    spa = running<Spa>();
    loop = VYRSound::playEffect("Shower.mp3", true);
    h.tap(kSettings);
    h.wait(1.2f);
    h.tap(kHome);
    h.frames(1);
    EXPECT_TRUE(inSelection());
    EXPECT_FALSE(audio->isEffectLive(loop)) << "home stops every effect, looping ones too";
}

TEST_F(Chrome, SoundOffThenHomeLeavesTheSelectionSilentAndTheTitleShowsOff) {
    h.tap(kSettings);
    h.wait(1.2f);
    h.tap(kSound);
    h.wait(0.6f);
    // Drops the sounds recorded so far, so that only what home and the selection play is judged.
    audio->clearRecords();
    h.tap(kHome);
    h.frames(1);
    ASSERT_TRUE(inSelection());
    EXPECT_TRUE(std::none_of(audio->records().begin(), audio->records().end(),
                             [](const auto& r) { return r.op == "playEffect"; }));
    h.back();
    h.frames(1);
    HelloWorld* title = running<HelloWorld>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->soundItem->normalImageFile(), "main_SOUND-OFF.png");
}

TEST(SelectionPulses, EachButtonPulsesOnItsOwnPeriod) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    game::resetGlobals();
    h.run(LavelScreen::scene());
    LavelScreen* sel = engine::testing::findByClass<LavelScreen>(engine::Director::instance().runningScene()).front();
    struct Case {
        const char* button;
        VYRButtonImage* item;
        float starts[3];
    };
    // Expected starts in seconds: the spa repeats every 3.2 s and the hair salon every 3.23 s, so
    // they drift from 0.03 s apart to 0.09 s by the third pulse.
    const Case cases[] = {{"spa", sel->spaItem, {3.0f, 6.2f, 9.4f}}, {"hair salon", sel->hairItem, {3.03f, 6.26f, 9.49f}}};
    // A pulse shows as a scale above the button factor; record when each one starts.
    std::vector<float> pulses[2];
    // Remembers the previous frame's state, so a pulse lasting many frames is recorded once, at
    // its rising edge.
    bool inPulse[2] = {false, false};
    for (int frame = 1; frame <= 600; ++frame) {
        h.frames(1);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(cases[i].item, nullptr) << cases[i].button;
            const bool up = cases[i].item->fetchScale() > 1.0001f;
            if (up && !inPulse[i]) pulses[i].push_back(static_cast<float>(frame) * Harness::dt);
            inPulse[i] = up;
        }
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].button);
        // Must stop the test on a wrong count, because the loop below indexes three entries.
        ASSERT_EQ(pulses[i].size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(pulses[i][k], cases[i].starts[k], 2 * Harness::dt);
    }
}

}  // namespace
