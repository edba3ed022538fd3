#pragma once
// Grids a node is drawn through while a grid effect runs on it. The node's subtree is
// drawn into an offscreen target the size of the window, and the target is drawn again
// through the grid: a vertex grid (cells share their corners, so the picture bends) or a
// tile grid (each cell a quad of its own, so the picture breaks into tiles).
//
// A grid spans the whole window in design space (origin bottom-left): cell (i, j) is
// column i from the left, row j from the bottom. Vertices carry a z (towards the viewer)
// that a perspective projection turns into a larger or smaller picture. The node that
// draws through a grid holds it; effects change its vertices, and the node draws
// directly again once its grid is taken away.
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class DrawList;
struct DrawMesh;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

/// Cells across and up.
struct GridSize {
    int cols = 1, rows = 1;
    constexpr bool operator==(const GridSize&) const = default;
};

/// The most cells a grid has across or up (cells of 6 x 8 design units). Finer grids show
/// little more and a frame drawn through one takes longer than the longest frame the game
/// steps (0.1 s); they are made this fine instead.
inline constexpr int kMaxGridCells = 128;
/// `size` with each side between 1 and kMaxGridCells; a size changed so is logged.
GridSize boundedGridSize(GridSize size);

/// The window grids span: the director's window size, or a unit square before there is one.
Size gridWindow();
/// Distance of the eye from the window plane: a 60 degree field of view over the height.
float eyeDistance(Size window);
/// A point of the grid as seen from an eye above the window centre, in design space. A
/// point at or behind the eye is held just in front of it (no division by zero).
Vec2 project(Vec3 p, Size window);

/// `p` turned by `radians` about the line through `centre` (in the window plane) along
/// the unit direction `axis`; z comes out towards the viewer on one side.
Vec3 turned(Vec3 p, Vec2 centre, Vec2 axis, float radians);

class GridBase : public Ref {
public:
    GridSize size() const { return size_; }
    /// The window the grid spans.
    Size window() const { return window_; }
    /// One cell in design units.
    Vec2 cellSize() const { return {window_.width / static_cast<float>(size_.cols), window_.height / static_cast<float>(size_.rows)}; }
    /// Tint and opacity the target is drawn with (a cross-fade lowers the opacity).
    void setColor(Color4B c) { color_ = c; }
    Color4B color() const { return color_; }
    /// Puts every vertex back at its place.
    virtual void reset() = 0;
    /// Fills `mesh` with the grid's projected triangles.
    virtual void fillMesh(DrawMesh& mesh) const = 0;
    /// Ends the target begun for the grid's node and draws it through the grid.
    void endTarget(DrawList& list) const;
    /// The texture fraction (0,0 top-left) of a design point of the window.
    Vec2 uvOf(Vec2 p) const { return {p.x / window_.width, 1 - p.y / window_.height}; }

protected:
    GridBase(GridSize size, Size window);

private:
    GridSize size_;
    Size window_;
    Color4B color_;
};

/// Cells sharing their corners: (cols + 1) x (rows + 1) vertices.
class VertexGrid final : public GridBase {
public:
    /// A flat grid of `size` cells (each at least 1) over `window`, autoreleased.
    static VertexGrid* create(GridSize size, Size window);
    /// Vertex (i, j): column i (0 to cols), row j (0 to rows).
    Vec3 vertex(int i, int j) const { return vertices_[index(i, j)]; }
    Vec3 originalVertex(int i, int j) const { return original_[index(i, j)]; }
    void setVertex(int i, int j, Vec3 v) { vertices_[index(i, j)] = v; }
    void reset() override { vertices_ = original_; }
    void fillMesh(DrawMesh& mesh) const override;

private:
    VertexGrid(GridSize size, Size window);
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j) * static_cast<std::size_t>(size().cols + 1) + static_cast<std::size_t>(i); }
    std::vector<Vec3> original_, vertices_;
};

/// Four corners of a tile: bottom-left, bottom-right, top-left, top-right.
struct Tile {
    Vec3 corners[4];
    constexpr bool operator==(const Tile&) const = default;
    /// The tile moved by `d`.
    Tile moved(Vec3 d) const { return {{corners[0] + d, corners[1] + d, corners[2] + d, corners[3] + d}}; }
    /// The tile scaled by `s` about its centre (0: a point).
    Tile scaled(float s) const;
    /// The area of the tile's projection onto the window plane.
    float area() const;
};

/// Cells of their own: cols x rows tiles.
class TileGrid final : public GridBase {
public:
    /// A flat grid of `size` tiles (each at least 1) over `window`, autoreleased.
    static TileGrid* create(GridSize size, Size window);
    /// Tile (i, j): column i (0 to cols - 1), row j (0 to rows - 1).
    const Tile& tile(int i, int j) const { return tiles_[index(i, j)]; }
    const Tile& originalTile(int i, int j) const { return original_[index(i, j)]; }
    void setTile(int i, int j, const Tile& t) { tiles_[index(i, j)] = t; }
    void reset() override { tiles_ = original_; }
    void fillMesh(DrawMesh& mesh) const override;

private:
    TileGrid(GridSize size, Size window);
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j) * static_cast<std::size_t>(size().cols) + static_cast<std::size_t>(i); }
    std::vector<Tile> original_, tiles_;
};

}  // namespace engine
