// The two wardrobe scenes as they are created: scenery and layering, the category strip
// sliding in, the worn sprites restored from the wardrobe globals, the usage report and
// host calls, and the artwork the tables name.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "GoogleAnalytics.h"
#include "VYRImage.h"
#include "engine/base/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture2D.h"
#include "tests/Classes/wardrobe/WardrobeSupport.h"

namespace wardrobetest {
namespace {

using Creation = WardrobeTest;

// Nothing in the loop resets or sets a global, so both scenes are opened on the zeros the test
// starts with.
TEST_F(Creation, WithEveryGlobalZeroTheCatWearsNothing) {
    for (const SceneKind& kind : kBothScenes) {
        SCOPED_TRACE(kind.name);
        open(kind);
        const WardrobeTable& t = kind.table();
        ASSERT_EQ(w->categoryCount(), static_cast<int>(t.worn.size()));
        for (int c = 1; c <= w->categoryCount(); ++c) {
            SCOPED_TRACE(c);
            // Categories count from 1 and table rows from 0, so category 1 reads row 0.
            const WardrobeWorn& row = t.worn[static_cast<std::size_t>(c - 1)];
            // A category with nothing worn still has a sprite showing item 1. Only its z-order of
            // -1, below the background's 1, keeps it out of sight, so the image name alone does
            // not tell whether an item is worn.
            EXPECT_EQ(wornImage(c), numbered(row.image, 1));
            EXPECT_EQ(wornZ(c), -1) << "behind the background";
            EXPECT_EQ(w->wornSprite(c)->position(), row.at);
            EXPECT_EQ(w->thumbPager(c)->zOrder(), 20);
            EXPECT_FALSE(w->thumbPager(c)->scrollingMenu()->isVisible()) << "thumbnail strips start hidden";
        }
        EXPECT_EQ(w->background->zOrder(), 1);
        EXPECT_EQ(w->character->zOrder(), 2);
        // The name is a plain character pointer. Turning one side into a std::string makes this
        // compare the text and not the addresses.
        EXPECT_EQ(w->hand->zOrder(), kind.name == std::string("DressUp") ? 15 : 4);
        EXPECT_EQ(w->lowerPanel->position(), (Vec2{384, 150}));
        EXPECT_EQ(w->upperPanel->position(), (Vec2{384, 284}));
        EXPECT_EQ(w->categoryPager->fetchCount(), w->categoryCount());
        EXPECT_TRUE(w->categoryPager->scrollingMenu()->isVisible());
        EXPECT_EQ(w->lastAppliedTag, 0);
        EXPECT_EQ(w->promptPlaying, 0);
        EXPECT_TRUE(sparkles().empty());
        EXPECT_TRUE(effects().empty()) << "creation is silent";
    }
}

TEST_F(Creation, TheCategoryStripSlidesInFromTheLeftInOneSecond) {
    // The scene is run directly because open() waits 1.05 seconds before it returns, by which time
    // the slide would be over.
    h.run(DressUp::scene());
    w = wardrobe();
    ASSERT_NE(w, nullptr);
    EXPECT_LT(w->categoryPager->position().x, -700);
    h.wait(0.5f);
    // The strip covers 778 units in its second, from -768 to 10, so half way it should be at -379.
    // One frame at sixty a second is about 13 units, which the tolerance of 15 covers.
    EXPECT_NEAR(w->categoryPager->position().x, (-768 + 10) / 2.0f, 15);  // within a frame
    // This brings the total to 1.05 seconds, just past the end of the slide, so the resting
    // position can be compared exactly.
    h.wait(0.55f);
    EXPECT_EQ(w->categoryPager->position(), (Vec2{10, 0}));
    // Buttons 1..5 are in view at 150 apart from x 135; the others lie beyond the right edge.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(itemAt(w->categoryPager, k), (Vec2{135 + 150.0f * (k - 1), 135}));
    // At the same spacing the sixth button would be at 135 + 5 * 150 = 885, beyond the width of
    // 768.
    EXPECT_GT(itemAt(w->categoryPager, 6).x, 768);
}

TEST_F(Creation, WornItemsComeBackFromTheGlobals) {
    struct Worn {
        int category;
        const char* image;
        int z;
        Vec2 at;
    };
    // The expected list names only the categories that should be worn. Those left out are checked
    // as well, and must be hidden.
    struct Case {
        const char* name;
        const SceneKind* kind;
        int hair, dress, shoes;
        std::vector<Worn> expected;
    };
    const Case cases[] = {
        {"shoes 11 sit higher", &kDressUp, 0, 0, 11, {{kShoes, "Shose_11.png", 8, {391, 383}}}},
        {"shoes 12 sit lower", &kDressUp, 0, 0, 12, {{kShoes, "Shose_12.png", 8, {393, 367}}}},
        {"shoes 5 in the usual place", &kDressUp, 0, 0, 5, {{kShoes, "Shose_5.png", 8, {393, 373}}}},
        {"hair and dress in the dress-up artwork",
         &kDressUp,
         3,
         4,
         0,
         {{kHairStyle, "dressUp_hair_3.png", 4, {364, 821}}, {kDress, "Drees_4.png", 9, {389, 556}}}},
        {"the same numbers in the make-up artwork; the shoes play no part",
         &kMakeUp,
         3,
         4,
         12,
         {{kHairStyle, "hair_ 3.png", 4, {378, 632}}, {kDress, "makeUp_dress4.png", 3, {384, 489}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::resetGlobals();
        // Creation reads the globals, so they have to be set before open(). Set afterwards, they
        // would leave the sprites hidden on item 1.
        hair_var = c.hair;
        dress_var = c.dress;
        shoes_var = c.shoes;
        open(*c.kind);
        for (const Worn& e : c.expected) {
            SCOPED_TRACE(e.image);
            EXPECT_EQ(wornImage(e.category), e.image);
            EXPECT_EQ(wornZ(e.category), e.z);
            EXPECT_EQ(w->wornSprite(e.category)->position(), e.at);
        }
        for (int cat = 1; cat <= w->categoryCount(); ++cat) {
            // With shoes 11, for example, only the shoes are listed, so every other category must
            // stay at -1. The make-up scene has no shoes category, so its case sets shoes 12 but
            // expects just hair and dress.
            const bool worn = std::any_of(c.expected.begin(), c.expected.end(), [&](const Worn& e) { return e.category == cat; });
            if (!worn) {
                EXPECT_EQ(wornZ(cat), -1) << "category " << cat;
            }
        }
        // The make-up scene must keep the 12 it cannot show, or the shoes would be lost by the
        // next visit to the dress-up scene.
        EXPECT_EQ(shoes_var, c.shoes) << "creation writes no global";
    }
}

TEST_F(Creation, MakeUpLayersTheDressUnderTheHandAndTheHairOverIt) {
    hair_var = 2;
    dress_var = 1;
    open(kMakeUp);
    const auto& kids = w->children();
    // Positions in the child list stand for drawing order. Character, dress and hand follow from
    // their z-orders 2, 3 and 4, but hair shares 4 with the hand, so only its later place in the
    // list puts it on top.
    auto index = [&](engine::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_LT(index(w->character), index(w->wornSprite(kDress)));
    EXPECT_LT(index(w->wornSprite(kDress)), index(w->hand));
    EXPECT_LT(index(w->hand), index(w->wornSprite(kHairStyle))) << "same z-order as the hand, re-layered after it";
}

TEST_F(Creation, ReportsItsViewAndTellsTheHost) {
    // A proxy taken from the environment could answer in place of the local port, and the
    // connection would then not be refused.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(v);
    GoogleAnalytics::setEndpoint("http://127.0.0.1:9/collect");
    for (const SceneKind& kind : kBothScenes) {
        SCOPED_TRACE(kind.name);
        // All three records are emptied before each scene. Otherwise the second pass would count
        // two reports and repeat the first scene's host calls, and the first scene's completion
        // line would end the wait below at once.
        engine::HttpClient::instance().clearSentRecord();
        engine::jni::clearCallRecord();
        engine::LogRecord::instance().clear();
        open(kind);
        const auto& sent = engine::HttpClient::instance().sentRecord();
        ASSERT_EQ(sent.size(), 1u);
        // The ampersand after the name makes the whole value match, not just its beginning.
        EXPECT_NE(sent.front().url.find("&cd=" + std::string(kind.name) + "&"), std::string::npos) << sent.front().url;

        // mainScreenTrue is collected although it is not expected, so that a stray call to it
        // breaks the comparison. Other host calls are ignored.
        std::vector<std::string> hostCalls;
        for (const auto& call : engine::jni::callRecord())
            if (call.method == "mainScreenFalse" || call.method == "mainScreenTrue" || call.method == "hideMore")
                hostCalls.push_back(call.method);
        EXPECT_EQ(hostCalls, (std::vector<std::string>{"mainScreenFalse", "hideMore"}));

        // The refused connection comes back; its node goes with the scene afterwards.
        bool completed = false;
        // Frames advance the game while the short sleeps give the network real time. The loop
        // stops at the completion line, or gives up after 2500 rounds, which is at least five
        // seconds of sleeping.
        for (int i = 0; i < 2500 && !completed; ++i) {
            h.frames(1);
            for (const std::string& line : engine::LogRecord::instance().lines()) completed |= line == "POST test1 completed";
            if (!completed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(completed);
    }
    GoogleAnalytics::setEndpoint("");
}

TEST_F(Creation, TheTablesArtworkIsThereInOneSizePerCategory) {
    auto& files = engine::FileUtils::instance();
    // A texture that fails to load gets a size of -1 by -1, which no real image has, so it shows
    // up as a failed comparison and not as a null pointer.
    auto size = [](const std::string& file) {
        engine::Texture2D* t = engine::TextureCache::instance().addImage(file);
        return t ? t->contentSize() : engine::Size{-1, -1};
    };
    for (const SceneKind& kind : kBothScenes) {
        SCOPED_TRACE(kind.name);
        const WardrobeTable& t = kind.table();
        for (const WardrobeSprite& s : {t.background, t.character, t.hand}) EXPECT_TRUE(files.exists(s.file)) << s.file;
        // Worn row i and strip i describe the same category, and its button file is numbered i +
        // 1.
        for (std::size_t i = 0; i < t.worn.size(); ++i) {
            const WardrobeWorn& row = t.worn[i];
            const WardrobeStrip& strip = t.strips[i];
            SCOPED_TRACE(row.image);
            EXPECT_TRUE(files.exists(numbered("button_%d.png", static_cast<int>(i) + 1)));
            for (const char* file : {row.itemSound, row.sparkle, strip.prompt}) EXPECT_TRUE(files.exists(file)) << file;
            // Item 1 sets the size for its category. The width check after it matters because, if
            // every image were missing, all the sizes would agree at -1.
            const engine::Size first = size(numbered(row.image, 1));
            EXPECT_GT(first.width, 0);
            for (int item = 1; item <= strip.items; ++item) {
                EXPECT_EQ(size(numbered(row.image, item)), first) << "worn image " << item;
                EXPECT_TRUE(files.exists(numbered(strip.thumbnails, item))) << "thumbnail " << item;
            }
            // This ties the item count to the artwork from above: for a strip of 12 items, an
            // image numbered 13 fails here. A count raised without new art fails in the loop
            // before it, so the two have to change together.
            EXPECT_FALSE(files.exists(numbered(row.image, strip.items + 1))) << "more art than items";
        }
    }
}

}  // namespace
}  // namespace wardrobetest
