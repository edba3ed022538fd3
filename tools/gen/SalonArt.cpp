// The hair salon's pictures: background, the cat (its hair is the game's 178 strands), the
// tool panel and tools, the grey strand frames and colour bottles that the game tints, the
// coloured cut pieces and the invisible hit areas.
#include "Catalog.h"
#include "Cat.h"
#include "Props.h"
#include "Scenes.h"

#include "Classes/SalonTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gen {

namespace {

using props::roundButton;

// Draws the cat of a scene in an image of size w x h whose centre the game places at (atX, atY).
void sceneCat(Pen& p, int w, int h, double atX, double atY, const scenes::CatPlacement& c, const cat::Pose& pose) {
    catFrame(p, w, h, atX, atY, c.eyeX, c.eyeY, c.scale);
    cat::draw(p, pose);
}

// --- Background ------------------------------------------------------------------------------

void drawSalonBackground(Pen& p, int w, int h) {
    cairo_t* cr = p.cr;
    const Rgb wall = muted(pal::mint, 0.5);
    props::room(p, w, h, wall, muted(pal::coral, 0.45), 700);
    setColour(cr, lighter(wall, 0.25));
    for (int x = 20; x < w; x += 80) cairo_rectangle(cr, x, 0, 30, 700);
    cairo_fill(cr);
    // The salon mirror behind the cat's head, and a shelf with bottles.
    const Frame f{w, h, 384, 512};
    shape(p, [&](cairo_t* c) { roundRectPath(c, f.x(140), f.y(930), 490, 420, 60); }, muted(pal::gold, 0.35));
    shape(p, [&](cairo_t* c) { roundRectPath(c, f.x(160), f.y(910), 450, 380, 48); }, lighter(muted(pal::sky, 0.45), 0.35),
          {.highlight = false});
    shape(p, [&](cairo_t* c) { roundRectPath(c, f.x(640), f.y(620), 120, 16, 6); }, muted(pal::sunny, 0.4),
          {.highlight = false});
    for (auto [x, col] : {std::pair{662.0, pal::coral}, {700.0, pal::lilac}, {736.0, pal::sky}})
        shape(p, [&, x](cairo_t* c) { roundRectPath(c, f.x(x) - 12, f.y(690), 24, 70, 8); }, muted(col, 0.3));
    // The back of the salon chair behind the cat's shoulders.
    shape(p, [&](cairo_t* c) { roundRectPath(c, f.x(170), f.y(560), 430, 300, 60); }, muted(pal::coral, 0.25));
}

// --- The cat under the game's hair -----------------------------------------------------------
//
// The strands root at the game's 178 hair points (Classes/SalonTables.h): seven arcs over a
// cranium much larger than the usual head, whose fringe hangs down to about y 550 and whose
// sides hang to the shoulders. The cat's face sits below the fringe (eyes at y 505), and the
// cranium is the outermost arc pushed outwards by kScalpMargin, so that every root lies on the
// scalp and the rounded tops of the outer strands reach its outline. The ears stand on the
// cranium and show above the hair.

constexpr double kScalpMargin = 6;
constexpr scenes::CatPlacement kCat = scenes::kSalonCat;

cat::Point toCat(double x, double y) { return {(x - kCat.eyeX) / kCat.scale, -(y - kCat.eyeY) / kCat.scale}; }

// The cranium's outline in cat coordinates: arc 1 of the hair points offset outwards along its
// normals, then closed under the face through the usual head's cheeks and chin (the joined
// outline follows the head there).
std::vector<cat::Point> scalpOutline() {
    const salon::HairArc arc = salon::kHairArcs[0];
    std::vector<cat::Point> out;
    for (int i = arc.first; i <= arc.last; ++i) {
        const salon::HairPoint a = salon::kHairPoints[static_cast<std::size_t>(std::max(arc.first, i - 1))];
        const salon::HairPoint b = salon::kHairPoints[static_cast<std::size_t>(std::min(arc.last, i + 1))];
        const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(i)];
        // The arc runs from the left over the top to the right: outwards is the left of that way.
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        out.push_back(toCat(p.x - dy / len * kScalpMargin, p.y + dx / len * kScalpMargin));
    }
    for (auto [x, y] : {std::pair{604.0, 560.0}, {566.0, 512.0}, {522.0, 478.0}, {372.0, 440.0}, {222.0, 478.0},
                        {176.0, 512.0}, {140.0, 552.0}})
        out.push_back(toCat(x, y));
    return out;
}

void drawSalonCat(Pen& p, int w, int h) {
    const std::vector<cat::Point> outline = scalpOutline();
    const cat::Scalp scalp{outline.data(), static_cast<int>(outline.size()), toCat(244, 764), toCat(500, 764), 12};
    sceneCat(p, w, h, kCat.atX, kCat.atY, kCat,
             {.figure = cat::Figure::Bust, .rightArmWaves = false, .mouthOpen = 0.2, .scalp = &scalp});
    // A salon cape over the shoulders, striped, with a collar.
    shape(p, [](cairo_t* cr) {
        cairo_move_to(cr, -60, 96);
        cairo_curve_to(cr, -20, 120, 20, 120, 60, 96);
        cairo_curve_to(cr, 130, 130, 170, 260, 190, 420);
        cairo_line_to(cr, -190, 420);
        cairo_curve_to(cr, -170, 260, -130, 130, -60, 96);
        cairo_close_path(cr);
    }, pal::sky);
    for (double x : {-120.0, -60.0, 0.0, 60.0, 120.0})
        stroke(p, [x](cairo_t* cr) {
            cairo_move_to(cr, x * 0.45, 130);
            cairo_line_to(cr, x * 1.4, 418);
        }, 10, lighter(pal::sky, 0.45));
    shape(p, [](cairo_t* cr) { blobPath(cr, {{-62, 96}, {0, 124}, {62, 96}, {48, 128}, {0, 142}, {-48, 128}}); },
          pal::white, {.outlinePx = 3});
}

}  // namespace

namespace props {
void toolPanel(Pen& p, int w, int h) {
    // The band's top edge lies 294 px above the image's bottom edge (design y 294 where the
    // scenes place the image); the band runs on past the bottom edge, so that no strip of the
    // scene shows under it. Only the top corners are rounded on screen.
    const double top = h - 294.0;
    shape(p, [w, h, top](cairo_t* c) { roundRectPath(c, 3, top, w - 6, h - top + 48, 40); }, muted(pal::coral, 0.3));
    shape(p, [w, h, top](cairo_t* c) { roundRectPath(c, 18, top + 16, w - 36, h - top + 28, 30); },
          lighter(pal::cream, 0.25), {.highlight = false});
}
}  // namespace props

namespace {

// --- Tools --------------------------------------------------------------------------------------

void drawComb(Pen& p, int w, int h) { props::comb(p, w / 2.0, h / 2.0, w - 20, -0.12, pal::coral); }

void dryerShape(Pen& p, double cx, double cy, double s, Rgb body) {
    // A hair dryer seen from the side, nozzle to the left, handle down.
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 10 * s, cy, 44 * s, 100 * s, 18 * s); }, darker(body, 0.1));
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 110 * s, cy - 38 * s, 70 * s, 56 * s, 12 * s); }, pal::greyMid);
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx + 10 * s, cy - 10 * s, 70 * s, 58 * s); }, body);
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx + 28 * s, cy - 14 * s, 24 * s, 24 * s); }, lighter(body, 0.5),
          {.highlight = false});
    for (int i = 0; i < 3; ++i)
        stroke(p, [=](cairo_t* c) {
            cairo_move_to(c, cx + 18 * s + i * 9 * s, cy - 26 * s);
            cairo_line_to(c, cx + 18 * s + i * 9 * s, cy - 2 * s);
        }, 3, pal::outline, 0.5);
}
void drawSalonDryer(Pen& p, int w, int h) { dryerShape(p, w / 2.0 + 20, h / 2.0 - 30, 1.0, pal::lilac); }

void drawCurler(Pen& p, int w, int h) {
    const double y = h / 2.0;
    shape(p, [=](cairo_t* c) { roundRectPath(c, 14, y - 20, 130, 40, 20); }, pal::steel);
    for (int i = 0; i < 4; ++i)
        stroke(p, [=](cairo_t* c) { cairo_move_to(c, 30 + i * 30, y - 18); cairo_line_to(c, 44 + i * 30, y + 18); }, 4,
               pal::greyMid);
    shape(p, [=](cairo_t* c) { roundRectPath(c, 140, y - 16, 30, 32, 8); }, pal::gold);
    shape(p, [=](cairo_t* c) { roundRectPath(c, 166, y - 22, w - 180.0, 44, 22); }, pal::pinkDeep);
    (void)w;
}

void drawStraightener(Pen& p, int w, int h) {
    const double y = h / 2.0;
    for (double d : {-14.0, 14.0})
        shape(p, [=](cairo_t* c) {
            cairo_move_to(c, 20, y + d * 0.4);
            cairo_line_to(c, w - 40.0, y + d * 1.8);
            cairo_line_to(c, w - 14.0, y + d * 1.8);
            cairo_line_to(c, w - 14.0, y + d * 0.6);
            cairo_line_to(c, 20, y + d * 0.1);
            cairo_close_path(c);
        }, d < 0 ? pal::lilac : darker(pal::lilac, 0.1));
    for (double d : {-1.0, 1.0})
        shape(p, [=](cairo_t* c) { roundRectPath(c, 30, y + d * 12 - 9, 90, 18, 9); }, pal::steel, {.outlinePx = 3});
    (void)w;
}

void drawScissorsTool(Pen& p, int w, int h) { props::scissors(p, w / 2.0 - 8, h / 2.0, 92, 0.12, pal::coral); }

void drawTrimmer(Pen& p, int w, int h) {
    const double y = h / 2.0;
    shape(p, [=](cairo_t* c) { roundRectPath(c, 60, y - 32, w - 80.0, 64, 30); }, pal::mint);
    shape(p, [=](cairo_t* c) { roundRectPath(c, 18, y - 36, 50, 72, 10); }, pal::steel);
    for (int i = 0; i < 6; ++i)
        stroke(p, [=](cairo_t* c) { cairo_move_to(c, 16, y - 30 + i * 12); cairo_line_to(c, 6, y - 30 + i * 12); }, 4,
               pal::greyMid);
    shape(p, [=](cairo_t* c) { ellipsePath(c, w - 70.0, y, 12, 12); }, pal::coral, {.outlinePx = 3});
}

void bottleShape(Pen& p, double cx, double bottom, double bw, double bh, Rgb body, Rgb cap, bool withCap) {
    shape(p, [=](cairo_t* c) {
        roundRectPath(c, cx - bw / 2, bottom - bh, bw, bh, bw * 0.3);
    }, body);
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - bw * 0.2, bottom - bh - bh * 0.16, bw * 0.4, bh * 0.2, 6); },
          body, {.highlight = false});
    if (withCap)
        shape(p, [=](cairo_t* c) { roundRectPath(c, cx - bw * 0.28, bottom - bh - bh * 0.32, bw * 0.56, bh * 0.2, 8); },
              cap);
}

void drawOilBottle(Pen& p, int w, int h) {
    bottleShape(p, w / 2.0, h - 8.0, w - 30.0, h * 0.55, pal::sunny, pal::coral, true);
    // A drop on the label.
    shape(p, [w, h](cairo_t* c) {
        const double cx = w / 2.0, cy = h * 0.7;
        cairo_move_to(c, cx, cy - 18);
        cairo_curve_to(c, cx + 14, cy, cx + 12, cy + 14, cx, cy + 14);
        cairo_curve_to(c, cx - 12, cy + 14, cx - 14, cy, cx, cy - 18);
        cairo_close_path(c);
    }, pal::gold, {.outlinePx = 3});
}

void drawColourBottles(Pen& p, int w, int h) {
    const Rgb colours[3] = {pal::coral, pal::sky, pal::sunny};
    for (int i = 0; i < 3; ++i)
        bottleShape(p, 34 + i * 46.0, h - 8.0 - (i == 1 ? 10 : 0), 50, 100, colours[i], darker(colours[i], 0.2), true);
    (void)w;
}

// The colour bottle and its cap: grey, tinted by the game. The cap image has the bottle's size
// and holds only the cap, its bottom-left corner on the hinge point the game turns it about
// (salon::kCapHingeX/Y), so that at -45 it tips open at the bottle's neck.
void drawGreyBottle(Pen& p, int w, int h) {
    const Look grey{.line = pal::greyOutline};
    shape(p, [w, h](cairo_t* c) { roundRectPath(c, 8, 44, w - 16.0, h - 50.0, 22); }, pal::greyLight, grey);
    shape(p, [w](cairo_t* c) { roundRectPath(c, w / 2.0 - 14, 26, 28, 24, 6); }, pal::greyLight, grey);
    shape(p, [w, h](cairo_t* c) { roundRectPath(c, 18, h * 0.5, w - 36.0, h * 0.28, 10); }, pal::white,
          {.outlinePx = 2.5, .line = pal::greyOutline, .highlight = false});
    shape(p, [w, h](cairo_t* c) { heartPath(c, w / 2.0, h * 0.64, 11); }, pal::greyMid,
          {.outlinePx = 0, .highlight = false});
}
void drawGreyCap(Pen& p, int w, int h) {
    const double hingeX = salon::kCapHingeX * w, hingeY = (1 - salon::kCapHingeY) * h;  // y down
    shape(p, [=](cairo_t* c) { roundRectPath(c, hingeX, hingeY - 30, w - 2 * hingeX, 30, 10); }, pal::greyMid,
          {.line = pal::greyOutline});
}

// --- Strands: grey frames, root at 5% from the bottom edge, pointing up at rotation 0 -----------
//
// A strand is a lock of hair tapering from a round root to a point, drawn pale grey with a
// darker outline and a parting line so that the game's tint gives its colour and it still
// shows its shape. At rotation 180 it hangs from its root. The frames of a set are its phases:
// straight locks sway a little, curly locks wave (the curl turning), blown locks flutter.

enum class StrandKind { Straight, Curly, Blown };

constexpr double kStrandRoot = salon::kStrandAnchorY;  // the root, as a fraction of the height from the bottom
constexpr Rgb kStrandFill = rgb(242, 242, 242);
constexpr Rgb kStrandLine = rgb(105, 105, 105);
constexpr Rgb kStrandParting = rgb(190, 190, 190);

// Where the lock's middle runs, across (x) at t from the root (0) to the tip (1).
double strandSway(StrandKind kind, int frame, double t) {
    switch (kind) {
    case StrandKind::Straight: return (frame - 2) * 1.8 * t * t;
    case StrandKind::Curly: return 4.6 * std::sin(2 * M_PI * (2.6 * t + frame / 3.0)) * std::min(1.0, 0.25 + 1.5 * t);
    case StrandKind::Blown:
        return 6.5 * std::sin(frame * M_PI / 2) * t * t + 1.8 * std::sin(3 * M_PI * t + frame * 1.6) * t;
    }
    return 0;
}

void strandFrame(Pen& p, int w, int h, StrandKind kind, int frame) {
    const double root = h * (1 - kStrandRoot), tip = 3, cx = w / 2.0;
    const double half = kind == StrandKind::Curly ? 5.0 : 6.0;  // half the width at the root
    const int n = 48;
    std::vector<std::pair<double, double>> mid(n + 1), left, right;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        mid[static_cast<std::size_t>(i)] = {cx + strandSway(kind, frame, t), root + (tip - root) * t};
    }
    for (int i = 0; i <= n; ++i) {
        const auto& a = mid[static_cast<std::size_t>(std::max(0, i - 1))];
        const auto& b = mid[static_cast<std::size_t>(std::min(n, i + 1))];
        const double dx = b.first - a.first, dy = b.second - a.second, len = std::hypot(dx, dy);
        const double t = double(i) / n;
        const double hw = half * std::pow(1 - t, 0.65) * (1 - 0.12 * std::sin(M_PI * t));
        const auto& m = mid[static_cast<std::size_t>(i)];
        left.push_back({m.first + dy / len * hw, m.second - dx / len * hw});
        right.push_back({m.first - dy / len * hw, m.second + dx / len * hw});
    }
    shape(p, [&](cairo_t* c) {
        cairo_move_to(c, left.front().first, left.front().second);
        for (const auto& q : left) cairo_line_to(c, q.first, q.second);
        for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(c, it->first, it->second);
        // A round root: half a circle below the root point.
        cairo_arc(c, mid.front().first, mid.front().second, half, 0, M_PI);
        cairo_close_path(c);
    }, kStrandFill, {.outlinePx = 2.2, .line = kStrandLine, .highlight = false});
    // The parting down the lock's middle and the one soft highlight beside it.
    stroke(p, [&](cairo_t* c) { smoothPath(c, mid.data() + 4, n * 2 / 3, false); }, 1.4, kStrandParting);
    std::vector<std::pair<double, double>> shine;
    for (int i = 3; i <= n / 2; ++i) {
        const auto& m = mid[static_cast<std::size_t>(i)];
        const auto& l = left[static_cast<std::size_t>(i)];
        shine.push_back({(m.first + 2 * l.first) / 3, (m.second + 2 * l.second) / 3});
    }
    stroke(p, [&](cairo_t* c) { smoothPath(c, shine.data(), static_cast<int>(shine.size()), false); }, 1.6, pal::white,
           0.9);
}

// The piece of hair that falls when a strand is cut, in the hair colour of its index: a lock
// with a blunt cut end that tapers to a tip, laid corner to corner, its hairs drawn as light
// lines along it; the curly lock winds. Square, because the game's falling pieces are
// particles, which draw their image on a square; drawn bold, because they fall small.
void cutPiece(Pen& p, int w, int h, int colour, bool curly) {
    const salon::HairColour& c = salon::hairColour(colour);
    const Rgb base = rgb(c.r, c.g, c.b);
    const Rgb fill = mix(base, pal::white, 0.12);
    const Rgb line = mix(darker(base, 0.55), pal::outline, 0.35);
    const Rgb hairs = mix(base, pal::white, colour == 5 ? 0.35 : 0.45);
    const int n = 32;
    using Pt = std::pair<double, double>;
    std::vector<Pt> mid(n + 1), left, right;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const double along = -0.5 + t;
        const double across = curly ? 0.15 * std::sin(t * 3 * M_PI) * (0.5 + 0.5 * t) : 0.05 * std::sin(t * M_PI);
        // From the cut end at the lower left to the tip at the upper right (y runs down).
        mid[static_cast<std::size_t>(i)] = {w / 2.0 + (along + across) * w * 0.68, h / 2.0 - (along - across) * h * 0.68};
    }
    const double half = w * (curly ? 0.13 : 0.15);
    auto offsetLine = [&](double k, double upTo) {
        std::vector<Pt> out;
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            if (t > upTo) break;
            const Pt& a = mid[static_cast<std::size_t>(std::max(0, i - 1))];
            const Pt& b = mid[static_cast<std::size_t>(std::min(n, i + 1))];
            const double dx = b.first - a.first, dy = b.second - a.second, len = std::hypot(dx, dy);
            const double hw = half * std::pow(1 - t, 0.7) + 0.4;
            const Pt& m = mid[static_cast<std::size_t>(i)];
            out.push_back({m.first + dy / len * hw * k, m.second - dx / len * hw * k});
        }
        return out;
    };
    left = offsetLine(1, 1);
    right = offsetLine(-1, 1);
    shape(p, [&](cairo_t* cr) {
        cairo_move_to(cr, left.front().first, left.front().second);
        for (const Pt& q : left) cairo_line_to(cr, q.first, q.second);
        for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(cr, it->first, it->second);
        cairo_close_path(cr);  // the blunt cut end
    }, fill, {.outlinePx = 2, .line = line, .highlight = false});
    for (const double k : {-0.4, 0.1, 0.55}) {
        const std::vector<Pt> hair = offsetLine(k, 0.8);
        stroke(p, [&](cairo_t* cr) { smoothPath(cr, hair.data(), static_cast<int>(hair.size()), false); }, 1.3, hairs);
    }
}

// --- Hidden hit areas: plain shapes, only their size matters ------------------------------------

// "hair-dot.png" is the tool's probe (invisible, only its size matters) and, tinted, the stub
// left where a strand was shaved: a round patch of stubble.
void drawStubble(Pen& p, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 2;
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx, cy, r, r); }, rgb(235, 235, 235),
          {.outlinePx = 2, .line = rgb(120, 120, 120), .highlight = false});
    for (int i = 0; i < 7; ++i) {
        const double a = i * 2.4, d = r * (i == 0 ? 0 : 0.55);
        const double x = cx + d * std::cos(a), y = cy + d * std::sin(a) + 2;
        stroke(p, [x, y](cairo_t* c) { cairo_move_to(c, x, y); cairo_line_to(c, x + 1, y - 5); }, 1.8,
               rgb(150, 150, 150));
    }
}
void drawPlainArea(Pen& p, int w, int h) {
    shape(p, [w, h](cairo_t* c) { ellipsePath(c, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2); }, pal::greyLight,
          {.outlinePx = 0, .highlight = false, .alpha = 0.5});
}

struct FixedImage {
    const char* name;
    int w, h;
    const char* scene;
    const char* role;
    void (*draw)(Pen&, int, int);
};

constexpr FixedImage kSalonImages[] = {
    {"hair_BACKGROUND.png", 768, 1024, "salon", "salon background: striped wall, mirror behind the head, shelf, chair back", drawSalonBackground},
    {"CAT_HAIR_SALONhair_CHARACTER.png", 768, 780, "salon", "the cat in a salon cape with a cranium under the game's 178 hair points, no hair drawn (the strands are the hair); at (384, 513)", drawSalonCat},
    {"tool_panel.png", 768, 304, "salon, spa", "tool panel band behind the pages; at (384, 152): its band from y 294 down to the bottom edge", props::toolPanel},
    {"CAT_SPA_HAIR-COMB.png", 230, 110, "salon", "comb (page 1, at (242, 164))", drawComb},
    {"hairsalon_dryer.png", 240, 220, "salon", "hair dryer (page 1, at (571, 170))", drawSalonDryer},
    {"CAT_SPA_HAIR-ROAL.png", 240, 110, "salon", "curling iron (page 2, at (213, 161))", drawCurler},
    {"CAT_SPA_HAIR-STRAT.png", 240, 110, "salon", "straightener (page 2, at (571, 161))", drawStraightener},
    {"CAT_SPA_HAIR-CUT.png", 230, 150, "salon", "scissors (page 3, at (229, 161))", drawScissorsTool},
    {"CAT_SPA_HAIR-TRIMER.png", 230, 110, "salon", "trimmer (page 3, at (571, 161))", drawTrimmer},
    {"CAT_SPA_HAIRpanel_oil_bottel.png", 110, 170, "salon", "hair-growth oil (page 4, at (229, 212))", drawOilBottle},
    {"CAT_SPA_HAIR-COLOR-BOTTLE.png", 160, 170, "salon", "hair colours, opens page 5 (page 4, at (571, 212))", drawColourBottles},
    {"CAT_HAIR_SALONbottle_grayscale.png", 80, 150, "salon", "colour bottle, grey, tinted by the game (page 5, at (138 + 100 k, 212))", drawGreyBottle},
    {"CAT_HAIR_SALONcolor_bottle_cap.png", 80, 150, "salon", "colour bottle cap, grey, tinted; bottle-sized, turned about its hinge on the neck (anchor (0.225, 0.787); closed 0, open -45)", drawGreyCap},
    {"hair-dot.png", 30, 30, "salon", "the tool probe (hit area, invisible) and, tinted, a shaved stub: a patch of stubble", drawStubble},
    {"hide_dot_large.png", 150, 150, "salon", "plain hit area: the dryer's nozzle area", drawPlainArea},
    {"CAT_HAIR_SALONCHARACTER-HAIR-POINT.png", 120, 80, "salon", "plain hit area: the crown marker at (363, 749)", drawPlainArea},
};

std::string numbered(const char* pattern, int k) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, k);
    return buf;
}

}  // namespace

std::vector<ImageSpec> salonImages() {
    std::vector<ImageSpec> out;
    for (const FixedImage& f : kSalonImages) out.push_back({f.name, f.w, f.h, f.role, f.scene, f.draw});
    struct FrameSet {
        const salon::StrandFrameSet* set;
        StrandKind kind;
        const char* role;
    };
    constexpr FrameSet kSets[] = {{&salon::kStraightFrames, StrandKind::Straight, "straight strand frame"},
                                  {&salon::kCurlyFrames, StrandKind::Curly, "curly strand frame"},
                                  {&salon::kBlowFrames, StrandKind::Blown, "blow-dried strand frame"}};
    for (const FrameSet& s : kSets)
        for (int k = 1; k <= s.set->frames; ++k)
            out.push_back({numbered(s.set->pattern, k), scenes::kStrandWidth, scenes::kStrandLength,
                           std::string(s.role) + " " + std::to_string(k) +
                               ", grey (tinted); root 5% above the bottom edge (anchor (0.5, 0.05)), points up at rotation 0",
                           "salon", [s, k](Pen& p, int w, int h) { strandFrame(p, w, h, s.kind, k); }});
    for (int c = 1; c <= static_cast<int>(salon::hairColourTable.size()); ++c) {
        out.push_back({numbered(salon::kCutPieceStraight, c), 40, 40,
                       "falling cut piece, straight, hair colour " + std::to_string(c) + " (square: a particle's image)",
                       "salon", [c](Pen& p, int w, int h) { cutPiece(p, w, h, c, false); }});
        out.push_back({numbered(salon::kCutPieceCurly, c), 40, 40,
                       "falling cut piece, curly, hair colour " + std::to_string(c) + " (square: a particle's image)",
                       "salon", [c](Pen& p, int w, int h) { cutPiece(p, w, h, c, true); }});
    }
    return out;
}

}  // namespace gen
