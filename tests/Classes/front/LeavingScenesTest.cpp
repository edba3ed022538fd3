// Leaving scenes as a child does: with a tool's loop still playing, by the back key, home or
// any replacement; several fingers or keys asking for a scene in one frame; the chrome's
// panel closing under a finger; the press animation tapped in bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CAT_hair_salon.h"
#include "GoogleAnalytics.h"
#include "Globals.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "PressAnimation.h"
#include "Spa.h"
#include "SplashActivity.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRImage.h"
#include "VYRNavigation.h"
#include "VYRSound.h"
#include "hosted/NativeEntry.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/net/HttpClient.h"
#include "tests/Classes/SceneTest.h"

namespace {

using engine::Vec2;

constexpr Vec2 kSettings{120, 830}, kHome{250, 830};

class Leaving : public gametest::SceneTest {
public:  // the steps are named in the tests' tables
    engine::Director& director() { return engine::Director::instance(); }

    // The id of the latest looping effect played, 0 for none.
    unsigned latestLoop() const {
        for (auto it = audio->records().rbegin(); it != audio->records().rend(); ++it)
            if (it->op == "playEffect" && it->loop) return it->id;
        return 0;
    }
    int count(const std::string& op, const std::string& file) const {
        return static_cast<int>(std::count_if(audio->records().begin(), audio->records().end(),
                                              [&](const auto& r) { return r.op == op && r.file == file; }));
    }
    int hostCalls(const std::string& method) const {
        auto calls = engine::jni::callRecord();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.method == method; }));
    }
    // A tap at the centre of a node as the screen shows it.
    void tapOn(const engine::Node* n) {
        const engine::Rect box = n->boundingBox();
        h.tap(n->parent()->convertToWorldSpace({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    }

    // The salon combing with finger 0 still on the hair: the comb's loop plays.
    unsigned combInTheSalon() {
        present(CAT_hair_salon::scene());
        h.wait(3);
        tapOn(running<CAT_hair_salon>()->comb);
        h.down({250, 700});
        h.frames(1);
        h.move({250, 680});
        h.frames(1);
        return latestLoop();
    }
    // The spa with the shower carried by finger 0: its loop plays.
    unsigned showerInTheSpa() {
        present(Spa::scene());
        h.wait(1.6f);
        h.down({645, 900});
        h.move({300, 700});
        h.frames(1);
        return latestLoop();
    }

    // The spa with a loop of its own started while it was made (its tools hide the chrome
    // while they are held, so home cannot be pressed during their loops); finger 0 rests.
    unsigned loopMadeWithTheSpa() {
        unsigned loop = 0;
        VYRNavigation::presentView([&] {
            engine::Scene* spa = Spa::scene();
            loop = VYRSound::playEffect("Shower.mp3", true);
            return spa;
        });
        h.wait(1.6f);
        h.down({384, 40});
        h.frames(1);
        return loop;
    }

    // The ways out of an activity with finger 0 still down.
    void backKey() { h.back(); }
    void home() {
        // A second finger opens the panel and presses home.
        h.tap(kSettings, 1);
        h.wait(1.2f);
        h.tap(kHome, 1);
    }
    void replacement() {
        VYRNavigation::presentView(&LavelScreen::scene);
        h.frames(1);
    }
};

TEST_F(Leaving, NoToolLoopOutlivesItsActivity) {
    struct Case {
        const char* name;
        unsigned (Leaving::*start)();
        void (Leaving::*leave)();
    };
    const Case cases[] = {
        {"salon, back key", &Leaving::combInTheSalon, &Leaving::backKey},
        {"salon, home", &Leaving::combInTheSalon, &Leaving::home},
        {"salon, replacement", &Leaving::combInTheSalon, &Leaving::replacement},
        {"spa, back key", &Leaving::showerInTheSpa, &Leaving::backKey},
        {"spa, home", &Leaving::loopMadeWithTheSpa, &Leaving::home},
        {"spa, back key with its own loop", &Leaving::loopMadeWithTheSpa, &Leaving::backKey},
        {"spa, replacement", &Leaving::showerInTheSpa, &Leaving::replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio->clearRecords();
        const unsigned loop = (this->*c.start)();
        ASSERT_NE(loop, 0u);
        ASSERT_TRUE(audio->isEffectLooping(loop));
        (this->*c.leave)();
        h.frames(1);
        ASSERT_NE(running<LavelScreen>(), nullptr);
        EXPECT_FALSE(audio->isEffectLive(loop)) << "the loop ended with its scene";
        h.up({250, 680});
        h.frames(1);
    }
}

// The spa's own loops are untouched by the salon's end: a loop its making starts plays on,
// and so does the shower carried in it, until the spa itself is left.
TEST_F(Leaving, TheNextScenesLoopsPlayOn) {
    const unsigned comb = combInTheSalon();
    unsigned madeWithTheSpa = 0;
    VYRNavigation::presentView([&] {
        engine::Scene* spa = Spa::scene();
        madeWithTheSpa = VYRSound::playEffect("Shower.mp3", true);
        return spa;
    });
    h.frames(1);
    ASSERT_NE(running<Spa>(), nullptr);
    EXPECT_FALSE(audio->isEffectLive(comb));
    h.up({250, 680});
    h.wait(1.6f);
    EXPECT_TRUE(audio->isEffectLive(madeWithTheSpa));
    h.down({645, 900});
    h.move({300, 700});
    h.frames(1);
    const unsigned shower = latestLoop();
    ASSERT_NE(shower, madeWithTheSpa);
    EXPECT_TRUE(audio->isEffectLive(shower));
    h.back();
    EXPECT_FALSE(audio->isEffectLive(shower));
    EXPECT_FALSE(audio->isEffectLive(madeWithTheSpa));
}

// The application going to the background with a finger down: that touch ends there,
// cancelled (its end will not come), so the spa puts the shower back and its loop stops.
TEST_F(Leaving, TheBackgroundEndsTheTouchesDown) {
    const unsigned shower = showerInTheSpa();
    Spa* spa = running<Spa>();
    ASSERT_EQ(spa->showerSoundOn, 1);
    game::nativeEnterBackground();
    game::nativeEnterForeground();
    h.frames(1);
    EXPECT_EQ(spa->heldTool, 0);
    EXPECT_EQ(spa->showerSoundOn, 0);
    EXPECT_FALSE(audio->isEffectLive(shower));
    h.up({300, 700});  // the finger lifts after the return: nothing more happens
    h.frames(1);
    EXPECT_EQ(spa->heldTool, 0);
}

// Two fingers lifted in one frame on two activity buttons open one activity: one report, one
// click, one set of host calls, and no prompt of the other activity.
TEST_F(Leaving, TwoActivityButtonsInOneFrameOpenOneActivity) {
    GoogleAnalytics::setEndpoint("http://127.0.0.1:9/collect");
    present(LavelScreen::scene());
    h.wait(0.4f);
    const std::size_t reports = engine::HttpClient::instance().sentRecord().size();
    audio->clearRecords();
    h.down({200, 650}, 0);  // the spa
    h.down({570, 290}, 1);  // the hair salon
    h.frames(1);
    h.up({200, 650}, 0);
    h.up({570, 290}, 1);
    h.frames(2);
    EXPECT_NE(running<Spa>(), nullptr);
    EXPECT_EQ(engine::HttpClient::instance().sentRecord().size(), reports + 1);
    EXPECT_EQ(count("playEffect", "slection button.m4a"), 1);
    EXPECT_EQ(count("playEffect", "apply the shampoo.mp3"), 1);
    GoogleAnalytics::setEndpoint("");
}

TEST_F(Leaving, TwoFingersOnTheSplashsPlayImageOpenOneTitle) {
    h.run(SplashActivity::scene());
    h.down({398, 177}, 0);
    h.down({400, 180}, 1);
    h.frames(1);
    h.up({398, 177}, 0);
    h.up({400, 180}, 1);
    h.frames(1);
    ASSERT_NE(running<HelloWorld>(), nullptr);
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 1) << "the title is spoken once";
    EXPECT_EQ(count("playMusic", "BG.mp3"), 1) << "the music starts once";
}

// The splash, the title and the selection follow touches only to act on a lift: a touch the
// system cancels on the image or button that leads on opens nothing, and a tap afterwards still
// works (nothing is left holding the touch).
TEST_F(Leaving, ACancelledTouchOnTheFrontScenesOpensNothing) {
    auto cancel = [](engine::Vec2 p) {
        engine::Director::instance().handleTouch(engine::TouchPhase::Cancelled, 0, engine::testing::Harness::toView(p));
    };
    struct Case {
        const char* name;
        engine::Scene* (*make)();
        engine::Vec2 at;  // the image or button that leads on
        bool (*onTheNext)();
    };
    const Case cases[] = {
        {"splash", &SplashActivity::scene, {398, 177}, [] { return running<HelloWorld>() != nullptr; }},
        {"title", &HelloWorld::scene, {}, [] { return running<LavelScreen>() != nullptr; }},
        {"selection", &LavelScreen::scene, {200, 650}, [] { return running<Spa>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        present(c.make());
        h.wait(2.5f);  // every button dropped or popped into place
        engine::Vec2 at = c.at;
        if (HelloWorld* title = running<HelloWorld>()) at = title->playMenu->fetchPosition();
        h.down(at);
        h.frames(1);
        cancel(at);
        h.wait(0.5f);
        EXPECT_FALSE(c.onTheNext()) << "a cancel opened the next scene";
        h.tap(at);
        h.frames(1);
        EXPECT_TRUE(c.onTheNext()) << "a tap after the cancel still works";
    }
}

TEST_F(Leaving, TwoBackKeysInOneFrameOpenOneScene) {
    struct Case {
        const char* name;
        engine::Scene* (*from)();
        const char* hostCallOfTheNext;  // made once per new scene
    };
    const Case cases[] = {{"an activity to the selection", &Spa::scene, "showInterstitialAd"},
                          {"the selection to the title", &LavelScreen::scene, "mainScreenTrue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        present(c.from());
        h.wait(0.5f);
        engine::jni::clearCallRecord();
        audio->clearRecords();
        director().handleBackKey();
        director().handleBackKey();
        h.frames(2);
        EXPECT_EQ(hostCalls(c.hostCallOfTheNext), 1);
    }
    EXPECT_EQ(count("playEffect", "Tobbelmere.mp3"), 1) << "one title, spoken once";
}

// The chrome's panel closing: both buttons slide back under the settings button, take no
// touches from the moment it closes, and the tag says closed.
TEST_F(Leaving, TheChromesPanelCloses) {
    present(Spa::scene());
    h.wait(0.5f);
    Spa* spa = running<Spa>();
    h.tap(kSettings);
    h.wait(1.2f);
    ASSERT_EQ(spa->settingItem->fetchTag(), 2);
    h.tap(kSettings);
    EXPECT_EQ(spa->settingItem->fetchTag(), 1);
    EXPECT_FALSE(spa->homeMenu->fetchTouchEnable());
    EXPECT_FALSE(spa->soundMenu->fetchTouchEnable());
    h.wait(0.35f);
    EXPECT_EQ(spa->homeMenu->fetchPosition(), kSettings);
    EXPECT_EQ(spa->soundMenu->fetchPosition(), kSettings);
    h.wait(1.2f);
    EXPECT_EQ(spa->settingItem->fetchTag(), 1) << "no opening timer is left to open it again";
    h.tap(kHome);
    h.frames(1);
    EXPECT_EQ(running<LavelScreen>(), nullptr);
}

// A finger on home when another closes the panel: that touch ends there (cancelled, nothing
// opens), and once the panel is open again home works.
TEST_F(Leaving, HomeHeldWhileThePanelClosesStillWorksLater) {
    present(Spa::scene());
    h.wait(0.5f);
    Spa* spa = running<Spa>();
    h.tap(kSettings);
    h.wait(1.2f);
    h.down(kHome, 1);
    h.frames(1);
    h.tap(kSettings, 0);
    h.up(kHome, 1);
    h.frames(1);
    EXPECT_EQ(running<LavelScreen>(), nullptr);
    EXPECT_FALSE(spa->homeItem->isSelected());
    h.wait(0.5f);
    h.tap(kSettings);
    h.wait(1.2f);
    h.tap(kHome);
    h.frames(1);
    EXPECT_NE(running<LavelScreen>(), nullptr);
}

// Pressed again and again faster than it lasts, the press animation still ends where one
// press ends: upright, at the button factor, on its spot.
TEST_F(Leaving, ThePressAnimationEndsAtRestAfterQuickRepeats) {
    present(LavelScreen::scene());
    h.wait(0.5f);
    LavelScreen* sel = running<LavelScreen>();
    VYRButtonImage* item = sel->backItem;
    item->stopAllActions();
    item->applyScale(1);
    const Vec2 rest = item->position();
    for (float gap : {0.05f, 0.1f, 0.25f, 0.4f}) {
        SCOPED_TRACE(gap);
        for (int i = 0; i < 4; ++i) {
            runPressAnimation(item);
            h.wait(gap);
        }
        h.wait(0.6f);
        EXPECT_EQ(item->rotation(), 0);
        EXPECT_FLOAT_EQ(item->scaleX(), 1);
        EXPECT_FLOAT_EQ(item->scaleY(), 1);
        EXPECT_EQ(item->position(), rest);
        EXPECT_EQ(director().actionManager().numberOfRunningActionsInTarget(item), 0);
    }
}

}  // namespace
