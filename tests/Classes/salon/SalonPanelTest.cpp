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
        ASSERT_EQ(s->currentPage, c.fromPage);
        panelDrag(c.x0, c.x1);
        EXPECT_EQ(s->currentPage, c.page);
        EXPECT_EQ(s->toolPanel->position(), (Vec2{-768.0f * static_cast<float>(c.page - 1), 0}));
        EXPECT_EQ(s->touchMode, 1);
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
    EXPECT_EQ(s->currentPage, 2);
}

// What a tap on each tool plays and sets: the panel's click (whatever the sound switch), the
// tool's own sound, and on pages 2 to 4 at once the tool's loop.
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
        {1, &CAT_hair_salon::dryer, &CAT_hair_salon::dryerMode, 0, {"slection button.m4a"}},
        {2, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 1,
         {"slection button.m4a", "curly.m4a", "curly.m4a (loop)"}},
        {2, &CAT_hair_salon::curler, &CAT_hair_salon::curlerMode, 0, {"slection button.m4a", "curly.m4a"}},
        {2, &CAT_hair_salon::straightener, &CAT_hair_salon::straightenerMode, 1,
         {"slection button.m4a", "slection button.m4a", "Hair Straightner.m4a (loop)"}},
        {3, &CAT_hair_salon::scissors, &CAT_hair_salon::scissorsMode, 1,
         {"slection button.m4a", "slection button.m4a", "Scissor.m4a (loop)"}},
        {3, &CAT_hair_salon::trimmer, &CAT_hair_salon::trimmerMode, 1, {"rasor.mp3", "Trimmer Working.mp3 (loop)"}},
        {3, &CAT_hair_salon::trimmer, &CAT_hair_salon::trimmerMode, 0, {"rasor.mp3"}},
        {4, &CAT_hair_salon::hairOil, &CAT_hair_salon::oilMode, 1,
         {"slection button.m4a", "slection button.m4a", "HairGrowth.m4a (loop)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", sound " << c.sound << ", " << c.played.back());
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
        EXPECT_EQ(s->touchMode, 1);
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
// nothing and its loop stays silent) but goes on to the tool's work on page 4.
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
        h.tap({720, 40});
        EXPECT_EQ(played(), c.missPlays);
        EXPECT_EQ(s->touchMode, 10);
        for (int k : s->combTouched) EXPECT_EQ(k, 0);
    }
}

// Changing pages puts the selected tool down: at the settle of a page turn, and on page 3 at
// the first leftward move even when the page then springs back.
TEST_F(Salon, PageChangesPutTheToolDown) {
    CAT_hair_salon* s = ready();
    tapTool(s->dryer);
    panelDrag(720, 400);
    EXPECT_EQ(s->dryerMode, 0);
    EXPECT_EQ(s->dryer->numberOfRunningActions(), 0);
    EXPECT_EQ(s->dryer->scaleX(), 1);

    toPage(3);
    tapTool(s->scissors);
    ASSERT_EQ(s->scissorsMode, 1);
    h.down({720, 40});
    h.frames(1);
    h.move({715, 40});
    EXPECT_EQ(s->scissorsMode, 0);
    EXPECT_EQ(s->scissors->numberOfRunningActions(), 0);
    h.up({715, 40});
    h.wait(0.3f);
    EXPECT_EQ(s->currentPage, 3);
}

// The page-4 colour bottle jumps to page 5 at once; leftward drags on page 5 keep the page
// but put the colour down (its cap stays open); a rightward page turn closes the caps.
TEST_F(Salon, ColourPageKeepsItsPlaceAndDropsTheColourOnALongDrag) {
    CAT_hair_salon* s = ready();
    toPage(4);
    tapTool(s->colourBottle);
    EXPECT_EQ(s->currentPage, 5);
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-3072, 0}));
    tapTool(s->bottles[2]);
    h.wait(0.2f);
    ASSERT_EQ(s->colourChosen, 1);
    ASSERT_EQ(s->caps[2]->rotation(), -45);

    panelDrag(720, 520);  // short
    EXPECT_EQ(s->colourChosen, 1);
    panelDrag(720, 300);  // long
    EXPECT_EQ(s->currentPage, 5);
    EXPECT_EQ(s->toolPanel->position(), (Vec2{-3072, 0}));
    EXPECT_EQ(s->colourChosen, 0);
    EXPECT_EQ(s->bottleOpen[2], 0);
    EXPECT_EQ(s->caps[2]->rotation(), -45);

    panelDrag(60, 400);
    EXPECT_EQ(s->currentPage, 4);
    EXPECT_EQ(s->caps[2]->rotation(), 0);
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
