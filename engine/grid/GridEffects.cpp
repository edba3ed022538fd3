/*
 * Runs grid effects on a node and defines the catalogue of their shapes. A start makes a fresh
 * grid, calls the effect's prepare function to get a shape function, shapes the grid for progress
 * 0 and then hands it to the node; updates call the shape again, and a stop takes the grid back.
 * Shapes compute from the original vertices or tiles, not from the last frame, so errors don't
 * build up and progress may jump or run backwards. State drawn for a run, such as a random order,
 * lives in the shape function behind a shared pointer.
 */
#include "engine/grid/GridEffects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Node.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
// How fast a wave's phase changes across the window, per design unit.
constexpr float kWaveSpread = 0.01f;
// The same for the rings of a ripple.
constexpr float kRippleSpread = 0.1f;
// How strongly a lens magnifies: 0 none, towards 1 more.
constexpr float kLensStrength = 0.3f;
// Vertex grid of the flips: fine enough that the perspective looks straight.
constexpr GridSize kFlipGrid{8, 8};

// An effect's own generator, seeded at each start by one draw from the engine's source: a
// seeded run repeats exactly, and a fine grid does not pay for the strong source at every
// vertex of every frame.
using Generator = std::shared_ptr<std::mt19937>;
// Shared because the shape is held in a std::function, which may be copied: the copies then
// advance one generator, and a lambda that is not mutable can still draw from it.
Generator ownGenerator() { return std::make_shared<std::mt19937>(random::next32()); }

// A value in [-range, range].
float spread(std::mt19937& g, float range) {
    // The top 24 bits fit a float exactly. A draw of 0 gives -range, a draw of 2^31 gives 0, and
    // the largest stays just below range.
    return (static_cast<float>(g() >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f) * range;
}

// Sets every vertex to `fn(original, i, j)`.
template <class F>
void eachVertex(VertexGrid& g, F fn) {
    // Up to and including the last column and row: there is one vertex more than cells each way.
    // The fixed row by row order also keeps random draws repeatable.
    for (int j = 0; j <= g.size().rows; ++j)
        for (int i = 0; i <= g.size().cols; ++i) g.setVertex(i, j, fn(g.originalVertex(i, j), i, j));
}

// Sets every tile to `fn(original, i, j)`.
template <class F>
void eachTile(TileGrid& g, F fn) {
    // Here the bounds are exclusive, as each cell is one tile.
    for (int j = 0; j < g.size().rows; ++j)
        for (int i = 0; i < g.size().cols; ++i) g.setTile(i, j, fn(g.originalTile(i, j), i, j));
}

// A shape that needs nothing drawn at the start.
template <class Grid, class F>
auto always(F fn) {
    // Wraps a plain shape as a prepare function that ignores the grid; each start gets its own
    // copy of fn.
    return [fn](const Grid&) { return std::function<void(Grid&, float)>(fn); };
}

float distance2D(Vec3 p, Vec2 c) { return std::hypot(p.x - c.x, p.y - c.y); }

bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The effect `name` refused for a number that is not finite: it lasts its time and leaves
// the grid flat.
template <class Effect>
Effect* refused(const char* name, float d, GridSize size) {
    log("%s: a centre, radius or amplitude that is not a finite number; the grid stays flat", name);
    // The empty shape is skipped by shape(), while the grid is still set and the duration d is
    // kept, so actions timed around the effect are not shifted. The generic lambda serves both
    // vertex and tile grids.
    return Effect::create(d, size, [](const auto&) { return typename Effect::Shape(); });
}

VertexEffect* flip(float d, Vec2 axis) {
    // The angle runs from 0 to half a turn. About the vertical axis of a window 400 wide, the
    // right edge is at z = -200 half-way, and at the end x has become 400 - x.
    return VertexEffect::create(d, kFlipGrid, always<VertexGrid>([axis](VertexGrid& g, float t) {
        const Vec2 centre{g.window().width / 2, g.window().height / 2};
        eachVertex(g, [&](Vec3 o, int, int) { return turned(o, centre, axis, kPi * t); });
    }));
}

// Where a tile of a fade starts to shrink, as a share of the run: 0 for the tiles that go
// first, 1 for the last ones (each then shrinks over half the run).
float fadeStart(TileFade way, int i, int j, GridSize s) {
    // A grid of one cell would divide by zero here. In a 4 x 3 grid the divisor is 5, so tile (1,
    // 1) gets 0.4 and tile (3, 2) gets 1.
    const float across = s.cols + s.rows > 2 ? static_cast<float>(i + j) / static_cast<float>(s.cols + s.rows - 2) : 0;
    // A single row counts as the bottom one: Upwards starts it at once, Downwards at half the run.
    const float up = s.rows > 1 ? static_cast<float>(j) / static_cast<float>(s.rows - 1) : 0;
    switch (way) {
    case TileFade::TowardsTopRight: return across;
    case TileFade::TowardsBottomLeft: return 1 - across;
    case TileFade::Upwards: return up;
    case TileFade::Downwards: return 1 - up;
    }
    // Reached just for a value outside the enumeration.
    return 0;
}

// A random order of `n` places drawn with `next`.
template <class Next>
std::vector<int> shuffledOrder(int n, Next next) {
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
    // Fisher-Yates from the last place down: place k swaps with one of 0 to k, so the result stays
    // a permutation. For n = 3, draws 7 and 4 pick places 1 and 0 and give 2, 0, 1.
    for (int k = n - 1; k > 0; --k) std::swap(order[static_cast<std::size_t>(k)], order[next() % static_cast<std::uint32_t>(k + 1)]);
    return order;
}

}  // namespace

// --- the effect action ------------------------------------------------------------------------

void GridEffect::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Must come before prepare() and shape(), which reach the grid through grid_. A restart
    // replaces the grid of the run before.
    grid_ = makeGrid(gridWindow());
    prepare();
    // Shaped before the node gets it, as some effects are not flat at progress 0: a lens or
    // shattered tiles show in full from the start.
    shape(0);
    target->setGrid(grid_.get());
}

void GridEffect::stop() {
    // If another effect has since given the node its own grid, that one is left alone. The check
    // uses target_, so it runs before the base's stop. grid_ itself is kept, and grid() still
    // returns it afterwards.
    if (target_ && grid_ && target_->grid() == grid_.get()) target_->setGrid(nullptr);
    ActionInterval::stop();
}

void GridEffect::update(float t) {
    // Before the first start there is no grid, and an update does nothing.
    if (grid_) shape(t);
}

VertexEffect* VertexEffect::create(float d, GridSize size, Prepare prepare) {
    return autoreleased(new VertexEffect(d, size, std::move(prepare)));
}

TileEffect* TileEffect::create(float d, GridSize size, Prepare prepare) {
    return autoreleased(new TileEffect(d, size, std::move(prepare)));
}

// --- vertex effects ---------------------------------------------------------------------------

VertexEffect* GridEffects::shaky3D(float d, GridSize size, int range, bool shakeZ) {
    const auto r = static_cast<float>(range);
    // The generator is made inside the prepare function, so each start seeds a new one; made
    // outside, later runs would continue the first one's sequence.
    return VertexEffect::create(d, size, [r, shakeZ](const VertexGrid&) {
        return VertexEffect::Shape([r, shakeZ, gen = ownGenerator()](VertexGrid& g, float) {
            // Braces evaluate from left to right, so x, y and z take their draws in a fixed order.
            // Without shakeZ a vertex uses two draws, not three.
            eachVertex(g, [&](Vec3 o, int, int) { return o + Vec3{spread(*gen, r), spread(*gen, r), shakeZ ? spread(*gen, r) : 0}; });
        });
    });
}

VertexEffect* GridEffects::waves3D(float d, GridSize size, int waves, float amplitude) {
    if (!allFinite({amplitude})) return refused<VertexEffect>("waves3D", d, size);
    return VertexEffect::create(d, size, always<VertexGrid>([waves, amplitude](VertexGrid& g, float t) {
        // A whole number of turns over the run, so the end has the same shape as the start. That
        // shape is not flat: the wave is there from the first frame.
        const float phase = kTwoPi * static_cast<float>(waves) * t;
        eachVertex(g, [&](Vec3 o, int, int) {
            // One wave is about 628 units long in x + y, and for positive waves the crests move
            // towards the bottom-left. At (0, 0) with 2 waves, z reaches the full amplitude at t =
            // 0.125.
            return Vec3{o.x, o.y, std::sin(phase + (o.x + o.y) * kWaveSpread) * amplitude};
        });
    }));
}

// The axis is the vertical one, so it is the x coordinates that are mirrored; flipY3D mirrors y.
VertexEffect* GridEffects::flipX3D(float d) { return flip(d, {0, 1}); }
VertexEffect* GridEffects::flipY3D(float d) { return flip(d, {1, 0}); }

VertexEffect* GridEffects::ripple3D(float d, GridSize size, Vec2 centre, float radius, int waves, float amplitude) {
    if (!allFinite({centre.x, centre.y, radius, amplitude})) return refused<VertexEffect>("ripple3D", d, size);
    return VertexEffect::create(d, size, always<VertexGrid>([=](VertexGrid& g, float t) {
        const float phase = kTwoPi * static_cast<float>(waves) * t;
        eachVertex(g, [&](Vec3 o, int, int) {
            const float r = distance2D(o, centre);
            // A radius of zero or less leaves the whole grid flat, and the division below is not
            // reached.
            if (radius <= 0 || r >= radius) return o;
            // Squared below: half-way out, a quarter of the amplitude is left. It reaches 0 at the
            // radius, so the rings end without a step.
            const float fall = (radius - r) / radius;
            return Vec3{o.x, o.y, std::sin(phase + r * kRippleSpread) * amplitude * fall * fall};
        });
    }));
}

VertexEffect* GridEffects::liquid(float d, GridSize size, int waves, float amplitude) {
    if (!allFinite({amplitude})) return refused<VertexEffect>("liquid", d, size);
    return VertexEffect::create(d, size, always<VertexGrid>([waves, amplitude](VertexGrid& g, float t) {
        const float phase = kTwoPi * static_cast<float>(waves) * t;
        const GridSize s = g.size();
        eachVertex(g, [&](Vec3 o, int i, int j) {
            // Fixed borders keep the picture's edge on the window's edge. A grid with a single
            // column or row has no inner vertices and stays flat.
            if (i == 0 || j == 0 || i == s.cols || j == s.rows) return o;
            return Vec3{o.x + std::sin(phase + o.x * kWaveSpread) * amplitude, o.y + std::sin(phase + o.y * kWaveSpread) * amplitude, o.z};
        });
    }));
}

VertexEffect* GridEffects::waves(float d, GridSize size, int waves, float amplitude, bool horizontal, bool vertical) {
    if (!allFinite({amplitude})) return refused<VertexEffect>("waves", d, size);
    return VertexEffect::create(d, size, always<VertexGrid>([=](VertexGrid& g, float t) {
        const float phase = kTwoPi * static_cast<float>(waves) * t;
        eachVertex(g, [&](Vec3 o, int, int) {
            Vec3 v = o;
            // The sideways shift depends on y, so a row moves as one piece. Both sways read the
            // original o, so neither changes the other, and border vertices move too.
            if (horizontal) v.x += std::sin(phase + o.y * kWaveSpread) * amplitude;
            if (vertical) v.y += std::sin(phase + o.x * kWaveSpread) * amplitude;
            return v;
        });
    }));
}

VertexEffect* GridEffects::twirl(float d, GridSize size, Vec2 centre, int twirls, float amplitude) {
    if (!allFinite({centre.x, centre.y, amplitude})) return refused<VertexEffect>("twirl", d, size);
    return VertexEffect::create(d, size, always<VertexGrid>([=](VertexGrid& g, float t) {
        // The swirl is strongest at the centre and gone half a window diagonal away.
        const float reach = std::hypot(g.window().width, g.window().height) / 2;
        // The sine is 0 at both ends and 1 half-way, which winds up and unwinds. With 2 twirls and
        // amplitude 1.5 the centre turns by 3 radians at most.
        const float wind = static_cast<float>(twirls) * amplitude * std::sin(kPi * t);
        eachVertex(g, [&](Vec3 o, int, int) {
            const float r = distance2D(o, centre);
            // Without the floor at 0, points beyond the reach would turn the opposite way.
            const float angle = wind * std::max(0.0f, 1 - r / reach);
            const float c = std::cos(angle), s = std::sin(angle);
            const float dx = o.x - centre.x, dy = o.y - centre.y;
            return Vec3{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c, o.z};
        });
    }));
}

VertexEffect* GridEffects::lens3D(float d, GridSize size, Vec2 centre, float radius) {
    if (!allFinite({centre.x, centre.y, radius})) return refused<VertexEffect>("lens3D", d, size);
    // Progress is not used: the lens is the same from start to end.
    return VertexEffect::create(d, size, always<VertexGrid>([centre, radius](VertexGrid& g, float) {
        eachVertex(g, [&](Vec3 o, int, int) {
            const float r = distance2D(o, centre);
            // At r = 0 the power below is infinite, and infinity times a zero offset is NaN, so a
            // vertex on the centre stays put.
            if (radius <= 0 || r <= 0 || r >= radius) return o;
            // Points inside move outwards (r grows to r^(1-k) R^k): the middle looks larger.
            const float k = std::pow(r / radius, -kLensStrength);
            // With radius 100 a vertex 50 from the centre gets k of about 1.23 and moves to about
            // 62. At the rim k is 1, so the lens joins the rest without a jump.
            return Vec3{centre.x + (o.x - centre.x) * k, centre.y + (o.y - centre.y) * k, o.z};
        });
    }));
}

// --- tile effects -----------------------------------------------------------------------------

TileEffect* GridEffects::shakyTiles3D(float d, GridSize size, int range, bool shakeZ) {
    const auto r = static_cast<float>(range);
    return TileEffect::create(d, size, [r, shakeZ](const TileGrid&) {
        return TileEffect::Shape([r, shakeZ, gen = ownGenerator()](TileGrid& g, float) {
            // One offset for all four corners, so a tile keeps its form while gaps and overlaps
            // open between neighbours.
            eachTile(g, [&](const Tile& o, int, int) { return o.moved({spread(*gen, r), spread(*gen, r), shakeZ ? spread(*gen, r) : 0}); });
        });
    });
}

TileEffect* GridEffects::shatteredTiles3D(float d, GridSize size, int range, bool shatterZ) {
    const auto r = static_cast<float>(range);
    return TileEffect::create(d, size, [r, shatterZ](const TileGrid& grid) {
        // The corners' offsets are drawn once, at the start.
        auto offsets = std::make_shared<std::vector<Vec3>>();
        const Generator gen = ownGenerator();
        // Four offsets for each tile, stored in the order eachTile visits them. With 4 columns,
        // tile (1, 2) has offsets 36 to 39.
        for (int k = 0; k < grid.size().cols * grid.size().rows * 4; ++k)
            offsets->push_back({spread(*gen, r), spread(*gen, r), shatterZ ? spread(*gen, r) : 0});
        return TileEffect::Shape([offsets](TileGrid& g, float) {
            // Starts again at 0 on each call, so a corner gets the same offset in every frame.
            std::size_t k = 0;
            eachTile(g, [&](const Tile& o, int, int) {
                Tile t = o;
                for (Vec3& c : t.corners) c = c + (*offsets)[k++];
                return t;
            });
        });
    });
}

TileEffect* GridEffects::shuffleTiles(float d, GridSize size, unsigned seed) {
    return TileEffect::create(d, size, [seed](const TileGrid& grid) {
        const GridSize s = grid.size();
        // Seeded inside the prepare function, so each start on a grid of the same size gives the
        // same permutation.
        std::mt19937 gen(seed);
        auto order = std::make_shared<std::vector<int>>(shuffledOrder(s.cols * s.rows, [&] { return static_cast<std::uint32_t>(gen()); }));
        return TileEffect::Shape([order](TileGrid& g, float t) {
            const GridSize gs = g.size();
            const Vec2 cell = g.cellSize();
            eachTile(g, [&](const Tile& o, int i, int j) {
                // The entry is the target place, counted row by row. With 4 columns, tile (1, 0)
                // sent to 6 goes to (2, 1): one column right and one row up, half of that at t =
                // 0.5. In a permutation each place is taken once, so the window is filled again at
                // the end.
                const int to = (*order)[static_cast<std::size_t>(j * gs.cols + i)];
                const float dx = static_cast<float>(to % gs.cols - i) * cell.x, dy = static_cast<float>(to / gs.cols - j) * cell.y;
                return o.moved({dx * t, dy * t, 0});
            });
        });
    });
}

TileEffect* GridEffects::fadeOutTiles(float d, GridSize size, TileFade way) {
    return TileEffect::create(d, size, always<TileGrid>([way](TileGrid& g, float t) {
        eachTile(g, [&](const Tile& o, int i, int j) {
            // Halved so that the last tiles start at 0.5 and still have half the run to shrink.
            const float start = fadeStart(way, i, j, g.size()) / 2;
            // A tile with start 0.25 is whole until then, half size at 0.5 and gone at 0.75. The
            // upper clamp keeps waiting tiles from growing, the lower one keeps finished tiles
            // from turning inside out.
            return o.scaled(std::clamp(1 - (t - start) * 2, 0.0f, 1.0f));
        });
    }));
}

TileEffect* GridEffects::turnOffTiles(float d, GridSize size) {
    return TileEffect::create(d, size, [](const TileGrid& grid) {
        const int n = grid.size().cols * grid.size().rows;
        const Generator gen = ownGenerator();
        // Drawn anew at each start, unlike the order of shuffleTiles, which follows from its seed.
        auto order = std::make_shared<std::vector<int>>(shuffledOrder(n, [&] { return static_cast<std::uint32_t>((*gen)()); }));
        return TileEffect::Shape([order](TileGrid& g, float t) {
            const GridSize s = g.size();
            // The small addition keeps a product rounded just below a whole number from losing a
            // tile. With 12 tiles, 6 are off at t = 0.5. Clamping t first keeps a negative value
            // from being converted to an unsigned count.
            const auto off = static_cast<std::size_t>(std::clamp(t, 0.0f, 1.0f) * static_cast<float>(order->size()) + 1e-4f);
            // Brings back tiles turned off earlier, so the picture depends on t alone even when
            // progress goes backwards.
            g.reset();
            for (std::size_t k = 0; k < off && k < order->size(); ++k) {
                // Place 6 in a grid of 4 columns is column 2, row 1.
                const int cell = (*order)[k];
                g.setTile(cell % s.cols, cell / s.cols, g.originalTile(cell % s.cols, cell / s.cols).scaled(0));
            }
        });
    });
}

TileEffect* GridEffects::wavesTiles3D(float d, GridSize size, int waves, float amplitude) {
    if (!allFinite({amplitude})) return refused<TileEffect>("wavesTiles3D", d, size);
    return TileEffect::create(d, size, always<TileGrid>([waves, amplitude](TileGrid& g, float t) {
        const float phase = kTwoPi * static_cast<float>(waves) * t;
        eachTile(g, [&](const Tile& o, int, int) {
            const Vec3 bl = o.corners[0];
            // All four corners take the z found at the bottom-left one, so a tile stays level and
            // the wave goes in steps from tile to tile.
            return o.moved({0, 0, std::sin(phase + (bl.x + bl.y) * kWaveSpread) * amplitude});
        });
    }));
}

TileEffect* GridEffects::jumpTiles3D(float d, GridSize size, int jumps, float amplitude) {
    if (!allFinite({amplitude})) return refused<TileEffect>("jumpTiles3D", d, size);
    return TileEffect::create(d, size, always<TileGrid>([jumps, amplitude](TileGrid& g, float t) {
        // Half a sine turn for each jump, so the direction changes from one to the next: with 2
        // jumps z is +amplitude at t = 0.25 and -amplitude at 0.75. A whole number of jumps ends
        // back on the plane.
        const float z = std::sin(kPi * static_cast<float>(jumps) * t) * amplitude;
        // The sign alternates like the squares of a chessboard, so tiles that share an edge move
        // in opposite ways.
        eachTile(g, [&](const Tile& o, int i, int j) { return o.moved({0, 0, (i + j) % 2 == 0 ? z : -z}); });
    }));
}

TileEffect* GridEffects::splitRows(float d, int rows) {
    // One column makes each tile a full row. A count below 1 is bounded to a single row, which
    // slides right.
    return TileEffect::create(d, {1, rows}, always<TileGrid>([](TileGrid& g, float t) {
        const float w = g.window().width;
        // The shift reaches a whole window width at t = 1, so no part of a row is left in view;
        // row 0, at the bottom, goes right.
        eachTile(g, [&](const Tile& o, int, int j) { return o.moved({(j % 2 == 0 ? w : -w) * t, 0, 0}); });
    }));
}

TileEffect* GridEffects::splitCols(float d, int cols) {
    return TileEffect::create(d, {cols, 1}, always<TileGrid>([](TileGrid& g, float t) {
        const float h = g.window().height;
        // The same with the window's height: column 0 goes up, column 1 down.
        eachTile(g, [&](const Tile& o, int i, int) { return o.moved({0, (i % 2 == 0 ? h : -h) * t, 0}); });
    }));
}

}  // namespace engine
