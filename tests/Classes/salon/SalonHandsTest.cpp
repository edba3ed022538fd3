// The salon under a child's hands, through real touch dispatch: touches the system cancels
// (one finger, or every finger when the game goes to the background), a second finger and
// a resting palm beside the finger that holds the tool, taps that come in one frame or
// within a cap's turn, taps and drags while the panel still settles after a page turn,
// leaving the scene mid-stroke, and the tools held still or scrubbing on the hair.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Globals.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "VYRSound.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/Classes/salon/SalonFixture.h"

namespace {

using engine::Vec2;

constexpr Vec2 kParkedProbe{451212, -10000};
constexpr Vec2 kParkedAfterUse{12000, 12000};

class Hands : public salontest::ReadySalon {
protected:
    /// The system cancels finger `id`, at layer point p.
    void cancel(Vec2 p, int id = 0) {
        engine::Director::instance().handleTouch(engine::TouchPhase::Cancelled, id, h.toView(screen(p)));
    }
    /// Looping effects still playing.
    int liveLoops() const {
        int n = 0;
        for (const engine::AudioRecord& r : audio->records())
            if (r.op == "playEffect" && r.loop && audio->isEffectLooping(r.id)) ++n;
        return n;
    }
    int strandsAnimating() const {
        int n = 0;
        for (const VYRImage* strand : s->strands) n += strand->numberOfRunningActions() > 0;
        return n;
    }
    float length(int strand) const { return s->strands[static_cast<std::size_t>(strand)]->scaleY(); }
    /// The tools of pages 1 to 4 that pulse (are selected) now.
    int pulsingTools() const {
        int n = 0;
        for (VYRImage* CAT_hair_salon::*tool : {&CAT_hair_salon::comb, &CAT_hair_salon::dryer, &CAT_hair_salon::curler,
                                                &CAT_hair_salon::straightener, &CAT_hair_salon::scissors,
                                                &CAT_hair_salon::trimmer, &CAT_hair_salon::hairOil})
            n += (s->*tool)->numberOfRunningActions() > 0;
        return n;
    }
    /// Where a node of the panel is drawn now (its box's middle, in the salon's space).
    Vec2 drawnAt(const engine::Node* n) const {
        const engine::Rect box = n->boundingBox();
        return s->convertToNodeSpace(
            n->parent()->convertToWorldSpace({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    }
};

// A cancelled touch ends like a lifted one, whether the system cancels the one finger or
// every finger (the game going to the background): the loop stops, no strand keeps
// animating, the smoke and the probes are parked, the comb lets go, and a half-dragged
// panel settles on a page. A sound the stroke did not start plays on (a cancel may come
// with a scene change, after the next scene started its own).
TEST_F(Hands, CancelledTouchEndsLikeALiftedOne) {
    enum class How { Cancel, Background };
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*tool;
        Vec2 from, to;
        int restingPage;
    };
    const Case cases[] = {
        {1, &CAT_hair_salon::dryer, {100, 530}, {110, 540}, 1},
        {1, &CAT_hair_salon::dryer, {363, 749}, {365, 745}, 1},
        {1, &CAT_hair_salon::comb, {300, 700}, {300, 620}, 1},
        {2, &CAT_hair_salon::curler, {300, 700}, {310, 690}, 2},
        {1, nullptr, {720, 40}, {520, 40}, 1},  // the panel half-dragged: back to its page
        {1, nullptr, {720, 40}, {400, 40}, 2},  // far enough: the next page
    };
    for (const How how : {How::Cancel, How::Background}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (how == How::Cancel ? "cancel " : "background ") << c.from.x << ", "
                                            << c.from.y);
            s = ready();
            if (c.tool) pick(c.page, c.tool);
            audio->clearRecords();
            h.down(screen(c.from));
            h.frames(1);
            h.move(screen(c.to));
            h.frames(1);
            if (c.tool == &CAT_hair_salon::comb) {
                ASSERT_TRUE(std::any_of(s->combTouched.begin(), s->combTouched.end(), [](int k) { return k != 0; }));
            }
            if (c.tool) {
                ASSERT_EQ(liveLoops(), 1);
                ASSERT_GT(strandsAnimating() + (c.tool == &CAT_hair_salon::comb), 0);
            }
            const unsigned other = VYRSound::playEffect("Shower.mp3", true);
            if (how == How::Cancel) cancel(c.to);
            else engine::Director::instance().cancelAllTouches();
            h.wait(0.3f);
            EXPECT_TRUE(audio->isEffectLive(other));
            VYRSound::stopEffect(other);
            EXPECT_EQ(liveLoops(), 0);
            EXPECT_EQ(strandsAnimating(), 0);
            EXPECT_GE(s->dryerSmoke->position().x, kParkedAfterUse.x);  // parked after use, or never used
            EXPECT_EQ(s->smallProbe->position(), kParkedProbe);
            for (int k : s->combTouched) EXPECT_EQ(k, 0);
            EXPECT_EQ(s->panel.page(), c.restingPage);
            EXPECT_EQ(s->toolPanel->position(), (Vec2{-768.0f * static_cast<float>(c.restingPage - 1), 0}));
            EXPECT_EQ(s->panel.swipeForward() + s->panel.swipeBack(), 0);
        }
    }
}

// A second finger landing, moving and lifting while the first one holds the tool on the hair
// leaves the first one's stroke alone: the comb keeps its start (the caught strands point
// along the first finger's drag), the scissors keep cutting where the first finger is and
// nowhere else, the loop plays on, and a tap of the second finger on the panel picks nothing.
TEST_F(Hands, SecondFingerLeavesTheStrokeOfTheToolFingerAlone) {
    // The comb: caught at (250, 700), dragged straight down while a second finger comes and goes.
    pick(1, &CAT_hair_salon::comb);
    h.down(screen({250, 700}));
    h.frames(1);
    h.down(screen({520, 650}), 1);
    h.frames(1);
    h.move(screen({530, 600}), 1);
    h.move(screen({250, 600}));
    h.frames(1);
    h.tap(screen(drawnAt(s->dryer)), 1);
    EXPECT_EQ(s->combMode, 1);
    EXPECT_EQ(s->dryerMode, 0);
    EXPECT_EQ(liveLoops(), 1);
    int caught = 0;
    for (std::size_t i = 0; i < s->strands.size(); ++i) {
        if (!s->combTouched[i]) continue;
        ++caught;
        EXPECT_NEAR(s->strands[i]->rotation(), 180, 1e-3) << i;
    }
    EXPECT_GT(caught, 0);
    h.up(screen({250, 600}));
    h.frames(1);
    EXPECT_EQ(liveLoops(), 0);

    // The scissors on the left strand: the second finger rests, moves over other hair and lifts.
    pick(3, &CAT_hair_salon::scissors);
    for (VYRImage* strand : s->strands) strand->setScaleY(1);
    h.down(screen({148, 530}));  // 45 below the left strand's root
    h.frames(1);
    h.down(screen({500, 700}), 1);
    h.frames(1);
    h.move(screen({148, 531}));
    h.frames(1);
    h.move(screen({505, 640}), 1);
    h.frames(1);
    h.up(screen({505, 640}), 1);
    h.frames(1);
    EXPECT_EQ(length(0), 0.2f);
    EXPECT_EQ(s->smallProbe->position(), (Vec2{148, 531}));
    for (std::size_t i = 0; i < s->strands.size(); ++i) {
        const engine::Vec2 root = s->strands[i]->position();
        if (root.x > 400) {
            EXPECT_EQ(s->strands[i]->scaleY(), 1.0f) << i;  // nothing cut at the second finger
        }
    }
    EXPECT_EQ(liveLoops(), 1);
    h.up(screen({148, 531}));
    h.frames(1);
    EXPECT_EQ(liveLoops(), 0);
}

// A palm on the screen (four fingers at once, two resting, two jittering by a unit) holds
// nothing: another finger picks the scissors and cuts while the palm stays, and neither the
// palm's jitter nor its lifting disturbs the stroke.
TEST_F(Hands, RestingPalmNeverBlocksTheFingerThatPicksAndUsesATool) {
    toPage(3);
    const std::array<Vec2, 4> palm{{{20, 500}, {740, 450}, {40, 40}, {700, 880}}};
    for (std::size_t f = 0; f < palm.size(); ++f) h.down(screen(palm[f]), static_cast<int>(f) + 1);
    h.frames(1);
    auto jitter = [&](float dx) {
        for (std::size_t f = 2; f < palm.size(); ++f) h.move(screen(palm[f] + Vec2{dx, 0}), static_cast<int>(f) + 1);
    };
    jitter(1);
    h.frames(1);
    tapTool(s->scissors);
    ASSERT_EQ(s->scissorsMode, 1);
    ASSERT_EQ(pulsingTools(), 1);

    h.down(screen({148, 530}), 6);
    h.frames(1);
    jitter(0);
    h.move(screen({148, 531}), 6);
    h.frames(1);
    jitter(1);
    h.frames(1);
    EXPECT_EQ(length(0), 0.2f);
    EXPECT_EQ(s->smallProbe->position(), (Vec2{148, 531}));
    h.up(screen(palm[0]), 1);
    h.up(screen(palm[1]), 2);
    h.frames(1);
    EXPECT_EQ(liveLoops(), 1);  // the cutting finger is still down
    h.move(screen({148, 450}), 6);  // 125 below the root: within the cut band but longer than 0.2
    h.frames(1);
    EXPECT_EQ(s->smallProbe->position(), (Vec2{148, 450}));
    h.up(screen({148, 450}), 6);
    h.frames(1);
    EXPECT_EQ(liveLoops(), 0);
    EXPECT_EQ(s->smallProbe->position(), kParkedProbe);
    // The rest of the palm lifts: nothing more happens.
    audio->clearRecords();
    h.up(screen(palm[2]), 3);
    h.up(screen(palm[3]), 4);
    h.frames(1);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(s->scissorsMode, 1);
}

// A finger that takes over from a resting palm plays exactly as if it had landed alone: the
// palm's touch on empty panel space (still, or jittering by a few units, which moves the panel
// by as much) ends with it, so its touch mode, drag start and direction locks do not carry
// over, and the dryer blows on the new finger's moves (after a tap on empty panel space too,
// which is over when it lifts). The palm stays down and jitters on. A finger resting on the dryer it
// has just tapped leaves what the tap leaves: the dryer blows on the other finger's moves.
TEST_F(Hands, FingerTakingOverFromARestingPalmPlaysAsIfItLandedAlone) {
    struct Case {
        const char* name;
        Vec2 palm;                 // on empty panel space of page 1, or on the dryer
        std::vector<Vec2> jitter;  // the palm's moves before the finger lands
        bool emptyTapFirst;        // a tap on empty panel space (the dryer then does not blow) first
    };
    const Case cases[] = {
        {"a palm resting still", {40, 40}, {}, false},
        {"a palm jittering", {40, 40}, {{42, 41}, {39, 40}, {41, 38}}, false},
        {"a palm jittering on the panel's upper edge", {60, 260}, {{63, 262}, {61, 259}}, false},
        {"a palm after a tap on empty panel space", {40, 40}, {{42, 41}}, true},
    };
    // What the dryer stroke shows and what the salon keeps of the touch, mid-stroke and
    // once the finger has lifted and the panel has settled.
    struct Reading {
        int touchMode;
        float dragStartX;
        int draggingForward, draggingBack, swipeForward, swipeBack;
        float dragDistance;
        Vec2 smoke, smallProbe, largeProbe, panel;
        float smokeAngle;
        std::vector<float> strandAngles;
        int loops;
        Vec2 panelAfter;
        int touchModeAfter, pageAfter;
    };
    // The case with its palm, or (`withPalm` false) the finger landing alone.
    auto play = [&](const Case& c, bool withPalm) {
        s = ready();
        pick(1, &CAT_hair_salon::dryer);
        if (c.emptyTapFirst) h.tap(screen({100, 30}));
        if (withPalm) {
            h.down(screen(c.palm), 1);
            h.frames(1);
            for (Vec2 p : c.jitter) {
                h.move(screen(p), 1);
                h.frames(1);
            }
        }
        h.down(screen({300, 400}), 2);
        h.frames(1);
        if (withPalm) h.move(screen(c.palm + Vec2{1, 1}), 1);
        h.move(screen({300, 400}), 2);
        h.frames(1);
        h.wait(0.3f);  // whatever the palm moved of the panel has settled
        Reading r{s->panel.touchMode(), s->panel.dragStartX(), s->panel.draggingForward(), s->panel.draggingBack(), s->panel.swipeForward(), s->panel.swipeBack(),
                  s->panel.dragDistance(), s->dryerSmoke->position(), s->smallProbe->position(), s->largeProbe->position(),
                  s->toolPanel->position(), s->dryerSmoke->rotation(), {}, liveLoops(), {}, 0, 0};
        for (const VYRImage* strand : s->strands) r.strandAngles.push_back(strand->rotation());
        h.up(screen({300, 400}), 2);
        h.wait(0.3f);
        r.panelAfter = s->toolPanel->position();
        r.touchModeAfter = s->panel.touchMode();
        r.pageAfter = s->panel.page();
        if (withPalm) h.up(screen(c.palm), 1);
        h.frames(1);
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading alone = play(c, false);
        ASSERT_EQ(alone.touchMode, 1) << "a tap on empty panel space is over when it lifts";
        ASSERT_EQ(alone.smoke, Vec2(300, 400)) << "alone, the dryer blows";
        const Reading r = play(c, true);
        EXPECT_EQ(r.touchMode, alone.touchMode);
        EXPECT_EQ(r.dragStartX, alone.dragStartX);
        EXPECT_EQ(r.draggingForward, alone.draggingForward);
        EXPECT_EQ(r.draggingBack, alone.draggingBack);
        EXPECT_EQ(r.swipeForward, alone.swipeForward);
        EXPECT_EQ(r.swipeBack, alone.swipeBack);
        EXPECT_EQ(r.dragDistance, alone.dragDistance);
        EXPECT_EQ(r.smoke, alone.smoke);
        EXPECT_EQ(r.smokeAngle, alone.smokeAngle);
        EXPECT_EQ(r.smallProbe, alone.smallProbe);
        EXPECT_EQ(r.largeProbe, alone.largeProbe);
        EXPECT_EQ(r.panel, alone.panel);
        EXPECT_EQ(r.strandAngles, alone.strandAngles);
        EXPECT_EQ(r.loops, alone.loops);
        EXPECT_EQ(r.panelAfter, alone.panelAfter);
        EXPECT_EQ(r.touchModeAfter, alone.touchModeAfter);
        EXPECT_EQ(r.pageAfter, alone.pageAfter);
    }

    // After a tap on empty panel space, a finger taps the dryer again and rests on it.
    s = ready();
    pick(1, &CAT_hair_salon::dryer);
    h.tap(screen({100, 30}));
    ASSERT_EQ(s->panel.touchMode(), 1);
    h.down(screen(drawnAt(s->dryer)), 1);
    h.frames(1);
    h.down(screen({300, 400}), 2);
    h.frames(1);
    h.move(screen({300, 400}), 2);
    h.frames(1);
    EXPECT_EQ(s->panel.touchMode(), 1);
    EXPECT_EQ(s->dryerSmoke->position(), (Vec2{300, 400}));
    EXPECT_EQ(s->strands[0]->rotation(), 22.5f);
    h.up(screen({300, 400}), 2);
    h.up(screen(drawnAt(s->dryer)), 1);
    h.frames(1);
}

// A palm resting on the panel and jittering by 3 units while another finger strokes the hair:
// the tool keeps working under the stroke (a jitter inside the slop is the panel's business).
TEST_F(Hands, PalmJitteringOnThePanelLeavesTheToolWorking) {
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*tool;
    };
    for (const Case& c : {Case{3, &CAT_hair_salon::scissors}, Case{2, &CAT_hair_salon::straightener}}) {
        SCOPED_TRACE(c.page);
        s = ready();
        pick(c.page, c.tool);
        for (VYRImage* strand : s->strands) strand->setScaleY(1);
        h.down(screen({400, 60}), 1);
        h.frames(1);
        int cutOrLooping = 0;
        for (int k = 0; k < 12; ++k) {
            h.move(screen({k % 2 ? 403.0f : 397.0f, 60}), 1);  // to the left first
            if (k == 1) h.down(screen({100, 640}), 2);
            if (k > 1) h.move(screen({100.0f + 50 * static_cast<float>(k - 1), 640}), 2);
            h.frames(1);
            if (k > 1) cutOrLooping = std::max(cutOrLooping, strandsAnimating() + static_cast<int>(std::count_if(
                                                   s->strands.begin(), s->strands.end(),
                                                   [](const VYRImage* strand) { return strand->scaleY() < 1; })));
        }
        EXPECT_EQ((s->*c.tool)->numberOfRunningActions(), 1) << "still selected";
        EXPECT_GT(cutOrLooping, 0) << "the tool worked under the other finger";
        h.up(screen({650, 640}), 2);
        h.up(screen({400, 60}), 1);
        h.wait(0.3f);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{-768.0f * static_cast<float>(c.page - 1), 0}));
    }
}

// A stroke that ends on the panel, turning the page there: what the stroke showed is parked
// before the page turn puts the tool down (the oil's spray, the dryer's smoke).
TEST_F(Hands, StrokeEndingInAPageTurnParksWhatItShowed) {
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*tool;
        VYRParticle* CAT_hair_salon::*shows;
    };
    for (const Case& c : {Case{4, &CAT_hair_salon::hairOil, &CAT_hair_salon::oilSpray},
                          Case{2, &CAT_hair_salon::curler, nullptr}, Case{4, &CAT_hair_salon::hairOil, nullptr}}) {
        SCOPED_TRACE(c.page);
        s = ready();
        pick(c.page, c.tool);
        h.down(screen({400, 100}));
        h.frames(1);
        for (Vec2 p : {Vec2{350, 650}, Vec2{400, 650}, Vec2{420, 100}, Vec2{700, 100}}) {
            h.move(screen(p));
            h.frames(1);
        }
        h.up(screen({700, 100}));
        h.wait(0.5f);
        EXPECT_EQ(s->panel.page(), c.page - 1);
        EXPECT_GE(s->oilSpray->position().x, kParkedAfterUse.x) << "no spray with no finger down";
        EXPECT_EQ(strandsAnimating(), 0);
        EXPECT_EQ(liveLoops(), 0);
    }
}

// A finger that really drags the panel (past the few units a resting palm jitters) holds it:
// the panel follows it from its first unit, and another finger does nothing until it lifts.
TEST_F(Hands, FingerDraggingThePanelPastTheSlopHoldsIt) {
    for (const float dx : {-12.0f, 11.0f, -40.0f}) {
        SCOPED_TRACE(dx);
        s = ready();
        pick(1, &CAT_hair_salon::dryer);
        const Vec2 from{400, 40};
        h.down(screen(from), 1);
        h.frames(1);
        h.move(screen(from + Vec2{dx / 4, 0}), 1);
        h.frames(1);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{dx / 4, 0})) << "the panel follows from the first unit";
        h.move(screen(from + Vec2{dx, 0}), 1);
        h.frames(1);
        audio->clearRecords();
        h.down(screen({300, 400}), 2);
        h.frames(1);
        h.move(screen({300, 400}), 2);
        h.frames(1);
        EXPECT_EQ(s->dryerSmoke->position(), kParkedAfterUse) << "the other finger does nothing";
        EXPECT_EQ(s->strands[0]->rotation(), 180);
        EXPECT_TRUE(played().empty());
        h.move(screen(from + Vec2{dx + 1, 0}), 1);
        h.frames(1);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{dx + 1, 0})) << "the panel still follows the dragging finger";
        h.up(screen(from + Vec2{dx + 1, 0}), 1);
        h.up(screen({300, 400}), 2);
        h.wait(0.3f);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{0, 0}));
        EXPECT_EQ(s->panel.page(), 1);
    }
}

// Two fingers tapping two tools in one frame select one tool, the later finger's, and only
// its loop plays; their lifting in the next frame changes nothing more.
TEST_F(Hands, TwoToolTapsInOneFrameSelectOneTool) {
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*first;
        VYRImage* CAT_hair_salon::*second;
        int CAT_hair_salon::*mode;
        int loops;
    };
    const Case cases[] = {
        {1, &CAT_hair_salon::comb, &CAT_hair_salon::dryer, &CAT_hair_salon::dryerMode, 0},
        {3, &CAT_hair_salon::scissors, &CAT_hair_salon::trimmer, &CAT_hair_salon::trimmerMode, 1},
        {2, &CAT_hair_salon::straightener, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        s = ready();
        toPage(c.page);
        const Vec2 a = drawnAt(s->*c.first), b = drawnAt(s->*c.second);
        h.down(screen(a), 1);
        h.down(screen(b), 2);
        h.frames(1);
        EXPECT_EQ(liveLoops(), c.loops);
        h.up(screen(a), 1);
        h.up(screen(b), 2);
        h.frames(1);
        EXPECT_EQ(s->*c.mode, 1);
        EXPECT_EQ(pulsingTools(), 1);
        EXPECT_GT((s->*c.second)->numberOfRunningActions(), 0);
    }
}

// Two colour bottles tapped in one frame, or within the cap's 0.1 s turn: one cap ends
// open, and the hair is tinted with exactly the colour it records.
TEST_F(Hands, QuickBottleTapsLeaveOneCapOpenAndTheColourShownIsRecorded) {
    struct Case {
        int first, second;
        int framesBetween;  // -1: both fingers in the same frame
        int open;           // the bottle left open, -1 for none
    };
    const Case cases[] = {
        {3, 0, -1, 0}, {3, 0, 0, 0}, {0, 5, 2, 5}, {5, 1, 4, 1}, {2, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << " after " << c.framesBetween);
        s = ready();
        pick(4, &CAT_hair_salon::colourBottle);
        const Vec2 a = drawnAt(s->bottles[static_cast<std::size_t>(c.first)]);
        const Vec2 b = drawnAt(s->bottles[static_cast<std::size_t>(c.second)]);
        if (c.framesBetween < 0) {
            h.down(screen(a), 1);
            h.down(screen(b), 2);
            h.frames(1);
            h.up(screen(a), 1);
            h.up(screen(b), 2);
            h.frames(1);
        } else {
            h.tap(screen(a));
            h.frames(c.framesBetween);
            h.tap(screen(b));
        }
        h.wait(0.3f);
        int capsOpen = 0;
        for (const VYRImage* cap : s->caps) capsOpen += cap->rotation() != 0;
        EXPECT_EQ(capsOpen, c.open < 0 ? 0 : 1);
        for (std::size_t k = 0; k < s->caps.size(); ++k) {
            EXPECT_EQ(s->bottleOpen[k], static_cast<int>(k) == c.open) << k;
            EXPECT_EQ(s->caps[k]->rotation(), static_cast<int>(k) == c.open ? -45 : 0) << k;
        }
        stroke({{148, 530}, {148, 531}});
        for (std::size_t i = 0; i < s->strands.size(); ++i) {
            const salon::HairColour recorded = salon::hairColour(s->strandColour[i]);
            const engine::Color3B shown = s->strands[i]->color();
            EXPECT_EQ((std::array<int, 3>{shown.r, shown.g, shown.b}), (std::array<int, 3>{recorded.r, recorded.g, recorded.b}))
                << i;
        }
        if (c.open >= 0) EXPECT_EQ(s->strandColour[0], c.open + 1);
        else EXPECT_EQ(s->strandColour[0], 2);
    }
}

// While the panel still settles after a page turn, a tap selects the tool drawn under the
// finger, whichever page it lies on (the page comes back to rest under it), and the page-4
// colour bottle opens the colour page where it rests.
TEST_F(Hands, TapInTheFramesAfterAPageTurnSelectsTheToolAsDrawn) {
    struct Case {
        float x0, x1;  // the page turn from page 1
        int framesAfter;
        VYRImage* CAT_hair_salon::*tool;
        int CAT_hair_salon::*mode;
        int page;
    };
    const Case cases[] = {
        {720, 400, 1, &CAT_hair_salon::dryer, &CAT_hair_salon::dryerMode, 1},   // the leaving page
        {720, 400, 1, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 2},  // the arriving page
        {720, 400, 4, &CAT_hair_salon::dryer, &CAT_hair_salon::dryerMode, 1},
        {720, 400, 6, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesAfter << " frames after");
        s = ready();
        panelDrag(c.x0, c.x1, 0);
        h.frames(c.framesAfter);
        ASSERT_NE(s->toolPanel->position().x, -768.0f);  // still settling
        tapTool(s->*c.tool);
        h.wait(0.3f);
        EXPECT_EQ(s->*c.mode, 1);
        EXPECT_EQ(pulsingTools(), 1);
        EXPECT_EQ(s->panel.page(), c.page);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{-768.0f * static_cast<float>(c.page - 1), 0}));
    }

    // Page 3 to 4, and the colour bottle at once: page 5 rests under the finger.
    s = ready();
    toPage(3);
    panelDrag(720, 400, 0);
    h.frames(8);
    ASSERT_NE(s->toolPanel->position().x, -2304.0f);
    tapTool(s->colourBottle);
    h.wait(0.3f);
    EXPECT_EQ(s->panel.page(), 5);
    EXPECT_NEAR(s->toolPanel->position().x, -3072, 1);
    // And back from 5 to 4: a bottle still drawn is tapped, page 5 comes back.
    panelDrag(60, 400, 0);
    h.frames(1);
    ASSERT_EQ(s->panel.page(), 4);
    tapTool(s->bottles[0]);
    h.wait(0.3f);
    EXPECT_EQ(s->panel.page(), 5);
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-3072, 0}));
    EXPECT_EQ(s->bottleOpen[0], 1);
    EXPECT_EQ(s->caps[0]->rotation(), -45);
}

// A new drag within the 0.2 s of a settle takes the panel where it is drawn and keeps it
// there against the settle; it then settles by where the panel lies from its page.
TEST_F(Hands, NewDragTakesThePanelFromItsSettle) {
    struct Case {
        int framesAfter;
        float dx;  // the new drag
        int page;
    };
    const Case cases[] = {{1, -100, 2}, {3, 100, 1}, {6, -480, 3}, {2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesAfter << " frames after, drag " << c.dx);
        s = ready();
        panelDrag(720, 400, 0);
        h.frames(c.framesAfter);
        const float grabbed = s->toolPanel->position().x;
        ASSERT_GT(grabbed, -768.0f);
        ASSERT_LT(grabbed, -320.0f);
        const Vec2 start{700, 20};  // below the tools, on whichever page shows there
        h.down(screen(start));
        h.frames(1);
        EXPECT_EQ(s->toolPanel->position().x, grabbed);  // held, no longer settling
        if (c.dx != 0) {
            h.move(screen(start + Vec2{c.dx, 0}));
            EXPECT_NEAR(s->toolPanel->position().x, grabbed + c.dx, 1e-3);
            h.frames(3);
            EXPECT_NEAR(s->toolPanel->position().x, grabbed + c.dx, 1e-3);  // the settle does not pull it away
        }
        h.up(screen(start + Vec2{c.dx, 0}));
        h.wait(0.3f);
        EXPECT_EQ(s->panel.page(), c.page);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{-768.0f * static_cast<float>(c.page - 1), 0}));
    }
}

// Leaving the salon with a finger on the hair (the back key mid-stroke) leaves the salon's own
// state at rest: the stroke ended, the smoke and the probes parked, no panel drag pending;
// the finger's later lifting reaches nothing of it.
TEST_F(Hands, LeavingMidStrokeEndsTheStroke) {
    pick(1, &CAT_hair_salon::dryer);
    const engine::RefPtr<CAT_hair_salon> salon(s);
    h.down(screen({100, 530}));
    h.frames(1);
    h.move(screen({110, 540}));
    h.frames(1);
    h.down(screen({720, 40}), 1);
    h.back();
    h.frames(1);
    ASSERT_NE(engine::Director::instance().runningScene(), salon->parent());
    EXPECT_EQ(salon->dryerSmoke->position(), kParkedAfterUse);
    EXPECT_EQ(salon->smallProbe->position(), kParkedProbe);
    EXPECT_EQ(salon->panel.swipeForward() + salon->panel.swipeBack(), 0);
    for (const VYRImage* strand : salon->strands) EXPECT_EQ(strand->numberOfRunningActions(), 0);
    h.up({110, 540});  // the salon is gone: its view is the plain screen
    h.up({720, 40}, 1);
    h.frames(1);
    EXPECT_EQ(salon->smallProbe->position(), kParkedProbe);
}

// Scissors or trimmer held still, or scrubbing back and forth by a unit, let a piece fall only
// when a strand really gets shorter: after the first move nothing more falls.
TEST_F(Hands, ToolHeldStillOnTheHairDropsNoMorePieces) {
    for (VYRImage* CAT_hair_salon::*tool : {&CAT_hair_salon::scissors, &CAT_hair_salon::trimmer}) {
        SCOPED_TRACE(tool == &CAT_hair_salon::scissors ? "scissors" : "trimmer");
        s = ready();
        pick(3, tool);
        const Vec2 at{148, 540};  // 35 below the left strand's root: cut to 0.2, it ends under the tool
        h.down(screen(at));
        h.frames(1);
        h.move(screen(at));
        h.frames(1);
        ASSERT_GT(s->fallingPieces.size(), 0u);
        // Once the tool has been at both places of the scrub, no strand there can get shorter.
        h.move(screen(at + Vec2{1, 0}));
        h.frames(1);
        const std::size_t first = s->fallingPieces.size();
        for (int move = 0; move < 60; ++move) {
            h.move(screen(at + Vec2{static_cast<float>(move % 2), 0}));
            h.frames(1);
        }
        EXPECT_EQ(s->fallingPieces.size(), first);
        h.up(screen(at));
        h.frames(1);
    }
}

// Long scrubs over the whole head with the trimmer and the scissors, the hair grown long before
// each: never more than the bound of pieces fall at once.
TEST_F(Hands, LongScrubKeepsTheFallingPiecesBounded) {
    std::size_t most = 0;
    toPage(3);
    for (int round = 0; round < 3; ++round) {
        for (VYRImage* strand : s->strands) {
            strand->setScaleY(1.5f);
            strand->applyHidden(false);
        }
        tapTool(round % 2 ? s->scissors : s->trimmer);
        h.down(screen({180, 760}));
        h.frames(1);
        for (int move = 0; move < 120; ++move) {
            const float t = static_cast<float>(move) / 120;
            h.move(screen({180 + 420 * t, 760 - 380 * t + 20 * static_cast<float>(move % 3)}));
            h.frames(1);
            most = std::max(most, s->fallingPieces.size());
        }
        h.up(screen({600, 380}));
        h.frames(1);
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, salon::kMostFallingPieces);
}

}  // namespace
