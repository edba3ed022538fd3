#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "VYRButton.h"
#include "demoClass.h"
#include "VYRButtonImage.h"
#include "VYRImage.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/net/HttpClient.h"
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// The title and selection scenes on the real resource pack, with every sound recorded.
class FrontScenes : public gametest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The title draws its attention times from the random generator, so a fixed seed makes
        // those effects fall at the same moments in every run.
        engine::random::seed(7);
    }
    void TearDown() override {
        engine::random::unseed();
        SceneTest::TearDown();
    }

    HelloWorld* startTitle() {
        h.run(HelloWorld::scene());
        return running<HelloWorld>();
    }
    // With no file given, records of `op` count whatever they played, so `count("playEffect")` is
    // the number of all effects so far.
    int count(const std::string& op, const std::string& file = {}) const {
        return static_cast<int>(std::count_if(audio->records().begin(), audio->records().end(), [&](const auto& r) {
            return r.op == op && (file.empty() || r.file == file);
        }));
    }
    // Searches from the newest record backwards. The -1 for "none found" is no volume these tests
    // expect, so a missing call cannot pass for a volume of 0.
    float lastVolume(const std::string& op) const {
        for (auto it = audio->records().rbegin(); it != audio->records().rend(); ++it)
            if (it->op == op) return it->value;
        return -1;
    }
    int hostCalls(const std::string& method) const {
        // The record is kept in one local, so that both iterators below belong to the same
        // container.
        auto calls = engine::jni::callRecord();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.method == method; }));
    }
};

TEST_F(FrontScenes, TitleCreationWithSoundOnAndOff) {
    struct Case {
        int music;
        const char* switchImage;
        int musicStarts, titleSpoken;
    };
    for (const Case c : {Case{1, "main_SOUND-ON.png", 1, 1}, Case{0, "main_SOUND-OFF.png", 0, 0}}) {
        SCOPED_TRACE(c.music);
        Harness fresh({768, 1024}, TB_RESOURCE_DIR);
        audio->clearRecords();
        // Set before the title is made: the switch image, the music and the spoken name checked
        // below are all settled during creation.
        music = c.music;
        HelloWorld* title = startTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->soundItem->normalImageFile(), c.switchImage);
        EXPECT_EQ(count("playMusic", "BG.mp3"), c.musicStarts);
        EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), c.titleSpoken);
        EXPECT_EQ(hostCalls("mainScreenTrue"), 1);
        // Touching the title (once it has popped up) takes the 2.25 s lock whatever the
        // switch says.
        fresh.wait(0.4f);
        fresh.tap({384, 743});
        EXPECT_EQ(title->titleBusy, 1);
        // The 2.3 s wait passes the 2.25 s lock by 0.05 s, enough for the flag to have dropped
        // back to 0.
        fresh.wait(2.3f);
        EXPECT_EQ(title->titleBusy, 0);
        // Without this the second case would count the first title's `mainScreenTrue` as well and
        // find 2 instead of 1.
        engine::jni::clearCallRecord();
    }
}

// The name spoken when the title opens holds the 2.25 s lock as one spoken at a touch does:
// touches meanwhile do not start it over itself.
TEST_F(FrontScenes, TitleTouchedTwiceWithinTheLockSpeaksOnce) {
    startTitle();
    h.wait(0.4f);  // the title pops up from nothing first
    audio->clearRecords();
    h.tap({384, 743});
    h.wait(0.3f);
    h.tap({384, 743});
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 0) << "still the name spoken at the opening";
    h.wait(1.6f);
    h.tap({384, 743});
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 1);
    h.wait(1.0f);
    h.tap({384, 743});
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 1);
    h.wait(1.5f);
    h.tap({384, 743});
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 2);
}

// Under the host's view scaling the title is drawn lower and smaller: the touch that speaks
// it is the one on the title as drawn, not where it would be unscaled.
TEST_F(FrontScenes, TitleTouchFollowsTheHostsViewScaling) {
    startTitle();
    h.wait(0.4f);
    demoClass::ScaleMyView_Global("-48");  // banner on top: the scene shrinks to half height on its bottom edge
    h.wait(2.0f);                          // and the name spoken at the opening has let go of the lock
    audio->clearRecords();
    h.tap({384, 743});  // where the title would be unscaled: empty sky now
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 0);
    h.tap({384, 743 * 0.5f});
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 1);
}

TEST_F(FrontScenes, PlayButtonDropsInAndTheSoundSwitchSlidesIntoPlace) {
    HelloWorld* title = startTitle();
    // The menu starts 500 above its resting height of 363. The tolerance of 20 leaves room for a
    // fall that has already begun.
    EXPECT_NEAR(title->playMenu->fetchPositionY(), 863, 20);
    EXPECT_EQ(title->soundMenu->fetchPosition(), engine::Vec2(400, 300));
    h.wait(0.6f);
    EXPECT_EQ(title->playMenu->fetchPosition(), engine::Vec2(384, 363));
    EXPECT_EQ(title->soundMenu->fetchPosition(), engine::Vec2(600, 166));
}

TEST_F(FrontScenes, SoundSwitchOffAndOnAgain) {
    HelloWorld* title = startTitle();
    // The switch needs this time to slide from (400, 300) to (600, 166), where the taps below
    // expect it.
    h.wait(0.6f);
    audio->clearRecords();
    h.tap({600, 166});
    EXPECT_EQ(music, 0);
    EXPECT_EQ(title->soundItem->normalImageFile(), "main_SOUND-OFF.png");
    EXPECT_FLOAT_EQ(lastVolume("setMusicVolume"), 0);
    EXPECT_EQ(count("playEffect"), 0) << "no click while switching off";
    h.tap({600, 166});
    EXPECT_EQ(music, 1);
    EXPECT_FLOAT_EQ(lastVolume("setMusicVolume"), 1.0f);
    EXPECT_FLOAT_EQ(lastVolume("setEffectsVolume"), 1.0f);
    EXPECT_EQ(count("playEffect", "slection button.m4a"), 1);
    // Switching on again must therefore only raise the volumes; a count above 0 would mean the
    // track had been cut off.
    EXPECT_EQ(count("stopMusic"), 0) << "the music was never stopped, only silenced";
}

TEST_F(FrontScenes, AttentionScheduleFromTheTwoRandomNumbers) {
    // The 32-bit number is spread evenly over a range: 0x80000000 is half of it, so the interval
    // is 5 + 0.5 * 5 = 7.5 s and the delay 1 + 0.5 * 2 = 2 s.
    EXPECT_FLOAT_EQ(HelloWorld::attentionInterval(0), 5.0f);
    EXPECT_FLOAT_EQ(HelloWorld::attentionInterval(0x80000000u), 7.5f);
    EXPECT_FLOAT_EQ(HelloWorld::attentionDelay(0), 1.0f);
    EXPECT_FLOAT_EQ(HelloWorld::attentionDelay(0x80000000u), 2.0f);
    EXPECT_LE(HelloWorld::attentionInterval(0xFFFFFFFFu), 10.0f);

    // With a fixed seed the first attention effect comes at its drawn delay, then the
    // buttons squash 1.5 s later.
    engine::random::seed(42);
    // The comma operator discards the first number and uses the second, matching the title, which
    // draws its interval before its delay. Changing the order of the draws in the title would
    // break this prediction.
    const float delay = HelloWorld::attentionDelay((engine::random::next32(), engine::random::next32()));
    // Seeding again replays the same two numbers for the title itself, since the line above has
    // used them up.
    engine::random::seed(42);
    HelloWorld* title = startTitle();
    // The two waits bracket the predicted moment: nothing may run 0.1 s before it, and the effect
    // must be running 0.1 s after it.
    h.wait(delay - 0.1f);
    EXPECT_EQ(title->playItem->fetchRunAction(), 0);
    h.wait(0.2f);
    EXPECT_EQ(title->playItem->fetchRunAction(), 3) << "elastic shrink, squash and elastic return at once";
    h.wait(1.3f);
    EXPECT_GE(title->playItem->fetchRunAction(), 1);
    h.wait(2.5f);
    EXPECT_NEAR(title->playItem->fetchScale(), 1.0f, 1e-3) << "back to the button factor";
}

TEST_F(FrontScenes, PlayWhileTheButtonDropsOpensTheSelectionAtOnce) {
    startTitle();
    h.frames(5);  // still high above its place, but the menu takes touches
    HelloWorld* title = running<HelloWorld>();
    // Read from the falling menu just before the tap, because its resting place would miss the
    // button at this point.
    const engine::Vec2 at = title->playMenu->fetchPosition();
    h.tap(at);
    EXPECT_NE(running<LavelScreen>(), nullptr);
    EXPECT_EQ(count("playEffect", "slection button.m4a"), 1);
}

TEST_F(FrontScenes, SelectionPopsItsButtonsAndAsksForOneAdPerVisit) {
    h.run(LavelScreen::scene());
    LavelScreen* sel = running<LavelScreen>();
    ASSERT_NE(sel, nullptr);
    EXPECT_FLOAT_EQ(sel->backItem->fetchScale(), 0.0f);
    h.wait(0.35f);
    EXPECT_NEAR(sel->backItem->fetchScaleX(), 1.0f, 1e-4);
    EXPECT_NEAR(sel->backItem->fetchScaleY(), 1.0f, 1e-4);
    EXPECT_EQ(hostCalls("showInterstitialAd"), 1);
    EXPECT_EQ(hostCalls("mainScreenFalse"), 1);
    // Back to the title with the back key, and in again: a second request.
    h.back();
    h.frames(1);
    ASSERT_NE(running<HelloWorld>(), nullptr);
    // The host calls are not cleared between the visits, so the total of 2 below means one request
    // for each.
    engine::Director::instance().replaceScene(LavelScreen::scene());
    h.frames(1);
    EXPECT_EQ(hostCalls("showInterstitialAd"), 2);
}

// The buttons start at scale 0 and pop up: until they have grown, a tap anywhere must open
// nothing (a collapsed button used to claim every touch).
TEST_F(FrontScenes, SelectionButtonsStillAtScaleZeroOpenNothing) {
    // No wait follows on purpose: the buttons reach full size within 0.35 s, and the touches have
    // to arrive before they grow.
    h.run(LavelScreen::scene());
    for (engine::Vec2 p : {engine::Vec2(384, 512), engine::Vec2(10, 10), engine::Vec2(700, 1000)}) {
        h.down(p);
        h.up(p);
    }
    h.frames(1);
    EXPECT_NE(running<LavelScreen>(), nullptr);
    EXPECT_EQ(count("playEffect", "slection button.m4a"), 0);
}

TEST_F(FrontScenes, BackButtonLeadsToANewTitleWithAClickOnlyWhenSoundIsOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        music = sound;
        engine::Director::instance().replaceScene(LavelScreen::scene());
        h.frames(2);
        // Cleared after the selection is up, so that only sounds from the button and the new title
        // are counted.
        audio->clearRecords();
        h.wait(0.4f);
        h.tap({659, 865});
        h.frames(1);
        EXPECT_NE(running<HelloWorld>(), nullptr);
        // `sound` doubles as the expected count: one click with sound on, none with it off.
        EXPECT_EQ(count("playEffect", "slection button.m4a"), sound);
        EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), sound) << "the new title speaks its name again";
    }
}

// Notes, when the click plays, how many host calls, reports and effects came before it.
class ClickOrderAudio : public engine::RecordingAudio {
public:
    struct Seen {
        std::size_t hostCalls, reports, effects;
    };
    std::vector<Seen> clicks;
    unsigned playEffect(const std::string& file, bool loop) override {
        if (file == "slection button.m4a")
            clicks.push_back({engine::jni::callRecord().size(), engine::HttpClient::instance().sentRecord().size(),
                              static_cast<std::size_t>(std::count_if(records().begin(), records().end(),
                                                                     [](const auto& r) { return r.op == "playEffect"; }))});
        return RecordingAudio::playEffect(file, loop);
    }
};

TEST_F(FrontScenes, ActivityButtonsClickBeforeTheNewSceneStarts) {
    struct Case {
        const char* name;
        engine::Vec2 button;
    };
    const Case cases[] = {{"spa", {200, 650}}, {"make-up", {570, 650}}, {"dress-up", {200, 290}}, {"hair salon", {570, 290}}};
    GoogleAnalytics::setEndpoint("http://127.0.0.1:9/collect");  // reports are sent (and refused)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto probe = std::make_unique<ClickOrderAudio>();
        // The engine takes ownership of the probe below, so a plain pointer is kept for reading
        // it. `audio` is redirected too, otherwise `count()` would go on reading the previous
        // recorder.
        ClickOrderAudio* clicks = probe.get();
        audio = clicks;
        engine::AudioEngine::setInstance(std::move(probe));
        engine::Director::instance().replaceScene(LavelScreen::scene());
        h.frames(2);
        h.wait(0.4f);
        // These baselines are taken once the selection has settled, so its own host calls, report
        // and sounds are already in them. If the click sees the same three numbers, nothing of the
        // new scene came first.
        const std::size_t hostCalls = engine::jni::callRecord().size();
        const std::size_t reports = engine::HttpClient::instance().sentRecord().size();
        const std::size_t effects = static_cast<std::size_t>(count("playEffect"));

        h.tap(c.button);
        h.frames(1);
        ASSERT_EQ(running<LavelScreen>(), nullptr) << "the activity opened";
        ASSERT_EQ(clicks->clicks.size(), 1u);
        const ClickOrderAudio::Seen& seen = clicks->clicks.front();
        EXPECT_EQ(seen.hostCalls, hostCalls) << "no host call of the new scene before the click";
        EXPECT_EQ(seen.reports, reports) << "no report of the new scene before the click";
        EXPECT_EQ(seen.effects, effects) << "no prompt of the new scene before the click";
        // Guards the equalities above: they would prove nothing if the new scene made no host call
        // or report at all.
        EXPECT_GT(engine::jni::callRecord().size(), hostCalls) << "the new scene did call the host";
        EXPECT_GT(engine::HttpClient::instance().sentRecord().size(), reports) << "and reported itself";
    }
    GoogleAnalytics::setEndpoint("");
}

}  // namespace
