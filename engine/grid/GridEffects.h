#pragma once
// Grid effects: timed actions that draw their node through a grid and move the grid's
// vertices (bends, waves, flips) or its tiles (shakes, shuffles, fades) as time goes on.
//
// An effect gives its node a fresh flat grid of its own when it starts and takes it away
// when it ends or is stopped, so the node then draws directly again, exactly as before.
// The grid spans the window in design space; centres and radii are in design units.
// Random draws (shakes, shatters, the order of tiles turned off) come from the effect's own
// generator, seeded at each start from the engine's random source, so a seeded run
// repeats; a shuffle draws from its own seed.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/grid/Grid.h"

namespace engine {

class GridEffect : public ActionInterval {
public:
    /// Gives `target` the effect's fresh grid and shapes it for progress 0.
    void startWithTarget(Node* target) override;
    /// Takes the grid away from the node (if it still has this effect's grid).
    void stop() override;
    void update(float t) override;
    /// The grid in use (null before the first start).
    GridBase* grid() const { return grid_.get(); }
    GridSize gridSize() const { return size_; }

protected:
    /// `size` is bounded as every grid is (boundedGridSize).
    GridEffect(float d, GridSize size) : ActionInterval(d), size_(boundedGridSize(size)) {}
    /// A new flat grid for a start.
    virtual GridBase* makeGrid(Size window) const = 0;
    /// Draws what holds for the whole run (random orders); called at every start.
    virtual void prepare() {}
    /// Places the grid's vertices for progress t.
    virtual void shape(float t) = 0;

private:
    GridSize size_;
    RefPtr<GridBase> grid_;
};

/// An effect on a vertex grid, its shape given as a function.
class VertexEffect final : public GridEffect {
public:
    /// Sets every vertex for progress t; made afresh at every start (it may hold drawn state).
    using Shape = std::function<void(VertexGrid& grid, float t)>;
    using Prepare = std::function<Shape(const VertexGrid& grid)>;
    static VertexEffect* create(float d, GridSize size, Prepare prepare);
    VertexGrid* vertexGrid() const { return static_cast<VertexGrid*>(grid()); }

private:
    VertexEffect(float d, GridSize size, Prepare prepare) : GridEffect(d, size), prepare_(std::move(prepare)) {}
    GridBase* makeGrid(Size window) const override { return VertexGrid::create(gridSize(), window); }
    void prepare() override { shape_ = prepare_(*vertexGrid()); }
    void shape(float t) override {
        if (shape_) shape_(*vertexGrid(), t);
    }
    Prepare prepare_;
    Shape shape_;
};

/// An effect on a tile grid, its shape given as a function.
class TileEffect final : public GridEffect {
public:
    using Shape = std::function<void(TileGrid& grid, float t)>;
    using Prepare = std::function<Shape(const TileGrid& grid)>;
    static TileEffect* create(float d, GridSize size, Prepare prepare);
    TileGrid* tileGrid() const { return static_cast<TileGrid*>(grid()); }

private:
    TileEffect(float d, GridSize size, Prepare prepare) : GridEffect(d, size), prepare_(std::move(prepare)) {}
    GridBase* makeGrid(Size window) const override { return TileGrid::create(gridSize(), window); }
    void prepare() override { shape_ = prepare_(*tileGrid()); }
    void shape(float t) override {
        if (shape_) shape_(*tileGrid(), t);
    }
    Prepare prepare_;
    Shape shape_;
};

/// Which way the tiles of a fade go out: the first tiles to vanish are at the far side.
enum class TileFade { TowardsTopRight, TowardsBottomLeft, Upwards, Downwards };

/// The catalogue of grid effects; each creator returns a new autoreleased effect. An
/// effect given a centre, radius or amplitude that is not a finite number (which would put
/// every vertex at infinity or NaN) is refused with a log line: it runs for its time on a
/// grid that stays flat.
struct GridEffects {
    /// Every vertex shaken by up to `range` (in z too with `shakeZ`), anew each frame.
    static VertexEffect* shaky3D(float d, GridSize size, int range, bool shakeZ);
    /// Waves in z travelling diagonally, `waves` periods over the run.
    static VertexEffect* waves3D(float d, GridSize size, int waves, float amplitude);
    /// A half turn about the vertical axis through the centre: edge-on half-way, mirrored at the end.
    static VertexEffect* flipX3D(float d);
    /// A half turn about the horizontal axis through the centre.
    static VertexEffect* flipY3D(float d);
    /// Rings in z around `centre`, fading out towards `radius`.
    static VertexEffect* ripple3D(float d, GridSize size, Vec2 centre, float radius, int waves, float amplitude);
    /// Inner vertices swaying in x and y; the border stays.
    static VertexEffect* liquid(float d, GridSize size, int waves, float amplitude);
    /// Flat waves: `horizontal` sways vertices sideways, `vertical` up and down.
    static VertexEffect* waves(float d, GridSize size, int waves, float amplitude, bool horizontal, bool vertical);
    /// A swirl about `centre` that winds up and unwinds again by the end.
    static VertexEffect* twirl(float d, GridSize size, Vec2 centre, int twirls, float amplitude);
    /// A magnifying lens over the circle of `radius` about `centre`.
    static VertexEffect* lens3D(float d, GridSize size, Vec2 centre, float radius);

    /// Every tile shaken by up to `range` as a whole (in z too with `shakeZ`), anew each frame.
    static TileEffect* shakyTiles3D(float d, GridSize size, int range, bool shakeZ);
    /// Every tile's corners thrown apart by up to `range` once at the start and left so.
    static TileEffect* shatteredTiles3D(float d, GridSize size, int range, bool shatterZ);
    /// Tiles gliding to the places of a permutation drawn from `seed`.
    static TileEffect* shuffleTiles(float d, GridSize size, unsigned seed);
    /// Tiles shrinking to nothing in a wave that sweeps the way `way` says; all gone at the end.
    static TileEffect* fadeOutTiles(float d, GridSize size, TileFade way);
    /// Tiles switched off one by one in a random order; all off at the end.
    static TileEffect* turnOffTiles(float d, GridSize size);
    /// Whole tiles riding waves in z.
    static TileEffect* wavesTiles3D(float d, GridSize size, int waves, float amplitude);
    /// Tiles hopping in z, neighbours in opposite directions, `jumps` hops over the run.
    static TileEffect* jumpTiles3D(float d, GridSize size, int jumps, float amplitude);
    /// Rows sliding out sideways, alternately right and left, off the window at the end.
    static TileEffect* splitRows(float d, int rows);
    /// Columns sliding out, alternately up and down, off the window at the end.
    static TileEffect* splitCols(float d, int cols);
};

}  // namespace engine
