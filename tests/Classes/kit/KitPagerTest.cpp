// The thumbnail pager driven through real touch dispatch: the strip follows the finger
// in its band, settles when the finger is lifted, and its menu tells taps from slides.
#include <gtest/gtest.h>

#include <cmath>

#include "VYRArray.h"
#include "VYRButtonImage.h"
#include "VYRScrollview.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;

// Ten thumbnails 90 x 100, 10 apart, from x 0 with their band around y 120. Each counts
// as 100 wide, so halfWidth is 550: the strip starts at x 550 (item i at 100 + 100 i)
// and its end position is 768 - 550 = 218. Touch moves count inside y 70..170, the
// settling at the end inside y 20..220.
constexpr float kStart = 550, kEnd = 218, kBandY = 120;

struct Pager {
    Harness h;
    engine::Scene* scene = engine::Scene::create();
    VYRScroll* pager = nullptr;
    std::vector<int> picked;

    void pick(engine::Ref* sender) { picked.push_back(dynamic_cast<engine::Node*>(sender)->tag()); }

    explicit Pager(SlideDirection1 direction = SlideHorizontal, int count = 10, Vec2 start = {0, kBandY}) {
        h.addImage("thumb.png", 90, 100);
        std::vector<engine::Ref*> items;
        for (int i = 0; i < count; ++i) {
            VYRButtonImage* item = VYRButtonImage::imageAdd("thumb.png", nullptr, this, &Pager::pick);
            item->applyTag(i);
            items.push_back(item);
        }
        pager = VYRScroll::create(VYRArray::withObjects(items), 10, start, direction);
        scene->addChild(pager, 20);
        h.run(scene);
    }
    Vec2 strip() const { return pager->scrollingMenu()->position(); }
    // Finger down at the first point, through the others, up at the last.
    void drag(const std::vector<Vec2>& path) {
        h.down(path.front());
        h.frames(1);
        for (std::size_t i = 1; i < path.size(); ++i) h.move(path[i]);
        h.up(path.back());
        h.frames(1);
    }
    void settleAtEnd() {
        pager->moveToNextPage();
        h.wait(0.2f);
        ASSERT_NEAR(strip().x, kEnd, 1e-2);
    }
};

TEST(KitPager, CreationLaysTheStripOutFromItsStart) {
    Pager p;
    EXPECT_FLOAT_EQ(p.pager->halfWidth(), kStart);
    EXPECT_EQ(p.strip(), (Vec2{kStart, kBandY}));
    EXPECT_EQ(p.pager->fetchCount(), 10);
    const auto& items = p.pager->scrollingMenu()->children();
    ASSERT_EQ(items.size(), 10u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec2 world = items[i]->convertToWorldSpaceAR({});
        EXPECT_NEAR(world.x, 100 + 100 * static_cast<float>(i), 1e-3);
        EXPECT_NEAR(world.y, kBandY, 1e-3);
    }
    EXPECT_TRUE(engine::Director::instance().touchDispatcher().hasDelegate(p.pager));
    engine::RefPtr<VYRScroll> keep(p.pager);
    p.pager->removeFromParent();
    EXPECT_FALSE(engine::Director::instance().touchDispatcher().hasDelegate(p.pager));
}

TEST(KitPager, ATapWithoutMovesActivatesTheItemUnderTheFinger) {
    Pager p;
    p.h.tap({200, kBandY});
    EXPECT_EQ(p.picked, (std::vector<int>{1}));
    p.h.wait(0.2f);
    EXPECT_EQ(p.strip(), (Vec2{kStart, kBandY}));
    p.h.tap({310, kBandY + 40});
    EXPECT_EQ(p.picked, (std::vector<int>{1, 2}));
}

TEST(KitPager, SidewaysTravelOfFifteenUnitsIsASlideNotATap) {
    struct Case {
        float dx;
        bool tap;
    };
    for (const Case c : {Case{-14, true}, Case{-15, false}, Case{14, true}, Case{15, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.dx);
        Pager p;
        p.drag({{300, kBandY}, {300 + c.dx, kBandY}});
        EXPECT_EQ(p.picked, c.tap ? std::vector<int>{2} : std::vector<int>{});
    }
}

TEST(KitPager, ReleaseGlidesOnOrJumpsByTheLastStep) {
    struct Case {
        const char* what;
        bool fromEnd;  // start from the strip's end position instead of its start
        std::vector<Vec2> path;
        float target;
        float duration;  // 0: the strip stays where it was released
    };
    auto y = kBandY;
    const Case cases[] = {
        {"left, last step 20: glides three steps on", false, {{400, y}, {300, y}, {280, y}}, 430 - 60, 0.2f},
        {"left, last step 74: glides", false, {{400, y}, {326, y}}, 476 - 222, 0.2f},
        {"left, last step 75: jumps to the end", false, {{400, y}, {325, y}}, kEnd, 0.1f},
        {"left, last step 10: stays", false, {{400, y}, {300, y}, {290, y}}, 440, 0},
        {"left, slow drag: stays", false, {{400, y}, {395, y}, {390, y}, {385, y}, {380, y}}, 530, 0},
        {"right, last step 20: glides", true, {{300, y}, {320, y}}, 238 + 60, 0.2f},
        {"right, last step 74: glides", true, {{300, y}, {374, y}}, 292 + 222, 0.2f},
        {"right, last step 75: jumps to the start", true, {{300, y}, {375, y}}, kStart, 0.1f},
        {"released above the band: stays", false, {{400, y}, {380, y + 40}, {360, y + 49}, {340, y + 110}}, 510, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pager p;
        if (c.fromEnd) p.settleAtEnd();
        p.drag(c.path);
        p.h.wait(0.1f);
        if (c.duration == 0.1f) {
            EXPECT_NEAR(p.strip().x, c.target, 1e-2);
        } else if (c.duration == 0.2f) {
            EXPECT_GT(std::abs(p.strip().x - c.target), 1);  // still on its way
        }
        p.h.wait(0.2f);
        EXPECT_NEAR(p.strip().x, c.target, 1e-2);
        EXPECT_EQ(p.strip().y, kBandY);
        EXPECT_TRUE(p.picked.empty());
    }
}

TEST(KitPager, AStripDraggedPastEitherEndReturnsToIt) {
    struct Case {
        const char* what;
        bool fromEnd;
        std::vector<Vec2> path;
        float target;
    };
    const Case cases[] = {
        {"past the start, slowly", false, {{200, kBandY}, {205, kBandY}, {210, kBandY}}, kStart},
        {"past the start, flung", false, {{200, kBandY}, {300, kBandY}}, kStart},
        {"past the end", true, {{300, kBandY}, {290, kBandY}, {250, kBandY}}, kEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pager p;
        if (c.fromEnd) p.settleAtEnd();
        p.drag(c.path);
        p.h.wait(0.15f);
        EXPECT_NEAR(p.strip().x, c.target, 1e-2);
    }
}

TEST(KitPager, ATouchThatBeginsOutsideTheBandNeverMovesTheStrip) {
    Pager p;
    p.drag({{300, 175}, {300, kBandY}, {200, kBandY}, {180, kBandY}});
    p.h.wait(0.3f);
    EXPECT_EQ(p.strip(), (Vec2{kStart, kBandY}));
    EXPECT_TRUE(p.picked.empty());
}

TEST(KitPager, AHiddenStripTracksAndSettlesButNeverActivates) {
    Pager p;
    p.pager->applyHidden(true);
    EXPECT_FALSE(p.pager->scrollingMenu()->isVisible());
    p.h.down({400, kBandY});
    p.h.move({300, kBandY});
    EXPECT_EQ(p.strip().x, 450);  // follows the finger while hidden
    p.h.move({280, kBandY});
    p.h.up({280, kBandY});
    p.h.wait(0.3f);
    EXPECT_NEAR(p.strip().x, 370, 1e-2);  // and glides like a visible strip
    p.h.tap({300, kBandY});
    EXPECT_TRUE(p.picked.empty());
    p.pager->applyHidden(false);
    p.h.tap({320, kBandY});
    EXPECT_EQ(p.picked, (std::vector<int>{4}));  // strip at 370: item 4 at 320
}

TEST(KitPager, ResetPositionReturnsToTheStart) {
    Pager p;
    p.pager->resetPosition();
    p.h.frames(2);
    EXPECT_EQ(p.strip(), (Vec2{kStart, kBandY}));  // already there: nothing visible
    p.settleAtEnd();
    p.pager->resetPosition();
    p.h.frames(1);
    EXPECT_NEAR(p.strip().x, kStart, 1e-3);
    p.pager->moveToNextPage();
    p.h.wait(0.1f);
    p.pager->moveToPreviousPage();
    p.h.wait(0.1f);
    EXPECT_NEAR(p.strip().x, kStart, 1e-2);

    // A reset asked for in the frame in which a finger lands on the strip (a category
    // opened by another finger) still brings the strip to its start.
    p.settleAtEnd();
    p.pager->resetPosition();
    p.h.down({300, kBandY});
    p.h.frames(2);
    EXPECT_NEAR(p.strip().x, kStart, 1e-3);
    p.h.up({300, kBandY});
    p.h.frames(1);
}

TEST(KitPager, TouchOffAndScrollingOff) {
    Pager p;
    p.pager->touchOff(true);
    p.drag({{400, kBandY}, {300, kBandY}});
    p.h.tap({200, kBandY});
    p.h.wait(0.2f);
    EXPECT_EQ(p.strip().x, kStart);
    EXPECT_TRUE(p.picked.empty());
    p.pager->touchOff(false);
    p.h.tap({200, kBandY});
    EXPECT_EQ(p.picked, (std::vector<int>{1}));

    // Scrolling off: the strip neither follows nor settles, but taps still count.
    p.pager->scrollingMenu()->setPosition(650, kBandY);
    p.pager->offScrolling(true);
    p.drag({{400, kBandY}, {300, kBandY}});
    p.h.wait(0.2f);
    EXPECT_EQ(p.strip().x, 650);
    p.pager->offScrolling(false);
    p.h.tap({100, 500});
    p.h.wait(0.2f);
    EXPECT_NEAR(p.strip().x, kStart, 1e-2);
}

TEST(KitPager, ACancelledTouchIsForgotten) {
    Pager p;
    p.h.down({300, kBandY});
    engine::Director::instance().cancelAllTouches();
    // The next touch begins outside the band: it must not move the strip.
    p.drag({{300, 300}, {300, kBandY}, {200, kBandY}});
    EXPECT_EQ(p.strip().x, kStart);
}

TEST(KitPager, ACancelledTouchSettlesTheStripAsALiftedOneWouldAndActivatesNothing) {
    struct Case {
        const char* what;
        bool fromEnd;
        std::vector<Vec2> path;  // the finger goes down at the first point and moves through the rest
        float target;
    };
    const Case cases[] = {
        {"dragged past the start: back to it", false, {{200, kBandY}, {205, kBandY}, {210, kBandY}}, kStart},
        {"dragged past the end: back to it", true, {{300, kBandY}, {290, kBandY}, {250, kBandY}}, kEnd},
        {"flung left: on to the end", false, {{400, kBandY}, {300, kBandY}}, kEnd},
        {"last step 20: glides three steps on", false, {{400, kBandY}, {300, kBandY}, {280, kBandY}}, 430 - 60},
        {"a tap: stays", false, {{300, kBandY}}, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pager p;
        if (c.fromEnd) p.settleAtEnd();
        p.h.down(c.path.front());
        p.h.frames(1);
        for (std::size_t i = 1; i < c.path.size(); ++i) p.h.move(c.path[i]);
        p.h.frames(1);
        engine::Director::instance().cancelAllTouches();
        p.h.wait(0.3f);
        EXPECT_NEAR(p.strip().x, c.target, 1e-2);
        EXPECT_TRUE(p.picked.empty());
        EXPECT_FALSE(p.pager->scrollingMenu()->selectedItem() && p.pager->scrollingMenu()->selectedItem()->isSelected());
    }
}

TEST(KitPager, TheStripFollowsTheFingerThatBeganTheDrag) {
    // A drag from x 400 by 5-unit steps; meanwhile a second finger comes and goes.
    struct Case {
        const char* what;
        Vec2 second;         // where the second finger lands (and rests)
        bool secondLiftsFirst;
    };
    const Case cases[] = {
        {"in the band, lifted first", {150, kBandY}, true},
        {"in the band, lifted last", {150, kBandY}, false},
        {"outside the band (a palm), lifted first", {100, 600}, true},
        {"outside the band (a palm), lifted last", {100, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pager p;
        p.h.down({400, kBandY}, 0);
        p.h.frames(1);
        p.h.move({395, kBandY}, 0);
        p.h.frames(1);
        p.h.down(c.second, 1);
        p.h.frames(1);
        p.h.move({390, kBandY}, 0);
        p.h.frames(1);
        EXPECT_EQ(p.strip().x, kStart - 10) << "no jump by the distance between the fingers";
        p.h.move(c.second + Vec2{-40, 0}, 1);  // the second finger slides: not the strip's finger
        p.h.frames(1);
        EXPECT_EQ(p.strip().x, kStart - 10);
        if (c.secondLiftsFirst) {
            p.h.up(c.second + Vec2{-40, 0}, 1);
            p.h.frames(1);
        }
        for (float x = 385; x >= 370; x -= 5) {
            p.h.move({x, kBandY}, 0);
            p.h.frames(1);
        }
        EXPECT_EQ(p.strip().x, kStart - 30) << "the drag goes on";
        p.h.up({370, kBandY}, 0);
        p.h.frames(1);
        if (!c.secondLiftsFirst) {
            p.h.up(c.second + Vec2{-40, 0}, 1);
            p.h.frames(1);
        }
        p.h.wait(0.3f);
        EXPECT_EQ(p.strip().x, kStart - 30) << "a slow drag stays where it was let go";
        EXPECT_TRUE(p.picked.empty());
    }
}

TEST(KitPager, AFingerRestingElsewhereDoesNotSpoilATap) {
    // The palm lands after the finger and lifts after it, or the other way round.
    for (const bool palmFirst : {false, true}) {
        SCOPED_TRACE(palmFirst ? "palm first" : "finger first");
        Pager p;
        p.h.tap({250, kBandY});  // an earlier tap leaves its x in the menu
        p.picked.clear();
        if (palmFirst) p.h.down({700, 600}, 1);
        p.h.down({400, kBandY}, 0);
        if (!palmFirst) p.h.down({700, 600}, 1);
        p.h.frames(1);
        p.h.up({400, kBandY}, 0);
        p.h.frames(1);
        EXPECT_EQ(p.picked, (std::vector<int>{3}));
        p.h.up({700, 600}, 1);
        p.h.frames(1);
        EXPECT_EQ(p.picked, (std::vector<int>{3}));
    }
}

TEST(KitPager, TwoTapsInOneFrameActivateOneItem) {
    Pager p;
    p.h.down({200, kBandY}, 0);
    p.h.down({500, kBandY}, 1);
    p.h.frames(1);
    p.h.up({200, kBandY}, 0);
    p.h.up({500, kBandY}, 1);
    p.h.frames(1);
    EXPECT_EQ(p.picked, (std::vector<int>{1}));
    p.h.wait(0.2f);
    EXPECT_EQ(p.strip().x, kStart);
}

TEST(KitPager, AStripHiddenWhileTheFingerIsDownActivatesNothing) {
    Pager p;
    p.h.down({200, kBandY});
    p.h.frames(1);
    p.pager->applyHidden(true);  // another finger opened another strip
    p.h.up({200, kBandY});
    p.h.frames(1);
    EXPECT_TRUE(p.picked.empty());
}

TEST(KitPager, ANewTouchTakesTheStripFromItsSettle) {
    // Released at 500 from its end with a last step of 74 to the right: the glide heads for
    // 500 + 222 = 722, past the start, and is under way when the next touch comes.
    struct Case {
        const char* what;
        Vec2 tap;  // a tap 0.05 s into the glide
    };
    for (const Case& c : {Case{"a thumbnail tap", {600, kBandY}}, Case{"a tap outside the band", {600, 600}}}) {
        SCOPED_TRACE(c.what);
        Pager p;
        p.settleAtEnd();
        p.drag({{100, kBandY}, {308, kBandY}, {382, kBandY}});
        p.h.wait(0.05f);
        ASSERT_GT(p.strip().x, kStart);
        p.h.tap(c.tap);
        p.h.wait(0.4f);
        EXPECT_NEAR(p.strip().x, kStart, 1e-2) << "the snap at the tap's end is the last word";
    }

    // Grabbed again while gliding: from then on the strip moves with the finger alone.
    Pager p;
    p.drag({{400, kBandY}, {300, kBandY}, {280, kBandY}});  // glides towards 370
    p.h.down({300, kBandY});
    p.h.frames(1);
    const float grabbed = p.strip().x;
    for (float x = 295; x >= 280; x -= 5) {
        p.h.move({x, kBandY});
        p.h.frames(1);
    }
    p.h.wait(0.3f);
    EXPECT_EQ(p.strip().x, grabbed - 20);
    p.h.up({280, kBandY});
    p.h.wait(0.3f);
    EXPECT_EQ(p.strip().x, grabbed - 20);
}

TEST(KitPager, APagerTakenOffTheStageMidDragIsFreeWhenItComesBack) {
    Pager p;
    p.h.down({400, kBandY}, 3);
    p.h.move({390, kBandY}, 3);
    p.h.frames(1);
    engine::RefPtr<VYRScroll> keep(p.pager);
    p.pager->removeFromParent();  // its touch's end will never reach it
    p.h.up({390, kBandY}, 3);
    p.scene->addChild(p.pager, 20);
    p.h.frames(1);
    p.drag({{400, kBandY}, {395, kBandY}, {390, kBandY}});
    EXPECT_EQ(p.strip().x, kStart - 20);
}

TEST(KitPager, UnderTheHostsViewScalingTheBandIsWhereTheStripIsDrawn) {
    // The host's banner at the bottom: the scene is squeezed to 0.91 of its height about its
    // top edge, so the band's centre (y 120) is drawn at 1024 - 904 x 0.91 = 201.36 and the
    // band's half height of 50 at 45.5.
    Pager p;
    p.scene->setAnchorPoint({0.5f, 1.0f});
    p.scene->setScaleY(0.91f);
    const float drawn = 1024 - (1024 - kBandY) * 0.91f;
    struct Case {
        const char* what;
        float y;  // window y of the drag
        float moved;
    };
    const Case cases[] = {
        {"on the strip as drawn", drawn, -40},
        {"near the band's top edge as drawn", drawn + 44, -40},
        {"below the band as drawn, inside it in window units", drawn - 47, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.pager->resetPosition();
        p.h.frames(2);
        for (float x = 400; x >= 360; x -= 5) {
            if (x == 400) p.h.down({x, c.y});
            else p.h.move({x, c.y});
            p.h.frames(1);
        }
        EXPECT_NEAR(p.strip().x, kStart + c.moved, 1e-3);
        p.h.up({360, c.y});
        p.h.wait(0.3f);
    }
    // A tap on an item as drawn picks it.
    p.pager->resetPosition();
    p.h.frames(2);
    p.h.tap({300, drawn});
    EXPECT_EQ(p.picked, (std::vector<int>{2}));
}

TEST(KitPager, AVerticalStripSnapsAtTheEndOfTheTouch) {
    // Twelve items 100 high, 10 apart, band x 334..434 while moving, 284..484 at the end:
    // halfHeight 660, start y 364, end y 660.
    constexpr float kTop = 364, kBottom = 660, kX = 384;
    struct Case {
        const char* what;
        std::vector<Vec2> path;
        float target;
    };
    const Case cases[] = {
        {"pushed down past its start: back to the start", {{kX, 500}, {kX, 495}, {kX, 490}}, kTop},
        {"pushed up past its end: to the end", {{kX, 500}, {kX, 600}, {kX, 700}, {kX, 800}, {kX, 805}}, kBottom},
        {"flung up 100: glides three steps on", {{kX, 500}, {kX, 600}}, 464 + 300},
        {"last step of 10 up: stays", {{kX, 500}, {kX, 550}, {kX, 560}}, 424},
        {"last step of 11 down: glides", {{kX, 500}, {kX, 600}, {kX, 589}}, 453 - 33},
        {"released outside the end band: stays", {{kX, 500}, {kX, 540}, {kX + 40, 560}, {kX + 110, 580}}, 424},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pager p(SlideVertical, 12, {kX, 0});
        p.drag(c.path);
        p.h.wait(0.3f);
        EXPECT_NEAR(p.strip().y, c.target, 1e-2);
        EXPECT_EQ(p.strip().x, kX);
    }
}

TEST(KitPager, TheMenuReportsMovesAndEndsInTheWrongState) {
    Pager p;
    engine::Touch touch(0, Harness::toView({10, 10}));
    VYRScrollingMenu* menu = p.pager->scrollingMenu();
    menu->onTouchMoved(&touch);
    menu->onTouchEnded(&touch);
    menu->onTouchCancelled(&touch);
    const auto& log = engine::LogRecord::instance();
    EXPECT_TRUE(log.contains("Assert failed: [Menu ccTouchMoved] -- invalid state"));
    EXPECT_TRUE(log.contains("Assert failed: [Menu ccTouchEnded] -- invalid state"));
    EXPECT_TRUE(log.contains("Assert failed: [Menu ccTouchCancelled] -- invalid state"));
}

TEST(KitPager, VerticalStripsRunDownFromTheTopAndGlideWithoutLimit) {
    // Twelve items 100 high, 10 apart: halfHeight 660, the strip starts at y 1024 - 660 = 364.
    Pager p(SlideVertical, 12, {384, 0});
    EXPECT_FLOAT_EQ(p.pager->halfHeight(), 660);
    EXPECT_EQ(p.strip(), (Vec2{384, 364}));
    const Vec2 top = p.pager->scrollingMenu()->children().front()->convertToWorldSpaceAR({});
    EXPECT_NEAR(top.y, 969, 1e-3);
    p.drag({{384, 500}, {384, 600}});  // last step -100: a horizontal strip would jump
    p.h.wait(0.3f);
    EXPECT_NEAR(p.strip().y, 464 + 300, 1e-2);
    EXPECT_EQ(p.strip().x, 384);
}

}  // namespace
