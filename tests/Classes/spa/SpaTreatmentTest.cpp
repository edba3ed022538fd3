// The spa played through real touch dispatch: the page machine and its swipes, each
// tool's pick-up, drag and release, the shower's rinsing, the timed effects, the rewards,
// the chrome hidden during a drag, and the same treatment under the host's view scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Globals.h"
#include "Spa.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "demoClass.h"
#include "engine/director/Director.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/Classes/spa/SpaPlay.h"

namespace {

using engine::Vec2;
using spatest::SpaPlay;

using SpaPages = SpaPlay;
using SpaTools = SpaPlay;
using SpaRinse = SpaPlay;
using SpaEffects = SpaPlay;

// --- the page machine ------------------------------------------------------------------------

TEST_F(SpaPages, SwipesTurnAtOneHundredFiftyEitherWayAndStopAtTheEnds) {
    struct Case {
        // Each case gets a new scene, because `toPage` swipes only forward and so has to begin
        // from page 1.
        const char* name;
        int from;
        float dx;
        int to;
        const char* prompt;  // played on arrival, or null
    };
    // The rows come in pairs around the limit of 150: one step less than it must leave the page
    // alone. The two end rows travel 300, twice the limit, so it is the missing page that stops
    // them and not a short drag.
    const Case cases[] = {
        {"150 left advances", 1, -150, 2, "apply the soap.mp3"},
        {"149 left snaps back", 1, -149, 1, nullptr},
        {"150 right goes back", 2, 150, 1, "apply the shampoo.mp3"},
        {"149 right snaps back", 2, 149, 2, nullptr},
        {"page 6 on to the steam", 6, -150, 7, "steam time.mp3"},
        {"page 6 short swipe", 6, -120, 6, nullptr},
        {"no page after 8", 8, -300, 8, nullptr},
        {"no page before 1", 1, 300, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        toPage(c.from);
        ASSERT_EQ(spa->panel.page(), c.from);
        // Getting to `from` played prompts of its own. They are dropped here so that the counts
        // below cover the tested swipe alone.
        audio->clearRecords();
        swipe(c.dx);
        EXPECT_EQ(spa->panel.page(), c.to);
        // Pages lie side by side, 768 apart, and the panel slides left as the page grows: page 1
        // rests at 0, page 2 at -768, page 7 at -4608. A panel left part of the way after a short
        // swipe fails here even when the page number is right.
        EXPECT_EQ(spa->toolPanel->position(), Vec2(-768.0f * static_cast<float>(c.to - 1), 0));
        if (c.prompt) {
            EXPECT_EQ(played(c.prompt), 1);
        } else {
            // Counts effects of every name, so a swipe that stays on its page must be entirely
            // silent, not just free of the wrong prompt.
            EXPECT_EQ(std::count_if(audio->records().begin(), audio->records().end(),
                                    [](const auto& r) { return r.op == "playEffect"; }),
                      0);
        }
    }
}

// One voice at a time: every arrival's prompt, the dryer's too, stops the prompt still
// speaking before it starts.
TEST_F(SpaPages, EveryArrivalStopsThePromptStillSpeaking) {
    start();
    toPage(7);
    // The order matters: the first swipe goes from 7 to 8 and the second from 8 back to 7. Each
    // pass therefore starts with the prompt of the page reached just before it.
    for (const float dx : {-200.0f, 200.0f}) {
        SCOPED_TRACE(dx);
        // Read before the swipe, while it still names the voice now speaking. It must be nonzero,
        // or the checks below would look for a sound that never started.
        const unsigned before = spa->promptSoundIds[dx < 0 ? spa::kPromptSteam : spa::kPromptSweating];
        ASSERT_NE(before, 0u);
        audio->clearRecords();
        swipe(dx);
        EXPECT_EQ(played(dx < 0 ? "hey i am sweating.mp3" : "steam time.mp3"), 1);
        EXPECT_FALSE(audio->isEffectLive(before));
        const auto& r = audio->records();
        const auto stop = std::find_if(r.begin(), r.end(), [&](const auto& c) { return c.op == "stopEffect" && c.id == before; });
        const auto play = std::find_if(r.begin(), r.end(), [](const auto& c) { return c.op == "playEffect"; });
        // A stop that was never recorded leaves `stop` at the end of the records, which is not
        // before `play`, so this also fails when the old prompt is simply left running.
        EXPECT_LT(stop, play) << "stopped before the next one starts";
    }
}

// Two limits work together here: the finger must stay at or below the band's top, 215, until it
// has gone 150 sideways. After that the turn is decided, and neither height nor direction undoes
// it.
TEST_F(SpaPages, OnlyADragThatBeganInTheFreeBandMovesThePanel) {
    struct Case {
        const char* name;
        Vec2 from;
        std::vector<Vec2> path;
        int page;
    };
    // Traced from x = 420: the second row is at 260, 160 to the left, before it rises, so the page
    // turns. The third is at 300, only 120 to the left, when it reaches 216, and its later 320 no
    // longer counts. The last is 170 to the left at 250, and ending 180 to the right does not take
    // the turn back.
    const Case cases[] = {
        {"begun on the bottle", {195, 245}, {{150, 200}, {0, 200}}, 1},
        {"rises above 215 after 150", {420, 30}, {{340, 100}, {260, 200}, {100, 500}, {90, 600}}, 2},
        {"rises above 215 before 150", {420, 30}, {{340, 100}, {300, 216}, {100, 216}}, 1},
        {"back past the start keeps the forward lock", {420, 30}, {{250, 30}, {600, 30}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        stroke(c.from, c.path);
        h.wait(0.3f);
        EXPECT_EQ(spa->panel.page(), c.page);
    }
    // Once the finger rose above the band the panel no longer follows it.
    start();
    h.down({420, 30});
    h.move({340, 100});
    const float x = spa->toolPanel->position().x;
    // The panel follows the finger one to one: 340 - 420 = -80, on top of page 1's resting place
    // at 0.
    EXPECT_EQ(x, -80);
    h.move({300, 300});
    // The finger is back inside the band at height 200 and far to the left, yet the panel must not
    // catch up. Leaving the band ends the drag until the finger lifts.
    h.move({100, 200});
    EXPECT_EQ(spa->toolPanel->position().x, x);
    h.up({100, 200});
}

// Leaving a page has to undo unfinished work in three ways: reset the counters, put the sprites
// back, and cancel timed actions that would otherwise finish on another page.
TEST_F(SpaPages, LeavingThePagesPutsTheirWorkBack) {
    // Bubbles on the face when page 2 is left: gone, no reward, the yellow dirt stays.
    start();
    toPage(2);
    pour({279, 572});
    stroke({571, 177}, {{400, 600}, {420, 610}, {380, 590}});
    // Guards the checks that follow: without a bubble on the face, a count of zero after the swipe
    // would prove nothing.
    ASSERT_GT(spa->bubblesOnFace, 0);
    const int compliments0 = compliments();
    swipe(-200);
    EXPECT_EQ(spa->bubblesOnFace, 0);
    EXPECT_EQ(spa->washable, 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(spa->bubbles[i]->zOrder(), -1) << i;
        // Tag 10 with z-order -1 is a bubble's idle state, and tag 20 marks one on the face. All
        // 40 are checked, so a bubble that was never dabbed must be idle as well.
        EXPECT_EQ(spa->bubbles[i]->tag(), 10) << i;
    }
    EXPECT_EQ(spa->faceDirt->opacity(), 255);
    EXPECT_EQ(compliments(), compliments0);
    EXPECT_TRUE(bursts().empty());

    // A pour cut short by a swipe ends there: the next page's sponge is not made ready.
    start();
    stroke({195, 245}, {{200, 400}, {213, 735}, {213, 735}});
    h.tap({213, 735});
    // The swipe takes about 0.3 s while a pour needs up to 1.6 s, so the page changes in the
    // middle of the pour.
    swipe(-200);
    ASSERT_EQ(spa->panel.page(), 2);
    // Longer than a whole pour, so a step still scheduled from page 1 would have run by now and
    // shown up in the checks below.
    h.wait(2.0f);
    // Both sponges are checked because a late end of the pour could mark the sponge of the page it
    // began on or that of the page now showing.
    EXPECT_EQ(spa->faceSpongeReady, 0);
    EXPECT_EQ(spa->shampooSpongeReady, 0);
    EXPECT_EQ(spa->shampooBottleState, 0);
    EXPECT_EQ(spa->shampooBottle->rotation(), 0);
    EXPECT_EQ(spa->shampooBottle->imageFile(), "shampoo_bottle_animation-1.png");
    EXPECT_EQ(spa->drops->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->panelFaceSponge->numberOfRunningActions(), 0);

    // Sweat drops: kept going back from 8 to 7, gone (and the dryer's reward off) from 7 to 6.
    struct Case {
        int from;
        bool dropsKept;
    };
    for (const Case c : {Case{8, true}, Case{7, false}}) {
        SCOPED_TRACE(c.from);
        start();
        toPage(7);
        stroke({120, 245}, {{300, 500}});
        ASSERT_EQ(spa->dropsLeft, 30);
        // Does nothing when `from` is 7, since that page already shows. For 8 it swipes forward
        // once, so the swipe back ends on 7 in one case and on 6 in the other.
        toPage(c.from);
        swipe(200);
        EXPECT_EQ(spa->dropsLeft, c.dropsKept ? 30 : 0);
        EXPECT_EQ(spa->steamApplied, c.dropsKept ? 1 : 0);
        for (VYRImage* drop : spa->waterDrops) {
            EXPECT_EQ(drop->isVisible(), c.dropsKept);
            // Tag 2 belongs to a drop in play and tag 1 to one put away. The tag must change
            // together with the visibility and with `dropsLeft`.
            EXPECT_EQ(drop->tag(), c.dropsKept ? 2 : 1);
        }
    }
}

// --- pick-up, drag and release ------------------------------------------------------------------

TEST_F(SpaTools, DockedBottlePoursOnceAndHandsOverToItsSponge) {
    // Pointers to members let the same steps run on both pages. `otherSponge` is there to show
    // that a pour wakes its own page's sponge and leaves the other still.
    struct Case {
        int page;
        Vec2 spot, dropsAt;
        VYRImage* Spa::*bottle;
        VYRImage* Spa::*sponge;
        VYRImage* Spa::*otherSponge;
        int Spa::*ready;
    };
    const Case cases[] = {
        {1, {213, 735}, {314, 805}, &Spa::shampooBottle, &Spa::panelShampooSponge, &Spa::panelFaceSponge,
         &Spa::shampooSpongeReady},
        {2, {279, 572}, {356, 664}, &Spa::faceBottle, &Spa::panelFaceSponge, &Spa::panelShampooSponge,
         &Spa::faceSpongeReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        start();
        toPage(c.page);
        // The sponge cannot be taken before the bottle has poured: the bottle hops instead.
        stroke({571, 177}, {{400, 600}});
        EXPECT_EQ(spa->toolPicked, 0);
        EXPECT_EQ(spa->heldTool, 0);
        stroke({195, 245}, {{200, 400}, c.spot, c.spot});
        EXPECT_EQ((spa->*c.bottle)->position(), c.spot) << "docked bottles stay";
        // Clears the sounds of the failed sponge grab and of the docking, so that only the two
        // taps can add to the count.
        audio->clearRecords();
        h.tap(c.spot);
        h.tap(c.spot);  // the second tap finds it pouring
        EXPECT_EQ(played("Shampoo press.mp3"), 1);
        // One running action shows that the second tap neither restarted the pour nor stacked
        // another on it.
        EXPECT_EQ((spa->*c.bottle)->numberOfRunningActions(), 1);
        h.wait(0.6f);
        EXPECT_EQ(spa->drops->position(), c.dropsAt);
        EXPECT_EQ(spa->drops->zOrder(), 30);
        // With the 0.6 s above this makes 1.6 s, the same time `pour` waits before it uses the
        // sponge.
        h.wait(1.0f);
        EXPECT_EQ(spa->*c.ready, 1);
        EXPECT_EQ((spa->*c.bottle)->rotation(), 0);
        EXPECT_EQ((spa->*c.sponge)->numberOfRunningActions(), 1) << "the sponge hops";
        EXPECT_EQ((spa->*c.otherSponge)->numberOfRunningActions(), 0);
        stroke({571, 177}, {{400, 600}});
        // Read after the finger has lifted: `heldTool` still names the sponge then. Compare the
        // refused grab above, which left it at 0.
        EXPECT_EQ(spa->heldTool, c.page == 1 ? spa::kShampooSponge : spa::kFaceSponge);
    }
}

TEST_F(SpaTools, BubblesRinsedOffCanBeDabbedOnAgain) {
    start();
    toPage(2);
    pour({279, 572});
    const std::vector<Vec2> dab = {{400, 600}, {410, 605}};
    stroke({571, 177}, dab);
    // Keeps the very bubbles that landed, so that the second dabbing can be checked on the same
    // sprites and not only by number.
    std::vector<VYRImage*> onFace;
    for (int i = 0; i < 40; ++i)
        if (spa->bubbles[i]->tag() == 20) onFace.push_back(spa->bubbles[i]);
    ASSERT_FALSE(onFace.empty());
    EXPECT_EQ(spa->bubblesOnFace, static_cast<int>(onFace.size()));
    // The shower takes some off: the yellow dirt fades but stays until the last one goes.
    shower({{400, 730}});
    ASSERT_LT(spa->bubblesOnFace, static_cast<int>(onFace.size()));
    ASSERT_GT(spa->bubblesOnFace, 0);
    EXPECT_GT(spa->faceDirt->opacity(), 0);
    EXPECT_LT(spa->faceDirt->opacity(), 255);
    EXPECT_EQ(compliments(), 0);
    h.wait(0.4f);
    const int left = spa->bubblesOnFace;
    stroke({571, 177}, dab);
    // The same dabs must give the same total: bubbles rinsed off count again, and those that
    // stayed on are not counted twice.
    EXPECT_EQ(spa->bubblesOnFace, static_cast<int>(onFace.size()));
    EXPECT_GT(spa->bubblesOnFace, left);
    for (VYRImage* bubble : onFace) {
        EXPECT_EQ(bubble->tag(), 20);
        EXPECT_LE(bubble->numberOfRunningActions(), 2) << "one spin at a time, and its fade";
    }
}

// The unpoured sponge answers a tap by making the bottle hop. Taps 0.2 s apart ask for a new hop
// before the last has landed, and the bottle must still end exactly on its place and not drift by
// part of a hop.
TEST_F(SpaTools, HintHopsDoNotPileUpMidAir) {
    start();
    for (int i = 0; i < 3; ++i) {
        h.tap({571, 177});
        h.wait(0.2f);
    }
    h.wait(1.0f);
    EXPECT_EQ(spa->panelShampooBottle->position(), Vec2(195, 245));
}

TEST_F(SpaTools, CreamsKeepWhatWasPaintedOnlyForTheSameCream) {
    start();
    toPage(3);
    const std::vector<Vec2> paint = rub({300, 600}, {400, 620}, 10);
    stroke({141, 207}, paint);
    // Ten moves give 50, so a move over the face adds 5, and 51 moves reach the full 255.
    EXPECT_EQ(spa->creamOpacity, 50);
    EXPECT_EQ(spa->creamMask->imageFile(), "cream-mask-1.png");
    // An empty path is a press and a lift on the jar without a drag, so this picks the cream up
    // and paints nothing.
    stroke({141, 207}, {});
    EXPECT_EQ(spa->creamOpacity, 50) << "the same cream keeps its coat";
    stroke({321, 196}, {});
    EXPECT_EQ(spa->creamMask->imageFile(), "cream-mask-2.png");
    // Both the counter and the sprite's own opacity must drop to 0. Otherwise the new cream would
    // appear with the old one's coat.
    EXPECT_EQ(spa->creamOpacity, 0);
    EXPECT_EQ(spa->creamMask->opacity(), 0);
    EXPECT_EQ(spa->creamChoice, 2);
    EXPECT_EQ(spa->panelCreamBrushes[1]->position(), Vec2(321, 196));
}

TEST_F(SpaTools, CucumbersLandOnFreeEyesOnly) {
    const Vec2 left{98, 204}, right{194, 204};
    // The eye is given twice because the second move at a spot is what docks a tool there, as with
    // the bottles.
    const Vec2 toLeftEye[] = {{200, 400}, {266, 597}, {266, 597}};
    const Vec2 toRightEye[] = {{300, 400}, {436, 613}, {436, 613}};
    start();
    toPage(4);
    // Let go away from both eyes: back on the plate.
    stroke(left, {{200, 400}, {600, 400}});
    EXPECT_EQ(spa->leftSlices[0]->position(), left);
    EXPECT_EQ(spa->cucumbersA[0]->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->cucumbersPlaced, 0);
    // Onto the left eye: it lands, the eye closes.
    stroke(left, {std::begin(toLeftEye), std::end(toLeftEye)});
    EXPECT_EQ(spa->cucumbersA[0]->position(), Vec2(266, 597));
    EXPECT_EQ(spa->cucumbersPlaced, 1);
    // A covered eye is closed by moving its rectangle far off and shrinking it to 1 by 1, so no
    // drag can hit it. The open rectangle checked further down, 100 by 100 from (245, 565), does
    // contain the landing point (266, 597).
    EXPECT_EQ(spa->leftEyeRect, engine::Rect(100000, 100000, 1, 1));
    // A second slice over the covered eye does not land.
    stroke({276, 153}, {std::begin(toLeftEye), std::end(toLeftEye)});
    EXPECT_EQ(spa->cucumbersA[1]->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->leftSlices[1]->position(), Vec2(276, 153));
    EXPECT_EQ(spa->cucumbersPlaced, 1);
    // The right eye, then a third slice clears both at its first move.
    stroke(right, {std::begin(toRightEye), std::end(toRightEye)});
    EXPECT_EQ(spa->cucumbersPlaced, 2);
    // One sound for each slice that landed. The slice dropped beside the eyes and the one refused
    // by the covered eye add none.
    EXPECT_EQ(played("Lemon Dish.mp3"), 2);
    h.down({436, 203});
    h.move({500, 400});
    EXPECT_EQ(spa->cucumbersPlaced, 0);
    EXPECT_EQ(spa->cucumbersA[0]->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->cucumbersB[0]->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->leftSlices[0]->position(), left);
    EXPECT_EQ(spa->rightSlices[0]->position(), right);
    EXPECT_EQ(spa->leftEyeRect, engine::Rect(245, 565, 100, 100));
    // The finger that cleared both eyes still holds its slice, so the same drag goes on to dock
    // it, again with two moves at the eye.
    h.move({266, 597});
    h.move({266, 597});
    h.up({266, 597});
    EXPECT_EQ(spa->cucumbersA[2]->position(), Vec2(266, 597)) << "the cleared eye takes a slice again";
}

TEST_F(SpaTools, GlassStaysAtTheMouthUntilTheGargleEnds) {
    start();
    toPage(5);
    stroke({652, 206}, {{457, 437}, {457, 437}});
    EXPECT_EQ(spa->glassAtMouth, 1);
    EXPECT_EQ(spa->glass->position(), Vec2(457, 437)) << "released at the mouth, it stays";
    // Tag 10 marks the glass as busy at the mouth. It goes back to 0 once the drinking frames are
    // over.
    EXPECT_EQ(spa->glass->tag(), 10);
    const int compliments0 = compliments();
    // Half a second and 4 x 0.2 s make 1.3 s, so 1.4 s lands just after the last frame.
    h.wait(1.4f);  // half a second, then four frames of 0.2 s
    EXPECT_EQ(spa->glass->tag(), 0);
    EXPECT_EQ(spa->glass->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->panelGlass->position(), Vec2(652, 206));
    EXPECT_EQ(played("Gurgelling.mp3"), 1);
    h.wait(4.7f);
    EXPECT_EQ(played("Spitting.mp3"), 1);
    // The spitting sound comes at most 6.1 s after the glass docked, and the reward must not come
    // with it but only in the wait that follows.
    EXPECT_EQ(compliments(), compliments0);
    h.wait(3.1f);
    EXPECT_EQ(spa->glassAtMouth, 0);
    EXPECT_EQ(compliments(), compliments0 + 1);
    // Released away from the mouth the glass goes back to the panel.
    stroke({652, 206}, {{600, 600}});
    EXPECT_EQ(spa->glass->position(), Vec2(50000, 50000));
    EXPECT_EQ(spa->panelGlass->position(), Vec2(652, 206));
}

TEST_F(SpaTools, SteamPotReleasesThirtyDropsAfterOneToFourSeconds) {
    start();
    toPage(7);
    stroke({120, 245}, {{300, 500}});
    EXPECT_EQ(spa->dropsLeft, 30);
    EXPECT_EQ(spa->steamApplied, 1);
    // The pot's sound gate must be open again after the lift, or the next tool that shares it
    // would stay silent.
    EXPECT_EQ(spa->rubSoundBusy, 0);
    EXPECT_EQ(spa->panelSteam[0]->position(), Vec2(120, 245));
    for (VYRImage* drop : spa->waterDrops) {
        EXPECT_TRUE(drop->isVisible());
        EXPECT_EQ(drop->tag(), 2);
    }
    h.wait(0.9f);
    EXPECT_EQ(spa->dropRepeat, nullptr) << "no drop animates before a second";
    // Together 4.1 s, just over the longest delay of 4 s, so whatever delays were drawn, the drops
    // have started by now.
    h.wait(3.2f);
    ASSERT_NE(spa->dropRepeat, nullptr);
    // The slots hold what they name: a new steam stops every drop's actions, and the
    // last animation is still there to read.
    stroke({120, 245}, {{300, 500}});
    h.frames(2);
    EXPECT_EQ(spa->dropAnimate->animation(), spa->dropAnimation.get());
    EXPECT_EQ(spa->dropAnimation->frames().size(), 30u);
    // `rfind` with position 0 can match only at the very start, so this asks whether the name
    // begins with "Water_Drop".
    for (VYRImage* drop : spa->waterDrops) EXPECT_EQ(drop->imageFile().rfind("Water_Drop", 0), 0u);
}

TEST_F(SpaTools, DryerWorksOnlyBelow557AndCountsEachDropOnce) {
    start();
    toPage(7);
    stroke({120, 245}, {{300, 500}});
    swipe(-200);
    ASSERT_EQ(spa->panel.page(), 8);
    h.down({188, 150});
    // Exactly on the limit: 557 must still count as too high, which pins the comparison as
    // strictly below.
    h.move({220, 557});
    EXPECT_EQ(spa->dryer->position(), Vec2(18800, 18300)) << "at 557 the dryer does nothing";
    EXPECT_EQ(spa->rubSoundBusy, 0);
    h.move({220, 450});
    EXPECT_EQ(spa->dryer->position(), Vec2(220, 450));
    const int after = spa->dropsLeft;
    EXPECT_LT(after, 30);
    // The same point again, so the air covers the same drops. A second count would take
    // `dropsLeft` below the number really left, and the reward could come too early.
    h.move({220, 450});
    EXPECT_EQ(spa->dropsLeft, after) << "a drop blown twice counts once";
    h.up({220, 450});
    h.frames(1);
    EXPECT_EQ(spa->rubSoundBusy, 0);
    EXPECT_EQ(spa->dryer->position(), Vec2(50000, 50000));

    // Blown away and steamed again, the drops come back onto the face.
    swipe(200);
    stroke({120, 245}, {{300, 500}});
    // The dryer moved the drops off the face, so making them visible again is not enough: each
    // must also return to its own place in the ring.
    for (std::size_t i = 0; i < spa->waterDrops.size(); ++i)
        EXPECT_EQ(spa->waterDrops[i]->position(), spa::kSweatDropRing[i]) << i;
}

TEST_F(SpaTools, RubbingGateClosesAndReopensWithTheSoundOnOrOff) {
    struct Case {
        int music;
        int plays;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.music);
        // Set before `start`, so the new scene runs with the setting from its first frame.
        music = c.music;
        start();
        toPage(6);
        audio->clearRecords();
        h.down({378, 164});
        h.move({360, 700});
        h.move({380, 700});
        // The gate closes with the sound off too. With `music` at 0 nothing plays and the id stays
        // 0, but the state goes through the same steps.
        EXPECT_EQ(spa->rubSoundBusy, 1);
        EXPECT_EQ(played("Towel Rub.m4a"), c.plays);
        EXPECT_EQ(spa->rubSoundId != 0, c.plays == 1);
        h.wait(0.6f);
        EXPECT_EQ(spa->rubSoundBusy, 0);
        h.move({360, 700});
        // The first two moves share one sound, and the move after the 0.6 s wait plays the second:
        // 2 in total with sound on, 0 with it off.
        EXPECT_EQ(played("Towel Rub.m4a"), 2 * c.plays);
        h.up({360, 700});
    }
}

TEST_F(SpaTools, ShowerWorksOnEveryPageAndAlwaysGoesBack) {
    start();
    // One scene goes through all eight pages without a restart, so anything a shower leaves behind
    // on one page would disturb the next.
    for (int page = 1; page <= 8; ++page) {
        SCOPED_TRACE(page);
        toPage(page);
        audio->clearRecords();
        h.down({645, 900});
        h.move({300, 700});
        EXPECT_EQ(spa->shower->position(), Vec2(300, 700));
        EXPECT_EQ(spa->showerHead->position(), Vec2(300, 570));
        EXPECT_EQ(spa->settingItem->scale(), 0);
        h.move({250, 300});  // low down it only follows sideways
        EXPECT_EQ(spa->shower->position(), Vec2(250, 700));
        // Two moves, one sound: the water starts once per drag, not once per move.
        EXPECT_EQ(played("Shower.mp3"), 1);
        h.up({250, 300});
        // The resting place differs from the point touched, (645, 900). The shower returns to its
        // own spot wherever it was gripped.
        EXPECT_EQ(spa->shower->position(), Vec2(645, 853));
        EXPECT_EQ(spa->showerHead->position(), Vec2(50000, 50000));
        EXPECT_EQ(spa->heldTool, 0);
        EXPECT_EQ(spa->showerSoundOn, 0);
        EXPECT_EQ(spa->settingItem->scale(), 1);
    }
}

// During a drag the chrome is hidden by scaling it to 0, but the point where it stood can still be
// touched. A second finger there must neither open the menu nor disturb the first finger's drag.
TEST_F(SpaTools, SecondFingerOnTheHiddenChromeDoesNothing) {
    start();
    h.down({195, 245});
    h.move({250, 400});
    ASSERT_EQ(spa->settingItem->scale(), 0);
    audio->clearRecords();
    h.tap({120, 830}, 1);
    // Long enough for a menu action started by the tap to show its effect in the checks below.
    h.wait(1.1f);
    EXPECT_EQ(spa->settingItem->fetchTag(), 1);
    EXPECT_EQ(spa->homeMenu->numberOfRunningActions(), 0);
    EXPECT_EQ(played("slection button.m4a"), 0);
    EXPECT_EQ(spa->toolPicked, 1) << "the first finger still holds the bottle";
    h.move({260, 420});
    EXPECT_EQ(spa->shampooBottle->position(), Vec2(260, 420));
    h.up({260, 420});
    EXPECT_EQ(spa->settingItem->scale(), 1);
    EXPECT_EQ(spa->panelShampooBottle->position(), Vec2(195, 245));
}

// --- rinsing --------------------------------------------------------------------------------

TEST_F(SpaRinse, FoamRinsesInThreesToExactlyZero) {
    struct Case {
        int rubs, foam, moves;
    };
    // A sponge move adds 5 and a shower move takes 3. So 51 rubs give 255, gone in exactly 85
    // moves, while 20 rubs give 100, where 33 moves take 99 and the 34th has only 1 left to take.
    for (const Case c : {Case{51, 255, 85}, Case{20, 100, 34}}) {
        SCOPED_TRACE(c.foam);
        start();
        lather(c.rubs);
        ASSERT_EQ(spa->shampooFoamOpacity, c.foam);
        h.down({645, 900});
        for (int i = 1; i < c.moves; ++i) h.move({i % 2 ? 376.0f : 396.0f, 800});
        // The loop stops one move short. What is left is the remainder, 1 for 100, or a full step
        // of 3 when the foam divides evenly, as 255 does.
        EXPECT_EQ(spa->shampooFoamOpacity, c.foam % 3 ? c.foam % 3 : 3);
        EXPECT_EQ(spa->headTowel->zOrder(), -4);
        h.move({376, 800});
        // Exactly 0 matters in the second case: taking 3 from the last 1 would go below zero, and
        // a test for equality with zero would never see the end of the rinse.
        EXPECT_EQ(spa->shampooFoamOpacity, 0);
        EXPECT_EQ(spa->hairDirt->zOrder(), -1);
        EXPECT_EQ(spa->headTowel->zOrder(), 20) << "the towel wraps the washed head";
        EXPECT_EQ(compliments(), 1);
        h.up({376, 800});
    }
}

// 252 and another 5 would make 257, more than an opacity can hold, so the sum has to stop at 255
// both in the counter and on the sprite.
TEST_F(SpaRinse, FoamNeverPassesFull) {
    start();
    lather(51);
    shower({{376, 800}});  // 255 to 252
    stroke({571, 177}, {{300, 760}});
    EXPECT_EQ(spa->shampooFoamOpacity, 255);
    EXPECT_EQ(spa->shampooFoam->opacity(), 255);
}

TEST_F(SpaRinse, RinsingNeedsSomethingAppliedFirst) {
    start();
    shower({{376, 800}, {390, 800}});
    EXPECT_EQ(compliments(), 0);
    EXPECT_EQ(spa->headTowel->zOrder(), -4);
    // A short sponge drag off the hair is enough: the next rinse finishes at once.
    pour({213, 735});
    stroke({571, 177}, {{650, 450}});
    // `washable` is set by dragging the sponge, not by foam, so there is something to rinse
    // although the foam is still 0.
    EXPECT_EQ(spa->washable, 1);
    EXPECT_EQ(spa->shampooFoamOpacity, 0);
    shower({{376, 800}});
    EXPECT_EQ(spa->headTowel->zOrder(), 20);
    EXPECT_EQ(compliments(), 1);
}

// --- rewards -------------------------------------------------------------------------------

TEST_F(SpaEffects, RewardBurstsRemoveThemselvesOncePlayedOut) {
    start();
    spa->Partical();
    spa->Partical();
    const auto two = bursts();
    ASSERT_EQ(two.size(), 2u);
    for (auto* burst : two) {
        EXPECT_EQ(burst->zOrder(), 22);
        EXPECT_EQ(burst->position(), Vec2(384, 512));
    }
    EXPECT_EQ(compliments(), 2);
    h.wait(3.0f);
    EXPECT_TRUE(bursts().empty());
}

/// The eight treatments one after another, as in the game.
void playAllEight(SpaPlay& t, Spa* spa, const std::function<void(int page)>& afterStep) {
    // Many of these rinses are longer than needed, such as 90 moves where 85 clear the foam. The
    // surplus moves must not earn a second reward.
    auto rinseOver = [&](Vec2 a, Vec2 b, int n) { t.shower(SpaPlay::rub(a, b, n)); };
    // 1: pour, lather, rinse.
    t.lather(51);
    rinseOver({300, 800}, {450, 800}, 90);
    afterStep(1);
    t.swipe(-200);
    // 2: pour, dab bubbles all over the face, rinse them all.
    t.pour({279, 572});
    std::vector<Vec2> dabs;
    for (float y = 470; y <= 720; y += 50)
        for (float x = 170; x <= 540; x += 40) dabs.push_back({x, y});
    // Six rows of ten points make 60 dabs, enough to use up all 40 bubbles.
    t.stroke({571, 177}, dabs);
    EXPECT_EQ(spa->bubblesOnFace, 40);
    std::vector<Vec2> rinse;
    // Raised by 130, the distance from the shower to its head, so that the water and not the
    // handle passes over each dab.
    for (Vec2 d : dabs) rinse.push_back({d.x, d.y + 130});
    t.shower(rinse);
    afterStep(2);
    t.swipe(-200);
    // 3: paint the pack on, rinse it off.
    t.stroke({141, 207}, SpaPlay::rub({300, 600}, {420, 620}, 51));
    rinseOver({330, 730}, {390, 740}, 51);
    afterStep(3);
    t.swipe(-200);
    // 4: a slice on each eye, rinsed off.
    t.stroke({98, 204}, {{200, 400}, {266, 597}, {266, 597}});
    t.stroke({194, 204}, {{300, 400}, {436, 613}, {436, 613}});
    // 727 and 743 are the landing heights 597 and 613 plus the same 130, so the head swings from
    // one slice to the other.
    rinseOver({266, 727}, {436, 743}, 4);
    afterStep(4);
    t.swipe(-200);
    // 5: brush, gargle, spit.
    t.stroke({159, 204}, SpaPlay::rub({440, 490}, {470, 500}, 6));
    t.stroke({652, 206}, {{457, 437}, {457, 437}});
    // The sum of the three waits in the glass test, 1.4 + 4.7 + 3.1 s, which ends just after the
    // reward.
    t.wait(9.2f);
    afterStep(5);
    t.swipe(-200);
    // 6: towel the rough face.
    t.stroke({378, 164}, SpaPlay::rub({330, 600}, {390, 620}, 86));
    afterStep(6);
    t.swipe(-200);
    // 7: steam.
    t.stroke({120, 245}, {{360, 600}});
    // Just over the longest drop delay of 4 s.
    t.wait(4.2f);
    afterStep(7);
    t.swipe(-200);
    // 8: blow every drop away.
    std::vector<Vec2> blow;
    // The highest row is at 530, since 570 would pass the loop's end, so the whole grid stays
    // under the dryer's limit of 557.
    for (float y = 250; y <= 550; y += 40)
        for (float x = 80; x <= 420; x += 30) blow.push_back({x, y});
    t.stroke({188, 150}, blow);
    afterStep(8);
}

TEST_F(SpaEffects, AllEightStepsGiveEachRewardOnce) {
    start();
    int expected = 0;
    playAllEight(*this, spa, [&](int page) {
        SCOPED_TRACE(page);
        if (page != 7) ++expected;  // the steam's reward is the dryer's
        // The total is compared after each step, before the swipe to the next page, so a late,
        // missing or doubled reward is reported on the page that caused it.
        EXPECT_EQ(compliments(), expected);
    });
    EXPECT_EQ(spa->dropsLeft, 0);
    EXPECT_EQ(spa->steamApplied, 0);
    EXPECT_EQ(spa->darkCirclesRemoved, 1);
    EXPECT_EQ(spa->faceRough->position(), Vec2(50000, 50000));
    // More blowing gives nothing more, and every burst has gone.
    stroke({188, 150}, rub({200, 400}, {300, 450}, 10));
    h.wait(3.0f);
    EXPECT_EQ(compliments(), 7);
    EXPECT_TRUE(bursts().empty());
}

// --- under the host's view scaling ------------------------------------------------------------

TEST_F(SpaEffects, ScaledViewPlaysTheSame) {
    shelltest::TempSettings settings;  // the view call stores its ratio; banner on top
    start();
    demoClass::ScaleMyView_Global("-90");  // 0.92 high, pivoting on the bottom edge
    h.wait(0.6f);
    ASSERT_FLOAT_EQ(engine::Director::instance().runningScene()->scaleY(), 0.92f);
    // 220 in the spa is above the band's top though the child touches it at 202.
    stroke({420, 220}, {{300, 220}, {200, 220}});
    h.wait(0.3f);
    // The drag covers 220 sideways, enough to turn a page, so only its starting height can have
    // stopped it. The limit of 215 is thus measured in the spa's own coordinates and not on the
    // screen.
    EXPECT_EQ(spa->panel.page(), 1);
    // The hair wash, touched where the child sees each thing.
    lather(51);
    EXPECT_EQ(spa->shampooFoamOpacity, 255);
    // Exactly the 85 moves that 255 needs, with none to spare, so a single move missed because of
    // the scaling would leave foam behind.
    shower(rub({300, 800}, {450, 800}, 85));
    EXPECT_EQ(spa->shampooFoamOpacity, 0);
    EXPECT_EQ(spa->headTowel->zOrder(), 20);
    EXPECT_EQ(compliments(), 1);
    swipe(-150);
    EXPECT_EQ(spa->panel.page(), 2);
}

}  // namespace
