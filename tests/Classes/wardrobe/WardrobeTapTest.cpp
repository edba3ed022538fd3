// Taps on the two wardrobe scenes' strips, through real touch dispatch: items put on and
// taken off, the take-off rule across category taps, taps told from slides, the prompt
// lock, the sound switch, and each strip opened at its start.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "VYRImage.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "tests/Classes/wardrobe/WardrobeSupport.h"

namespace wardrobetest {
namespace {

using Taps = WardrobeTest;

TEST_F(Taps, ThumbnailPutsOnTakesOffAndPutsOnAgain) {
    for (const SceneKind& kind : kBothScenes) {
        const WardrobeTable& t = kind.table();
        for (int c = 1; c <= static_cast<int>(t.worn.size()); ++c) {
            SCOPED_TRACE(std::string(kind.name) + " category " + std::to_string(c));
            const WardrobeWorn& row = t.worn[static_cast<std::size_t>(c - 1)];
            game::resetGlobals();
            open(kind);
            openCategory(c);
            EXPECT_TRUE(w->thumbPager(c)->scrollingMenu()->isVisible());
            bringIntoView(w->thumbPager(c), 5);
            forgetSounds();

            struct Step {
                int global, z;
                bool sparkle;
            };
            const Step steps[] = {{5, row.z, true}, {0, -1, false}, {5, row.z, true}};
            for (std::size_t i = 0; i < std::size(steps); ++i) {
                SCOPED_TRACE("tap " + std::to_string(i + 1));
                const std::size_t before = sparkles().size();
                h.tap(itemAt(w->thumbPager(c), 5));
                EXPECT_EQ(*row.global, steps[i].global);
                EXPECT_EQ(w->lastAppliedTag, steps[i].global);
                EXPECT_EQ(wornZ(c), steps[i].z);
                EXPECT_EQ(wornImage(c), numbered(row.image, 5));
                EXPECT_EQ(played(row.itemSound), static_cast<long>(i + 1)) << "also when taking off";
                const auto now = sparkles();
                ASSERT_EQ(now.size(), before + (steps[i].sparkle ? static_cast<std::size_t>(row.sparkles) : 0));
                for (std::size_t s = before; s < now.size(); ++s) {
                    EXPECT_EQ(now[s]->plistFile(), row.sparkle);
                    EXPECT_EQ(now[s]->position(), row.sparkleAt[s - before]);
                    EXPECT_EQ(now[s]->zOrder(), 15);
                }
            }
        }
    }
}

// The worn layers keep one order whatever was put on first, and on re-entering the scene: a
// necklace is drawn over a dress.
TEST_F(Taps, ANecklaceIsWornOverADressWhicheverCameFirst) {
    for (const SceneKind& kind : kBothScenes) {
        for (const bool dressFirst : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (dressFirst ? ", the dress first" : ", the necklace first"));
            game::resetGlobals();
            open(kind);
            for (const int category : dressFirst ? std::array{kDress, kNecklace} : std::array{kNecklace, kDress}) {
                openCategory(category);
                tapThumb(category, 2);
            }
            for (const bool again : {false, true}) {
                SCOPED_TRACE(again ? "the scene entered again" : "as put on");
                if (again) open(kind);
                const auto& drawn = w->children();
                const auto at = [&](const engine::Node* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
                EXPECT_LT(at(w->wornSprite(kDress)), at(w->wornSprite(kNecklace)));
            }
        }
    }
}

// Quick taps on thumbnails and categories, each naming what it puts on or asking for a
// category: one voice at a time.
TEST_F(Taps, QuickTapsSpeakOneVoiceAtATime) {
    for (const SceneKind& kind : kBothScenes) {
        SCOPED_TRACE(kind.name);
        game::resetGlobals();
        open(kind);
        forgetSounds();
        for (const int category : {kNecklace, kDress, kNecklace}) {
            openCategory(category);
            EXPECT_LE(liveVoices(), 1);
            for (const int item : {1, 2, 3, 2}) {
                tapThumb(category, item);
                EXPECT_LE(liveVoices(), 1) << category << ", " << item;
            }
        }
    }
}

TEST_F(Taps, AnyCategoryTapEndsTheTakeOffOfTheLastItem) {
    struct Case {
        const char* name;
        std::vector<int> categoriesBetween;
    };
    const Case cases[] = {
        {"its own category again", {kBlush}},
        {"another category and back", {kHairBand, kBlush}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::resetGlobals();
        open(kDressUp);
        openCategory(kBlush);
        tapThumb(kBlush, 5);
        ASSERT_EQ(blush_var, 5);
        for (int category : c.categoriesBetween) openCategory(category);
        EXPECT_EQ(w->lastAppliedTag, 0);
        const std::size_t before = sparkles().size();
        tapThumb(kBlush, 5);
        EXPECT_EQ(blush_var, 5) << "put on again, not taken off";
        EXPECT_EQ(wornZ(kBlush), 8);
        EXPECT_EQ(sparkles().size(), before + 1);
    }
}

TEST_F(Taps, ItemRestoredAtCreationIsPutOnAgainByItsFirstTap) {
    nakless_var = 4;
    open(kMakeUp);
    openCategory(kNecklace);
    tapThumb(kNecklace, 4);
    EXPECT_EQ(nakless_var, 4);
    EXPECT_EQ(sparkles().size(), 1u);
    tapThumb(kNecklace, 4);
    EXPECT_EQ(nakless_var, 0);
}

TEST_F(Taps, ANewItemReplacesTheOldAndTheLatestDrawsOnTop) {
    open(kDressUp);
    openCategory(kDress);
    tapThumb(kDress, 2);
    tapThumb(kDress, 7);
    EXPECT_EQ(dress_var, 7);
    EXPECT_EQ(wornImage(kDress), "Drees_7.png");
    openCategory(kShoes);
    tapThumb(kShoes, 11);
    EXPECT_EQ(w->wornSprite(kShoes)->position(), (Vec2{391, 383}));
    tapThumb(kShoes, 3);
    EXPECT_EQ(w->wornSprite(kShoes)->position(), (Vec2{393, 373})) << "the shoes move with the pair";
    EXPECT_EQ(shoes_var, 3);

    // Dress and necklace: whichever is put on last, the necklace draws above the dress.
    auto dressAbove = [&] {
        const auto& kids = w->children();
        return std::find(kids.begin(), kids.end(), w->wornSprite(kDress)) >
               std::find(kids.begin(), kids.end(), w->wornSprite(kNecklace));
    };
    openCategory(kNecklace);
    tapThumb(kNecklace, 1);
    EXPECT_FALSE(dressAbove());
    openCategory(kDress);
    tapThumb(kDress, 7);
    EXPECT_FALSE(dressAbove());
}

// An item taken off for another goes from memory, unless something else still shows it; worn
// again it is loaded again and shows.
TEST_F(Taps, AnItemTakenOffForAnotherIsLetGoAndComesBackWhenWornAgain) {
    open(kDressUp);
    openCategory(kDress);
    engine::TextureCache& cache = engine::TextureCache::instance();
    tapThumb(kDress, 2);
    h.frames(1);  // past the frame that loaded it
    ASSERT_NE(cache.textureForKey("Drees_2.png"), nullptr);
    tapThumb(kDress, 7);
    EXPECT_EQ(cache.textureForKey("Drees_2.png"), nullptr) << "taken off and shown nowhere: let go";
    EXPECT_NE(cache.textureForKey("Drees_7.png"), nullptr);
    h.frames(1);
    // Held elsewhere too: it stays.
    engine::RefPtr<engine::Texture2D> held(cache.textureForKey("Drees_7.png"));
    tapThumb(kDress, 2);
    EXPECT_NE(cache.textureForKey("Drees_7.png"), nullptr);
    held.reset();
    h.frames(1);
    tapThumb(kDress, 7);
    EXPECT_EQ(wornImage(kDress), "Drees_7.png");
    ASSERT_NE(w->wornSprite(kDress)->texture(), nullptr);
    EXPECT_EQ(w->wornSprite(kDress)->texture()->pixelsWide(), cache.textureForKey("Drees_7.png")->pixelsWide());
}

TEST_F(Taps, SidewaysTravelOfFifteenUnitsIsNoTap) {
    struct Case {
        float dx;
        bool putsOn;
    };
    for (const Case c : {Case{14, true}, Case{-14, true}, Case{15, false}, Case{-15, false}}) {
        SCOPED_TRACE(c.dx);
        game::resetGlobals();
        open(kDressUp);
        openCategory(kHairStyle);
        forgetSounds();
        const Vec2 p = itemAt(w->thumbPager(kHairStyle), 3);
        h.down(p);
        h.frames(1);
        h.move({p.x + c.dx, p.y});
        h.frames(1);
        h.up({p.x + c.dx, p.y});
        h.frames(1);
        EXPECT_EQ(hair_var, c.putsOn ? 3 : 0);
        EXPECT_EQ(wornZ(kHairStyle), c.putsOn ? 4 : -1);
        EXPECT_EQ(sparkles().size(), c.putsOn ? 1u : 0u);
        EXPECT_EQ(played("Hair.mp3"), c.putsOn ? 1 : 0);
    }
}

TEST_F(Taps, OnePromptAtATimeEachLockedForItsOwnTime) {
    open(kDressUp);
    // Three category taps within a second: three clicks, the first category's prompt only.
    openCategory(kHairStyle);
    openCategory(kHairBand);
    openCategory(kEarRings);
    EXPECT_EQ(effects(), (std::vector<std::string>{"slection button.m4a", "i need a hair style.mp3",
                                                   "slection button.m4a", "slection button.m4a"}));
    EXPECT_EQ(w->promptPlaying, 1);
    EXPECT_TRUE(w->thumbPager(kEarRings)->scrollingMenu()->isVisible());
    EXPECT_FALSE(w->thumbPager(kHairStyle)->scrollingMenu()->isVisible());
    h.wait(1.95f);
    EXPECT_EQ(w->promptPlaying, 0);
    forgetSounds();
    openCategory(kHairBand);
    EXPECT_EQ(played("Hair band.mp3"), 1);

    // Each category's lock, to within a frame, in both scenes.
    for (const SceneKind& kind : kBothScenes) {
        const WardrobeTable& t = kind.table();
        open(kind);
        for (int c = 1; c <= w->categoryCount(); ++c) {
            SCOPED_TRACE(std::string(kind.name) + " category " + std::to_string(c));
            const WardrobeStrip& strip = t.strips[static_cast<std::size_t>(c - 1)];
            h.wait(3);
            bringIntoView(w->categoryPager, c);
            forgetSounds();
            h.tap(itemAt(w->categoryPager, c));  // the prompt starts at the end of the tap, a frame ago
            EXPECT_EQ(played(strip.prompt), 1);
            h.wait(strip.lockTime - 3 * Harness::dt);
            EXPECT_EQ(w->promptPlaying, 1);
            h.frames(4);
            EXPECT_EQ(w->promptPlaying, 0);
        }
    }
}

TEST_F(Taps, WithTheSoundOffNothingIsHeardAndNoPromptLocks) {
    music = 0;
    open(kDressUp);
    openCategory(kHairStyle);
    tapThumb(kHairStyle, 2);
    EXPECT_EQ(sparkles().size(), 1u) << "the sparkles do not depend on the sound";
    tapThumb(kHairStyle, 2);
    openCategory(kShoes);
    tapThumb(kShoes, 12);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(w->promptPlaying, 0);
    EXPECT_EQ(hair_var, 0);
    EXPECT_EQ(shoes_var, 12);
}

TEST_F(Taps, ThumbnailsLieTheirGapApart) {
    struct Case {
        const SceneKind* kind;
        std::vector<float> gaps;
    };
    for (const Case& c : {Case{&kDressUp, {10, 10, 30, 100, 30, 40, 40, 40}}, Case{&kMakeUp, {15, 10, 30, 100, 30, 40, 40}}}) {
        open(*c.kind);
        for (int cat = 1; cat <= w->categoryCount(); ++cat) {
            SCOPED_TRACE(std::string(c.kind->name) + " category " + std::to_string(cat));
            openCategory(cat);
            VYRScroll* pager = w->thumbPager(cat);
            EXPECT_FLOAT_EQ(itemAt(pager, 2).x - itemAt(pager, 1).x, 110 + c.gaps[static_cast<std::size_t>(cat - 1)]);
        }
    }
}

TEST_F(Taps, ACategoryOpensAtItsStartWhateverWasDraggedBefore) {
    open(kDressUp);
    VYRScroll* hair = w->thumbPager(kHairStyle);
    const float start = 30 + hair->halfWidth();
    openCategory(kHairStyle);
    ASSERT_FLOAT_EQ(hair->scrollingMenu()->position().x, start);

    // A slow drag leaves the strip where it was let go; another category and back: at its start.
    drag({600, 270}, {300, 270});
    h.wait(0.3f);
    ASSERT_NEAR(hair->scrollingMenu()->position().x, start - 300, 1);
    openCategory(kEarRings);
    openCategory(kHairStyle);
    h.wait(0.1f);
    EXPECT_FLOAT_EQ(hair->scrollingMenu()->position().x, start);

    // A release that glides on, then the category at once: the glide does not carry the
    // strip away again after the reset.
    drag({600, 270}, {560, 270}, 20);
    openCategory(kHairStyle);
    h.wait(0.3f);
    EXPECT_FLOAT_EQ(hair->scrollingMenu()->position().x, start);

    // Dragging the open strip drags the hidden ones too; each opens at its start.
    drag({600, 270}, {200, 270});
    h.wait(0.3f);
    for (int c : {kHairBand, kEyeColour, kShoes}) {
        openCategory(c);
        h.wait(0.1f);
        const WardrobeStrip& strip = DressUp::wardrobeTable().strips[static_cast<std::size_t>(c - 1)];
        EXPECT_FLOAT_EQ(w->thumbPager(c)->scrollingMenu()->position().x, strip.start.x + w->thumbPager(c)->halfWidth())
            << "category " << c;
    }
}

TEST_F(Taps, TouchesOnTheSceneLogTheirEnd) {
    open(kMakeUp);
    h.down({600, 500});
    h.frames(1);
    h.move({610, 520});
    h.frames(1);
    EXPECT_EQ(w->touchLocation, (Vec2{610, 520}));
    engine::LogRecord::instance().clear();
    h.up({620, 530});
    h.frames(1);
    const auto& lines = engine::LogRecord::instance().lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
              (std::vector<std::string>{"============================================", "location x=620.000000",
                                        "location y=530.000000", "============================================"}));
}

// The design heights (lowest, highest) between which `sprite` (unrotated, unflipped) shows
// pixels of its image file; NaN when the file cannot be read.
struct ShownRows {
    float lowest = NAN, highest = NAN;
};
ShownRows shownRows(const VYRImage& sprite) {
    const std::string& file = sprite.texture()->name();
    const auto data = engine::FileUtils::instance().readData(file);
    if (!data) return {};
    const engine::RefPtr<engine::Texture2D> t = engine::Texture2D::createWithPngData(*data, file, true);
    if (!t || !t->hasPixels()) return {};
    const int width = t->pixelsWide(), rows = t->pixelsHigh();
    const engine::Rect box = sprite.boundingBox();
    ShownRows out;
    for (int row = 0; row < rows; ++row)
        for (int x = 0; x < width; ++x)
            if (t->pixels()[(static_cast<std::size_t>(row) * width + x) * 4 + 3] > 32) {
                const float y = box.minY() + static_cast<float>(rows - 1 - row) * box.size.height / static_cast<float>(rows);
                if (std::isnan(out.highest)) out.highest = y;
                out.lowest = y;
                break;
            }
    return out;
}

TEST_F(Taps, EveryPairOfShoesShowsWholeAboveTheThumbnailPanel) {
    // The upper panel draws over the worn shoes: every sole ends on the line of the first
    // pair's, its outline at most tucked under the panel's edge, also for the pairs that
    // the table places lower or higher than the rest.
    constexpr float kOutline = 3;
    open(kDressUp);
    openCategory(kShoes);
    const float panelEdge = shownRows(*w->upperPanel).highest;
    ASSERT_FALSE(std::isnan(panelEdge));
    float soleLine = NAN;
    for (int item = 1; item <= kDressUp.table().strips[kShoes - 1].items; ++item) {
        SCOPED_TRACE(item);
        tapThumb(kShoes, item);
        const VYRImage* shoes = w->wornSprite(kShoes);
        ASSERT_NE(shoes, nullptr);
        ASSERT_EQ(shoes->texture()->name(), numbered("Shose_%d.png", item));
        const float lowest = shownRows(*shoes).lowest;
        if (item == 1) soleLine = lowest;
        EXPECT_NEAR(lowest, soleLine, 1);
        EXPECT_GE(lowest, panelEdge - kOutline);
    }
}

}  // namespace
}  // namespace wardrobetest
