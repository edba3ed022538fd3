// The hair field: the table of hair points against its arcs and the cat's picture, the
// stubs and strands as creation leaves them, and the frame loops that the tools run.
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "VYRImage.h"
#include "engine/actions/Actions.h"
#include "engine/render/Texture2D.h"
#include "tests/Classes/salon/SalonFixture.h"

namespace {

using engine::Vec2;
using salontest::imageOf;
using salontest::Salon;

// Each arc with the ranges its points keep to.
struct ArcRange {
    int first, last;
    float minX, maxX, minY, maxY;
};
constexpr ArcRange kArcs[] = {
    {0, 48, 144, 601, 575, 798},   {49, 97, 152, 591, 595, 785},  {98, 124, 214, 542, 706, 772},
    {125, 149, 226, 526, 705, 761}, {150, 162, 288, 448, 731, 746}, {163, 171, 318, 423, 726, 735},
    {172, 177, 335, 403, 717, 721},
};

TEST(HairPoints, SevenArcsWithTheirRangesAndSamplePoints) {
    ASSERT_EQ(salon::kHairArcs.size(), std::size(kArcs));
    int next = 0;
    for (std::size_t a = 0; a < std::size(kArcs); ++a) {
        SCOPED_TRACE(a + 1);
        const ArcRange& r = kArcs[a];
        EXPECT_EQ(salon::kHairArcs[a].first, r.first);
        EXPECT_EQ(salon::kHairArcs[a].last, r.last);
        EXPECT_EQ(r.first, next);
        next = r.last + 1;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = r.first; i <= r.last; ++i) {
            const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(i)];
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            // Neighbours along an arc stand close and evenly: a gap or a jump would show as a bald
            // patch or a stray strand.
            if (i > r.first) {
                const salon::HairPoint q = salon::kHairPoints[static_cast<std::size_t>(i - 1)];
                const float d = std::hypot(p.x - q.x, p.y - q.y);
                EXPECT_GT(d, 10) << i;
                EXPECT_LT(d, 17) << i;
            }
        }
        EXPECT_EQ((std::array{minX, maxX, minY, maxY}), (std::array{r.minX, r.maxX, r.minY, r.maxY}));
    }
    EXPECT_EQ(next, salon::kStrandCount);
    struct Sample {
        int index;
        float x, y;
    };
    for (const Sample s : {Sample{0, 148, 575}, {1, 144, 589}, {25, 371, 798}, {48, 601, 616}, {49, 152, 595},
                           {97, 591, 635}, {98, 214, 706}, {124, 542, 718}, {150, 288, 731}, {177, 403, 721}}) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(salon::kHairPoints[static_cast<std::size_t>(s.index)].x, s.x);
        EXPECT_EQ(salon::kHairPoints[static_cast<std::size_t>(s.index)].y, s.y);
    }
}

// Every strand roots on the cat: at and around each hair point the salon cat's picture is
// opaque (its scalp, or the outline at its edge), so no strand floats in the air when the hair
// is cut short.
TEST(HairPoints, EveryPointLiesOnTheCatsScalp) {
    const std::string file = std::string(TB_RESOURCE_DIR) + "/CAT_HAIR_SALONhair_CHARACTER.png";
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The texture comes autoreleased: the pointer takes a reference of its own.
    const engine::RefPtr<engine::Texture2D> cat(engine::Texture2D::createWithPngData(data, file, true));
    ASSERT_TRUE(cat);
    ASSERT_TRUE(cat->hasPixels());
    const int w = cat->pixelsWide(), h = cat->pixelsHigh();
    // The picture's centre stands at (384, 513); pixel rows run top down.
    auto alphaAt = [&](float x, float y) {
        const int px = static_cast<int>(std::floor(x - 384 + w / 2.0f));
        const int py = static_cast<int>(std::floor(h / 2.0f - (y - 513)));
        if (px < 0 || py < 0 || px >= w || py >= h) return 0;
        return static_cast<int>(cat->pixels()[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                               static_cast<std::size_t>(px)) * 4 + 3]);
    };
    for (int i = 0; i < salon::kStrandCount; ++i) {
        const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(i)];
        EXPECT_EQ(alphaAt(p.x, p.y), 255) << "point " << i;
        for (float dx : {-4.0f, 4.0f})
            for (float dy : {-4.0f, 4.0f}) EXPECT_GT(alphaAt(p.x + dx, p.y + dy), 200) << "point " << i;
    }
    engine::AutoreleasePool::current().drain();  // the pool's reference goes; ours dies with `cat`
}

TEST(HairColours, TableAndGroups) {
    EXPECT_EQ(salon::hairColourTable.size(), 6u);
    EXPECT_FALSE(salon::isHairColour(0));
    EXPECT_TRUE(salon::isHairColour(1));
    EXPECT_TRUE(salon::isHairColour(6));
    EXPECT_FALSE(salon::isHairColour(7));
    const salon::HairColour brown = salon::hairColour(2);
    EXPECT_EQ((std::array{brown.r, brown.g, brown.b}), (std::array{48, 41, 0}));
    const salon::HairColour yellow = salon::hairColour(6);
    EXPECT_EQ((std::array{yellow.r, yellow.g, yellow.b}), (std::array{254, 209, 0}));
}

TEST_F(Salon, HairStartsBrownStraightAndHangingDown) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
        SCOPED_TRACE(i);
        const auto k = static_cast<std::size_t>(i);
        const salon::HairPoint p = salon::kHairPoints[k];
        VYRImage* stub = s->stubs[k];
        VYRImage* strand = s->strands[k];
        ASSERT_NE(stub, nullptr);
        ASSERT_NE(strand, nullptr);

        EXPECT_EQ(imageOf(stub), "hair-dot.png");
        EXPECT_EQ(stub->parent(), s);
        EXPECT_EQ(stub->position(), (Vec2{p.x, p.y}));
        EXPECT_EQ(stub->zOrder(), 5);
        EXPECT_FALSE(stub->isVisible());
        EXPECT_EQ(stub->color(), (engine::Color3B{48, 41, 0}));

        EXPECT_EQ(imageOf(strand), "hair_stright_Gray_1.png");
        EXPECT_EQ(strand->parent(), s);
        EXPECT_EQ(strand->position(), (Vec2{p.x, p.y}));
        EXPECT_EQ(strand->anchorPoint(), (Vec2{0.5f, 0.05f}));
        EXPECT_EQ(strand->zOrder(), 5);
        EXPECT_TRUE(strand->isVisible());
        EXPECT_EQ(strand->rotation(), 180);
        EXPECT_EQ(strand->scaleX(), 1);
        EXPECT_EQ(strand->scaleY(), i >= 97 ? 0.8f : 1.0f);  // strand 97 is in group A yet starts short
        EXPECT_EQ(strand->color(), (engine::Color3B{48, 41, 0}));
        EXPECT_EQ(s->strandAngle[k], 180);
        EXPECT_EQ(s->strandColour[k], 2);
        EXPECT_EQ(s->combTouched[k], 0);
        EXPECT_EQ(s->strandCurled[k], 0);
        EXPECT_FALSE(s->blowLoops[k] || s->straightLoops[k] || s->curlyLoops[k]);

        // Hanging: the strand's box lies below its root, but for the sliver of the image below
        // the anchor, and is centred on it.
        const engine::Rect box = strand->boundingBox();
        const float length = strand->contentSize().height * strand->scaleY();
        EXPECT_NEAR(box.origin.y + box.size.height, p.y + 0.05f * length, 0.01f);
        EXPECT_NEAR(box.origin.y, p.y - 0.95f * length, 0.01f);
        EXPECT_NEAR(box.origin.x + box.size.width / 2, p.x, 0.01f);
    }
}

// Which loops Curly_Stright_Blow_Animation builds for a choice of selected tools: the dryer
// first, then the straightener, then the curler; the curler never has strand 177.
TEST_F(Salon, LoopsAreBuiltForTheSelectedToolOnly) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    struct Case {
        int dryer, straightener, curler;
        int blow, straight, curly;  // how many loops of each kind exist afterwards
    };
    for (const Case c : {Case{0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 177}, {0, 1, 1, 0, 178, 0}, {1, 1, 1, 178, 0, 0},
                         {1, 0, 0, 178, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.dryer << c.straightener << c.curler);
        for (auto* loops : {&s->blowLoops, &s->straightLoops, &s->curlyLoops}) loops->fill(nullptr);
        s->dryerMode = c.dryer;
        s->straightenerMode = c.straightener;
        s->curlerMode = c.curler;
        s->Curly_Stright_Blow_Animation();
        auto count = [](const auto& loops) {
            return static_cast<int>(std::count_if(loops.begin(), loops.end(), [](const auto& l) { return bool(l); }));
        };
        EXPECT_EQ(count(s->blowLoops), c.blow);
        EXPECT_EQ(count(s->straightLoops), c.straight);
        EXPECT_EQ(count(s->curlyLoops), c.curly);
        if (c.curly) {
            EXPECT_TRUE(s->curlyLoops[176]);
            EXPECT_FALSE(s->curlyLoops[177]);
        }
    }
    // Rebuilding replaces the loops.
    s->dryerMode = 1;
    s->Curly_Stright_Blow_Animation();
    const engine::RepeatForever* before = s->blowLoops[10].get();
    s->Curly_Stright_Blow_Animation();
    EXPECT_NE(s->blowLoops[10].get(), before);
}

// A loop cycles its frames at 0.03 s each while it runs, a stopped loop leaves the strand on
// the frame it showed, and the same loop runs again later.
TEST_F(Salon, LoopsCycleStopOnTheirFrameAndRunAgain) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    struct Case {
        int CAT_hair_salon::*mode;
        std::array<engine::RefPtr<engine::RepeatForever>, CAT_hair_salon::kStrands> CAT_hair_salon::*loops;
        const char* pattern;
        int frames;
    };
    using S = CAT_hair_salon;
    for (const Case c : {Case{&S::dryerMode, &S::blowLoops, "hair_blow_animation_Gray_%d.png", 4},
                         {&S::curlerMode, &S::curlyLoops, "hair_curly_Gray_%d.png", 3},
                         {&S::straightenerMode, &S::straightLoops, "hair_stright_Gray_%d.png", 3}}) {
        SCOPED_TRACE(c.pattern);
        s->dryerMode = s->curlerMode = s->straightenerMode = 0;
        s->*c.mode = 1;
        s->Curly_Stright_Blow_Animation();
        std::set<std::string> expected;
        for (int f = 1; f <= c.frames; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, c.pattern, f);
            expected.insert(name);
        }
        VYRImage* strand = s->strands[40];
        engine::RepeatForever* loop = (s->*c.loops)[40].get();
        ASSERT_NE(loop, nullptr);
        for (int round = 0; round < 2; ++round) {
            strand->stopAllActions();
            strand->runAction(loop);
            std::set<std::string> seen;
            for (int f = 0; f < 12; ++f) {
                h.frames(1);
                seen.insert(imageOf(strand));
            }
            EXPECT_EQ(seen, expected) << "round " << round;
            strand->stopAllActions();
            const std::string kept = imageOf(strand);
            h.wait(0.5f);
            EXPECT_EQ(imageOf(strand), kept);
            EXPECT_EQ(strand->rotation(), 180);  // frames change the picture only
        }
    }
}

// A strand of a colour outside the table gets a loop without frames: running it changes nothing.
TEST_F(Salon, LoopOfAnUnknownColourKeepsThePicture) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    s->strandColour[3] = 0;
    s->curlerMode = 1;
    s->Curly_Stright_Blow_Animation();
    ASSERT_TRUE(s->curlyLoops[3]);
    s->strands[3]->runAction(s->curlyLoops[3].get());
    h.wait(0.3f);
    EXPECT_EQ(imageOf(s->strands[3]), "hair_stright_Gray_1.png");
}

}  // namespace
