// Each grid effect's vertices at the start, half-way and at the end, on a small grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/grid/GridEffects.h"
#include "engine/nodes/Layer.h"
#include "engine/render/DrawList.h"
#include "tests/engine/grid/GridStage.h"

namespace {

using namespace engine;
using Stage = engine::testing::GridStage;  // a running node, ready for an effect

constexpr GridSize kSmall{4, 3};  // cells of 192 x 341.3 over the 768 x 1024 window
// The middle of the window. On kSmall it lies on the vertex column at x = 384 but between the rows
// at y = 341.3 and 682.7, so the nearest vertices are 170.7 away and the next ones 256.9. The
// radii used below are chosen against these distances.
constexpr Vec2 kCentre{384, 512};
constexpr float kTol = 1e-3f;

// Every vertex of a grid with its original.
template <class F>
void eachVertex(const VertexGrid& g, F fn) {
    // Both bounds are inclusive, since a grid has one more line of vertices than cells each way: 4
    // x 3 cells give 5 x 4 = 20 vertices. The order is fixed, row by row from row 0, which lets
    // shapeAt compare two grids number by number.
    for (int j = 0; j <= g.size().rows; ++j)
        for (int i = 0; i <= g.size().cols; ++i) fn(g.vertex(i, j), g.originalVertex(i, j), i, j);
}
template <class F>
void eachTile(const TileGrid& g, F fn) {
    // Tiles own their four corners and share none, so the bounds are exclusive here: 4 x 3 cells
    // give 12 tiles. The order is fixed as well, and the shatter test relies on it when it matches
    // tiles by a running index.
    for (int j = 0; j < g.size().rows; ++j)
        for (int i = 0; i < g.size().cols; ++i) fn(g.tile(i, j), g.originalTile(i, j), i, j);
}

// True when all four corners have moved by the same offset, no movement included. The offset of
// corner 0 is the measure for the other three, so a tile that was turned, bent or shrunk fails.
// Once this holds, a check may look at corner 0 alone and speak for the whole tile.
bool isMovedCopy(const Tile& t, const Tile& o) {
    const Vec3 d = t.corners[0] - o.corners[0];
    for (int k = 1; k < 4; ++k) {
        const Vec3 e = t.corners[k] - o.corners[k];
        if (std::abs(e.x - d.x) > kTol || std::abs(e.y - d.y) > kTol || std::abs(e.z - d.z) > kTol) return false;
    }
    return true;
}
float cellArea(const TileGrid& g) { return g.cellSize().x * g.cellSize().y; }

// One effect and the checks of its grid at progress t.
template <class Effect, class Grid>
struct EffectCase {
    const char* name;
    // Called once the case's stage is up, so each case gets an effect of its own.
    std::function<Effect*()> make;
    // Runs at all three progress values. A check that ignores t states something that must hold at
    // each of them, the start included.
    std::function<void(const Grid&, float t)> check;
};
using VertexCase = EffectCase<VertexEffect, VertexGrid>;
using TileCase = EffectCase<TileEffect, TileGrid>;

// These two overloads let checkAtStartMiddleAndEnd serve both kinds of case: the effect's static
// type picks the typed grid, with no cast at run time.
const VertexGrid* gridOf(const VertexEffect& e) { return e.vertexGrid(); }
const TileGrid* gridOf(const TileEffect& e) { return e.tileGrid(); }

// Each case's effect on a fresh stage, checked at the start, half-way and at the end.
template <class Case, std::size_t N>
void checkAtStartMiddleAndEnd(const Case (&cases)[N]) {
    // Progress is set by calling update directly rather than by running frames, so t is exactly 0,
    // 0.5 and 1. The checks depend on this, because they compare t with == to choose what to
    // expect. One effect and one grid go through all three values in order, so a shape that
    // wrongly built on the one before it would show at the later ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        auto* e = c.make();
        s.node->runAction(e);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(t);
            e->update(t);
            // An ASSERT, because the next line dereferences the grid. On failure it leaves this
            // helper, and so the remaining cases of the table as well.
            ASSERT_NE(gridOf(*e), nullptr);
            c.check(*gridOf(*e), t);
        }
    }
}

void withinRange(const VertexGrid& g, float range, bool z) {
    // Without this flag an effect that did nothing would pass, since an unmoved grid is within any
    // range.
    bool moved = false;
    eachVertex(g, [&](Vec3 v, Vec3 o, int, int) {
        EXPECT_LE(std::abs(v.x - o.x), range);
        EXPECT_LE(std::abs(v.y - o.y), range);
        // With z false the limit is exactly 0: a flat shake may not lift a vertex at all.
        EXPECT_LE(std::abs(v.z), z ? range : 0);
        moved = moved || !(v == o);
    });
    EXPECT_TRUE(moved);
}

// Allows kTol, because a shape that is wound up and unwound again need not return to the same
// bits. A NaN coordinate fails too, as no comparison with NaN is true, and the test of non-finite
// arguments makes use of that.
void unchanged(const VertexGrid& g) {
    eachVertex(g, [](Vec3 v, Vec3 o, int i, int j) {
        EXPECT_NEAR(v.x, o.x, kTol) << i << "," << j;
        EXPECT_NEAR(v.y, o.y, kTol) << i << "," << j;
        EXPECT_NEAR(v.z, o.z, kTol) << i << "," << j;
    });
}

// Only z moves, by at most `amp`, and somewhere it does.
void onlyDepth(const VertexGrid& g, float amp) {
    float most = 0;
    eachVertex(g, [&](Vec3 v, Vec3 o, int, int) {
        EXPECT_FLOAT_EQ(v.x, o.x);
        EXPECT_FLOAT_EQ(v.y, o.y);
        EXPECT_LE(std::abs(v.z), amp + kTol);
        most = std::max(most, std::abs(v.z));
    });
    // Well above rounding noise, so that a grid left flat fails. The callers check this at
    // progress 0 too, so their waves must already stand at the first update.
    EXPECT_GT(most, 0.1f);
}

// Follows a half turn about the middle line. With aboutVertical on a 768 wide window, a vertex at
// x = 0 is at 0 at the start, is seen at 384 half-way and lies at 768 at the end, back at depth 0.
// For the other axis the same is asked of y and the height.
void flipped(const VertexGrid& g, float t, bool aboutVertical) {
    const Size w = g.window();
    eachVertex(g, [&](Vec3 v, Vec3 o, int, int) {
        // Half-way the vertices differ in depth, so the edge-on test looks at where they appear in
        // the window, not at their raw coordinates.
        const Vec2 seen = project(v, w);
        if (t == 0) { EXPECT_TRUE(v == o); }
        if (t == 0.5f) { EXPECT_NEAR(aboutVertical ? seen.x : seen.y, aboutVertical ? w.width / 2 : w.height / 2, 0.01f); }  // edge-on
        if (t == 1) {
            EXPECT_NEAR(aboutVertical ? v.x : v.y, aboutVertical ? w.width - o.x : w.height - o.y, 0.01f);  // mirrored
            EXPECT_NEAR(v.z, 0, 0.01f);
        }
    });
}

// Tiles of a fade at progress t: `goneFirst` is empty half-way, `goneLast` whole.
void fade(const TileGrid& g, float t, std::pair<int, int> goneFirst, std::pair<int, int> goneLast) {
    eachTile(g, [&](const Tile& tile, const Tile&, int i, int j) {
        if (t == 0) { EXPECT_NEAR(tile.area(), cellArea(g), 0.5f); }
        if (t == 1) { EXPECT_NEAR(tile.area(), 0, kTol) << i << "," << j; }
    });
    // Half-way only the two extremes are certain, so only they are checked; tiles between them may
    // be partly shrunk. The pairs are column then row, with row 0 at the bottom: a fade upwards
    // has lost (2, 0) and still has (2, 2) whole.
    if (t == 0.5f) {
        EXPECT_NEAR(g.tile(goneFirst.first, goneFirst.second).area(), 0, kTol);
        EXPECT_NEAR(g.tile(goneLast.first, goneLast.second).area(), cellArea(g), 0.5f);
    }
}

void splitOut(const TileGrid& g, float t, bool rows) {
    eachTile(g, [&](const Tile& tile, const Tile& o, int i, int j) {
        EXPECT_TRUE(isMovedCopy(tile, o));
        // Neighbouring strips part in opposite directions, even ones towards larger coordinates
        // and odd ones towards smaller.
        const float sign = (rows ? j : i) % 2 == 0 ? 1.0f : -1.0f;
        const float reach = rows ? g.window().width : g.window().height;
        const Vec3 d = tile.corners[0] - o.corners[0];
        // The distance is the whole window, so that every strip has left it at the end. For rows
        // at t = 0.5, rows 0 and 2 are at +384 and row 1 is at -384; at t = 1 they are at +768 and
        // -768.
        EXPECT_NEAR(rows ? d.x : d.y, sign * reach * t, 0.01f);
        EXPECT_NEAR(rows ? d.y : d.x, 0, kTol);
    });
}

TEST(GridEffects, VertexEffectsAtStartMiddleAndEnd) {
    const VertexCase cases[] = {
        {"shaky", [] { return GridEffects::shaky3D(1, kSmall, 5, true); }, [](const VertexGrid& g, float) { withinRange(g, 5, true); }},
        {"shaky flat", [] { return GridEffects::shaky3D(1, kSmall, 5, false); }, [](const VertexGrid& g, float) { withinRange(g, 5, false); }},
        {"waves 3d", [] { return GridEffects::waves3D(1, kSmall, 2, 10); }, [](const VertexGrid& g, float) { onlyDepth(g, 10); }},
        {"flip x", [] { return GridEffects::flipX3D(1); }, [](const VertexGrid& g, float t) { flipped(g, t, true); }},
        {"flip y", [] { return GridEffects::flipY3D(1); }, [](const VertexGrid& g, float t) { flipped(g, t, false); }},
        {"ripple", [] { return GridEffects::ripple3D(1, kSmall, kCentre, 200, 2, 20); },
         [](const VertexGrid& g, float) {
             onlyDepth(g, 20);
             // Only the two vertices at (384, 341.3) and (384, 682.7) lie within 200 of the
             // centre, so the movement that onlyDepth asks for has to come from them. The other 18
             // must stay at exactly 0.
             eachVertex(g, [](Vec3 v, Vec3 o, int, int) {
                 if (std::hypot(o.x - kCentre.x, o.y - kCentre.y) >= 200) { EXPECT_EQ(v.z, 0); }  // outside the radius
             });
         }},
        {"liquid", [] { return GridEffects::liquid(1, kSmall, 2, 10); },
         [](const VertexGrid& g, float) {
             bool moved = false;
             eachVertex(g, [&](Vec3 v, Vec3 o, int i, int j) {
                 // The outermost vertices are pinned so that the picture keeps its edges. On
                 // kSmall that leaves 3 x 2 = 6 inner vertices, and only those can set moved.
                 const bool border = i == 0 || j == 0 || i == g.size().cols || j == g.size().rows;
                 if (border) { EXPECT_TRUE(v == o) << i << "," << j; }
                 EXPECT_LE(std::abs(v.x - o.x), 10 + kTol);
                 EXPECT_LE(std::abs(v.y - o.y), 10 + kTol);
                 EXPECT_EQ(v.z, 0);
                 moved = moved || !(v == o);
             });
             EXPECT_TRUE(moved);
         }},
        {"waves sideways only", [] { return GridEffects::waves(1, kSmall, 2, 10, true, false); },
         [](const VertexGrid& g, float) {
             eachVertex(g, [](Vec3 v, Vec3 o, int, int) {
                 // Exact equality, not a tolerance: an axis that is switched off must not be
                 // touched.
                 EXPECT_EQ(v.y, o.y);
                 EXPECT_LE(std::abs(v.x - o.x), 10 + kTol);
             });
         }},
        {"waves up and down only", [] { return GridEffects::waves(1, kSmall, 2, 10, false, true); },
         [](const VertexGrid& g, float) {
             eachVertex(g, [](Vec3 v, Vec3 o, int, int) {
                 EXPECT_EQ(v.x, o.x);
                 EXPECT_LE(std::abs(v.y - o.y), 10 + kTol);
             });
         }},
        {"twirl", [] { return GridEffects::twirl(1, kSmall, kCentre, 1, 1); },
         [](const VertexGrid& g, float t) {
             if (t != 0.5f) return unchanged(g);  // wound up half-way, unwound at both ends
             bool moved = false;
             eachVertex(g, [&](Vec3 v, Vec3 o, int, int) {
                 // A twirl only turns vertices about the centre, so the distance from it stays the
                 // same while the angle changes.
                 EXPECT_NEAR(std::hypot(v.x - kCentre.x, v.y - kCentre.y), std::hypot(o.x - kCentre.x, o.y - kCentre.y), 0.01f);
                 moved = moved || std::abs(v.x - o.x) > 1;
             });
             EXPECT_TRUE(moved);
         }},
        {"lens", [] { return GridEffects::lens3D(1, kSmall, kCentre, 300); },
         [](const VertexGrid& g, float) {
             bool magnified = false;
             eachVertex(g, [&](Vec3 v, Vec3 o, int, int) {
                 // Six vertices of kSmall are inside the radius of 300: columns 1 to 3 of rows 1
                 // and 2, at 170.7 or 256.9 from the centre. The rest must not move by a single
                 // bit.
                 const float before = std::hypot(o.x - kCentre.x, o.y - kCentre.y);
                 const float after = std::hypot(v.x - kCentre.x, v.y - kCentre.y);
                 if (before >= 300 || before == 0) {
                     EXPECT_TRUE(v == o);
                     return;
                 }
                 EXPECT_GT(after, before);  // pushed outwards along its own ray, not past the rim
                 EXPECT_LT(after, 300);
                 // The cross product of the old and new offsets, written as two products that must
                 // agree; it is zero when both lie on one line through the centre. An offset of
                 // (192, 170.7) pushed to (216, 192) gives 216 x 170.7 and 192 x 192, both 36864.
                 // Products of that size need the wider tolerance of 0.5.
                 EXPECT_NEAR((v.x - kCentre.x) * (o.y - kCentre.y), (v.y - kCentre.y) * (o.x - kCentre.x), 0.5f);
                 magnified = true;
             });
             EXPECT_TRUE(magnified);
         }},
    };
    checkAtStartMiddleAndEnd(cases);
}

TEST(GridEffects, TileEffectsAtStartMiddleAndEnd) {
    const TileCase cases[] = {
        {"shaky tiles", [] { return GridEffects::shakyTiles3D(1, kSmall, 5, false); },
         [](const TileGrid& g, float) {
             eachTile(g, [](const Tile& t, const Tile& o, int, int) {
                 EXPECT_TRUE(isMovedCopy(t, o));  // whole tiles move, they keep their shape
                 const Vec3 d = t.corners[0] - o.corners[0];
                 EXPECT_LE(std::abs(d.x), 5);
                 EXPECT_LE(std::abs(d.y), 5);
                 EXPECT_EQ(d.z, 0);
             });
         }},
        {"shattered tiles", [] { return GridEffects::shatteredTiles3D(1, kSmall, 5, true); },
         [](const TileGrid& g, float) {
             eachTile(g, [](const Tile& t, const Tile& o, int, int) {
                 // Here each corner has its own offset and tiles may break out of shape, so every
                 // corner is measured and isMovedCopy is not asked for.
                 for (int k = 0; k < 4; ++k) {
                     EXPECT_LE(std::abs(t.corners[k].x - o.corners[k].x), 5);
                     EXPECT_LE(std::abs(t.corners[k].z), 5);
                 }
             });
         }},
        {"shuffle", [] { return GridEffects::shuffleTiles(1, kSmall, 7); },
         [](const TileGrid& g, float t) {
             std::set<std::pair<int, int>> places;
             bool moved = false;
             eachTile(g, [&](const Tile& tile, const Tile& o, int, int) {
                 EXPECT_TRUE(isMovedCopy(tile, o));
                 const Vec3 bl = tile.corners[0];
                 // Rounded to whole units, so that two float results for one cell compare equal:
                 // 341.33 becomes 341 and 682.67 becomes 683. Cells are far wider than one unit,
                 // so no two of them fall together.
                 if (t == 1) places.insert({static_cast<int>(std::lround(bl.x)), static_cast<int>(std::lround(bl.y))});
                 moved = moved || !(tile == o);
             });
             if (t == 0) { EXPECT_FALSE(moved); }
             if (t == 1) {
                 std::set<std::pair<int, int>> cells;
                 eachTile(g, [&](const Tile&, const Tile& o, int, int) {
                     cells.insert({static_cast<int>(std::lround(o.corners[0].x)), static_cast<int>(std::lround(o.corners[0].y))});
                 });
                 // Twelve tiles go into the set, and two in one cell would leave it smaller than
                 // the set of cells. Equality therefore proves a true permutation.
                 EXPECT_EQ(places, cells);  // every cell taken by exactly one tile
                 // Guards against a shuffle that leaves every tile at home, which the comparison
                 // of sets alone would accept.
                 EXPECT_TRUE(moved);
             }
         }},
        {"fade towards the top-right", [] { return GridEffects::fadeOutTiles(1, kSmall, TileFade::TowardsTopRight); },
         [](const TileGrid& g, float t) { fade(g, t, {0, 0}, {3, 2}); }},
        {"fade towards the bottom-left", [] { return GridEffects::fadeOutTiles(1, kSmall, TileFade::TowardsBottomLeft); },
         [](const TileGrid& g, float t) { fade(g, t, {3, 2}, {0, 0}); }},
        {"fade upwards", [] { return GridEffects::fadeOutTiles(1, kSmall, TileFade::Upwards); },
         [](const TileGrid& g, float t) { fade(g, t, {2, 0}, {2, 2}); }},
        {"fade downwards", [] { return GridEffects::fadeOutTiles(1, kSmall, TileFade::Downwards); },
         [](const TileGrid& g, float t) { fade(g, t, {1, 2}, {1, 0}); }},
        {"turn off", [] { return GridEffects::turnOffTiles(1, kSmall); },
         [](const TileGrid& g, float t) {
             int off = 0;
             eachTile(g, [&](const Tile& tile, const Tile& o, int, int) {
                 // A tile is either shrunk to an area of exactly 0 or left untouched, with nothing
                 // between. Which ones go is random, so only their number is checked below.
                 if (tile.area() == 0) {
                     ++off;
                 } else {
                     EXPECT_TRUE(tile == o);
                 }
             });
             // Of 12 tiles, 0 are off at the start, 6 half-way and 12 at the end.
             EXPECT_EQ(off, static_cast<int>(t * 12));
         }},
        {"waving tiles", [] { return GridEffects::wavesTiles3D(1, kSmall, 2, 10); },
         [](const TileGrid& g, float) {
             eachTile(g, [](const Tile& t, const Tile& o, int, int) {
                 EXPECT_TRUE(isMovedCopy(t, o));
                 EXPECT_FLOAT_EQ(t.corners[0].x, o.corners[0].x);
                 EXPECT_FLOAT_EQ(t.corners[0].y, o.corners[0].y);
                 EXPECT_LE(std::abs(t.corners[0].z), 10 + kTol);
             });
         }},
        {"jumping tiles", [] { return GridEffects::jumpTiles3D(1, kSmall, 1, 10); },
         [](const TileGrid& g, float t) {
             eachTile(g, [&](const Tile& tile, const Tile& o, int i, int j) {
                 EXPECT_TRUE(isMovedCopy(tile, o));
                 // The tiles form a chequerboard: with (0, 0) at +10, its neighbours (1, 0) and
                 // (0, 1) are at -10.
                 const float expected = t == 0.5f ? ((i + j) % 2 == 0 ? 10.0f : -10.0f) : 0.0f;  // up and down, landed at the end
                 EXPECT_NEAR(tile.corners[0].z, expected, kTol);
             });
         }},
        {"split rows", [] { return GridEffects::splitRows(1, 3); }, [](const TileGrid& g, float t) { splitOut(g, t, true); }},
        {"split columns", [] { return GridEffects::splitCols(1, 3); }, [](const TileGrid& g, float t) { splitOut(g, t, false); }},
    };
    checkAtStartMiddleAndEnd(cases);
}

// The grid an effect leaves at progress t, as plain numbers.
std::vector<float> shapeAt(GridEffect* e, Node* node, float t) {
    // The numbers are copied out before stopAllActions, because stopping the effect takes its grid
    // off the node. That also leaves the node free for the next effect, so one stage can serve
    // many calls.
    node->runAction(e);
    e->update(t);
    std::vector<float> out;
    // At most one of the two casts succeeds, so the list has 60 numbers for a 4 x 3 vertex grid,
    // 144 for a tile grid, and none if there is no grid.
    if (auto* v = dynamic_cast<VertexGrid*>(e->grid())) eachVertex(*v, [&](Vec3 p, Vec3, int, int) { out.insert(out.end(), {p.x, p.y, p.z}); });
    if (auto* g = dynamic_cast<TileGrid*>(e->grid()))
        eachTile(*g, [&](const Tile& tile, const Tile&, int, int) {
            for (const Vec3& p : tile.corners) out.insert(out.end(), {p.x, p.y, p.z});
        });
    node->stopAllActions();
    return out;
}

TEST(GridEffects, RandomShapesRepeatUnderOneSeedAndShattersHold) {
    Stage s;
    const std::function<GridEffect*()> makers[] = {
        [] { return GridEffects::shaky3D(1, kSmall, 5, true); },
        [] { return GridEffects::shakyTiles3D(1, kSmall, 5, true); },
        [] { return GridEffects::shatteredTiles3D(1, kSmall, 5, true); },
        [] { return GridEffects::turnOffTiles(1, kSmall); },
    };
    for (const auto& make : makers) {
        // Seeded anew before each make, so that both runs start at the same point of the random
        // sequence whether an effect draws its numbers when it is made or when it is updated.
        random::seed(42);
        const auto first = shapeAt(make(), s.node, 0.5f);
        random::seed(42);
        EXPECT_EQ(shapeAt(make(), s.node, 0.5f), first);
    }
    // The seed is state of the whole process, so it is lifted again for whatever runs next.
    random::unseed();
    // The same shuffle seed gives the same places, whatever the engine's seed.
    random::seed(1);
    const auto shuffled = shapeAt(GridEffects::shuffleTiles(1, kSmall, 9), s.node, 1);
    random::seed(2);
    EXPECT_EQ(shapeAt(GridEffects::shuffleTiles(1, kSmall, 9), s.node, 1), shuffled);
    random::unseed();
    // A shattered grid is drawn once and then holds still.
    TileEffect* shatter = GridEffects::shatteredTiles3D(1, kSmall, 5, true);
    s.node->runAction(shatter);
    shatter->update(0.5f);
    // Copied by value, since the next update works on the same grid and references into it would
    // compare the tiles with themselves.
    const std::vector<Tile> half = [&] {
        std::vector<Tile> v;
        eachTile(*shatter->tileGrid(), [&](const Tile& t, const Tile&, int, int) { v.push_back(t); });
        return v;
    }();
    shatter->update(1);
    std::size_t k = 0;
    // Compared without tolerance: a second draw of random offsets would differ, however slightly.
    // The index k follows the fixed order of eachTile.
    eachTile(*shatter->tileGrid(), [&](const Tile& t, const Tile&, int, int) { EXPECT_TRUE(t == half[k++]); });
}

TEST(GridEffects, DegenerateSizesAndPointsNearTheEyeStayFinite) {
    Stage s;
    // No cells asked for: one cell; a radius of 0: no lens and no ripple.
    for (GridEffect* e : std::initializer_list<GridEffect*>{GridEffects::lens3D(1, {0, -3}, kCentre, 0),
                                                           GridEffects::ripple3D(1, {0, 0}, kCentre, 0, 1, 5),
                                                           GridEffects::splitRows(1, 0)}) {
        s.node->runAction(e);
        e->update(0.5f);
        // A count of zero or less is raised to one, so {0, -3} and {0, 0} both have a single
        // column. A split into rows is one column wide by nature.
        EXPECT_EQ(e->grid()->size().cols, 1);
        EXPECT_GE(e->grid()->size().rows, 1);
        s.node->stopAllActions();
    }
    // A vertex raised to (or past) the eye is held in front of it.
    const Size w{768, 1024};
    // At the eye's own distance a perspective division would be by zero, and beyond it the sign
    // would turn and throw the point to the opposite side. The corner (0, 0) is left of the
    // centre, and nearness spreads it further out, so its x must be negative.
    for (float z : {eyeDistance(w), eyeDistance(w) * 3}) {
        const Vec2 p = project({0, 0, z}, w);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LT(p.x, 0);  // still on its own side of the centre
    }
}

TEST(GridEffects, GridsFinerThanTheBoundAreMadeAtTheBound) {
    constexpr int kMax = 128;  // kMaxGridCells
    struct Case {
        const char* name;
        std::function<GridEffect*()> make;
        GridSize made;
        const char* logged;
    };
    // Each side is bounded by itself: a side of 3 stays 3 while the other comes down to 128.
    const Case cases[] = {
        {"waves 3d of 50000 x 50000", [] { return GridEffects::waves3D(1, {50000, 50000}, 2, 10); }, {kMax, kMax},
         "Grid of 50000 x 50000 cells made 128 x 128"},
        {"shuffle of 50000 x 3", [] { return GridEffects::shuffleTiles(1, {50000, 3}, 7); }, {kMax, 3},
         "Grid of 50000 x 3 cells made 128 x 3"},
        {"turned-off tiles of 3 x 70000", [] { return GridEffects::turnOffTiles(1, {3, 70000}); }, {3, kMax},
         "Grid of 3 x 70000 cells made 3 x 128"},
        {"split into 100000 rows", [] { return GridEffects::splitRows(1, 100000); }, {1, kMax},
         "Grid of 1 x 100000 cells made 1 x 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        // The log record is shared, so it is emptied right before the effect is made; the message
        // found below can then only come from this case.
        LogRecord::instance().clear();
        GridEffect* e = c.make();
        // Checked before the effect runs, so the bound must already be applied when the effect is
        // made, not when its grid is built.
        EXPECT_EQ(e->gridSize(), c.made);
        if (e->gridSize() != c.made) continue;  // a grid of the size asked for is no test to run
        EXPECT_TRUE(LogRecord::instance().contains(c.logged));
        s.node->runAction(e);
        s.h.wait(0.5f);
        ASSERT_NE(s.node->grid(), nullptr);
        EXPECT_EQ(s.node->grid()->size(), c.made);
        // Together with the half second above this makes 1.1 seconds, past the effect's duration
        // of 1, so the grid must be gone again.
        s.h.wait(0.6f);
        EXPECT_EQ(s.node->grid(), nullptr);
    }
}

TEST(GridEffects, CentresRadiiAndAmplitudesThatAreNotFiniteLeaveTheGridFlat) {
    // Static, so that the lambdas in the table can name these constants without capturing them.
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Only one coordinate is bad, so a test of x or of y alone would not be enough to catch both
    // this centre and the lens's, where y is infinite.
    static constexpr Vec2 kNoCentre{kNaN, 512};
    struct Case {
        const char* name;
        std::function<GridEffect*()> make;
    };
    // Each row has exactly one argument that is not finite and sensible values otherwise, so a
    // failure points at that argument.
    const Case cases[] = {
        {"ripple, radius NaN", [] { return GridEffects::ripple3D(1, kSmall, kCentre, kNaN, 2, 20); }},
        {"ripple, radius infinite", [] { return GridEffects::ripple3D(1, kSmall, kCentre, kInf, 2, 20); }},
        {"ripple, centre NaN", [] { return GridEffects::ripple3D(1, kSmall, kNoCentre, 300, 2, 20); }},
        {"ripple, amplitude infinite", [] { return GridEffects::ripple3D(1, kSmall, kCentre, 300, 2, kInf); }},
        {"lens, radius NaN", [] { return GridEffects::lens3D(1, kSmall, kCentre, kNaN); }},
        {"lens, radius infinite", [] { return GridEffects::lens3D(1, kSmall, kCentre, kInf); }},
        {"lens, centre infinite", [] { return GridEffects::lens3D(1, kSmall, {384, kInf}, 300); }},
        {"twirl, centre NaN", [] { return GridEffects::twirl(1, kSmall, kNoCentre, 1, 2); }},
        {"twirl, amplitude infinite", [] { return GridEffects::twirl(1, kSmall, kCentre, 1, kInf); }},
        {"waves 3d, amplitude NaN", [] { return GridEffects::waves3D(1, kSmall, 2, kNaN); }},
        {"liquid, amplitude infinite", [] { return GridEffects::liquid(1, kSmall, 2, kInf); }},
        {"waves, amplitude infinite", [] { return GridEffects::waves(1, kSmall, 2, kInf, true, true); }},
        {"waving tiles, amplitude NaN", [] { return GridEffects::wavesTiles3D(1, kSmall, 2, kNaN); }},
        {"jumping tiles, amplitude infinite", [] { return GridEffects::jumpTiles3D(1, kSmall, 2, kInf); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        LogRecord::instance().clear();
        GridEffect* e = c.make();
        // One bad argument gives one line in the log when the effect is made. The record was
        // cleared after the stage was built, so nothing the stage logged is counted.
        EXPECT_EQ(LogRecord::instance().lines().size(), 1u);
        s.node->runAction(e);
        int nonFinite = 0;
        // Real frames this time, so that many progress values are tried. They have to fit within
        // the effect's one second, since the grid must still be there after each.
        for (int frame = 0; frame < 40; ++frame) {
            s.h.frames(1);
            ASSERT_NE(s.node->grid(), nullptr);
            DrawMesh mesh;
            // Looks at the points that would be drawn, not only at the stored vertices, so a bad
            // value that arises on the way to the mesh is caught too.
            s.node->grid()->fillMesh(mesh);
            for (Vec2 p : mesh.positions) nonFinite += !std::isfinite(p.x) || !std::isfinite(p.y);
        }
        EXPECT_EQ(nonFinite, 0) << "points drawn at infinity or NaN over 40 frames";
        // Checked while the effect still runs. That matters for the twirl, which is flat at its
        // end even with good arguments.
        if (auto* v = dynamic_cast<VertexGrid*>(s.node->grid())) unchanged(*v);
        if (auto* t = dynamic_cast<TileGrid*>(s.node->grid()))
            eachTile(*t, [](const Tile& tile, const Tile& o, int, int) { EXPECT_TRUE(tile == o); });
        EXPECT_FALSE(LogRecord::instance().lines().empty());
    }
}

}  // namespace
