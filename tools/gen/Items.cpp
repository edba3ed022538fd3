// The wardrobe items in cat coordinates. Each category walks a small table of variants
// (colour and style), so item k looks the same wherever it is drawn.
#include "Items.h"

#include "Cat.h"

#include <cmath>

namespace gen::items {

namespace {

using cat::kCheek;
using cat::kEarOuterBase;
using cat::kEye;
using cat::kFoot;

constexpr Rgb kHairBrown = rgb(170, 110, 80), kHairBlonde = rgb(245, 205, 110), kHairRed = rgb(225, 110, 80),
              kHairBlack = rgb(90, 75, 90), kHairPink = rgb(250, 160, 190), kHairLilac = rgb(190, 150, 225),
              kHairSky = rgb(130, 185, 240), kHairMint = rgb(130, 210, 175), kHairAuburn = rgb(180, 80, 70),
              kHairSilver = rgb(215, 215, 230);

// The cap that every hair style starts from: over the top of the head, a scalloped fringe
// above the eyes, the sides down to sideY.
void capPath(cairo_t* cr, double sideY, int scallops, double fringeY) {
    // The outline runs from the lower left over the dome, down the right side, back along the
    // fringe from right to left, and up to the start. Y grows downward, so a larger sideY gives
    // longer sides.
    cairo_move_to(cr, -136, sideY);
    // A unit circle is stretched into an ellipse 138 wide and 112 high on each side of (0, -10),
    // which puts the crown at y = -122. The scale is undone before any painting; cairo keeps the
    // path already built, and a later stroke is not stretched with it.
    cairo_save(cr);
    cairo_translate(cr, 0, -10);
    cairo_scale(cr, 138, 112);
    // Slightly more than a half circle, so the dome ends just below its centre line. cairo_arc
    // joins the current point to the arc's start with a straight line, which forms the left side.
    cairo_arc(cr, 0, 0, 1, M_PI * 0.98, M_PI * 2.02);
    cairo_restore(cr);
    cairo_line_to(cr, 136, sideY);
    cairo_curve_to(cr, 124, sideY, 112, sideY - 20, 108, -30);
    // The fringe covers x = 108 to -108, so 5 scallops are 43.2 wide each. scallops must be at
    // least 1.
    const double span = 216.0 / scallops;
    for (int i = 0; i < scallops; ++i) {
        const double x0 = 108 - i * span, x1 = x0 - span;
        // Both control points hang 18 below fringeY, which makes the tooth bulge downward. The end
        // height alternates to keep the fringe uneven: with fringeY = -60, even teeth end at -64
        // and odd ones at -58.
        cairo_curve_to(cr, x0 - span * 0.2, fringeY + 18, x1 + span * 0.2, fringeY + 18, x1, fringeY - 4 + (i % 2) * 6);
    }
    // Starts where the last scallop ended, at x = -108, and mirrors the curve on the right side.
    cairo_curve_to(cr, -112, sideY - 20, -124, sideY, -136, sideY);
    cairo_close_path(cr);
}

// A long side lock hanging from the temple.
void sideLock(cairo_t* cr, double s, double length, double wave) {
    // s is -1 or 1 and mirrors the lock by flipping every x. length is the y of the tip, not a
    // distance from the temple: the lock starts at y = -40 and 150 ends it at y = 150.
    cairo_move_to(cr, s * 100, -40);
    // wave pushes one control point outward and the next inward by the same amount, bending the
    // lock into an S. With 0 both stay at 150 and the lock hangs plainly.
    cairo_curve_to(cr, s * (150 + wave), 20, s * (150 - wave), length - 60, s * 155, length);
    cairo_curve_to(cr, s * 135, length + 10, s * 118, length - 10, s * 115, length - 30);
    cairo_curve_to(cr, s * (112 + wave), 60, s * 112, 0, s * 96, -20);
    cairo_close_path(cr);
}

// Slightly flatter than a circle: a radius of 40 gives a half height of 38.
void hairBlob(Pen& p, double cx, double cy, double r, Rgb c) {
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, cx, cy, r, r * 0.95); }, c);
}

// One row of the table below. kind selects the drawing in hair(), so a new kind needs both a row
// here and a case there.
struct HairStyle {
    int kind;
    Rgb colour;
};
// The order is the item number, so moving a row changes what an existing k looks like. A row left
// out at the end would be zero-filled and drawn as kind 0.
constexpr HairStyle kHair[kHairStyles] = {
    {0, kHairBrown}, {1, kHairBlonde}, {2, kHairPink},   {3, kHairBlack},  {4, kHairRed},    {5, kHairLilac},
    {6, kHairSky},   {7, kHairAuburn}, {8, kHairBlonde}, {9, kHairMint},   {10, kHairPink},  {11, kHairSilver}};

void ribbonTie(Pen& p, double x, double y, Rgb c) {
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, y, 11, 9); }, c, {.outlinePx = 3, .highlight = false});
}

}  // namespace

// k counts from 1 and wraps round the table, so the number after the last style gives the first
// again. It must not be below 1, as k - 1 becomes the index. Within a style the order of calls is
// the stacking order: hanging or raised parts come first, the cap then hides their roots, and ties
// go on last.
void hair(Pen& p, int k) {
    const HairStyle& st = kHair[(k - 1) % kHairStyles];
    const Rgb c = st.colour;
    switch (st.kind) {
    case 0:  // short bob
        shape(p, [](cairo_t* cr) { capPath(cr, 30, 5, -60); }, c);
        break;
    case 1:  // long straight
        // The locks begin at y = -40, above the lower edge of the cap's sides, so the cap has to
        // follow to cover where they start.
        for (double s : {-1.0, 1.0}) shape(p, [s](cairo_t* cr) { sideLock(cr, s, 150, 0); }, c);
        shape(p, [](cairo_t* cr) { capPath(cr, 10, 4, -58); }, c);
        break;
    case 2:  // pigtails
        for (double s : {-1.0, 1.0}) {
            // The lower blob is smaller and starts above the bottom of the upper one (about 33
            // against 42), so the two join into one tapering tail.
            hairBlob(p, s * 160, 10, 34, c);
            hairBlob(p, s * 172, 60, 28, c);
        }
        shape(p, [](cairo_t* cr) { capPath(cr, -10, 6, -62); }, c);
        for (double s : {-1.0, 1.0}) ribbonTie(p, s * 140, -14, pal::coral);
        break;
    case 3:  // curly cloud
        for (int i = 0; i < 9; ++i) {
            // The angle runs from pi to 2 pi in eighths, over the top of the head: i = 0 lands at
            // (-128, -20), i = 4 at (0, -120) and i = 8 at (128, -20).
            const double a = M_PI * (1.0 + i / 8.0);
            hairBlob(p, 128 * std::cos(a), -20 + 100 * std::sin(a), 36, c);
        }
        shape(p, [](cairo_t* cr) { capPath(cr, 0, 5, -62); }, c, {.highlight = false});
        break;
    case 4:  // top bun
        // The bun reaches down to y = -94 while the cap's crown is at -122, so the cap drawn next
        // covers its base and the ribbon marks the join.
        hairBlob(p, 0, -132, 40, c);
        shape(p, [](cairo_t* cr) { capPath(cr, 0, 4, -58); }, c);
        ribbonTie(p, 0, -104, pal::sunny);
        break;
    case 5:  // ponytail to the right
        // The tail's root lies between y = -70 and -30 at the right of the head, where the cap is
        // painted over it.
        shape(p, [](cairo_t* cr) {
            cairo_move_to(cr, 110, -70);
            cairo_curve_to(cr, 200, -80, 185, 60, 150, 150);
            cairo_curve_to(cr, 135, 110, 150, 0, 100, -30);
            cairo_close_path(cr);
        }, c);
        shape(p, [](cairo_t* cr) { capPath(cr, -5, 5, -60); }, c);
        ribbonTie(p, 116, -58, pal::mint);
        break;
    case 6:  // side-swept fringe
        shape(p, [](cairo_t* cr) {
            // A single scallop spans the whole 216, giving one smooth edge instead of a toothed
            // fringe.
            capPath(cr, 20, 1, -70);
        }, c);
        // The sweep is a crescent on top of the cap. The darker shade sets it apart from the hair
        // of the same colour beneath it.
        shape(p, [](cairo_t* cr) {
            cairo_move_to(cr, -110, -60);
            cairo_curve_to(cr, -40, -110, 60, -100, 118, -40);
            cairo_curve_to(cr, 60, -60, -20, -52, -110, -60);
            cairo_close_path(cr);
        }, darker(c, 0.08), {.highlight = false});
        break;
    case 7:  // long waves
        for (double s : {-1.0, 1.0}) shape(p, [s](cairo_t* cr) { sideLock(cr, s, 160, 22); }, c);
        shape(p, [](cairo_t* cr) { capPath(cr, 10, 5, -60); }, c);
        break;
    case 8:  // braids
        // Five blobs of radius 17 at steps of 30 overlap slightly and read as one plait. Each
        // moves 3 further out, so the last is centred at x = 140, y = 120, and the ribbon goes
        // just below it.
        for (double s : {-1.0, 1.0})
            for (int i = 0; i < 5; ++i) hairBlob(p, s * (128 + i * 3), 0 + i * 30, 17, c);
        shape(p, [](cairo_t* cr) { capPath(cr, 0, 4, -60); }, c);
        for (double s : {-1.0, 1.0}) ribbonTie(p, s * 142, 150, pal::lilac);
        break;
    case 9:  // spiky tufts
        shape(p, [](cairo_t* cr) {
            cairo_move_to(cr, -100, -70);
            // Each turn adds a peak and the valley to its right. The first peak is at (-86, -150)
            // and the next is 14 higher. The valleys between tufts, at y = -96, fall inside the
            // cap, so only the points show above it.
            for (int i = 0; i < 5; ++i) {
                const double x = -80 + i * 40;
                cairo_line_to(cr, x - 6, -150 - (i % 2) * 14);
                cairo_line_to(cr, x + 20, -96);
            }
            cairo_line_to(cr, 100, -70);
            cairo_close_path(cr);
        }, c);
        shape(p, [](cairo_t* cr) { capPath(cr, -10, 6, -62); }, c);
        break;
    case 10:  // two space buns
        for (double s : {-1.0, 1.0}) hairBlob(p, s * 58, -122, 32, c);
        shape(p, [](cairo_t* cr) { capPath(cr, 5, 5, -60); }, c);
        break;
    // Also the case for kind 11. Every second curl sits 14 further out, which makes the edge wavy,
    // and steps of 36 with radius 24 keep the curls overlapping.
    default:  // long curls
        for (double s : {-1.0, 1.0})
            for (int i = 0; i < 5; ++i) hairBlob(p, s * (135 + (i % 2) * 14), -20 + i * 36, 24, c);
        shape(p, [](cairo_t* cr) { capPath(cr, 10, 5, -60); }, c);
        break;
    }
}

namespace {

// For the tiara the colours swap roles: the crown takes band and only its gem takes ornament.
struct BandStyle {
    Rgb band, ornament;
    int kind;  // 0 bow, 1 flower, 2 heart, 3 star, 4 tiara, 5 pearls
};
// The kinds run through 0 to 5 twice, the second time in other colours.
constexpr BandStyle kBands[kHairBands] = {
    {pal::coral, pal::pinkDeep, 0}, {pal::lilac, pal::sunny, 1}, {pal::pinkDeep, pal::blush, 2},
    {pal::sky, pal::sunny, 3},      {pal::gold, pal::sky, 4},     {pal::mint, pal::white, 5},
    {pal::sky, pal::coral, 0},      {pal::sunny, pal::coral, 1},  {pal::lilac, pal::pinkDeep, 2},
    {pal::coral, pal::sunny, 3},    {pal::steel, pal::pinkDeep, 4}, {pal::blush, pal::white, 5}};

// (x, y) is the middle of the bow, where both loops meet, and s scales everything around it. At s
// = 1 each loop ends its outer curve 38 to the side; at 0.55 that is about 21.
void bow(Pen& p, double x, double y, double s, Rgb c) {
    for (double side : {-1.0, 1.0})
        shape(p, [=](cairo_t* cr) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + side * 30 * s, y - 26 * s, x + side * 42 * s, y - 6 * s, x + side * 38 * s, y + 6 * s);
            cairo_curve_to(cr, x + side * 34 * s, y + 22 * s, x + side * 14 * s, y + 12 * s, x, y);
            cairo_close_path(cr);
        }, c);
    // Drawn after the loops so that the knot hides the point where they touch.
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, y + 1, 9 * s, 9 * s); }, darker(c, 0.15), {.highlight = false});
}

// r is a nominal size: petals sit 0.6 r out with radius 0.5 r, so the flower reaches 1.1 r, or 33
// for r = 30. The middle comes last to cover the petals' inner ends.
void flower(Pen& p, double x, double y, double r, Rgb petals, Rgb middle) {
    for (int i = 0; i < 5; ++i) {
        // Subtracting a quarter turn puts the first petal straight up; the others follow at 72
        // degrees.
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        shape(p, [=](cairo_t* cr) { ellipsePath(cr, x + r * 0.6 * std::cos(a), y + r * 0.6 * std::sin(a), r * 0.5, r * 0.5); },
              petals, {.highlight = false});
    }
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, y, r * 0.36, r * 0.36); }, middle);
}

}  // namespace

void hairBand(Pen& p, int k) {
    const BandStyle& st = kBands[(k - 1) % kHairBands];
    // The band follows an ellipse of 116 by 98 around (0, -14), with its top at y = -112. The
    // scale is restored inside the path function, before the path is stroked, so the band keeps an
    // even thickness.
    tube(p, [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 0, -14);
        cairo_scale(cr, 116, 98);
        cairo_arc(cr, 0, 0, 1, M_PI * 1.1, M_PI * 1.9);
        cairo_restore(cr);
    }, 16, st.band);
    switch (st.kind) {
    case 0: bow(p, 62, -104, 1.0, st.ornament); break;
    case 1:
        flower(p, 58, -108, 30, st.ornament, pal::coral);
        flower(p, 92, -86, 20, st.ornament, pal::coral);
        break;
    case 2:
        shape(p, [](cairo_t* cr) { heartPath(cr, 62, -108, 26); }, st.ornament);
        break;
    case 3:
        shape(p, [](cairo_t* cr) { starPath(cr, 62, -108, 28, 13, 5, 0.2); }, st.ornament);
        break;
    case 4:
        // The lower corners at x = -46 and 46, y = -104 lie on the band's own curve, and the
        // closing curve arches up between them, so the tiara sits on the band rather than cutting
        // across it.
        shape(p, [](cairo_t* cr) {
            cairo_move_to(cr, -46, -104);
            cairo_line_to(cr, -40, -132);
            cairo_line_to(cr, -20, -114);
            cairo_line_to(cr, 0, -140);
            cairo_line_to(cr, 20, -114);
            cairo_line_to(cr, 40, -132);
            cairo_line_to(cr, 46, -104);
            cairo_curve_to(cr, 20, -112, -20, -112, -46, -104);
            cairo_close_path(cr);
        }, st.band);
        shape(p, [](cairo_t* cr) { ellipsePath(cr, 0, -120, 7, 8); }, st.ornament, {.outlinePx = 3});
        break;
    default:
        // The pearls use the band's ellipse again. Their angles run from 1.12 pi to 1.88 pi, a
        // little inside the band's 1.1 to 1.9, so none hangs over an end. Change both ellipses
        // together.
        for (int i = 0; i < 9; ++i) {
            const double a = M_PI * (1.12 + i * 0.095);
            shape(p, [a](cairo_t* cr) { ellipsePath(cr, 116 * std::cos(a), -14 + 98 * std::sin(a), 9, 9); },
                  st.ornament, {.outlinePx = 3});
        }
        break;
    }
}

namespace {

struct EarringStyle {
    Rgb colour;
    int kind;  // 0 pearl, 1 hoop, 2 heart, 3 star, 4 drop, 5 cherries, 6 flower, 7 moon, 8 beads, 9 diamond, 10 bell
};
constexpr EarringStyle kEarringStyles[kEarrings] = {
    {pal::white, 0}, {pal::gold, 1}, {pal::pinkDeep, 2}, {pal::sunny, 3}, {pal::sky, 4}, {pal::coral, 5},
    {pal::lilac, 6}, {pal::gold, 7}, {pal::mint, 8}, {pal::sky, 9}, {pal::gold, 10}};

}  // namespace

// Both sides are drawn in one loop. Only the anchor x is mirrored, so shapes that are not
// symmetric, such as the moon, face the same way on both ears.
void earrings(Pen& p, int k) {
    const EarringStyle& st = kEarringStyles[(k - 1) % kEarrings];
    for (double s : {-1.0, 1.0}) {
        const double x = s * (kEarOuterBase.x + 2), y = kEarOuterBase.y + 2;
        const Rgb c = st.colour;
        // The little ring through the ear that every earring hangs from.
        if (st.kind != 0 && st.kind != 1)
            stroke(p, [=](cairo_t* cr) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y + 12);
            }, 3.5, pal::gold);
        const double d = y + 26;  // centre of the dangle
        switch (st.kind) {
        case 0: shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, y + 4, 11, 11); }, c); break;
        case 1:
            // The new sub path stops cairo from drawing a line from an earlier current point to
            // the start of the circle. The hoop's top is at y + 2, close enough to the anchor to
            // need no link.
            tube(p, [=](cairo_t* cr) { cairo_new_sub_path(cr); cairo_arc(cr, x, y + 20, 18, 0, 2 * M_PI); }, 5, c,
                 {.outlinePx = 2.5});
            break;
        case 2: shape(p, [=](cairo_t* cr) { heartPath(cr, x, d, 14); }, c); break;
        case 3: shape(p, [=](cairo_t* cr) { starPath(cr, x, d, 16, 7, 5); }, c); break;
        case 4:
            // The tip is at d - 16, which is y + 10, so it overlaps the end of the link at y + 12
            // and no gap appears.
            shape(p, [=](cairo_t* cr) {
                cairo_move_to(cr, x, d - 16);
                cairo_curve_to(cr, x + 14, d, x + 12, d + 16, x, d + 16);
                cairo_curve_to(cr, x - 12, d + 16, x - 14, d, x, d - 16);
                cairo_close_path(cr);
            }, c);
            break;
        case 5:
            for (double dx : {-8.0, 8.0}) shape(p, [=](cairo_t* cr) { ellipsePath(cr, x + dx, d + 4, 9, 9); }, c);
            // Drawn after the cherries, so the stems start visibly inside them and meet at the
            // lower end of the link.
            stroke(p, [=](cairo_t* cr) {
                cairo_move_to(cr, x - 8, d - 4);
                cairo_line_to(cr, x, y + 12);
                cairo_line_to(cr, x + 8, d - 4);
            }, 3, rgb(90, 160, 90));
            break;
        case 6: flower(p, x, d - 4, 18, c, pal::sunny); break;
        case 7:
            shape(p, [=](cairo_t* cr) {
                cairo_new_sub_path(cr);
                // The outer arc goes round the left side, then a smaller circle shifted 7 to the
                // right is followed backwards. Reversing the second arc is what cuts out the
                // crescent; cairo joins the arc ends with short lines.
                cairo_arc(cr, x, d, 14, M_PI * 0.3, M_PI * 1.7);
                cairo_arc_negative(cr, x + 7, d - 2, 11, M_PI * 1.6, M_PI * 0.45);
                cairo_close_path(cr);
            }, c);
            break;
        case 8:
            // Centres 13 apart with radius 7 make the beads just overlap. The middle one has a
            // fixed colour, the outer two the style's.
            for (int i = 0; i < 3; ++i)
                shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, y + 14 + i * 13, 7, 7); },
                      i == 1 ? pal::blush : c, {.outlinePx = 3});
            break;
        case 9:
            shape(p, [=](cairo_t* cr) { polyPath(cr, {{x, d - 14}, {x + 11, d}, {x, d + 14}, {x - 11, d}}, true); }, c);
            break;
        default:
            // A half circle of radius 13 flares to 15 at the rim. The clapper is centred 1 below
            // the rim, so about half of it shows beneath.
            shape(p, [=](cairo_t* cr) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, d + 2, 13, M_PI, 2 * M_PI);
                cairo_line_to(cr, x + 15, d + 10);
                cairo_line_to(cr, x - 15, d + 10);
                cairo_close_path(cr);
            }, c);
            shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, d + 11, 4, 4); }, darker(c, 0.3), {.outlinePx = 0});
            break;
        }
    }
}

namespace {
constexpr Rgb kIris[kEyeColours] = {
    rgb(90, 150, 230),  rgb(80, 180, 120), rgb(150, 100, 210), rgb(220, 150, 50), rgb(240, 120, 170),
    rgb(50, 170, 180),  rgb(140, 140, 160), rgb(140, 90, 60),  rgb(230, 190, 40), rgb(120, 200, 250),
    rgb(220, 80, 90),   rgb(190, 150, 230)};
}

// Draws both whole eyes through cat::eye, not just the irises, with the right and left positions
// mirrored and one colour for both.
void eyeColour(Pen& p, int k) {
    const Rgb iris = kIris[(k - 1) % kEyeColours];
    for (double s : {-1.0, 1.0}) cat::eye(p, {s * kEye.x, kEye.y}, iris, true);
}

namespace {
struct BlushStyle {
    Rgb colour;
    int kind;  // 0 soft round, 1 hearts, 2 stars, 3 lines, 4 circles
};
constexpr BlushStyle kBlush[kBlushes] = {
    {pal::blush, 0},  {pal::coral, 0},      {rgb(255, 170, 130), 0}, {pal::pinkDeep, 1},
    {pal::blush, 1},  {pal::sunny, 2},      {pal::pinkDeep, 2},      {pal::coral, 3},
    {pal::pinkDeep, 3}, {pal::lilac, 4},    {pal::blush, 4},         {rgb(240, 100, 120), 0}};
}

// Each kind lays down a soft spot first. The kinds other than 0 use a fainter one, so that the
// mark drawn over it stands out.
void blush(Pen& p, int k) {
    const BlushStyle& st = kBlush[(k - 1) % kBlushes];
    for (double s : {-1.0, 1.0}) {
        const double x = s * kCheek.x, y = kCheek.y;
        switch (st.kind) {
        case 0: softSpot(p, x, y, 30, 20, st.colour, 0.85); break;
        case 1:
            softSpot(p, x, y, 28, 18, st.colour, 0.4);
            shape(p, [=](cairo_t* cr) { heartPath(cr, x, y, 14); }, st.colour, {.outlinePx = 2.5});
            break;
        case 2:
            // The spot is always pal::blush here; the style's colour goes to the star alone.
            softSpot(p, x, y, 28, 18, pal::blush, 0.45);
            shape(p, [=](cairo_t* cr) { starPath(cr, x, y, 15, 7, 5); }, st.colour, {.outlinePx = 2.5});
            break;
        case 3:
            softSpot(p, x, y, 28, 18, st.colour, 0.45);
            // Three strokes 12 apart, centred on the cheek, each leaning 8 to the right over a
            // rise of 16. The lean is the same on both cheeks.
            for (int i = -1; i <= 1; ++i)
                stroke(p, [=](cairo_t* cr) {
                    cairo_move_to(cr, x + i * 12 - 4, y + 8);
                    cairo_line_to(cr, x + i * 12 + 4, y - 8);
                }, 4, darker(st.colour, 0.2));
            break;
        default:
            softSpot(p, x, y, 26, 18, st.colour, 0.5);
            stroke(p, [=](cairo_t* cr) { cairo_new_sub_path(cr); cairo_arc(cr, x, y, 15, 0, 2 * M_PI); }, 4, st.colour);
            break;
        }
    }
}

namespace {
// Kind 0 reads only chain, and kind 4 reads neither colour because its beads have their own list.
struct NecklaceStyle {
    Rgb chain, pendant;
    int kind;  // 0 pearls, 1 heart, 2 star, 3 bell collar, 4 rainbow beads, 5 gem, 6 flowers, 7 ribbon choker,
               // 8 locket, 9 moon, 10 cherries, 11 bow
};
constexpr NecklaceStyle kNecklaceStyles[kNecklaces] = {
    {pal::white, pal::white, 0},    {pal::gold, pal::pinkDeep, 1}, {pal::gold, pal::sunny, 2},
    {pal::coral, pal::gold, 3},     {pal::sky, pal::sky, 4},       {pal::steel, pal::sky, 5},
    {pal::mint, pal::blush, 6},     {pal::lilac, pal::lilac, 7},   {pal::gold, pal::gold, 8},
    {pal::steel, pal::sunny, 9},    {pal::gold, pal::coral, 10},   {pal::pinkDeep, pal::pinkDeep, 11}};

constexpr double kNeckTop = cat::kNeckY - 6;
// The point t (0..1) along the chain's arc under the chin.
std::pair<double, double> chainAt(double t) {
    // The angle stops 5% short of a half turn at each end. The minus on the cosine makes t run
    // from left to right: t = 0 is near x = -55, and t = 0.5 is (0, kNeckTop + 30), the lowest
    // point.
    const double a = M_PI * (0.05 + 0.9 * t);
    return {-56 * std::cos(a), kNeckTop + 30 * std::sin(a)};
}
}  // namespace

void necklace(Pen& p, int k) {
    const NecklaceStyle& st = kNecklaceStyles[(k - 1) % kNecklaces];
    // Approximates the arc with 20 straight pieces through chainAt, so beads, flowers and pendants
    // placed with the same function lie exactly on it.
    auto chain = [](cairo_t* cr) {
        for (int i = 0; i <= 20; ++i) {
            const auto [x, y] = chainAt(i / 20.0);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
    };
    const auto [bx, by] = chainAt(0.5);
    switch (st.kind) {
    case 0:
    case 4:
        // Eleven beads include both ends. The five rainbow colours repeat, so beads 0, 5 and 10
        // are all coral.
        for (int i = 0; i <= 10; ++i) {
            const auto [x, y] = chainAt(i / 10.0);
            constexpr Rgb kRainbow[] = {pal::coral, pal::sunny, pal::mint, pal::sky, pal::lilac};
            const Rgb c = st.kind == 0 ? st.chain : kRainbow[i % 5];
            shape(p, [=](cairo_t* cr) { ellipsePath(cr, x, y, 8, 8); }, c, {.outlinePx = 3});
        }
        break;
    case 3:
        tube(p, chain, 14, st.chain, {.outlinePx = 3});
        // The bell's top edge is at by - 1, against the middle of the collar, so it has to be
        // drawn after the collar to sit in front.
        shape(p, [=](cairo_t* cr) { ellipsePath(cr, bx, by + 14, 15, 15); }, st.pendant);
        stroke(p, [=](cairo_t* cr) { cairo_move_to(cr, bx - 8, by + 18); cairo_line_to(cr, bx + 8, by + 18); }, 3,
               pal::outline);
        break;
    case 7:
        tube(p, chain, 12, st.chain, {.outlinePx = 3});
        bow(p, bx, by + 2, 0.6, st.pendant);
        break;
    case 11:
        tube(p, chain, 6, st.chain, {.outlinePx = 2.5, .highlight = false});
        bow(p, bx, by + 10, 0.8, st.pendant);
        break;
    // The remaining kinds share a thin chain, drawn before the second switch so that the pendants
    // cover it. A new kind added only to the inner switch gets this chain too.
    default: {
        tube(p, chain, 4, st.chain, {.outlinePx = 2, .highlight = false});
        const double px = bx, py = by + 20;
        switch (st.kind) {
        case 1: shape(p, [=](cairo_t* cr) { heartPath(cr, px, py, 16); }, st.pendant); break;
        case 2: shape(p, [=](cairo_t* cr) { starPath(cr, px, py, 18, 8, 5); }, st.pendant); break;
        case 5:
            shape(p, [=](cairo_t* cr) { polyPath(cr, {{px - 14, py - 8}, {px + 14, py - 8}, {px, py + 14}}, true); },
                  st.pendant);
            break;
        case 6:
            // Dividing by 6 while i runs from 1 to 5 spaces the flowers evenly and leaves both
            // ends of the chain bare. They follow the chain and ignore the pendant point.
            for (int i = 1; i <= 5; ++i) {
                const auto [x, y] = chainAt(i / 6.0);
                flower(p, x, y + 4, 14, st.pendant, pal::sunny);
            }
            break;
        case 8:
            shape(p, [=](cairo_t* cr) { ellipsePath(cr, px, py, 14, 16); }, st.pendant);
            shape(p, [=](cairo_t* cr) { heartPath(cr, px, py, 6); }, pal::coral, {.outlinePx = 0, .highlight = false});
            break;
        case 9:
            shape(p, [=](cairo_t* cr) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, px, py, 15, M_PI * 0.3, M_PI * 1.7);
                cairo_arc_negative(cr, px + 7, py - 2, 12, M_PI * 1.6, M_PI * 0.45);
                cairo_close_path(cr);
            }, st.pendant);
            break;
        default:
            for (double dx : {-9.0, 9.0}) shape(p, [=](cairo_t* cr) { ellipsePath(cr, px + dx, py + 4, 10, 10); }, st.pendant);
            break;
        }
        break;
    }
    }
}

namespace {
// trim colours the sleeves, the pattern and the neckline piece; only the flower centres and the
// lighter tiers take their colour elsewhere.
struct DressStyle {
    Rgb body, trim;
    int pattern;  // 0 dots, 1 stripes, 2 hearts, 3 stars, 4 flowers, 5 plain with sash, 6 tiers, 7 tutu
    bool sleeves;
};
constexpr DressStyle kDressStyles[kDresses] = {
    {pal::coral, pal::white, 0, true},   {pal::sky, pal::white, 1, false},   {pal::lilac, pal::pinkDeep, 2, true},
    {pal::mint, pal::sunny, 3, false},   {pal::sunny, pal::coral, 4, true},  {pal::pinkDeep, pal::white, 5, false},
    {pal::blush, pal::lilac, 6, true},   {pal::lilac, pal::white, 7, false}, {pal::sky, pal::sunny, 3, true},
    {pal::mint, pal::pinkDeep, 0, false}};

// Goes clockwise from the left of the neckline: right shoulder, waist at y = 250, hem, and back up
// in mirror image. The fill, the clip and the outline all use this one path, so an edit here keeps
// them aligned.
void dressPath(cairo_t* cr) {
    cairo_move_to(cr, -50, 100);
    cairo_curve_to(cr, -25, 122, 25, 122, 50, 100);
    cairo_curve_to(cr, 70, 110, 88, 118, 92, 150);
    cairo_curve_to(cr, 96, 200, 86, 230, 84, 250);
    cairo_curve_to(cr, 110, 300, 128, 340, 138, 380);
    cairo_curve_to(cr, 50, 398, -50, 398, -138, 380);
    cairo_curve_to(cr, -128, 340, -110, 300, -84, 250);
    cairo_curve_to(cr, -86, 230, -96, 200, -92, 150);
    cairo_curve_to(cr, -88, 118, -70, 110, -50, 100);
    cairo_close_path(cr);
}
}  // namespace

// k also decides the neckline through its parity, apart from the table: dress 1 gets the collar
// and dress 2 the bow. Reordering the rows therefore changes which dress has which.
void dress(Pen& p, int k) {
    const DressStyle& st = kDressStyles[(k - 1) % kDresses];
    cairo_t* cr = p.cr;
    // Sleeves go down before the body, which then covers their inner halves.
    if (st.sleeves)
        for (double s : {-1.0, 1.0})
            shape(p, [s](cairo_t* c) { ellipsePath(c, s * 96, 130, 26, 22); }, st.trim);
    // Fill, then the pattern clipped to the dress, then the outline on top.
    shape(p, dressPath, st.body, {.outlinePx = 0});
    {
        // cairo_clip can only narrow the drawing area, so the earlier state has to come back
        // before the outline is stroked; otherwise the outer half of the line would be cut off.
        Saved sv(cr);
        // Removes points left over from earlier drawing, which would otherwise become part of the
        // clip.
        cairo_new_path(cr);
        dressPath(cr);
        cairo_clip(cr);
        Pen q = p;
        switch (st.pattern) {
        case 0:
            // Odd rows shift by 17, half the column step of 34, for a staggered grid. The grid
            // runs past the dress on purpose and the clip trims it.
            for (int r = 0; r < 8; ++r)
                for (int c = -4; c <= 4; ++c)
                    shape(q, [=](cairo_t* x) { ellipsePath(x, c * 34 + (r % 2) * 17, 130 + r * 36, 7, 7); }, st.trim,
                          {.outlinePx = 0, .highlight = false});
            break;
        case 1:
            for (int r = 0; r < 9; ++r) {
                setColour(cr, st.trim, 0.9);
                // 300 wide from x = -150 covers the hem, the widest part at 138 each side, so
                // every stripe reaches both edges.
                cairo_rectangle(cr, -150, 140 + r * 32, 300, 12);
                cairo_fill(cr);
            }
            break;
        case 2:
            for (int r = 0; r < 6; ++r)
                for (int c = -3; c <= 3; ++c)
                    shape(q, [=](cairo_t* x) { heartPath(x, c * 40 + (r % 2) * 20, 150 + r * 42, 9); }, st.trim,
                          {.outlinePx = 0, .highlight = false});
            break;
        case 3:
            for (int r = 0; r < 6; ++r)
                for (int c = -3; c <= 3; ++c)
                    shape(q, [=](cairo_t* x) { starPath(x, c * 40 + (r % 2) * 20, 150 + r * 42, 11, 5, 5); }, st.trim,
                          {.outlinePx = 0, .highlight = false});
            break;
        case 4:
            for (int r = 0; r < 5; ++r)
                for (int c = -3; c <= 3; ++c)
                    flower(q, c * 44 + (r % 2) * 22, 160 + r * 50, 16, st.trim, pal::white);
            break;
        case 5:
            setColour(cr, st.trim);
            // The sash covers y = 232 to 256, around the waist point of dressPath at 250. If the
            // waist moves, this has to move too.
            cairo_rectangle(cr, -150, 232, 300, 24);
            cairo_fill(cr);
            break;
        case 6:
            for (int r = 0; r < 3; ++r) {
                // Tiers 0 and 2 are a lighter body colour, tier 1 is the trim.
                setColour(cr, r % 2 ? st.trim : lighter(st.body, 0.3));
                cairo_rectangle(cr, -150, 270 + r * 40, 300, 20);
                cairo_fill(cr);
            }
            break;
        default:
            // Thirteen folds fan out: they are 8 apart at the waist and 24 apart at the hem, so
            // the outermost goes from x = 48 to 144 and is clipped at the side.
            for (int i = -6; i <= 6; ++i)
                stroke(q, [=](cairo_t* x) {
                    cairo_move_to(x, i * 8.0, 250);
                    cairo_line_to(x, i * 24.0, 395);
                }, 3, st.trim, 0.8);
            break;
        }
    }
    stroke(p, dressPath, 4, pal::outline, 0.92);
    // A collar or bow at the neckline.
    if (k % 2 == 1)
        shape(p, [](cairo_t* c) { blobPath(c, {{-44, 104}, {0, 124}, {44, 104}, {30, 134}, {0, 138}, {-30, 134}}); },
              st.trim, {.outlinePx = 3});
    else
        bow(p, 0, 120, 0.55, st.trim);
}

namespace {
// detail colours the sole as well as the decoration of the shoe.
struct ShoeStyle {
    Rgb colour, detail;
    int kind;  // 0 mary-jane, 1 sneaker, 2 ballet bow, 3 sandal, 4 rain boot, 5 star, 6 boot (tall), 7 platform
};
constexpr ShoeStyle kShoeStyles[kShoes] = {
    {pal::coral, pal::white, 0},  {pal::sky, pal::white, 1},   {pal::blush, pal::pinkDeep, 2},
    {pal::sunny, pal::coral, 3},  {pal::mint, pal::white, 4},  {pal::lilac, pal::sunny, 5},
    {pal::pinkDeep, pal::white, 0}, {pal::coral, pal::sunny, 1}, {pal::lilac, pal::white, 2},
    {pal::sky, pal::coral, 3},    {rgb(180, 120, 90), pal::sunny, 6}, {pal::pinkDeep, pal::sunny, 7}};
}

void shoes(Pen& p, int k) {
    const ShoeStyle& st = kShoeStyles[(k - 1) % kShoes];
    for (double s : {-1.0, 1.0}) {
        // Every sole ends on the same line, just above the thumbnail panel: a thicker sole
        // (the platform) lifts the shoe above it instead of reaching further down.
        const double sole = st.kind == 7 ? 14 : 6;
        // The sole's bottom is y + 14 + sole + 6. A normal sole of 6 gives kFoot.y + 26; the
        // platform's 14 lifts y by 8 and gives the same 26.
        const double x = s * kFoot.x, y = kFoot.y - (sole - 6);
        if (st.kind == 6 || st.kind == 4) {
            // The shaft ends at y + 10 for both boots, and only the top differs: 64 high for kind
            // 6, 54 for kind 4. The sole and the upper come later and hide its lower end.
            const double top = st.kind == 6 ? y - 54 : y - 44;
            shape(p, [=](cairo_t* cr) { roundRectPath(cr, x - 28, top, 56, y - top + 10, 14); }, st.colour,
                  {.highlight = false});
        }
        shape(p, [=](cairo_t* cr) { roundRectPath(cr, x - 42, y + 14, 84, sole + 6, 6); }, st.detail,
              {.highlight = false});
        // The upper ends at y + 16, 2 below the sole's top edge, so no gap shows between them.
        shape(p, [=](cairo_t* cr) {
            cairo_move_to(cr, x - 42, y + 16);
            cairo_curve_to(cr, x - 44, y - 16, x - 20, y - 22, x, y - 20);
            cairo_curve_to(cr, x + 20, y - 22, x + 44, y - 16, x + 42, y + 16);
            cairo_close_path(cr);
        }, st.colour);
        switch (st.kind) {
        case 0:
            stroke(p, [=](cairo_t* cr) { cairo_move_to(cr, x - 26, y - 14); cairo_line_to(cr, x + 26, y - 14); }, 5,
                   st.detail);
            // The button's offset carries s, so it is mirrored between the two feet along with x.
            shape(p, [=](cairo_t* cr) { ellipsePath(cr, x + s * 18, y - 14, 5, 5); }, pal::gold, {.outlinePx = 2});
            break;
        case 1:
            // Laces are 8 apart and rise by 4 to the right, the same way on both shoes.
            for (int i = 0; i < 3; ++i)
                stroke(p, [=](cairo_t* cr) {
                    cairo_move_to(cr, x - 12, y - 10 + i * 8);
                    cairo_line_to(cr, x + 12, y - 14 + i * 8);
                }, 3.5, st.detail);
            break;
        case 2: bow(p, x, y - 12, 0.45, st.detail); break;
        case 3:
            for (double dx : {-16.0, 0.0, 16.0})
                stroke(p, [=](cairo_t* cr) { cairo_move_to(cr, x + dx, y - 18); cairo_line_to(cr, x + dx, y + 12); }, 4,
                       st.detail);
            break;
        case 5: shape(p, [=](cairo_t* cr) { starPath(cr, x, y - 2, 13, 6, 5); }, st.detail, {.outlinePx = 2.5}); break;
        case 6:
        case 4:
            // The trim line at y - 34 lies below the tops of both shafts, at y - 54 and y - 44, so
            // one position serves both boots.
            stroke(p, [=](cairo_t* cr) { cairo_move_to(cr, x - 24, y - 34); cairo_line_to(cr, x + 24, y - 34); }, 4,
                   st.detail);
            break;
        default: shape(p, [=](cairo_t* cr) { heartPath(cr, x, y - 4, 10); }, st.detail, {.outlinePx = 2.5}); break;
        }
    }
}

}  // namespace gen::items
