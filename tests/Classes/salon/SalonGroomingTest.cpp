// Grooming the salon cat through real touches: the comb's catch and turn, curler and
// straightener, the cutting rule under the scissors and the trimmer, the falling cut pieces
// and their end, the hair-growth oil, the colour spray, the dryer's fan and zones, and one
// tool under the host's view scaling.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Globals.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/Classes/salon/SalonFixture.h"

namespace {

using engine::Vec2;

constexpr int kLeftStrand = 0;  // (148, 575), on the left of the head, hanging down at length 1
constexpr Vec2 kLeftRoot{148, 575};

/// The point `d` units straight below the left strand's root.
Vec2 belowLeftRoot(float d) { return {kLeftRoot.x, kLeftRoot.y - d}; }

class Grooming : public salontest::ReadySalon {
protected:
    /// One move at a point (after a touch down there), left down.
    void touchAt(Vec2 p) {
        h.down(screen(p));
        h.frames(1);
        h.move(screen(p));
        h.frames(1);
    }
    /// The finger lifted at a point, then one frame.
    void liftAt(Vec2 p) {
        h.up(screen(p));
        h.frames(1);
    }
    float length(int strand) const { return s->strands[static_cast<std::size_t>(strand)]->scaleY(); }
    /// The falling pieces of one strand, by the gravity it gave them.
    std::vector<engine::ParticleSystem*> piecesOf(int strand, std::size_t from = 0) const {
        const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(strand)];
        std::vector<engine::ParticleSystem*> out;
        for (std::size_t k = from; k < s->fallingPieces.size(); ++k) {
            const auto& piece = s->fallingPieces[k];
            if (std::abs(piece->gravity().x) == p.x && piece->gravity().y == -p.y) out.push_back(piece.get());
        }
        return out;
    }
};

// The scissors cut where the finger is: 30-unit bands of distance from the root, each one
// step shorter, nothing on a band's edge, and never anything already shorter.
TEST_F(Grooming, ScissorsCutByTheFingersDistanceFromTheRoot) {
    pick(3, &CAT_hair_salon::scissors);
    struct Case {
        float d, before, after;
    };
    const Case cases[] = {
        {29, 1, 0.1f},  {30, 1, 1},      {31, 1, 0.2f},      {59, 1, 0.2f},  {60, 1, 1},
        {61, 1, 0.3f},  {31, 0.25f, 0.25f}, {31, 0.3f, 0.2f}, {95, 0.5f, 0.4f}, {95, 0.45f, 0.45f},
        {1, 0.15f, 0.15f}, {0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << ", length " << c.before);
        s->strands[kLeftStrand]->setScaleY(c.before);
        touchAt(belowLeftRoot(c.d));
        EXPECT_EQ(length(kLeftStrand), c.after);
        liftAt(belowLeftRoot(c.d));
    }
    EXPECT_TRUE(s->strands[kLeftStrand]->isVisible());  // scissors never hide a strand
}

// The trimmer shaves a strand it cuts to 0.1: the strand hides and its stub shows at opacity
// 200; a longer cut leaves both as they were. The scissors at the same place only shorten.
TEST_F(Grooming, TrimmerShavesToTheStubScissorsOnlyShorten) {
    struct Case {
        int page;
        VYRImage* CAT_hair_salon::*tool;
        float d, after;
        bool strandShows, stubShows;
        int stubOpacity;
    };
    const Case cases[] = {
        {3, &CAT_hair_salon::scissors, 10, 0.1f, true, false, 255},
        {3, &CAT_hair_salon::trimmer, 10, 0.1f, false, true, 200},
        {3, &CAT_hair_salon::trimmer, 45, 0.2f, true, false, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << (c.tool == &CAT_hair_salon::trimmer ? " trimmer" : " scissors"));
        s = ready();
        pick(c.page, c.tool);
        touchAt(belowLeftRoot(c.d));
        liftAt(belowLeftRoot(c.d));
        EXPECT_EQ(length(kLeftStrand), c.after);
        EXPECT_EQ(s->strands[kLeftStrand]->isVisible(), c.strandShows);
        EXPECT_EQ(s->stubs[kLeftStrand]->isVisible(), c.stubShows);
        EXPECT_EQ(s->stubs[kLeftStrand]->opacity(), c.stubOpacity);
    }
}

// The oil shows a shaved strand again at 0.2 and hides its stub, and grows every strand by
// 0.1 a move up to 1.5 exactly, from every length the tools leave.
TEST_F(Grooming, OilRegrowsShavedHairAndStopsAtTheLongestLength) {
    pick(3, &CAT_hair_salon::trimmer);
    touchAt(belowLeftRoot(10));
    liftAt(belowLeftRoot(10));
    ASSERT_FALSE(s->strands[kLeftStrand]->isVisible());
    pick(4, &CAT_hair_salon::hairOil);
    touchAt(belowLeftRoot(20));  // the shaved strand is short: close to its root
    EXPECT_TRUE(s->strands[kLeftStrand]->isVisible());
    EXPECT_FALSE(s->stubs[kLeftStrand]->isVisible());
    EXPECT_EQ(length(kLeftStrand), 0.2f);
    EXPECT_EQ(s->oilSpray->position(), belowLeftRoot(20));
    liftAt(belowLeftRoot(20));
    EXPECT_EQ(s->oilSpray->position(), (Vec2{12000, 12000}));

    for (const float start : {0.1f, 0.2f, 0.3f, 0.7f, 0.8f, 1.0f, 1.4f, 1.5f}) {
        SCOPED_TRACE(start);
        s->strands[kLeftStrand]->setScaleY(start);
        h.down(screen(belowLeftRoot(20)));
        h.frames(1);
        float last = start;
        for (int move = 0; move < 20; ++move) {
            h.move(screen(belowLeftRoot(20 + static_cast<float>(move % 2))));
            h.frames(1);
            EXPECT_GE(length(kLeftStrand), last);
            last = length(kLeftStrand);
        }
        liftAt(belowLeftRoot(20));
        EXPECT_EQ(length(kLeftStrand), 1.5f);
    }
}

// The curler runs the curly loop on the strands under it and marks them curled, but never
// reaches the last strand; the straightener takes them back.
TEST_F(Grooming, CurlerNeverReachesTheLastStrand) {
    pick(2, &CAT_hair_salon::curler);
    touchAt({403, 700});
    EXPECT_EQ(s->strandCurled[176], 1);
    EXPECT_EQ(s->strands[176]->numberOfRunningActions(), 1);
    EXPECT_EQ(s->strandCurled[177], 0);
    EXPECT_EQ(s->strands[177]->numberOfRunningActions(), 0);
    EXPECT_EQ(s->animationsStale, 0);
    liftAt({403, 700});
    EXPECT_EQ(s->strands[176]->numberOfRunningActions(), 0);
    EXPECT_EQ(s->strandCurled[176], 1);

    tapTool(s->straightener);
    touchAt({403, 700});
    EXPECT_EQ(s->strandCurled[176], 0);
    EXPECT_EQ(s->strands[177]->numberOfRunningActions(), 1);
    liftAt({403, 700});
}

// The comb catches the strands under it when the touch begins and turns them along the drag
// from there: down leaves them hanging at 180, right turns them to 90.
TEST_F(Grooming, CombTurnsTheCaughtStrandsAlongTheDrag) {
    pick(1, &CAT_hair_salon::comb);
    struct Case {
        Vec2 start, drag;
        float angle;
    };
    // Each stroke starts on hair the strokes before have not moved.
    for (const Case c : {Case{{250, 700}, {0, -100}, 180}, {{320, 700}, {100, 0}, 90}, {{400, 700}, {0, 100}, 0},
                         {{470, 700}, {-100, 0}, -90}, {{540, 690}, {80, -80}, 135}}) {
        SCOPED_TRACE(c.angle);
        const Vec2 start = c.start;
        h.down(screen(start));
        h.frames(1);
        h.move(screen(start + c.drag * 0.5f));
        h.move(screen(start + c.drag));
        h.frames(1);
        int caught = 0;
        for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
            if (!s->combTouched[static_cast<std::size_t>(i)]) continue;
            ++caught;
            EXPECT_NEAR(s->strands[static_cast<std::size_t>(i)]->rotation(), c.angle, 1e-3) << i;
            EXPECT_EQ(s->strandAngle[static_cast<std::size_t>(i)], s->strands[static_cast<std::size_t>(i)]->rotation());
        }
        EXPECT_GT(caught, 0);
        liftAt(start + c.drag);
        for (int k : s->combTouched) EXPECT_EQ(k, 0);
        EXPECT_GE(s->combCatchCount, 0);
        EXPECT_LE(s->combCatchCount, 3);
    }
}

// Only the strands under the finger change their layer when the comb catches.
TEST_F(Grooming, CombRelayersOnlyTheStrandsUnderTheFinger) {
    pick(1, &CAT_hair_salon::comb);
    const Vec2 at{300, 700};
    h.down(screen(at));
    h.frames(1);
    bool changed = false;
    for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
        const VYRImage* strand = s->strands[static_cast<std::size_t>(i)];
        if (strand->boundingBox().containsPoint(at)) {
            changed |= strand->zOrder() != 5;
            EXPECT_GE(strand->zOrder(), 4);
            EXPECT_LE(strand->zOrder(), 7);
        } else {
            EXPECT_EQ(strand->zOrder(), 5) << i;
        }
    }
    EXPECT_TRUE(changed);
    h.up(screen(at));
}

// The comb's catch lays the strands under the finger over each other by group, in one of two
// layer sets: where the pass for strand 0 runs backward (strand 0 lies lowered under the
// finger) the touch ends on the upper set 5, 6, 7, elsewhere on the lower set 4, 5, 6. Strands
// away from the finger keep their layer, whatever an earlier touch gave them.
TEST_F(Grooming, CombCatchEndsOnTheUpperOrTheLowerLayerSet) {
    pick(1, &CAT_hair_salon::comb);
    auto groupLayer = [](int i, bool upper) {
        if (i >= 150) return upper ? 5 : 6;  // group C
        if (i >= 68) return upper ? 6 : 5;   // group B (its first strands are in A too: B comes last)
        return upper ? 7 : 4;                // group A only
    };
    struct Case {
        Vec2 at;
        bool upper;
    };
    std::vector<int> before(s->strands.size());
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = s->strands[i]->zOrder();
    for (const Case c : {Case{{148, 500}, true}, {{300, 700}, false}, {{148, 500}, true}, {{600, 560}, false}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        h.down(screen(c.at));
        h.frames(1);
        int under = 0;
        for (std::size_t i = 0; i < s->strands.size(); ++i) {
            const int z = s->strands[i]->zOrder();
            if (s->strands[i]->boundingBox().containsPoint(c.at)) {
                ++under;
                EXPECT_EQ(z, groupLayer(static_cast<int>(i), c.upper)) << i;
            } else {
                EXPECT_EQ(z, before[i]) << i;
            }
            before[i] = z;
        }
        EXPECT_GE(under, 5);
        liftAt(c.at);
    }
}

// The comb empties the texture cache after every strand it turns, yet nothing on the screen
// loses its texture, and the next cut pieces take theirs back without decoding the file.
TEST_F(Grooming, CombsPurgeNeverCostsATextureInUse) {
    engine::TextureCache& cache = engine::TextureCache::instance();
    pick(3, &CAT_hair_salon::scissors);
    stroke({{300, 600}, {320, 600}, {340, 600}});
    ASSERT_NE(s->cutPieceTexture, nullptr);
    panelDrag(60, 400);
    panelDrag(60, 400);
    pick(1, &CAT_hair_salon::comb);
    stroke({{300, 700}, {300, 650}, {300, 600}});
    EXPECT_EQ(cache.count(), 0u);
    for (const VYRImage* strand : s->strands) {
        ASSERT_NE(strand->texture(), nullptr);
        EXPECT_GT(strand->texture()->pixelsWide(), 0);
    }
    ASSERT_NE(s->dryerSmoke->texture(), nullptr);
    EXPECT_GT(s->dryerSmoke->texture()->pixelsWide(), 0);
    const std::size_t decoded = cache.decodeCount();
    pick(3, &CAT_hair_salon::scissors);
    stroke({{300, 600}, {310, 600}, {320, 600}, {330, 600}, {340, 600}, {350, 600}});
    EXPECT_EQ(cache.decodeCount(), decoded);
}

// A cut piece falls from the tool tip to the lower left for roots left of x 462 and to the
// lower right otherwise, lives 2 s, is larger for longer strands (by the length the cut
// leaves) and shows a lock of the strand's colour, curly once the strand was curled.
TEST_F(Grooming, CutPiecesFallAwayFromTheMiddleInTheStrandsLook) {
    struct Case {
        int strand;
        float length;
        float d;     // the cut's distance below the root
        float side;  // sign of the gravity's x
        float scale;
    };
    const Case cases[] = {
        {0, 1.2f, 160, -1, 3}, {31, 1.0f, 100, -1, 2}, {32, 0.4f, 45, +1, 1}, {48, 1.0f, 100, +1, 2}, {48, 0.3f, 10, +1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strand);
        s = ready();
        pick(3, &CAT_hair_salon::trimmer);
        const salon::HairPoint root = salon::kHairPoints[static_cast<std::size_t>(c.strand)];
        s->strands[static_cast<std::size_t>(c.strand)]->setScaleY(c.length);
        const Vec2 at{root.x, root.y - c.d};
        touchAt(at);
        const auto pieces = piecesOf(c.strand);
        ASSERT_FALSE(pieces.empty());
        for (engine::ParticleSystem* piece : pieces) {
            EXPECT_EQ(piece->gravity(), (Vec2{c.side * root.x, -root.y}));
            EXPECT_EQ(piece->position(), at);
            EXPECT_EQ(piece->zOrder(), 100);
            EXPECT_EQ(piece->parent(), s);
            EXPECT_EQ(piece->duration(), 2);
            EXPECT_EQ(piece->totalParticles(), 1);
            EXPECT_EQ(piece->scaleX(), c.scale);
            ASSERT_NE(piece->texture(), nullptr);
            EXPECT_EQ(piece->texture()->name(), "Hair_Color_Stright2.png");
        }
        liftAt(at);
    }
    s->strandCurled[0] = 1;
    s->strandColour[0] = 4;
    touchAt({148, 530});
    ASSERT_FALSE(piecesOf(0).empty());
    EXPECT_EQ(piecesOf(0).back()->texture()->name(), "Hair_Color_Curly4.png");
    liftAt({148, 530});
}

// A falling piece leaves the scene once its 2 s and its particle are over, and `cutPiece`
// never points at a piece that has gone.
TEST_F(Grooming, CutPiecesLeaveWhenTheyAreOver) {
    pick(3, &CAT_hair_salon::scissors);
    touchAt({300, 600});
    h.up(screen({300, 600}));
    ASSERT_NE(s->cutPiece, nullptr);
    const engine::RefPtr<engine::ParticleSystem> last = s->cutPiece;
    h.wait(1.5f);
    EXPECT_EQ(last->parent(), s);
    h.wait(1.0f);
    EXPECT_EQ(last->parent(), nullptr);
    EXPECT_EQ(s->cutPiece, nullptr);
    EXPECT_TRUE(s->fallingPieces.empty());
}

// A long random snipping and shaving session over the whole head: at every frame the last
// piece is one still falling in the scene, and once the hands rest no piece is left behind.
TEST_F(Grooming, LongRandomSnippingLeavesNoPieceBehind) {
    std::mt19937 random(20261223);
    std::uniform_real_distribution<float> x(140, 610), y(320, 820);
    pick(3, &CAT_hair_salon::scissors);
    for (int stroke = 0; stroke < 60; ++stroke) {
        if (stroke == 30) tapTool(s->trimmer);
        if (stroke == 45) {
            pick(4, &CAT_hair_salon::hairOil);
            pick(5, &CAT_hair_salon::colourBottle);
            panelDrag(60, 400);
            panelDrag(60, 400);
            tapTool(s->scissors);
        }
        Vec2 p{x(random), y(random)};
        h.down(screen(p));
        h.frames(1);
        for (int move = 0; move < 20; ++move) {
            p = p + Vec2{x(random) - 375, y(random) - 570} * 0.1f;
            h.move(screen(p));
            h.frames(1 + move % 3);
            if (s->cutPiece) {
                EXPECT_EQ(s->cutPiece->parent(), s);
                EXPECT_TRUE(std::any_of(s->fallingPieces.begin(), s->fallingPieces.end(),
                                        [&](const auto& piece) { return piece.get() == s->cutPiece; }));
            }
        }
        h.up(screen(p));
        h.frames(1 + stroke % 7);
    }
    h.wait(2.5f);
    EXPECT_EQ(s->cutPiece, nullptr);
    EXPECT_TRUE(s->fallingPieces.empty());
    for (engine::ParticleSystem* system : engine::testing::findByClass<engine::ParticleSystem>(s))
        EXPECT_TRUE(system == s->dryerSmoke || system == s->oilSpray);
}

// Colouring needs an open bottle: an open cap colours the strands under the tool and their
// stubs and starts the spray's sound on the first drag only; a closed cap changes nothing.
TEST_F(Grooming, ColourSprayNeedsAnOpenBottle) {
    pick(4, &CAT_hair_salon::colourBottle);
    tapTool(s->bottles[3]);
    touchAt(belowLeftRoot(40));
    EXPECT_EQ(s->strandColour[kLeftStrand], 4);
    const engine::Color3B c = s->strands[kLeftStrand]->color();
    EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{84, 22, 37}));
    const engine::Color3B stub = s->stubs[kLeftStrand]->color();
    EXPECT_EQ((std::array<int, 3>{stub.r, stub.g, stub.b}), (std::array<int, 3>{84, 22, 37}));
    EXPECT_EQ(played().back(), "Spray.m4a (loop)");
    liftAt(belowLeftRoot(40));
    audio->clearRecords();
    stroke({belowLeftRoot(40), belowLeftRoot(45)});
    EXPECT_TRUE(played().empty());  // the spray sounds on the first drag after a tap only

    h.wait(0.2f);
    tapTool(s->bottles[3]);  // the same bottle again: its cap closes
    h.wait(0.2f);
    s->strandColour[kLeftStrand] = 2;
    stroke({belowLeftRoot(40), belowLeftRoot(45)});
    EXPECT_EQ(s->strandColour[kLeftStrand], 2);
}

// The dryer over the crown fans the hair out from the nozzle: in index order, the strands of
// each quadrant spread in steps of 11.25 from its start, every strand plays its blow loop.
TEST_F(Grooming, DryerOverTheCrownFansTheHairOut) {
    pick(1, &CAT_hair_salon::dryer);
    const Vec2 crown{363, 749};
    h.down(screen(crown));
    h.frames(1);
    struct Quadrant {
        bool right, up;
        float start, limit;
    };
    for (const Quadrant q : {Quadrant{true, true, 0, 90}, {true, false, 90, 180}, {false, false, 180, 270},
                             {false, true, 270, 360}}) {
        SCOPED_TRACE(q.start);
        std::vector<float> angles;
        for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
            const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(i)];
            if ((q.right ? p.x > crown.x : p.x < crown.x) && (q.up ? p.y > crown.y : p.y < crown.y))
                angles.push_back(s->strands[static_cast<std::size_t>(i)]->rotation());
        }
        ASSERT_GE(angles.size(), 3u);
        EXPECT_EQ((std::vector<float>(angles.begin(), angles.begin() + 3)),
                  (std::vector<float>{q.start, q.start + 11.25f, q.start + 22.5f}));
        for (float a : angles) {  // a strand finding its quadrant's angle past the end is skipped: 180
            if (a == 180) continue;
            EXPECT_GE(a, q.start);
            EXPECT_LE(a, q.limit);
        }
    }
    for (const VYRImage* strand : s->strands) EXPECT_EQ(strand->numberOfRunningActions(), 1);
    liftAt(crown);
    for (const VYRImage* strand : s->strands) EXPECT_EQ(strand->numberOfRunningActions(), 0);
    EXPECT_EQ(s->dryerSmoke->position(), (Vec2{12000, 12000}));
}

// A dryer moving over the crown lays the groups over each other before it turns a strand below
// the nozzle: strands and stubs 0 to 97 to 4, then 68 to 177 to 5 (so 68 to 97 end at 5),
// whatever layers a zone gave them before; group B and C are then drawn over group A. The
// smoke turns with the strands.
TEST_F(Grooming, DryerMovingOverTheCrownRelayersTheGroups) {
    pick(1, &CAT_hair_salon::dryer);
    stroke({{100, 530}, {100, 530}});  // zone 11: strands 0 to 30, 97 and 98 raised to 6
    ASSERT_EQ(s->strands[10]->zOrder(), 6);
    const Vec2 crown{363, 749};
    h.down(screen(crown));
    h.frames(1);
    h.move(screen(crown));
    h.frames(1);
    for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
        const int z = i < 68 ? 4 : 5;
        EXPECT_EQ(s->strands[static_cast<std::size_t>(i)]->zOrder(), z) << i;
        EXPECT_EQ(s->stubs[static_cast<std::size_t>(i)]->zOrder(), z) << i;
    }
    const auto& drawn = s->children();
    const auto at = [&](const engine::Node* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
    EXPECT_LT(at(s->strands[67]), at(s->strands[68]));
    EXPECT_LT(at(s->strands[0]), at(s->strands[177]));
    const float smoke = s->dryerSmoke->rotation();
    EXPECT_TRUE(std::any_of(s->strands.begin(), s->strands.end(), [&](const VYRImage* strand) {
        return strand->rotation() == smoke;
    }));
    liftAt(crown);
}

// Away from the crown the nozzle's zone blows the whole head one way; the zones of a moving
// dryer lie 265 higher and lay groups of strands over each other. At y 310 and below the
// dryer does nothing but let the smoke follow.
TEST_F(Grooming, DryerZonesBlowTheWholeHeadOneWay) {
    constexpr float kNone = -1;
    struct Case {
        Vec2 nozzle;
        float began, moved;
        std::vector<int> raised;  // strands (and stubs) at z-order 6 after the move
    };
    auto fromTo = [](int first, int last, std::vector<int> more = {}) {
        for (int i = first; i <= last; ++i) more.push_back(i);
        return more;
    };
    const std::vector<int> zone11 = fromTo(0, 30, {97, 98});
    const std::vector<int> zone5 = fromTo(0, 15, fromTo(80, 98));
    const Case cases[] = {
        {{100, 530}, 112.5f, 45, zone11},
        {{384, 480}, kNone, kNone, {}},
        {{300, 400}, 90, 22.5f, zone5},
        {{300, 310}, kNone, kNone, {}},
        {{700, 500}, 225, 315, fromTo(50, 97)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nozzle.x << ", " << c.nozzle.y);
        s = ready();
        pick(1, &CAT_hair_salon::dryer);
        h.down(screen(c.nozzle));
        h.frames(1);
        for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
            const VYRImage* strand = s->strands[static_cast<std::size_t>(i)];
            EXPECT_EQ(strand->rotation(), c.began == kNone ? 180 : c.began) << i;
            EXPECT_EQ(strand->numberOfRunningActions(), c.began == kNone ? 0 : 1) << i;
        }
        h.move(screen(c.nozzle));
        h.frames(1);
        EXPECT_EQ(s->dryerSmoke->position(), c.nozzle);
        for (int i = 0; i < CAT_hair_salon::kStrands; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            EXPECT_EQ(s->strands[k]->rotation(), c.moved == kNone ? 180 : c.moved) << i;
            EXPECT_EQ(s->strandAngle[k], s->strands[k]->rotation()) << i;
            const bool raised = std::find(c.raised.begin(), c.raised.end(), i) != c.raised.end();
            if (raised) {
                EXPECT_EQ(s->strands[k]->zOrder(), 6) << i;
                EXPECT_EQ(s->stubs[k]->zOrder(), 6) << i;
            }
        }
        if (c.moved != kNone) {
            EXPECT_EQ(s->dryerSmoke->rotation(), c.moved);
        }
        liftAt(c.nozzle);
    }
}

// Under the host's view scaling the salon plays as it looks: the panel pages, the tool tap
// and the cut all happen where the child sees them, with the limits in the layer's space.
TEST_F(Grooming, ScissorsCutWhereTheyShowUnderAScaledView) {
    struct Case {
        Vec2 pivot;
        float scale;
    };
    for (const Case c : {Case{{0.5f, 1}, 0.89f}, {{0.5f, 0}, 0.8f}, {{0.5f, 0}, 1}}) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.y << ", scale " << c.scale);
        s = ready();
        engine::Scene* scene = engine::Director::instance().runningScene();
        scene->setAnchorPoint(c.pivot);
        scene->setScaleY(c.scale);
        h.frames(1);
        pick(3, &CAT_hair_salon::scissors);
        ASSERT_EQ(s->scissorsMode, 1);
        touchAt(belowLeftRoot(10));
        EXPECT_LT(s->smallProbe->position().distance(belowLeftRoot(10)), 1e-3f);
        EXPECT_EQ(length(kLeftStrand), 0.1f);
        liftAt(belowLeftRoot(10));
        // Just below the line the probes stay parked, wherever that line shows on the screen.
        touchAt({500, 309});
        EXPECT_EQ(s->smallProbe->position(), (Vec2{451212, -10000}));
        liftAt({500, 309});
    }
}

// A salon flattened to nothing by the view scaling is touched nowhere.
TEST_F(Grooming, FlattenedSalonIgnoresTouches) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    scene->setScaleY(0);
    h.frames(1);
    h.tap({242, 164});
    h.tap({720, 40});
    EXPECT_EQ(s->combMode, 0);
    EXPECT_EQ(s->panel.touchMode(), 0);
}

}  // namespace
