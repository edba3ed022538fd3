#pragma once
// What one frame draws, in order, separated from the node tree: a visit of the running
// scene fills a DrawList and a renderer backend consumes it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

/// How a quad's colour combines with what is below (the usual GL blend factors).
enum class BlendFactor : std::uint16_t {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;  // textures carry premultiplied alpha
    constexpr bool operator==(const BlendFunc&) const = default;
    /// Ordinary alpha blending over premultiplied textures.
    static constexpr BlendFunc premultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
    /// Ordinary alpha blending over straight (non-premultiplied) colour.
    static constexpr BlendFunc alpha() { return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}; }
    /// Additive glow.
    static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
};

/// One textured (or plain coloured) quad in world (design) space. Corners go bottom-left,
/// bottom-right, top-left, top-right; uv are texture fractions (0,0 top-left of the image).
struct DrawQuad {
    DrawQuad() = default;
    /// Every field given: made this way in the list, a quad is written once (not cleared first).
    DrawQuad(const Vec2 (&corners_)[4], const Vec2 (&uv_)[4], const Texture2D* texture_, Color4B color_, BlendFunc blend_)
        : corners{corners_[0], corners_[1], corners_[2], corners_[3]}, uv{uv_[0], uv_[1], uv_[2], uv_[3]},
          texture(texture_), color(color_), blend(blend_) {}

    Vec2 corners[4];
    Vec2 uv[4];
    const Texture2D* texture = nullptr;  // null: a plain colour fill
    Color4B color;                       // tint and opacity, straight (not premultiplied)
    BlendFunc blend;
};

/// Triangles that draw an offscreen target again: positions in design space (already
/// projected), uv as fractions of the target (0,0 top-left), three indices a triangle.
struct DrawMesh {
    std::vector<Vec2> positions;
    std::vector<Vec2> uv;
    std::vector<int> indices;
    Color4B color;  // tint and opacity of the whole mesh, straight
    BlendFunc blend;
};

/// Where an offscreen target begins or ends among the quads: before quad `atQuad`,
/// either a new target begins (mesh < 0) or the innermost one ends and is drawn into
/// what encloses it through meshes()[mesh].
struct TargetMark {
    std::size_t atQuad = 0;
    int mesh = -1;
};

/// Where a clip begins or ends among the quads: from quad `atQuad` on, only what falls inside
/// `rect` (design space) shows (`on`), or everything again.
struct ClipMark {
    std::size_t atQuad = 0;
    Rect rect;
    bool on = false;
};

/// The ordered quads of one frame. Reused from frame to frame to avoid allocations: the
/// quads of a frame overwrite the last frame's in place.
/// Quads between beginTarget and endTarget go to an offscreen target the size of the
/// window, which is then drawn through the mesh endTarget returns (targets nest).
class DrawList {
public:
    void clear() {
        count_ = 0;
        marks_.clear();
        clips_.clear();
        meshCount_ = 0;
        openTargets_ = 0;
    }
    void add(const DrawQuad& q) {
        const DrawQuad copy = q;  // q may be one of this list's own, which growing moves
        next() = copy;
    }
    /// A quad made at the end from DrawQuad's constructor arguments, written straight into
    /// its place: the storage is found before the quad is made, so nothing of it goes
    /// through a copy on the stack.
    template <class... Args>
    DrawQuad& emplace(Args&&... args) { return next() = DrawQuad(std::forward<Args>(args)...); }
    std::span<const DrawQuad> quads() const { return {quads_.data(), count_}; }
    std::size_t size() const { return count_; }

    /// Starts an offscreen target: the quads added from now on are drawn into it.
    void beginTarget() {
        marks_.push_back({count_, -1});
        ++openTargets_;
    }
    /// Ends the innermost target; returns the (emptied) mesh to draw it through. Without an
    /// open target it still returns a mesh, which draws nothing (no target to show).
    DrawMesh& endTarget() {
        if (meshCount_ == meshes_.size()) meshes_.emplace_back();
        DrawMesh& m = meshes_[meshCount_];
        m.positions.clear();
        m.uv.clear();
        m.indices.clear();
        m.color = {};
        m.blend = {};
        if (openTargets_ > 0) {
            --openTargets_;
            marks_.push_back({count_, static_cast<int>(meshCount_)});
        }
        ++meshCount_;
        return m;
    }
    const std::vector<TargetMark>& marks() const { return marks_; }
    std::size_t meshCount() const { return meshCount_; }
    const DrawMesh& mesh(std::size_t i) const { return meshes_[i]; }

    /// From the next quad on, only what falls inside `rect` shows (clips do not nest).
    void beginClip(Rect rect) { clips_.push_back({count_, rect, true}); }
    /// From the next quad on, everything shows again.
    void endClip() { clips_.push_back({count_, {}, false}); }
    const std::vector<ClipMark>& clips() const { return clips_; }

    /// The design size the quads are laid out in (the director sets it each frame; it stays
    /// across clear); {0, 0} when unknown.
    void setDesignSize(Size design) { design_ = design; }
    Size designSize() const { return design_; }

    /// Scales the quads from `firstQuad` on and the meshes from `firstMesh` on by `scale`
    /// about `about`, then moves them by `offset` (a scene drawn where it is not: a
    /// transition sliding or zooming it in).
    void transform(std::size_t firstQuad, std::size_t firstMesh, Vec2 about, float scale, Vec2 offset) {
        auto place = [&](Vec2& p) { p = about + (p - about) * scale + offset; };
        for (std::size_t i = firstQuad; i < count_; ++i)
            for (Vec2& c : quads_[i].corners) place(c);
        for (std::size_t m = firstMesh; m < meshCount_; ++m)
            for (Vec2& p : meshes_[m].positions) place(p);
    }

private:
    /// The next place at the end (grown when the frame has more quads than any before).
    DrawQuad& next() {
        if (count_ == quads_.size()) grow();
        return quads_[count_++];
    }
    void grow() { quads_.resize(std::max<std::size_t>(64, quads_.size() * 2)); }

    std::vector<DrawQuad> quads_;  // the first count_ are this frame's
    std::vector<TargetMark> marks_;
    std::vector<ClipMark> clips_;
    std::vector<DrawMesh> meshes_;  // the first meshCount_ are this frame's; the rest keep their storage
    std::size_t count_ = 0;
    std::size_t meshCount_ = 0;
    int openTargets_ = 0;
    Size design_;
};

/// A renderer backend: turns a draw list into pixels (or nothing, for tests). Everything a
/// backend needs of the frame comes in the draw list; the platform that made it reads back
/// and presents through these calls alone. The director owns its backend.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws one frame: clears to black, draws every quad in order, presents.
    virtual void render(const DrawList& list) = 0;
    /// The director is about to decode the images loaded this frame, in the context this
    /// backend draws into: what need not be held while they decode goes first.
    virtual void beforeDecoding() {}
    /// Draws `list` to be read back (a screenshot), whether or not the backend draws every
    /// frame; false when it cannot draw.
    virtual bool drawToRead(const DrawList& list) {
        (void)list;
        return false;
    }
    /// `count` rows of the last frame drawn from row `top` (the top row is 0) into `rows`:
    /// RGBA, top row first, opaque. False (logged) when they cannot be read.
    virtual bool readRows(int top, int count, std::vector<std::uint8_t>& rows) const {
        (void)top;
        (void)count;
        (void)rows;
        return false;
    }
    /// The output size in pixels ({0, 0} for a backend that draws nothing).
    virtual Size outputSize() const { return {}; }
    /// Calls `present` after each frame render() draws (a window swaps its buffers there).
    virtual void setPresent(std::function<void()> present) { (void)present; }
    /// What draws: the backend and the driver under it, for the run's first lines.
    virtual std::string description() const { return "no drawing"; }
    /// Drops every cached GPU object and sets drawing state up again (a lost context).
    virtual void resetState() {}
    /// The output (the surface drawn into) now has width x height pixels; false (logged)
    /// when the backend cannot draw that size, which leaves it as it was.
    virtual bool setOutputSize(int width, int height) {
        (void)width;
        (void)height;
        return true;
    }
    /// Bytes of GPU memory held for textures (texture pages or copies), for memory reports.
    virtual std::size_t textureMemoryBytes() const { return 0; }
};

/// A backend that draws nothing: headless tests only need the draw list.
class NullRenderer final : public Renderer {
public:
    void render(const DrawList& list) override { lastQuadCount_ = list.size(); ++frames_; }
    std::size_t lastQuadCount() const { return lastQuadCount_; }
    int frames() const { return frames_; }

private:
    std::size_t lastQuadCount_ = 0;
    int frames_ = 0;
};

}  // namespace engine
