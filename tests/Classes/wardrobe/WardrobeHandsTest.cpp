// The wardrobe strips as a young child plays with them: a second finger while one drags,
// a palm resting on the screen, touches the system cancels, two taps in one frame, bursts
// of taps, and the host's view scaling with the banner at the bottom.
#include <string>

#include "demoClass.h"
#include "engine/storage/UserSettings.h"
#include "tests/Classes/wardrobe/WardrobeSupport.h"

namespace wardrobetest {
namespace {

using Hands = WardrobeTest;

constexpr Vec2 kOnTheCat = {384, 700};

// The x of a strip's row of thumbnails.
float stripX(VYRScroll* pager) { return pager->scrollingMenu()->position().x; }

TEST_F(Hands, ASecondFingerNeitherMovesNorStopsTheDrag) {
    struct Case {
        const char* what;
        Vec2 second;
    };
    const Case cases[] = {{"on the cat", kOnTheCat}, {"on the strip", {200, 270}}};
    for (const SceneKind& kind : kBothScenes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", second finger " + c.what);
            game::resetGlobals();
            open(kind);
            openCategory(kHairStyle);
            VYRScroll* strip = w->thumbPager(kHairStyle);
            const float start = stripX(strip);
            h.down({600, 270}, 0);
            h.frames(1);
            h.move({595, 270}, 0);
            h.frames(1);
            h.down(c.second, 1);
            h.frames(1);
            h.move({590, 270}, 0);
            h.frames(1);
            EXPECT_EQ(stripX(strip), start - 10);
            h.up(c.second, 1);  // the second finger goes while the first still drags
            h.frames(1);
            for (float x = 585; x >= 500; x -= 5) {
                h.move({x, 270}, 0);
                h.frames(1);
            }
            h.up({500, 270}, 0);
            h.wait(0.3f);
            EXPECT_EQ(stripX(strip), start - 100);
            EXPECT_EQ(hair_var, 0);
        }
}

TEST_F(Hands, APalmRestingOnTheCatSpoilsNoTap) {
    for (const SceneKind& kind : kBothScenes) {
        SCOPED_TRACE(kind.name);
        game::resetGlobals();
        open(kind);
        openCategory(kBlush);
        const Vec2 thumb = itemAt(w->thumbPager(kBlush), 2);
        h.down(thumb, 0);
        h.frames(1);
        h.down(kOnTheCat, 1);  // the palm lands while the finger is on the thumbnail
        h.frames(1);
        h.up(thumb, 0);
        h.frames(1);
        EXPECT_EQ(blush_var, 2);
        h.tap(itemAt(w->thumbPager(kBlush), 4));  // and the next tap, the palm still down
        EXPECT_EQ(blush_var, 4);
        EXPECT_EQ(sparkles().size(), 2u);
        h.up(kOnTheCat, 1);
        h.frames(1);
        EXPECT_EQ(blush_var, 4);
    }
}

TEST_F(Hands, ACancelledTouchEndsAsALiftedOne) {
    open(kDressUp);
    openCategory(kNecklace);
    VYRScroll* strip = w->thumbPager(kNecklace);
    const float start = stripX(strip);

    // Dragged past its start, then the touch is taken away: the strip goes back.
    h.down({300, 270});
    h.frames(1);
    for (float x = 305; x <= 340; x += 5) {
        h.move({x, 270});
        h.frames(1);
    }
    engine::Director::instance().cancelAllTouches();
    h.wait(0.3f);
    EXPECT_NEAR(stripX(strip), start, 1e-2);

    // A finger on the cat that the system takes away is logged as an end.
    h.down(kOnTheCat);
    h.frames(1);
    engine::LogRecord::instance().clear();
    engine::Director::instance().cancelAllTouches();
    EXPECT_TRUE(engine::LogRecord::instance().contains("location y=700.000000"));

    // A finger on a thumbnail that the system takes away puts nothing on.
    forgetSounds();
    h.down(itemAt(strip, 3));
    h.frames(1);
    engine::Director::instance().cancelAllTouches();
    h.frames(1);
    EXPECT_EQ(nakless_var, 0);
    EXPECT_TRUE(effects().empty());
    h.tap(itemAt(strip, 3));  // and the next tap works
    EXPECT_EQ(nakless_var, 3);
}

TEST_F(Hands, TwoFingersLiftedInOneFrame) {
    struct Case {
        const char* what;
        bool categoryLiftsFirst;  // the second finger is on the hair band's category button
        int hair;                 // what the cat wears afterwards
    };
    const Case cases[] = {
        {"two thumbnails: the first one counts", false, 3},
        {"a thumbnail, then a category: the item is on, the other strip open", false, 3},
        {"a category, then a thumbnail of the strip it hid: nothing on", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::resetGlobals();
        open(kMakeUp);
        openCategory(kHairStyle);
        const bool twoThumbs = std::string(c.what).starts_with("two");
        const Vec2 first = itemAt(w->thumbPager(kHairStyle), 3);
        const Vec2 second = twoThumbs ? itemAt(w->thumbPager(kHairStyle), 5) : itemAt(w->categoryPager, kHairBand);
        h.down(first, 0);
        h.down(second, 1);
        h.frames(1);
        if (c.categoryLiftsFirst) h.up(second, 1);
        h.up(first, 0);
        if (!c.categoryLiftsFirst) h.up(second, 1);
        h.frames(1);
        EXPECT_EQ(hair_var, c.hair);
        EXPECT_EQ(sparkles().size(), c.hair ? 1u : 0u);
        const int open = twoThumbs ? kHairStyle : kHairBand;
        EXPECT_EQ(w->lastAppliedTag, twoThumbs ? 3 : 0) << "the take-off rule belongs to the open category";
        EXPECT_TRUE(w->thumbPager(open)->scrollingMenu()->isVisible());
    }
}

TEST_F(Hands, ABurstOfTapsOnOneThumbnail) {
    open(kDressUp);
    openCategory(kEyeColour);
    const Vec2 thumb = itemAt(w->thumbPager(kEyeColour), 6);
    forgetSounds();
    for (int tap = 1; tap <= 7; ++tap) {
        h.down(thumb);
        h.frames(1);
        h.up(thumb);
        h.frames(1);
        SCOPED_TRACE(tap);
        EXPECT_EQ(eye_var, tap % 2 ? 6 : 0);
        EXPECT_EQ(wornZ(kEyeColour), tap % 2 ? 7 : -1);
    }
    EXPECT_EQ(played("Eye Colour.mp3"), 7);
    EXPECT_EQ(sparkles().size(), 8u) << "two sparkles for each of the four put-ons";
    EXPECT_NEAR(stripX(w->thumbPager(kEyeColour)), 50 + w->thumbPager(kEyeColour)->halfWidth(), 1e-3);
}

TEST_F(Hands, UnderTheHostsViewScalingTheStripsScrollWhereTheyAreDrawn) {
    engine::UserSettings::instance().setBool("Ad_Gravity_Bottom", true);
    for (const SceneKind& kind : kBothScenes) {
        SCOPED_TRACE(kind.name);
        game::resetGlobals();
        open(kind);
        demoClass::ScaleMyView_Global("92");  // squeezed to 0.91 about the top edge
        h.wait(0.6f);
        ASSERT_FLOAT_EQ(running()->scaleY(), 0.91f);
        openCategory(kDress);
        VYRScroll* strip = w->thumbPager(kDress);
        const float start = stripX(strip);
        const float drawnY = itemAt(strip, 1).y;
        ASSERT_NEAR(drawnY, 1024 - (1024 - 270) * 0.91f, 1e-2);
        drag({600, drawnY}, {300, drawnY}, 5);  // slowly: the strip stays where it is let go
        h.wait(0.3f);
        EXPECT_NEAR(stripX(strip), start - 300, 1e-3);
        tapThumb(kDress, 8);
        EXPECT_EQ(dress_var, 8);
    }
}

}  // namespace
}  // namespace wardrobetest
