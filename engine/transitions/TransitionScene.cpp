#include "engine/transitions/TransitionScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/grid/GridEffects.h"
#include "engine/render/DrawList.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Cells of the grid that flips and turns pages: fine enough for a straight perspective.
constexpr GridSize kBentGrid{16, 16};
// Tiles of the tiled kinds.
constexpr GridSize kTiles{12, 16};
// Stripes of the split kinds.
constexpr int kSplits = 3;
// Points along a radial wipe's edge.
constexpr int kSweepSteps = 48;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The share of [from, to] that t has gone through.
float span(float t, float from, float to) { return clamp01((t - from) / (to - from)); }

/// Where and how large a scene is drawn: scaled and turned (degrees, clockwise) about the
/// window's centre, then moved.
struct Pose {
    Vec2 offset;
    float scale = 1;
    float rotation = 0;
    bool isIdentity() const { return offset == Vec2{} && scale == 1 && rotation == 0; }
};

/// One frame of a transition: draws the two scenes into the draw list.
struct Stage {
    DrawList& list;
    Size win;
    Scene* out;  // may be null (the first scene of a run)
    Scene* in;
    VertexGrid& flat;
    VertexGrid& bent;

    Vec2 centre() const { return {win.width / 2, win.height / 2}; }

    /// Draws the scene into a new target and returns the mesh that will show it.
    DrawMesh& target(Scene* s) {
        list.beginTarget();
        s->visit(list, 255, {255, 255, 255});
        return list.endTarget();
    }
    /// Shows the part of the target at window points `from` (bl, br, tl, tr) at points `to`.
    void quad(DrawMesh& m, const std::array<Vec2, 4>& from, const std::array<Vec2, 4>& to) {
        const int base = static_cast<int>(m.positions.size());
        for (std::size_t k = 0; k < 4; ++k) {
            m.positions.push_back(to[k]);
            m.uv.push_back(flat.uvOf(from[k]));
        }
        for (int k : {0, 1, 2, 2, 1, 3}) m.indices.push_back(base + k);
    }
    std::array<Vec2, 4> window() const { return {Vec2{0, 0}, Vec2{win.width, 0}, Vec2{0, win.height}, Vec2{win.width, win.height}}; }

    /// The scene drawn in place, scaled about the window's centre and moved by `offset`, with
    /// only what falls inside `clip` (in the window) showing.
    void moved(Scene* s, const Rect& clip, float scale, Vec2 offset) {
        const std::size_t firstQuad = list.size(), firstMesh = list.meshCount();
        list.beginClip(clip);
        s->visit(list, 255, {255, 255, 255});
        list.transform(firstQuad, firstMesh, centre(), scale, offset);
        list.endClip();
    }
    /// The scene posed: scaled about the window's centre, turned and moved, with whatever
    /// lies outside its window hidden. Not turned, it is drawn where it goes, clipped to its
    /// posed window; turned, it goes through a target whose rectangle is posed.
    void plain(Scene* s, Pose pose = {}) {
        if (!s) return;
        if (pose.isIdentity()) {
            s->visit(list, 255, {255, 255, 255});
            return;
        }
        if (pose.rotation == 0) {
            if (!(pose.scale > 0)) return;  // nothing shows
            const Vec2 mid = centre();
            const Vec2 corner = mid + (Vec2{} - mid) * pose.scale + pose.offset;
            moved(s, {corner.x, corner.y, win.width * pose.scale, win.height * pose.scale}, pose.scale, pose.offset);
            return;
        }
        const double rad = -static_cast<double>(pose.rotation) * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
        const Vec2 mid = centre();
        std::array<Vec2, 4> to = window();
        for (Vec2& p : to) {
            const Vec2 d = (p - mid) * pose.scale;
            p = {mid.x + d.x * c - d.y * sn + pose.offset.x, mid.y + d.x * sn + d.y * c + pose.offset.y};
        }
        quad(target(s), window(), to);
    }
    /// The scene drawn with an opacity (through one cell, so overlaps inside it stay right).
    void faded(Scene* s, float opacity) {
        if (!s) return;
        flat.setColor({255, 255, 255, static_cast<std::uint8_t>(std::lround(clamp01(opacity) * 255))});
        through(s, flat);
    }
    /// The scene drawn through `grid`.
    void through(Scene* s, const GridBase& grid) {
        if (!s) return;
        list.beginTarget();
        s->visit(list, 255, {255, 255, 255});
        grid.endTarget(list);
    }
    /// The scene turned by `radians` about the in-plane `axis` through the centre, scaled.
    void turned(Scene* s, Vec2 axis, float radians, float scale) {
        const Vec2 mid = centre();
        for (int j = 0; j <= bent.size().rows; ++j)
            for (int i = 0; i <= bent.size().cols; ++i) {
                const Vec3 o = bent.originalVertex(i, j);
                const Vec3 small{mid.x + (o.x - mid.x) * scale, mid.y + (o.y - mid.y) * scale, 0};
                bent.setVertex(i, j, engine::turned(small, mid, axis, radians));
            }
        through(s, bent);
    }
    /// The scene cut into `n` stripes (columns, or rows), each drawn where it goes, clipped to
    /// its moved stripe: moved along the stripe by `t` of the window, every other one the
    /// other way.
    void split(Scene* s, int n, bool columns, float t) {
        if (!s) return;
        for (int k = 0; k < n; ++k) {
            const float way = k % 2 == 0 ? 1.0f : -1.0f;
            const auto f = static_cast<float>(k) / static_cast<float>(n), share = 1.0f / static_cast<float>(n);
            const Vec2 move = columns ? Vec2{0, way * win.height * t} : Vec2{way * win.width * t, 0};
            const Rect stripe = columns ? Rect{win.width * f, 0, win.width * share, win.height}
                                        : Rect{0, win.height * f, win.width, win.height * share};
            moved(s, {stripe.origin.x + move.x, stripe.origin.y + move.y, stripe.size.width, stripe.size.height}, 1, move);
        }
    }
    /// Only the part of the scene inside the rectangle (x0, y0)-(x1, y1).
    void inside(Scene* s, float x0, float y0, float x1, float y1) {
        if (!s) return;
        list.beginClip({x0, y0, x1 - x0, y1 - y0});
        s->visit(list, 255, {255, 255, 255});
        list.endClip();
    }
    /// Only the sector swept from twelve o'clock by `share` of a full turn (clockwise or not).
    void sector(Scene* s, float share, bool clockwise) {
        if (!s) return;
        DrawMesh& m = target(s);
        const Vec2 mid = centre();
        m.positions.push_back(mid);
        m.uv.push_back(flat.uvOf(mid));
        const int steps = std::max(1, static_cast<int>(std::ceil(clamp01(share) * kSweepSteps)));
        for (int k = 0; k <= steps; ++k) {
            const float a = 2 * kPi * clamp01(share) * static_cast<float>(k) / static_cast<float>(steps);
            const Vec2 dir{clockwise ? std::sin(a) : -std::sin(a), std::cos(a)};
            // Out along the ray to the window's edge.
            const float tx = dir.x != 0 ? (dir.x > 0 ? win.width - mid.x : -mid.x) / dir.x : 1e30f;
            const float ty = dir.y != 0 ? (dir.y > 0 ? win.height - mid.y : -mid.y) / dir.y : 1e30f;
            const Vec2 p = mid + dir * std::min(tx, ty);
            m.positions.push_back(p);
            m.uv.push_back(flat.uvOf(p));
            if (k > 0) {
                m.indices.push_back(0);
                m.indices.push_back(k);
                m.indices.push_back(k + 1);
            }
        }
    }
    /// A black veil over the window.
    void black(float opacity) {
        DrawQuad& q = list.emplace();
        q.corners[0] = {0, 0};
        q.corners[1] = {win.width, 0};
        q.corners[2] = {0, win.height};
        q.corners[3] = {win.width, win.height};
        q.color = {0, 0, 0, static_cast<std::uint8_t>(std::lround(clamp01(opacity) * 255))};
        q.blend = BlendFunc::alpha();
    }
    /// The page turn: the old page curls round a cylinder whose line sweeps from right to left.
    void pageTurn(float t) {
        const float r = win.width / 10;
        const float fold = win.width + r - t * (win.width + r + kPi * r);
        for (int j = 0; j <= bent.size().rows; ++j)
            for (int i = 0; i <= bent.size().cols; ++i) {
                const Vec3 o = bent.originalVertex(i, j);
                const float s = o.x - fold;  // how far past the fold line, along the page
                Vec3 v = o;
                if (s > 0 && s < kPi * r) v = {fold + r * std::sin(s / r), o.y, r * (1 - std::cos(s / r))};
                else if (s >= kPi * r) v = {fold - (s - kPi * r), o.y, 2 * r};
                bent.setVertex(i, j, v);
            }
        through(out, bent);
    }
};

constexpr Vec2 kUp{0, 1}, kRight{1, 0};
constexpr Vec2 kDiagonal{0.70710678f, 0.70710678f};

// Flips: the old scene turns edge-on in the first half, the new one turns in from the
// other side in the second; the zoomed kinds shrink to half size on the way.
void flip(Stage& s, float t, Vec2 axis, bool zoom) {
    const float scale = zoom ? 1 - 0.5f * (t < 0.5f ? 2 * t : 2 - 2 * t) : 1;
    if (t < 0.5f) s.turned(s.out, axis, kPi * t, scale);
    else s.turned(s.in, axis, -kPi * (1 - t), scale);
}

// The new scene comes in from `from` (a unit direction) over the old one, which stays;
// with `push` the old one is pushed away the other side.
void moveIn(Stage& s, float t, Vec2 from, bool push) {
    const Vec2 size{s.win.width, s.win.height};
    const Vec2 away{from.x * size.x, from.y * size.y};
    s.plain(s.out, {push ? away * -t : Vec2{}, 1, 0});
    s.plain(s.in, {away * (1 - t), 1, 0});
}

struct Style {
    const char* name;
    GridEffect* (*effect)(float d);  // drawn on the old scene, or null
    void (*draw)(Stage& s, float t);
};

// Old scene on top through its grid effect, new scene beneath.
void overNew(Stage& s, float) {
    s.plain(s.in);
    s.plain(s.out);
}

constexpr Style kStyles[kTransitionKinds] = {
    {"cross-fade", nullptr, [](Stage& s, float t) { s.plain(s.out); s.faded(s.in, t); }},
    {"fade through black", nullptr,
     [](Stage& s, float t) {
         s.plain(t < 0.5f ? s.out : s.in);
         s.black(t < 0.5f ? 2 * t : 2 - 2 * t);
     }},
    {"tiles from the bottom-left", [](float d) -> GridEffect* { return GridEffects::fadeOutTiles(d, kTiles, TileFade::TowardsTopRight); }, overNew},
    {"tiles downwards", [](float d) -> GridEffect* { return GridEffects::fadeOutTiles(d, kTiles, TileFade::Downwards); }, overNew},
    {"tiles from the top-right", [](float d) -> GridEffect* { return GridEffects::fadeOutTiles(d, kTiles, TileFade::TowardsBottomLeft); }, overNew},
    {"tiles upwards", [](float d) -> GridEffect* { return GridEffects::fadeOutTiles(d, kTiles, TileFade::Upwards); }, overNew},
    {"angular flip", nullptr, [](Stage& s, float t) { flip(s, t, kDiagonal, false); }},
    {"horizontal flip", nullptr, [](Stage& s, float t) { flip(s, t, kUp, false); }},
    {"vertical flip", nullptr, [](Stage& s, float t) { flip(s, t, kRight, false); }},
    {"jump and zoom", nullptr,
     [](Stage& s, float t) {
         // The old scene shrinks and hops out to the left; the new one hops in and grows.
         const float hop = span(t, 0.25f, 0.75f);
         const float lift = std::sin(kPi * hop) * s.win.height * 0.2f;
         s.plain(s.out, {{-s.win.width * hop, lift}, 1 - 0.5f * span(t, 0, 0.25f), 0});
         s.plain(s.in, {{s.win.width * (1 - hop), lift}, 0.5f + 0.5f * span(t, 0.75f, 1), 0});
     }},
    {"move in from the bottom", nullptr, [](Stage& s, float t) { moveIn(s, t, {0, -1}, false); }},
    {"move in from the left", nullptr, [](Stage& s, float t) { moveIn(s, t, {-1, 0}, false); }},
    {"move in from the right", nullptr, [](Stage& s, float t) { moveIn(s, t, {1, 0}, false); }},
    {"move in from the top", nullptr, [](Stage& s, float t) { moveIn(s, t, {0, 1}, false); }},
    {"page turn", nullptr,
     [](Stage& s, float t) {
         s.plain(s.in);
         if (s.out) s.pageTurn(t);
     }},
    {"progress from the top", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out);
         s.inside(s.in, 0, s.win.height * (1 - t), s.win.width, s.win.height);
     }},
    {"progress, horizontal", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out);
         s.inside(s.in, 0, 0, s.win.width * t, s.win.height);
     }},
    {"progress, inside out", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out);
         const float w = s.win.width * t / 2, h = s.win.height * t / 2;
         s.inside(s.in, s.win.width / 2 - w, s.win.height / 2 - h, s.win.width / 2 + w, s.win.height / 2 + h);
     }},
    {"progress, outside in", nullptr,
     [](Stage& s, float t) {
         s.plain(s.in);
         const float w = s.win.width * (1 - t) / 2, h = s.win.height * (1 - t) / 2;
         s.inside(s.out, s.win.width / 2 - w, s.win.height / 2 - h, s.win.width / 2 + w, s.win.height / 2 + h);
     }},
    {"progress, radial counter-clockwise", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out);
         s.sector(s.in, t, false);
     }},
    {"progress, radial clockwise", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out);
         s.sector(s.in, t, true);
     }},
    {"progress, vertical", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out);
         s.inside(s.in, 0, 0, s.win.width, s.win.height * t);
     }},
    {"roto-zoom", nullptr,
     [](Stage& s, float t) {
         // The old scene spins away to nothing, then the new one spins up from nothing.
         if (t < 0.5f) s.plain(s.out, {{}, 1 - 2 * t, 720 * 2 * t});
         else s.plain(s.in, {{}, 2 * t - 1, 720 * (2 - 2 * t)});
     }},
    {"shrink and grow", nullptr,
     [](Stage& s, float t) {
         s.plain(s.out, {{}, 1 - t, 0});
         s.plain(s.in, {{}, t, 0});
     }},
    {"slide in from the bottom", nullptr, [](Stage& s, float t) { moveIn(s, t, {0, -1}, true); }},
    {"slide in from the left", nullptr, [](Stage& s, float t) { moveIn(s, t, {-1, 0}, true); }},
    {"slide in from the right", nullptr, [](Stage& s, float t) { moveIn(s, t, {1, 0}, true); }},
    {"slide in from the top", nullptr, [](Stage& s, float t) { moveIn(s, t, {0, 1}, true); }},
    {"split into columns", nullptr,
     [](Stage& s, float t) {
         s.plain(s.in);
         s.split(s.out, kSplits, true, t);
     }},
    {"split into rows", nullptr,
     [](Stage& s, float t) {
         s.plain(s.in);
         s.split(s.out, kSplits, false, t);
     }},
    {"turn off tiles", [](float d) -> GridEffect* { return GridEffects::turnOffTiles(d, kTiles); }, overNew},
    {"zoom with angular flip", nullptr, [](Stage& s, float t) { flip(s, t, kDiagonal, true); }},
    {"zoom with horizontal flip", nullptr, [](Stage& s, float t) { flip(s, t, kUp, true); }},
    {"zoom with vertical flip", nullptr, [](Stage& s, float t) { flip(s, t, kRight, true); }},
};

const Style& styleOf(TransitionKind k) { return kStyles[static_cast<int>(k)]; }

}  // namespace

TransitionScene* TransitionScene::create(int kind, float seconds, Scene* incoming) {
    if (!incoming || kind < 0 || kind >= kTransitionKinds) return nullptr;
    return createNode<TransitionScene>(static_cast<TransitionKind>(kind), seconds, incoming);
}

const char* TransitionScene::nameOf(int kind) {
    return kind >= 0 && kind < kTransitionKinds ? kStyles[kind].name : nullptr;
}

TransitionScene::TransitionScene(TransitionKind style, float seconds, Scene* incoming)
    : style_(style), duration_(std::isfinite(seconds) && seconds > 0 ? seconds : 0), in_(incoming) {}

TransitionScene::~TransitionScene() {
    // A new scene that never took over (a plain replacement came first) ends here, so
    // nothing it started lives on.
    if (in_ && Director::exists() && Director::instance().runningScene() != in_.get()) {
        if (in_->isRunning()) in_->onExit();
        in_->cleanup();
    }
    setTouches(true);
}

float TransitionScene::progress() const {
    if (finished_) return 1;
    if (duration_ <= 0) return 0;
    return clock::reached(elapsed_, duration_) ? 1 : clamp01(static_cast<float>(elapsed_ / duration_));
}

void TransitionScene::setTouches(bool on) {
    if (!Director::exists() || touchesOff_ == !on) return;
    touchesOff_ = !on;
    Director::instance().touchDispatcher().setDispatchEvents(on);
}

bool TransitionScene::takeOver(Scene* old) {
    if (auto* running = dynamic_cast<TransitionScene*>(old)) {
        out_ = running->handOver();
        running->onExit();
        running->cleanup();
    } else if (old != in_.get()) {
        out_ = old;
    }
    if (out_ == in_) out_.reset();
    return true;
}

RefPtr<Scene> TransitionScene::handOver() {
    if (!finished_) {
        endOutgoing();
        finished_ = true;
    }
    unscheduleUpdate();
    setTouches(true);
    RefPtr<Scene> carried;
    carried.swap(in_);
    return carried;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director& director = Director::instance();
    // Touches down now would never see their end: they are cancelled before delivery stops.
    director.cancelAllTouches();
    setTouches(false);
    const Size win = gridWindow();
    flat_ = VertexGrid::create({1, 1}, win);
    bent_ = VertexGrid::create(kBentGrid, win);
    if (auto make = styleOf(style_).effect; make && out_) {
        effect_ = make(duration_);
        effect_->startWithTarget(out_.get());
    }
    if (in_ && !in_->isRunning()) in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    if (!finished_) {
        // Replaced before its end: the old scene ends, and the new one leaves with it
        // (it ends for good when this transition goes, unless it is the next scene).
        endOutgoing();
        finished_ = true;
        if (in_ && in_->isRunning()) in_->onExit();
    }
    unscheduleUpdate();
    setTouches(true);
    Scene::onExit();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (effect_) effect_->update(progress());
    if (clock::reached(elapsed_, duration_)) finish();
}

void TransitionScene::endOutgoing() {
    if (effect_) {
        effect_->stop();
        effect_.reset();
    }
    if (!out_) return;
    RefPtr<Scene> old;
    old.swap(out_);
    if (old->isRunning()) old->onExit();
    old->cleanup();
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    endOutgoing();
    unscheduleUpdate();
    setTouches(true);
    if (in_) Director::instance().replaceScene(in_.get());
}

bool TransitionScene::takeBackKey() {
    finish();
    return true;
}

void TransitionScene::draw(DrawList& list, PackedColor shown) {
    (void)shown;
    if (finished_ || !flat_ || !bent_) {
        if (in_) in_->visit(list, 255, {255, 255, 255});
        return;
    }
    Stage stage{list, flat_->window(), out_.get(), in_.get(), *flat_, *bent_};
    styleOf(style_).draw(stage, progress());
}

}  // namespace engine
