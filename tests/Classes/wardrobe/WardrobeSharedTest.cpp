// The wardrobe across scenes and over time: what the cat wears goes with it from one
// wardrobe scene to the other through the selection scene, and a long session of taps
// leaves no played-out sparkles behind.
#include <algorithm>

#include "LavelScreen.h"
#include "VYRImage.h"
#include "tests/Classes/wardrobe/WardrobeSupport.h"

namespace wardrobetest {
namespace {

using Shared = WardrobeTest;

constexpr Vec2 kDressUpButton = {200, 290};
constexpr Vec2 kMakeUpButton = {570, 650};
constexpr Vec2 kSettings = {120, 830};
constexpr Vec2 kHomeOpen = {250, 830};

TEST_F(Shared, WhatTheCatWearsGoesFromOneSceneToTheOther) {
    h.run(LavelScreen::scene());
    h.wait(0.5f);
    auto enter = [&](Vec2 button) {
        h.tap(button);
        h.wait(1.05f);
        w = wardrobe();
    };

    enter(kDressUpButton);
    ASSERT_TRUE(dynamic_cast<DressUp*>(w));
    openCategory(kHairStyle);
    tapThumb(kHairStyle, 3);
    openCategory(kShoes);
    tapThumb(kShoes, 12);
    h.back();  // the chrome's back key
    ASSERT_EQ(engine::testing::findByClass<LavelScreen>(running()).size(), 1u);
    h.wait(0.5f);

    enter(kMakeUpButton);
    ASSERT_TRUE(dynamic_cast<MakeUp*>(w));
    EXPECT_EQ(wornImage(kHairStyle), "hair_ 3.png");
    EXPECT_EQ(wornZ(kHairStyle), 4);
    EXPECT_EQ(w->thumbPager(kShoes), nullptr);
    openCategory(kHairStyle);
    tapThumb(kHairStyle, 3);  // worn since creation: the first tap puts it on again
    tapThumb(kHairStyle, 3);
    EXPECT_EQ(hair_var, 0);
    openCategory(kDress);
    tapThumb(kDress, 4);
    EXPECT_EQ(shoes_var, 12) << "the make-up scene leaves the shoes alone";
    // Home through the chrome: settings, then home once the panel has opened.
    h.tap(kSettings);
    h.wait(1.1f);
    h.tap(kHomeOpen);
    ASSERT_EQ(engine::testing::findByClass<LavelScreen>(running()).size(), 1u);
    h.wait(0.5f);

    enter(kDressUpButton);
    ASSERT_TRUE(dynamic_cast<DressUp*>(w));
    EXPECT_EQ(wornZ(kHairStyle), -1) << "taken off in the make-up scene";
    EXPECT_EQ(wornImage(kHairStyle), "dressUp_hair_1.png");
    EXPECT_EQ(wornImage(kDress), "Drees_4.png");
    EXPECT_EQ(wornZ(kDress), 9);
    EXPECT_EQ(wornImage(kShoes), "Shose_12.png");
    EXPECT_EQ(w->wornSprite(kShoes)->position(), (Vec2{393, 367}));
}

TEST_F(Shared, MinutesOfTappingLeaveNoPlayedOutSparklesBehind) {
    open(kDressUp);
    openCategory(kEyeColour);  // two sparkles a tap
    const std::size_t children = w->children().size();
    std::size_t peak = 0;
    // 300 taps, about eight a second: each puts an item on (they alternate).
    for (int i = 0; i < 300; ++i) {
        tapThumb(kEyeColour, 1 + i % 2);
        h.wait(0.1f);
        peak = std::max(peak, sparkles().size());
    }
    EXPECT_EQ(eye_var, 2);
    EXPECT_GE(peak, 4u);
    EXPECT_LE(peak, 30u) << "only the sparkles of the last second or so are alive";
    h.wait(2.0f);
    EXPECT_TRUE(sparkles().empty());
    EXPECT_EQ(w->children().size(), children);
}

}  // namespace
}  // namespace wardrobetest
