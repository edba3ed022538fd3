// The salon's tool panel: paging by dragging and its settling, the tools each page offers,
// what a selection plays and sets, putting tools down, and the colour bottles and caps.
#include <string>
#include <vector>

#include "Globals.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "tests/Classes/salon/SalonFixture.h"

namespace {

using engine::Vec2;
using salontest::Salon;
using Strings = std::vector<std::string>;

// A panel drag turns the page only from 250 units on, in either direction; shorter drags
// slide back to the page they started from.
TEST_F(Salon, PanelDragsTurnThePageFrom250Units) {
    struct Case {
        int fromPage;
        float x0, x1;
        int page;
    };
    const Case cases[] = {
        {1, 720, 470.1f, 1}, {1, 720, 470, 2}, {1, 720, 100, 2}, {2, 60, 309.9f, 2}, {2, 60, 310, 1},
        {3, 720, 470, 4},    {4, 720, 470, 5}, {4, 60, 310, 3},  {1, 60, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.fromPage << ", " << c.x0 << " to " << c.x1);
        CAT_hair_salon* s = ready();
        toPage(c.fromPage);
        ASSERT_EQ(s->panel.page(), c.fromPage);
        panelDrag(c.x0, c.x1);
        EXPECT_EQ(s->panel.page(), c.page);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{-768.0f * static_cast<float>(c.page - 1), 0}));
        EXPECT_EQ(s->panel.touchMode(), 1);
    }
}

// The panel follows the finger during a drag, and the first direction locks the drag.
TEST_F(Salon, PanelFollowsTheFingerInTheFirstDirectionOnly) {
    CAT_hair_salon* s = ready();
    h.down({600, 40});
    h.move({500, 40});
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-100, 0}));
    h.move({650, 40});  // right of the start: ignored now
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-100, 0}));
    h.move({300, 40});
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-300, 0}));
    h.up({300, 40});
    h.wait(0.3f);
    EXPECT_EQ(s->panel.page(), 2);
}

// What a tap on each tool plays and sets: the panel's click, the tool's own sound, and on
// pages 2 to 4 at once the tool's loop; with the sound switched off, nothing at all.
TEST_F(Salon, EachToolTapSelectsItsToolWithItsSounds) {
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*tool;
        int CAT_hair_salon::*mode;
        int sound;  // music switch
        Strings played;
    };
    const Case cases[] = {
        {1, &CAT_hair_salon::comb, &CAT_hair_salon::combMode, 1, {"slection button.m4a"}},
        {1, &CAT_hair_salon::dryer, &CAT_hair_salon::dryerMode, 1, {"slection button.m4a", "slection button.m4a"}},
        {1, &CAT_hair_salon::dryer, &CAT_hair_salon::dryerMode, 0, {}},
        {2, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 1,
         {"slection button.m4a", "curly.m4a", "curly.m4a (loop)"}},
        {2, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 0, {}},
        {2, &CAT_hair_salon::straightener, &CAT_hair_salon::straightenerMode, 1,
         {"slection button.m4a", "slection button.m4a", "Hair Straightner.m4a (loop)"}},
        {3, &CAT_hair_salon::scissors, &CAT_hair_salon::scissorsMode, 1,
         {"slection button.m4a", "slection button.m4a", "Scissor.m4a (loop)"}},
        {3, &CAT_hair_salon::trimmer, &CAT_hair_salon::trimmerMode, 1, {"rasor.mp3", "Trimmer Working.mp3 (loop)"}},
        {3, &CAT_hair_salon::trimmer, &CAT_hair_salon::trimmerMode, 0, {}},
        {4, &CAT_hair_salon::hairOil, &CAT_hair_salon::oilMode, 1,
         {"slection button.m4a", "slection button.m4a", "HairGrowth.m4a (loop)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", sound " << c.sound << ", " << (c.played.empty() ? std::string("silence") : c.played.back()));
        CAT_hair_salon* s = ready();
        toPage(c.page);
        music = c.sound;
        audio->clearRecords();
        h.down(s->panelPages[0]->convertToWorldSpace({}));  // nothing: just so the next tap is fresh
        h.up(s->panelPages[0]->convertToWorldSpace({}));
        audio->clearRecords();
        tapTool(s->*c.tool);
        EXPECT_EQ(played(), c.played);
        EXPECT_EQ(s->*c.mode, 1);
        EXPECT_EQ(s->panel.touchMode(), 1);
        EXPECT_EQ((s->*c.tool)->numberOfRunningActions(), 1);  // the pulse
        h.wait(0.2f);
        EXPECT_GT((s->*c.tool)->scaleX(), 1.07f);  // breathing out to 1.1
        int selected = 0;
        for (int CAT_hair_salon::*m : {&CAT_hair_salon::combMode, &CAT_hair_salon::dryerMode, &CAT_hair_salon::curlerMode,
                                       &CAT_hair_salon::straightenerMode, &CAT_hair_salon::scissorsMode,
                                       &CAT_hair_salon::trimmerMode, &CAT_hair_salon::oilMode})
            selected += s->*m;
        EXPECT_EQ(selected, 1);
        music = 1;
    }
}

// A touch that misses the tools ends the handler on pages 1 to 3 (the selected tool does
// nothing and its loop stays silent) but goes on to the tool's work on page 4. Either way the
// touch is over when the finger lifts: the panel's touch mode is back to 1.
TEST_F(Salon, PanelMissEndsTheTouchOnPagesOneToThree) {
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*tool;
        Strings missPlays;
    };
    const Case cases[] = {
        {1, &CAT_hair_salon::comb, {}},
        {2, &CAT_hair_salon::straightener, {}},
        {3, &CAT_hair_salon::scissors, {}},
        {4, &CAT_hair_salon::hairOil, {"HairGrowth.m4a (loop)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CAT_hair_salon* s = ready();
        toPage(c.page);
        tapTool(s->*c.tool);
        audio->clearRecords();
        h.down({720, 40});
        h.frames(1);
        EXPECT_EQ(s->panel.touchMode(), 10);
        h.up({720, 40});
        h.frames(1);
        EXPECT_EQ(played(), c.missPlays);
        EXPECT_EQ(s->panel.touchMode(), 1);
        for (int k : s->combTouched) EXPECT_EQ(k, 0);
    }
}

// Only a page really turned puts the selected tool down (and leaving the colour page closes
// its caps).
TEST_F(Salon, APageTurnPutsTheToolDown) {
    CAT_hair_salon* s = ready();
    tapTool(s->dryer);
    panelDrag(720, 400);
    EXPECT_EQ(s->dryerMode, 0);
    EXPECT_EQ(s->dryer->numberOfRunningActions(), 0);
    EXPECT_EQ(s->dryer->scaleX(), 1);

    toPage(4);
    tapTool(s->colourBottle);
    EXPECT_EQ(s->panel.page(), 5);
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-3072, 0}));
    tapTool(s->bottles[2]);
    h.wait(0.2f);
    ASSERT_EQ(s->caps[2]->rotation(), -45);
    panelDrag(60, 400);
    EXPECT_EQ(s->panel.page(), 4);
    EXPECT_EQ(s->colourChosen, 0);
    EXPECT_EQ(s->caps[2]->rotation(), 0);
}

// What is the panel's own business changes no tool: a tap on empty panel space, a palm's
// jitter inside the slop, a drag that springs back, a swipe past either end. After each the
// selected tool still works on the hair.
TEST_F(Salon, PanelGesturesThatTurnNoPageChangeNoTool) {
    struct Case {
        const char* name;
        int page;                         // the tool's page
        VYRImage* CAT_hair_salon::*tool;  // null: the colour bottle 3 of page 5
        std::vector<Vec2> gesture;        // down at the first point, a move to each other one, up at the last
    };
    const Case cases[] = {
        {"a tap on empty space", 1, &CAT_hair_salon::dryer, {{400, 60}}},
        {"a jitter inside the slop on page 3", 3, &CAT_hair_salon::scissors,
         {{400, 60}, {397, 60}, {403, 60}, {397, 60}, {400, 60}}},
        {"a jitter inside the slop on page 2", 2, &CAT_hair_salon::straightener, {{400, 60}, {397, 60}, {403, 60}}},
        {"a spring-back on page 3", 3, &CAT_hair_salon::scissors, {{720, 40}, {600, 40}}},
        {"a swipe past the first page", 1, &CAT_hair_salon::comb, {{60, 40}, {500, 40}}},
        {"a swipe past the last page", 5, nullptr, {{700, 40}, {500, 40}, {300, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAT_hair_salon* s = ready();
        if (c.tool) {
            toPage(c.page);
            tapTool(s->*c.tool);
        } else {
            toPage(4);
            tapTool(s->colourBottle);
            tapTool(s->bottles[3]);
        }
        h.down(screen(c.gesture.front()));
        h.frames(1);
        for (std::size_t k = 1; k < c.gesture.size(); ++k) {
            h.move(screen(c.gesture[k]));
            h.frames(1);
        }
        h.up(screen(c.gesture.back()));
        h.wait(0.3f);
        EXPECT_EQ(s->panel.page(), c.page);
        EXPECT_EQ(s->panel.touchMode(), 1);
        if (c.tool) {
            EXPECT_EQ((s->*c.tool)->numberOfRunningActions(), 1) << "still pulsing";
        } else {
            EXPECT_EQ(s->caps[3]->rotation(), -45);
            EXPECT_EQ(s->bottleOpen[3], 1);
        }
        // The tool works on the hair: under a stroke the strands turn, shorten, change colour
        // or run their loops.
        auto look = [&] {
            std::vector<float> out;
            for (const VYRImage* strand : s->strands)
                out.push_back(strand->rotation() + strand->scaleY() + strand->color().r +
                              1000.0f * static_cast<float>(strand->numberOfRunningActions()));
            return out;
        };
        const std::vector<float> before = look();
        h.down(screen({120, 600}));
        h.frames(1);
        for (Vec2 p : {Vec2{240, 620}, Vec2{360, 640}, Vec2{480, 620}}) {
            h.move(screen(p));
            h.frames(1);
        }
        EXPECT_NE(look(), before);
        h.up(screen({480, 620}));
        h.frames(1);
    }
}

// Bottle taps: a tap opens its cap and closes the others; the same bottle again closes it,
// leaving no bottle open but its colour chosen; each tap stops the spray and plays its sound.
TEST_F(Salon, BottleTapsOpenOneCapAndASecondTapClosesIt) {
    CAT_hair_salon* s = ready();
    toPage(4);
    tapTool(s->colourBottle);
    struct Step {
        int bottle;
        std::array<float, 6> caps;
        std::array<int, 6> open;
    };
    const Step steps[] = {
        {1, {0, -45, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},
        {4, {0, 0, 0, 0, -45, 0}, {0, 0, 0, 0, 1, 0}},
        {4, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bottle);
        audio->clearRecords();
        tapTool(s->bottles[static_cast<std::size_t>(step.bottle)]);
        h.wait(0.2f);
        std::array<float, 6> caps{};
        for (std::size_t k = 0; k < caps.size(); ++k) caps[k] = s->caps[k]->rotation();
        EXPECT_EQ(caps, step.caps);
        EXPECT_EQ(s->bottleOpen, step.open);
        EXPECT_EQ(s->colourChosen, 1);
        const salon::HairColour c = salon::hairColourTable[static_cast<std::size_t>(step.bottle)];
        EXPECT_EQ((std::array{s->sprayColour.r, s->sprayColour.g, s->sprayColour.b}), (std::array{c.r, c.g, c.b}));
        EXPECT_EQ(played(), Strings{"hair_color.m4a"});
        EXPECT_EQ(s->sprayPlaying, 0);
    }
}

// The cap hinges at the bottle's neck: opened, it tips up and aside and stays on the neck,
// where turning the bottle-sized image about the bottle's middle would swing it off to the side.
TEST_F(Salon, CapOpensAtTheNeck) {
    CAT_hair_salon* s = ready();
    toPage(4);
    tapTool(s->colourBottle);
    const Vec2 capMiddle{40, 133};  // the middle of the drawn cap in its 80 x 150 image
    const Vec2 closed = s->caps[0]->convertToWorldSpace(capMiddle);
    tapTool(s->bottles[0]);
    h.wait(0.2f);
    ASSERT_EQ(s->caps[0]->rotation(), -45);
    const Vec2 open = s->caps[0]->convertToWorldSpace(capMiddle);
    EXPECT_LT(open.distance(closed), 25);
    EXPECT_GT(open.y, closed.y);
    EXPECT_LT(open.x, closed.x);
}

}  // namespace
