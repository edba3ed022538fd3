/*
 * Builds flat grids over the window and turns their moved points into triangles. A grid keeps two
 * lists: the places it was built with, which fix the texture coordinates, and the current ones,
 * which effects move and which are projected. When the node's target ends, endTarget tints the
 * mesh and fillMesh appends the projected points and triangle indices. The size is bounded before
 * points are laid out, so both lists keep the same length and order.
 */
#include "engine/grid/Grid.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"

namespace engine {

namespace {
// Both triangles share the edge from bottom-right to top-left and wind the same way, anticlockwise
// on a flat cell.
constexpr int kQuadCorners[6] = {0, 1, 2, 2, 1, 3};  // bl, br, tl, tr as two triangles
}  // namespace

// A request for 200 x 0 cells gives 128 x 1 and one log line. Bounding a bounded size changes
// nothing, so an effect and its grid can both do it without a second log.
GridSize boundedGridSize(GridSize s) {
    const GridSize b{std::clamp(s.cols, 1, kMaxGridCells), std::clamp(s.rows, 1, kMaxGridCells)};
    if (b != s) log("Grid of %d x %d cells made %d x %d", s.cols, s.rows, b.cols, b.rows);
    return b;
}

// The unit square keeps the divisions by the window's sides in uvOf and project away from zero.
Size gridWindow() {
    const Size win = Director::instance().winSize();
    return win.width > 0 && win.height > 0 ? win : Size{1, 1};
}

// A window 640 high puts the eye about 554 units away.
float eyeDistance(Size window) {
    // tan(30 degrees): the half height seen under half the field of view.
    return window.height / 2 / 0.57735027f;
}

Vec2 project(Vec3 p, Size window) {
    const float eye = eyeDistance(window);
    // A point closer than a tenth of the eye distance is held there: the picture grows
    // large but stays finite and on the right side.
    const float depth = std::max(eye - p.z, eye * 0.1f);
    // At z = 0 this is 1, so a flat grid lands where it was. Half-way to the eye it is 2, and the
    // hold above limits it to about 10.
    const float k = eye / depth;
    const Vec2 c{window.width / 2, window.height / 2};
    return {c.x + (p.x - c.x) * k, c.y + (p.y - c.y) * k};
}

// The axis must have unit length, or the result is scaled as well as turned. With axis (0, 1) and
// a quarter turn, a point 1 to the right of the centre ends at z = -1, away from the viewer.
Vec3 turned(Vec3 p, Vec2 centre, Vec2 axis, float radians) {
    // Rodrigues' rotation of the offset from the centre about the axis k = (ax, ay, 0).
    const Vec3 v{p.x - centre.x, p.y - centre.y, p.z};
    const float c = std::cos(radians), s = std::sin(radians);
    const float along = axis.x * v.x + axis.y * v.y;
    const Vec3 cross{axis.y * v.z, -axis.x * v.z, axis.x * v.y - axis.y * v.x};
    return {centre.x + v.x * c + cross.x * s + axis.x * along * (1 - c),
            centre.y + v.y * c + cross.y * s + axis.y * along * (1 - c), v.z * c + cross.z * s};
}

// Just the cell count is bounded; the window is kept as given, so both its sides must be above
// zero.
GridBase::GridBase(GridSize size, Size window) : size_(boundedGridSize(size)), window_(window) {}

void GridBase::endTarget(DrawList& list) const {
    DrawMesh& mesh = list.endTarget();
    mesh.color = color_;
    fillMesh(mesh);
}

// --- vertex grid ----------------------------------------------------------------------------

VertexGrid* VertexGrid::create(GridSize size, Size window) { return autoreleased(new VertexGrid(size, window)); }

VertexGrid::VertexGrid(GridSize size, Size window) : GridBase(size, window) {
    // The parameter hides the method and may be out of bounds, so the bounded size is read back
    // through this.
    const GridSize s = this->size();
    const Vec2 cell = cellSize();
    original_.reserve(static_cast<std::size_t>((s.cols + 1) * (s.rows + 1)));
    // Rows outside and columns inside, the order index() counts in.
    for (int j = 0; j <= s.rows; ++j)
        for (int i = 0; i <= s.cols; ++i) original_.push_back({static_cast<float>(i) * cell.x, static_cast<float>(j) * cell.y, 0});
    vertices_ = original_;
}

// Positions come from the moved vertices and texture coordinates from the original ones; that
// difference bends the picture. Indices count from 0, so the mesh must arrive without positions.
void VertexGrid::fillMesh(DrawMesh& mesh) const {
    const GridSize s = size();
    for (std::size_t k = 0; k < vertices_.size(); ++k) {
        mesh.positions.push_back(project(vertices_[k], window()));
        mesh.uv.push_back(uvOf({original_[k].x, original_[k].y}));
    }
    for (int j = 0; j < s.rows; ++j)
        for (int i = 0; i < s.cols; ++i) {
            // With 8 columns a row holds 9 vertices, so cell (0, 0) has corners 0, 1, 9 and 10.
            const int corner[4] = {static_cast<int>(index(i, j)), static_cast<int>(index(i + 1, j)),
                                   static_cast<int>(index(i, j + 1)), static_cast<int>(index(i + 1, j + 1))};
            for (int c : kQuadCorners) mesh.indices.push_back(corner[c]);
        }
}

// --- tile grid ------------------------------------------------------------------------------

Tile Tile::scaled(float s) const {
    // The middle of the diagonal from bottom-left to top-right. With s = 0 all four corners become
    // exactly this point, which TileGrid::fillMesh looks for.
    const Vec3 centre = (corners[0] + corners[3]) * 0.5f;
    Tile t;
    for (int k = 0; k < 4; ++k) t.corners[k] = centre + (corners[k] - centre) * s;
    return t;
}

float Tile::area() const {
    // Two triangles (bl, br, tl) and (tl, br, tr), by the shoelace rule.
    auto tri = [](Vec3 a, Vec3 b, Vec3 c) { return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2; };
    // Each part is taken without sign, so a mirrored tile still has a positive area.
    return tri(corners[0], corners[1], corners[2]) + tri(corners[2], corners[1], corners[3]);
}

TileGrid* TileGrid::create(GridSize size, Size window) { return autoreleased(new TileGrid(size, window)); }

TileGrid::TileGrid(GridSize size, Size window) : GridBase(size, window) {
    const GridSize s = this->size();
    const Vec2 cell = cellSize();
    original_.reserve(static_cast<std::size_t>(s.cols * s.rows));
    for (int j = 0; j < s.rows; ++j)
        for (int i = 0; i < s.cols; ++i) {
            const float x0 = static_cast<float>(i) * cell.x, y0 = static_cast<float>(j) * cell.y;
            const float x1 = x0 + cell.x, y1 = y0 + cell.y;
            // Neighbours get corners of their own at the shared edge, so one can move without
            // pulling the other.
            original_.push_back({{{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}}});
        }
    tiles_ = original_;
}

void TileGrid::fillMesh(DrawMesh& mesh) const {
    for (std::size_t k = 0; k < tiles_.size(); ++k) {
        // A tile shrunk to a point (turned off, faded out) shows nothing: it takes no triangles.
        const Tile& t = tiles_[k];
        if (t.corners[1] == t.corners[0] && t.corners[2] == t.corners[0] && t.corners[3] == t.corners[0]) continue;
        // Taken from the mesh and not from k * 4, since skipped tiles add no positions.
        const int base = static_cast<int>(mesh.positions.size());
        for (int c = 0; c < 4; ++c) {
            mesh.positions.push_back(project(tiles_[k].corners[c], window()));
            const Vec3& o = original_[k].corners[c];
            mesh.uv.push_back(uvOf({o.x, o.y}));
        }
        for (int c : kQuadCorners) mesh.indices.push_back(base + c);
    }
}

}  // namespace engine
