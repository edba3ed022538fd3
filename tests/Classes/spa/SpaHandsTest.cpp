// The spa under a child's hands, through real touch dispatch: fingers resting on the screen
// while another carries a tool, second fingers, palms, touches the system cancels, leaving in
// the middle of a stroke, taps in bursts and several in one frame, taps and drags while the
// panel settles, swipes measured exactly under the host's view scaling, and a page's
// treatment that another page's tool cannot complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Spa.h"
#include "VYRButtonImage.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "demoClass.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/storage/UserSettings.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/Classes/spa/SpaPlay.h"

namespace {

using engine::Vec2;
using spatest::SpaPlay;

using SpaFingers = SpaPlay;
using SpaTaps = SpaPlay;
using SpaPanel = SpaPlay;

constexpr Vec2 kParked{50000, 50000};

Vec2 centre(const engine::Rect& r) { return {r.midX(), r.midY()}; }

/// A panel tool and the spot it rests on (page-local), or the shower and its hook.
struct Home {
    std::string name;
    const engine::Node* node;
    Vec2 spot;
};

std::vector<Home> homes(const Spa& s) {
    std::vector<Home> out = {
        {"shampoo bottle", s.panelShampooBottle, spa::kBottleHome},
        {"shampoo sponge", s.panelShampooSponge, spa::kSpongeHome},
        {"face-wash bottle", s.panelFaceBottle, spa::kBottleHome},
        {"face-wash sponge", s.panelFaceSponge, spa::kSpongeHome},
        {"glass", s.panelGlass, spa::kGlassHome},
        {"towel", s.panelTowel, spa::kTowelHome},
        {"dryer", s.panelDryer, spa::kDryerHome},
        {"shower", s.shower, spa::kShowerHome},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        out.push_back({"cream brush " + n, s.panelCreamBrushes[i], spa::kCreamBrushHome[i]});
        out.push_back({"toothbrush " + n, s.panelBrushes[i], spa::kToothbrushHome[i]});
        out.push_back({"steam pot " + n, s.panelSteam[i], spa::kSteamPotHome[i]});
        out.push_back({"left slice " + n, s.leftSlices[i], spa::kLeftSliceSpots[i]});
        out.push_back({"right slice " + n, s.rightSlices[i], spa::kRightSliceSpots[i]});
    }
    return out;
}

/// The copies that follow a finger: none may show once every finger has lifted.
std::vector<const engine::Node*> draggedCopies(const Spa& s) {
    std::vector<const engine::Node*> out = {s.shampooBottle, s.faceBottle, s.shampooSponge, s.faceSponge,
                                            s.glass,         s.faceTowel,  s.dryer};
    for (std::size_t i = 0; i < 4; ++i)
        for (const engine::Node* n : {s.creamBrushes[i], s.brushes[i], s.steamTools[i], s.cucumbersA[i], s.cucumbersB[i]})
            out.push_back(n);
    return out;
}

/// Every panel tool rests at its home spot, the shower hangs on its hook and no dragged copy
/// is on the screen.
void expectEverythingPutAway(const Spa& s) {
    for (const Home& home : homes(s)) {
        EXPECT_EQ(home.node->position(), home.spot) << home.name;
        EXPECT_EQ(home.node->numberOfRunningActions(), 0) << home.name;
    }
    const engine::Rect screen{0, 0, 768, 1024};
    for (const engine::Node* copy : draggedCopies(s)) EXPECT_FALSE(s.boxInSpa(copy).intersectsRect(screen)) << copy->position().x;
}

// --- several fingers --------------------------------------------------------------------------

TEST_F(SpaFingers, RestingFingersDoNotStopAnotherFromCarryingATool) {
    struct Case {
        const char* name;
        std::vector<Vec2> resting;  // fingers that land first and hold nothing
    };
    const Case cases[] = {
        {"a thumb on the cat", {{60, 500}}},
        {"a palm on the panel's edge", {{10, 40}, {30, 90}, {60, 20}}},
        {"a finger on the sponge that is not ready yet", {{571, 177}}},
        {"a palm of five on the side", {{20, 400}, {30, 450}, {15, 520}, {40, 380}, {25, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        int id = 1;
        for (Vec2 p : c.resting) down(p, id++);
        h.frames(1);
        const int hand = id;
        down({195, 245}, hand);
        h.frames(1);
        move({240, 400}, hand);
        move(c.resting[0] + Vec2{3, 2}, 1);  // the palm shifts a little
        h.frames(1);
        move({260, 420}, hand);
        h.frames(1);
        EXPECT_EQ(spa->heldTool, spa::kShampooBottle);
        EXPECT_EQ(spa->toolPicked, 1);
        EXPECT_EQ(spa->shampooBottle->position(), Vec2(260, 420));
        EXPECT_EQ(spa->panelShampooBottle->position(), Vec2(45454, 44545));
        EXPECT_EQ(spa->settingItem->scale(), 0);
        up(c.resting[0] + Vec2{3, 2}, 1);
        h.frames(1);
        EXPECT_EQ(spa->settingItem->scale(), 0) << "a resting finger's lift does not show the chrome mid-carry";
        move({213, 735}, hand);
        move({213, 735}, hand);
        h.frames(1);
        EXPECT_EQ(spa->shampooBottleState, 1) << "docked at the head";
        up({213, 735}, hand);
        h.frames(1);
        EXPECT_EQ(spa->toolPicked, 0);
        EXPECT_EQ(spa->settingItem->scale(), 1);
        EXPECT_EQ(spa->shampooBottle->position(), Vec2(213, 735));
        EXPECT_EQ(spa->toolPanel->position(), Vec2(0, 0)) << "the palm moved no panel";
        // With the palm still down, another finger swipes to the next page.
        down({420, 30}, hand + 1);
        h.frames(1);
        move({220, 30}, hand + 1);
        h.frames(1);
        up({220, 30}, hand + 1);
        for (int k = 2; k < hand; ++k) up(c.resting[static_cast<std::size_t>(k - 1)], k);
        h.wait(0.3f);
        EXPECT_EQ(spa->panel.page(), 2);
        EXPECT_EQ(spa->toolPanel->position(), Vec2(-768, 0));
    }
}

// A palm on the panel band jitters by a few units: the panel follows it as it follows every
// finger, but the palm holds nothing, so another finger picks up and carries the shampoo
// bottle, and the palm's bit of panel movement goes back when it gives way.
TEST_F(SpaFingers, APalmJitteringOnThePanelDoesNotStopAnotherFromCarryingATool) {
    start();
    const Vec2 palm{60, 40};
    down(palm, 1);
    h.frames(1);
    for (Vec2 d : {Vec2{2, 1}, Vec2{-1, 0}, Vec2{3, -2}}) {
        move(palm + d, 1);
        h.frames(1);
    }
    ASSERT_EQ(spa->toolPanel->position(), Vec2(3, 0)) << "the panel follows the palm from the first unit";
    down({195, 245}, 2);
    h.frames(1);
    move({240, 400}, 2);
    move(palm + Vec2{-2, 1}, 1);
    h.frames(1);
    move({260, 420}, 2);
    h.frames(1);
    EXPECT_EQ(spa->heldTool, spa::kShampooBottle);
    EXPECT_EQ(spa->toolPicked, 1);
    EXPECT_EQ(spa->shampooBottle->position(), Vec2(260, 420));
    h.wait(0.3f);
    move(palm + Vec2{2, 2}, 1);
    h.frames(1);
    EXPECT_EQ(spa->toolPanel->position(), Vec2(0, 0)) << "the palm's jitter is put back and moves nothing more";
    move({213, 735}, 2);
    move({213, 735}, 2);
    h.frames(1);
    EXPECT_EQ(spa->shampooBottleState, 1) << "docked at the head";
    up({213, 735}, 2);
    up(palm, 1);
    h.wait(0.3f);
    EXPECT_EQ(spa->toolPicked, 0);
    EXPECT_EQ(spa->panel.page(), 1);
    EXPECT_EQ(spa->toolPanel->position(), Vec2(0, 0));
    EXPECT_EQ(spa->panel.swipeForward() + spa->panel.swipeBack(), 0);
}

// A finger that really drags the panel, past the few units a palm jitters, holds it: another
// finger cannot pick up the bottle where it is drawn, and the panel follows the dragging
// finger until it lifts.
TEST_F(SpaFingers, AFingerDraggingThePanelPastTheSlopHoldsIt) {
    for (const float dx : {-12.0f, 11.0f, -40.0f}) {
        SCOPED_TRACE(dx);
        start();
        const Vec2 from{300, 40};
        down(from, 1);
        h.frames(1);
        move(from + Vec2{dx, 0}, 1);
        h.frames(1);
        down({195 + dx, 245}, 2);
        h.frames(1);
        move({240, 400}, 2);
        h.frames(1);
        EXPECT_EQ(spa->heldTool, spa::kNoTool);
        EXPECT_EQ(spa->toolPicked, 0);
        EXPECT_EQ(spa->panelShampooBottle->position(), spa::kBottleHome) << "the bottle stays on the panel";
        move(from + Vec2{dx - 1, 0}, 1);
        h.frames(1);
        EXPECT_EQ(spa->toolPanel->position(), Vec2(dx - 1, 0)) << "the panel still follows the dragging finger";
        up(from + Vec2{dx - 1, 0}, 1);
        up({240, 400}, 2);
        h.wait(0.3f);
        EXPECT_EQ(spa->toolPanel->position(), Vec2(0, 0));
        EXPECT_EQ(spa->panel.page(), 1);
    }
}

TEST_F(SpaFingers, OtherFingersLeaveTheCarriedToolAlone) {
    start();
    pour({213, 735});
    down({571, 177}, 0);
    h.frames(1);
    move({300, 760}, 0);
    h.frames(1);
    ASSERT_EQ(spa->heldTool, spa::kShampooSponge);
    audio->clearRecords();
    // On the bottle, on the shower, a swipe along the panel, the docked spot: one tool at a time.
    down({195, 245}, 1);
    down({645, 900}, 2);
    down({420, 30}, 3);
    down({213, 735}, 4);
    h.frames(1);
    move({200, 400}, 1);
    move({300, 700}, 2);
    move({200, 30}, 3);
    h.frames(1);
    EXPECT_EQ(spa->heldTool, spa::kShampooSponge);
    EXPECT_EQ(spa->panelShampooBottle->position(), Vec2(195, 245));
    EXPECT_EQ(spa->shower->position(), Vec2(645, 853));
    EXPECT_EQ(spa->toolPanel->position(), Vec2(0, 0));
    EXPECT_EQ(played("Shower.mp3"), 0);
    for (int id = 1; id <= 4; ++id) up({200, 30}, id);
    h.frames(1);
    EXPECT_EQ(spa->settingItem->scale(), 0) << "still carrying the sponge";
    move({440, 780}, 0);
    h.frames(1);
    EXPECT_EQ(spa->shampooSponge->position(), Vec2(440, 780));
    up({440, 780}, 0);
    h.wait(0.3f);
    EXPECT_EQ(spa->panel.page(), 1);
    EXPECT_EQ(spa->settingItem->scale(), 1);
    EXPECT_EQ(spa->panelShampooSponge->position(), Vec2(571, 177));
}

TEST_F(SpaFingers, ACancelledTouchEndsLikeALiftedOne) {
    struct Case {
        const char* name;
        int page;
        Vec2 from, to;
        int pageAfter;
    };
    const Case cases[] = {
        {"the shower", 1, {645, 900}, {300, 700}, 1},
        {"the shampoo bottle", 1, {195, 245}, {300, 500}, 1},
        {"a cream brush", 3, {141, 207}, {350, 610}, 3},
        {"a steam pot", 7, {120, 245}, {300, 500}, 7},
        {"the dryer", 8, {188, 150}, {220, 450}, 8},
        {"a long swipe", 2, {420, 30}, {200, 30}, 3},
        {"a short swipe", 2, {420, 30}, {350, 30}, 2},
    };
    for (bool background : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", the game goes to the background" : ", cancelled"));
            start();
            toPage(c.page);
            down(c.from, 0);
            h.frames(1);
            move(c.to, 0);
            h.frames(1);
            down({30, 500}, 1);  // a second finger rests on the side
            h.frames(1);
            const unsigned showerLoop = spa->showerSoundId, rubLoop = spa->rubSoundId;
            if (background) {
                engine::Director::instance().cancelAllTouches();
            } else {
                cancel({30, 500}, 1);  // the resting finger first: the stroke goes on
                h.frames(1);
                move(c.to + Vec2{5, 0}, 0);
                h.frames(1);
                EXPECT_EQ(spa->touchPoint, c.to + Vec2(5, 0));
                cancel(c.to + Vec2{5, 0}, 0);
            }
            h.wait(1.0f);  // the one-shot rubbing sounds end on their own, as after a lift
            EXPECT_EQ(spa->toolPicked, 0);
            EXPECT_EQ(spa->heldTool == spa::kShower, false);
            EXPECT_EQ(spa->settingItem->scale(), 1);
            EXPECT_EQ(spa->panel.page(), c.pageAfter);
            EXPECT_EQ(spa->toolPanel->position(), Vec2(-768.0f * static_cast<float>(c.pageAfter - 1), 0));
            EXPECT_EQ(spa->showerSoundOn, 0);
            EXPECT_EQ(spa->rubSoundBusy, 0);
            for (unsigned loop : {showerLoop, rubLoop}) EXPECT_TRUE(loop == 0 || !audio->isEffectLive(loop)) << loop;
            for (const Home& home : homes(*spa)) EXPECT_EQ(home.node->position(), home.spot) << home.name;
            // The next touch starts afresh.
            stroke({195, 245}, {});
            EXPECT_EQ(spa->toolPicked, 0);
        }
    }
}

TEST_F(SpaFingers, AStrokeTheSystemEndsPutsTheToolDownWithoutAWord) {
    struct Way {
        const char* name;
        void (*end)(SpaPlay&, Vec2 at);
        int hints;  // "clean it with shower.mp3" after rubbing foam in
    };
    const Way ways[] = {
        {"lifted", [](SpaPlay& t, Vec2 at) { t.up(at, 0); }, 1},
        {"cancelled", [](SpaPlay& t, Vec2 at) { t.cancel(at, 0); }, 0},
        {"the game goes to the background", [](SpaPlay&, Vec2) { engine::Director::instance().cancelAllTouches(); }, 0},
        {"the back key", [](SpaPlay& t, Vec2) { t.backKey(); }, 0},
    };
    struct Case {
        const char* name;
        Vec2 from;
        std::vector<Vec2> path;
        bool rubs;
    };
    const Case cases[] = {
        {"rubbing foam in", {571, 177}, {{300, 760}, {440, 780}}, true},
        {"rinsing", {645, 900}, {{376, 800}}, false},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            start();
            pour({213, 735});
            h.wait(1.0f);  // the sponge's take-me hop
            down(c.from, 0);
            h.frames(1);
            for (Vec2 p : c.path) {
                move(p, 0);
                h.frames(1);
            }
            engine::RefPtr<Spa> stroked(spa);  // still readable after the back key
            audio->clearRecords();
            way.end(*this, c.path.back());
            h.frames(1);
            EXPECT_EQ(stroked->toolPicked, 0);
            EXPECT_EQ(stroked->heldTool == spa::kShower, false);
            EXPECT_EQ(stroked->showerSoundOn, 0);
            EXPECT_EQ(stroked->settingItem->scale(), 1);
            for (const Home& home : homes(*stroked)) EXPECT_EQ(home.node->position(), home.spot) << home.name;
            EXPECT_EQ(played("clean it with shower.mp3"), c.rubs ? way.hints : 0);
            // A finger still down lifts later, wherever the game is by then.
            h.up(c.path.back(), 0);  // the view is not scaled: the spa's points are the child's
            h.frames(1);
            EXPECT_EQ(stroked->toolPicked, 0);
        }
    }
}

// --- taps in bursts -----------------------------------------------------------------------------

TEST_F(SpaTaps, ASpongeTappedWhileItsBottlePoursLeavesTheBottleOnItsPage) {
    struct Case {
        int page;
        Vec2 spot;
        VYRImage* Spa::*panelBottle;
        bool leave;  // the page is left while the bottle pours
    };
    const Case cases[] = {
        {1, {213, 735}, &Spa::panelShampooBottle, false},
        {2, {279, 572}, &Spa::panelFaceBottle, false},
        {1, {213, 735}, &Spa::panelShampooBottle, true},
        {2, {279, 572}, &Spa::panelFaceBottle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << (c.leave ? ", left while pouring" : ""));
        start();
        toPage(c.page);
        stroke({195, 245}, {{200, 400}, c.spot, c.spot});
        h.tap(c.spot);  // pours; the bottle comes back 1.5 s later
        for (int i = 0; i < (c.leave ? 1 : 8); ++i) {
            h.tap({571, 177});  // not ready yet: the bottle is asked to hop
            h.wait(0.2f);
        }
        if (c.leave) swipe(-200);
        h.wait(2.0f);
        EXPECT_EQ((spa->*c.panelBottle)->position(), Vec2(195, 245));
        expectEverythingPutAway(*spa);
    }
}

TEST_F(SpaTaps, ASpongeTakenMidHopLeavesThePanelEmpty) {
    struct Case {
        const char* name;
        bool secondPour;  // the sponge is already ready from a first pour and taken during the second
    };
    for (const Case c : {Case{"during its take-me hop", false}, Case{"while the bottle pours again", true}}) {
        SCOPED_TRACE(c.name);
        start();
        if (c.secondPour) pour({213, 735});
        stroke({195, 245}, {{200, 400}, {213, 735}, {213, 735}});
        h.tap({213, 735});
        h.wait(c.secondPour ? 0.6f : 1.6f);
        if (!c.secondPour) {
            ASSERT_EQ(spa->panelShampooSponge->numberOfRunningActions(), 1) << "hopping";
        }
        down(centre(spa->boxInSpa(spa->panelShampooSponge)), 0);
        h.frames(1);
        for (int i = 0; i < 90; ++i) {
            move({i % 2 ? 300.0f : 440.0f, 770}, 0);
            h.frames(1);
            ASSERT_EQ(spa->panelShampooSponge->position(), kParked) << "frame " << i << ": one sponge, in the hand";
        }
        up({300, 770}, 0);
        h.frames(1);
        EXPECT_EQ(spa->panelShampooSponge->position(), Vec2(571, 177));
        h.wait(2.0f);
        expectEverythingPutAway(*spa);
    }
}

TEST_F(SpaTaps, BurstsOfTapsLeaveEveryToolAtHome) {
    // The tools of each page where they rest, and the shower.
    const std::vector<std::vector<Vec2>> tools = {
        {spa::kBottleHome, spa::kSpongeHome},
        {spa::kBottleHome, spa::kSpongeHome},
        {std::begin(spa::kCreamBrushHome), std::end(spa::kCreamBrushHome)},
        {spa::kLeftSliceSpots[0], spa::kRightSliceSpots[0], spa::kLeftSliceSpots[3], spa::kRightSliceSpots[3]},
        {spa::kToothbrushHome[0], spa::kToothbrushHome[2], spa::kGlassHome},
        {spa::kTowelHome},
        {std::begin(spa::kSteamPotHome), std::end(spa::kSteamPotHome)},
        {{188, 150}},
    };
    for (int page = 1; page <= 8; ++page) {
        SCOPED_TRACE(page);
        start();
        toPage(page);
        std::vector<Vec2> spots = tools[static_cast<std::size_t>(page - 1)];
        spots.push_back({645, 900});
        for (Vec2 p : spots) {
            for (int i = 0; i < 4; ++i) {
                h.tap(p);
                h.frames(i);
            }
            // Two taps of one finger in one frame, then two fingers tapping it in one frame.
            down(p, 0);
            up(p, 0);
            down(p, 0);
            up(p, 0);
            h.frames(1);
            down(p, 0);
            down(p, 1);
            up(p, 0);
            up(p, 1);
            h.frames(1);
        }
        h.wait(2.0f);
        EXPECT_EQ(spa->panel.page(), page);
        EXPECT_EQ(spa->toolPicked, 0);
        expectEverythingPutAway(*spa);
    }
}

// A quick drag drops the bottle right on its pouring spot, or flicks a slice onto an eye, in a
// few moves: it lands where the finger lifted, as after a slow one.
TEST_F(SpaTaps, QuickDropsLandWhereTheFingerLifts) {
    struct Case {
        const char* name;
        int page;
        Vec2 from, to;
        int moves;
    };
    const Case cases[] = {
        {"the shampoo bottle", 1, {195, 245}, {213, 735}, 5},
        {"the face-wash bottle", 2, {195, 245}, {279, 572}, 4},
        {"a left slice", 4, {98, 204}, {266, 597}, 3},
        {"a right slice", 4, {194, 204}, {436, 613}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        toPage(c.page);
        std::vector<Vec2> path;
        for (int k = 1; k <= c.moves; ++k) path.push_back(c.from + (c.to - c.from) * (static_cast<float>(k) / c.moves));
        stroke(c.from, path);
        const int landed = c.page == 1 ? spa->shampooBottleState : c.page == 2 ? spa->faceBottleState : spa->cucumbersPlaced;
        EXPECT_EQ(landed, 1) << "docked, or on the eye";
    }
}

// A hint moves only what is drawn: with the shampoo bottle docked on the head (its panel copy
// parked out of sight), a tap on the sponge hops nothing.
TEST_F(SpaTaps, AHintHopsOnlyWhatIsDrawn) {
    start();
    stroke({195, 245}, {{200, 400}, {213, 735}, {213, 735}});
    ASSERT_EQ(spa->shampooBottleState, 1);
    h.tap({571, 177});
    EXPECT_EQ(spa->panelShampooBottle->numberOfRunningActions(), 0);
    // On its page, the bottle hops.
    start();
    h.tap({571, 177});
    EXPECT_EQ(spa->panelShampooBottle->numberOfRunningActions(), 1);
    // The page left while the poured drops still grow in: parked, they grow no more.
    start();
    stroke({195, 245}, {{200, 400}, {213, 735}, {213, 735}});
    h.tap({213, 735});
    h.wait(0.7f);
    ASSERT_GT(spa->drops->numberOfRunningActions(), 0) << "growing in";
    swipe(-200);
    EXPECT_EQ(spa->drops->position(), kParked);
    EXPECT_EQ(spa->drops->numberOfRunningActions(), 0);
}

// Quick taps that each ask for a voice (the shower with both eyes covered, the sponge let go
// after rubbing) never let two voices speak at once.
TEST_F(SpaTaps, QuickTapsSpeakOneVoiceAtATime) {
    start();
    toPage(4);
    stroke({98, 204}, {{266, 597}, {266, 597}});
    stroke({194, 204}, {{436, 613}, {436, 613}});
    ASSERT_EQ(spa->cucumbersPlaced, 2);
    audio->clearRecords();
    for (int k = 0; k < 5; ++k) {
        h.tap({645, 900});
        EXPECT_LE(liveVoices(), 1) << k;
    }
    EXPECT_GE(played("hey shower time.mp3"), 1);
}

// --- the panel while it settles -------------------------------------------------------------------

TEST_F(SpaPanel, ATapWhileThePanelSettlesTakesTheToolAsDrawn) {
    for (int frame : {0, 1, 2, 6, 11}) {
        SCOPED_TRACE(frame);
        start();
        toPage(2);
        stroke({420, 30}, {{320, 30}, {220, 30}});
        ASSERT_EQ(spa->panel.page(), 3);
        h.frames(frame);
        // A brush on the screen, a different one in each case where the panel allows.
        std::size_t n = static_cast<std::size_t>(frame % 4);
        while (n > 0 && centre(spa->boxInSpa(spa->panelCreamBrushes[n])).x > 768) --n;
        const Vec2 at = centre(spa->boxInSpa(spa->panelCreamBrushes[n]));
        ASSERT_LT(at.x, 768);
        h.tap(at);
        EXPECT_EQ(spa->creamChoice, static_cast<int>(n) + 1);
        EXPECT_EQ(spa->creamMask->imageFile(), "cream-mask-" + std::to_string(n + 1) + ".png");
        h.wait(0.3f);
        EXPECT_EQ(spa->toolPanel->position(), Vec2(-1536, 0));
    }
}

TEST_F(SpaPanel, ANewDragTakesThePanelFromTheSettle) {
    struct Case {
        float dx;
        int page;
    };
    for (const Case c : {Case{-50, 2}, Case{-150, 3}, Case{150, 1}}) {
        SCOPED_TRACE(c.dx);
        start();
        stroke({420, 30}, {{320, 30}, {220, 30}});
        ASSERT_EQ(spa->panel.page(), 2);
        h.frames(3);
        const Vec2 from{c.dx < 0 ? 500.0f : 300.0f, 30};
        down(from, 0);
        h.frames(1);
        const float taken = spa->toolPanel->position().x;
        ASSERT_GT(taken, -768) << "still settling";
        move(from + Vec2{c.dx / 3, 0}, 0);
        EXPECT_EQ(spa->toolPanel->position().x, taken + c.dx / 3) << "the panel moves with the finger from where it was";
        h.frames(5);
        EXPECT_EQ(spa->toolPanel->position().x, taken + c.dx / 3) << "the settle no longer moves it";
        move(from + Vec2{c.dx, 0}, 0);
        h.frames(1);
        EXPECT_EQ(spa->toolPanel->position().x, taken + c.dx);
        up(from + Vec2{c.dx, 0}, 0);
        h.wait(0.3f);
        EXPECT_EQ(spa->panel.page(), c.page);
        EXPECT_EQ(spa->toolPanel->position(), Vec2(-768.0f * static_cast<float>(c.page - 1), 0));
    }
}

TEST_F(SpaPanel, SwipeDistancesAreReadWithoutTruncation) {
    struct Case {
        const char* name;
        bool scaled;  // the host's view scaling "92" with the banner at the bottom
        float from, dx;
        int page;
    };
    const Case cases[] = {
        {"150 from a fractional start", false, 699.5f, -150, 2},
        {"149.5 from a fractional start", false, 699.5f, -149.5f, 1},
        {"150 scaled from 700", true, 700, -150, 2},
        {"150 scaled from 600", true, 600, -150, 2},
        {"150 scaled from 300", true, 300, -150, 2},
        {"149 scaled snaps back", true, 600, -149, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::TempSettings settings;
        engine::UserSettings::instance().setBool("Ad_Gravity_Bottom", c.scaled);
        start();
        if (c.scaled) {
            demoClass::ScaleMyView_Global("92");
            h.wait(0.6f);
            ASSERT_FLOAT_EQ(engine::Director::instance().runningScene()->scaleY(), 0.91f);
        }
        stroke({c.from, 30}, {{c.from + c.dx / 2, 30}, {c.from + c.dx, 30}});
        h.wait(0.3f);
        EXPECT_EQ(spa->panel.page(), c.page);
    }
}

// --- each page's own treatment ---------------------------------------------------------------------

TEST_F(SpaPanel, ACreamStrokeDoesNotLetTheShowerFinishTheFaceWash) {
    start();
    toPage(3);
    stroke({141, 207}, {{300, 600}, {400, 620}});
    ASSERT_EQ(spa->washable, 1);
    swipe(200);
    ASSERT_EQ(spa->panel.page(), 2);
    EXPECT_EQ(spa->washable, 0);
    shower(rub({330, 740}, {430, 750}, 6));
    EXPECT_EQ(spa->faceDirtOpacity, 255);
    EXPECT_EQ(spa->faceDirt->opacity(), 255);
    EXPECT_EQ(compliments(), 0);
    EXPECT_TRUE(bursts().empty());
}

}  // namespace
