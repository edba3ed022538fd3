// The spa's pictures: the bathroom, the cat and the overlays that show dirt and treatments,
// the shower, every tool on the eight panel pages and its dragged copy, the sweat-drop frames
// and the invisible hit areas.
#include "Catalog.h"
#include "Cat.h"
#include "Items.h"
#include "Props.h"
#include "Scenes.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace gen {

namespace {

using scenes::kSpaCat;

// Moves into the spa cat's coordinates for an image of size w x h centred at design (x, y).
void intoSpaCat(Pen& p, int w, int h, double x, double y) {
    // The eye point and scale come from kSpaCat for every caller; only the image size and centre
    // differ. The centre has to be the place where the game puts that sprite, or the overlay sits
    // beside the part of the cat it belongs to.
    catFrame(p, w, h, x, y, kSpaCat.eyeX, kSpaCat.eyeY, kSpaCat.scale);
}

// The face region of the cat (head outline), used to clip the face overlays.
void facePath(cairo_t* cr) {
    // Outline points round the head, from the forehead over the right side of the picture to the
    // chin and back. The function only adds to the path, so the caller decides whether to clip
    // with it or fill it.
    const std::pair<double, double> pts[] = {{0, -110}, {80, -100}, {122, -50}, {130, 20}, {100, 70},
                                             {0, 92},   {-100, 70}, {-130, 20}, {-122, -50}, {-80, -100}};
    // Starts a separate outline, so no line is drawn from wherever an earlier path ended.
    cairo_new_sub_path(cr);
    smoothPath(cr, pts, 10, true);
}
// The eyes, cut out of overlays that cover the face.
void eyeHoles(cairo_t* cr) {
    // Adds two ellipses to the current path without painting. They become holes only when filled
    // in one go with a surrounding outline, under the even-odd rule that both callers set.
    for (double s : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, s * cat::kEye.x, cat::kEye.y);
        // A unit circle is scaled to the eye's radii plus 6, which leaves a clear margin round
        // each eye. The restore comes before anything is painted, so a later line keeps an even
        // width.
        cairo_scale(cr, cat::kEyeRx + 6, cat::kEyeRy + 6);
        cairo_arc_negative(cr, 0, 0, 1, 2 * M_PI, 0);
        cairo_restore(cr);
        cairo_close_path(cr);
    }
}

// --- Bathroom and cat ---------------------------------------------------------------------------

void drawSpaBackground(Pen& p, int w, int h) {
    cairo_t* cr = p.cr;
    const Rgb wall = muted(pal::sky, 0.5);
    // The tile joints below stop at the same 760 that is passed here; the two belong together.
    props::room(p, w, h, wall, muted(pal::lilac, 0.5), 760);
    setColour(cr, lighter(wall, 0.35), 0.8);
    cairo_set_line_width(cr, 3);
    // On the 768-wide picture the joints fall at 48, 144 and so on up to 720, which leaves half a
    // tile at either side.
    for (int x = 48; x < w; x += 96) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 760);
    }
    for (int y = 96; y < 760; y += 96) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    // All joints are one path with one stroke, so the translucent colour isn't laid on twice where
    // lines cross.
    cairo_stroke(cr);
    // The hook the hand shower hangs on, a towel rail and a plant.
    shape(p, [](cairo_t* c) { roundRectPath(c, 620, 0, 50, 40, 12); }, pal::steel);
    // The rail runs from 30 to 150 and the towel below covers 50 to 130, so the rail shows 20 at
    // each side of it.
    tube(p, [](cairo_t* c) { cairo_move_to(c, 30, 260); cairo_line_to(c, 150, 260); }, 10, pal::steel);
    shape(p, [](cairo_t* c) { roundRectPath(c, 50, 262, 80, 130, 14); }, muted(pal::coral, 0.3));
    for (auto [x, y, r] : {std::tuple{700.0, 420.0, 26.0}, {60.0, 520.0, 20.0}, {720.0, 620.0, 16.0}})
        props::bubble(p, x, y, r);
    (void)h;
}

void drawSpaCat(Pen& p, int w, int h) {
    intoSpaCat(p, w, h, kSpaCat.atX, kSpaCat.atY);
    // The body has to come first, since the robe is painted over it.
    cat::draw(p, {.figure = cat::Figure::Bust, .rightArmWaves = false});
    // A bathrobe over the shoulders.
    for (double s : {-1.0, 1.0})
        shape(p, [s](cairo_t* c) {
            // One half of the robe, mirrored by s. The front edges stand 40 from the middle at the
            // neck and 10 at the bottom, so a narrow opening stays between the halves.
            cairo_move_to(c, s * 40, 96);
            cairo_curve_to(c, s * 100, 110, s * 118, 200, s * 124, 430);
            cairo_line_to(c, s * 10, 430);
            cairo_curve_to(c, s * 30, 300, s * 20, 160, s * 40, 96);
            cairo_close_path(c);
        }, lighter(pal::lilac, 0.55));
}

void drawSpaHair(Pen& p, int w, int h) {
    // The hair has its own image and centre but the cat's eye point and scale, so it meets the
    // head without an offset of its own.
    intoSpaCat(p, w, h, 376, 664);
    items::hair(p, 1);
}

// Mud smudges over the hair, clipped to the hair's cap.
void drawHairDirt(Pen& p, int w, int h) {
    // Each smudge is a centre and a size, and its points are fractions of that size, so large and
    // small ones have the same shape. For {-90, -70, 22} the points span -112 to -68 across and
    // -87.6 to -52.4 down. There is no outline, and the hair shows through at 0.75.
    intoSpaCat(p, w, h, 375, 667);
    for (auto [x, y, r] : {std::tuple{-90.0, -70.0, 22.0}, {-40.0, -100.0, 18.0}, {30.0, -95.0, 24.0},
                           {95.0, -60.0, 20.0}, {-120.0, 0.0, 16.0}, {120.0, 5.0, 18.0}, {0.0, -75.0, 14.0}})
        shape(p, [x, y, r](cairo_t* c) { blobPath(c, {{x - r, y}, {x, y - r * 0.8}, {x + r, y - r * 0.2}, {x + r * 0.6, y + r * 0.7}, {x - r * 0.5, y + r * 0.8}}); },
              rgb(150, 110, 80), {.outlinePx = 0, .highlight = false, .alpha = 0.75});
}

// The list order is the stacking order, since each puff is painted with its outline over those
// before it. Puffs are a little flatter than round: a radius of 30 gives 27.6 in height.
void foamCluster(Pen& p, std::initializer_list<std::tuple<double, double, double>> blobs, Rgb tint) {
    for (auto [x, y, r] : blobs)
        shape(p, [x, y, r](cairo_t* c) { ellipsePath(c, x, y, r, r * 0.92); }, mix(pal::white, tint, 0.18),
              {.outlinePx = 3, .line = mix(pal::outline, tint, 0.3)});
}

void drawShampooFoam(Pen& p, int w, int h) {
    intoSpaCat(p, w, h, 370, 771);
    // Seven large puffs follow the top of the head, then three smaller ones are laid over their
    // lower edge.
    foamCluster(p, {{-110, -70, 26}, {-80, -100, 30}, {-40, -118, 32}, {0, -124, 34}, {40, -118, 32},
                    {80, -100, 30}, {112, -70, 26}, {-60, -86, 22}, {60, -86, 22}, {0, -96, 24}},
                pal::sky);
}

void drawHeadTowel(Pen& p, int w, int h) {
    intoSpaCat(p, w, h, 354, 795);
    // The lower edge starts and ends at -40 but rises to -61 in the middle, which keeps the
    // forehead free.
    shape(p, [](cairo_t* c) {
        cairo_move_to(c, -128, -40);
        cairo_curve_to(c, -136, -150, -56, -186, 8, -182);
        cairo_curve_to(c, 84, -180, 134, -140, 128, -40);
        cairo_curve_to(c, 56, -68, -56, -68, -128, -40);
        cairo_close_path(c);
    }, pal::mint);
    // The knot comes after the wrap, so that it lies on top of it.
    shape(p, [](cairo_t* c) { blobPath(c, {{30, -150}, {80, -186}, {120, -176}, {112, -130}, {66, -118}}); },
          lighter(pal::mint, 0.2));
    // y is the height of the stripe at its middle: the ends lie 30 lower and the control points 10
    // higher, which for -110 averages (2 * -80 + 6 * -120) / 8 = -110.
    for (double y : {-110.0, -135.0})
        stroke(p, [y](cairo_t* c) { cairo_move_to(c, -110, y + 30); cairo_curve_to(c, -40, y - 10, 40, y - 10, 110, y + 30); }, 6,
               lighter(pal::mint, 0.5));
}

// Face overlays share one rect centred at (360, 609).
constexpr double kFaceX = 360, kFaceY = 609;

void drawDarkCircles(Pen& p, int w, int h) {
    // Paints soft shadows first and then cuts the eyes out of them. In the other order there would
    // be nothing to cut, and the shadows would cover the eyes of the cat below.
    intoSpaCat(p, w, h, kFaceX, kFaceY);
    // Shadowy crescents round the lower half of each eye; the eyes themselves stay clear.
    for (double s : {-1.0, 1.0})
        softSpot(p, s * cat::kEye.x, cat::kEye.y + 22, 44, 30, rgb(110, 90, 130), 0.7);
    Saved sv(p.cr);
    // CLEAR erases to full transparency wherever the fill reaches, whatever the current colour, so
    // the eyes drawn on the cat sprite show through.
    cairo_set_operator(p.cr, CAIRO_OPERATOR_CLEAR);
    for (double s : {-1.0, 1.0}) ellipsePath(p.cr, s * cat::kEye.x, cat::kEye.y, cat::kEyeRx + 1, cat::kEyeRy + 1);
    cairo_fill(p.cr);
}

void drawFaceMud(Pen& p, int w, int h) {
    intoSpaCat(p, w, h, kFaceX, kFaceY);
    Saved sv(p.cr);
    // The head outline is the clip for all spots. One that is moved or enlarged past the cheek is
    // cut at the edge instead of being painted next to the head.
    facePath(p.cr);
    cairo_clip(p.cr);
    cairo_new_path(p.cr);
    for (auto [x, y, r] : {std::tuple{-80.0, 50.0, 16.0}, {85.0, 45.0, 14.0}, {-30.0, -70.0, 15.0}, {40.0, -60.0, 12.0},
                           {0.0, 62.0, 11.0}, {-105.0, 10.0, 10.0}, {105.0, -5.0, 12.0}})
        shape(p, [x, y, r](cairo_t* c) { blobPath(c, {{x - r, y}, {x, y - r}, {x + r, y - r * 0.3}, {x + r * 0.5, y + r * 0.8}, {x - r * 0.6, y + r * 0.7}}); },
              rgb(140, 100, 70), {.outlinePx = 0, .highlight = false, .alpha = 0.8});
}

void drawYellowDirt(Pen& p, int w, int h) {
    intoSpaCat(p, w, h, kFaceX, kFaceY);
    cairo_t* cr = p.cr;
    // Under the even-odd rule a point on the cheek lies inside one outline and is filled, while a
    // point in an eye lies inside two and stays bare. The face and the eyes must therefore be in
    // the path together before the single fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    facePath(cr);
    eyeHoles(cr);
    setColour(cr, rgb(215, 190, 90), 0.45);
    cairo_fill(cr);
}

void drawRoughFace(Pen& p, int w, int h) {
    intoSpaCat(p, w, h, kFaceX, kFaceY);
    for (auto [x, y] : {std::pair{-85.0, 40.0}, {-70.0, 58.0}, {-98.0, 62.0}, {80.0, 42.0}, {95.0, 60.0}, {68.0, 62.0},
                        {-20.0, -72.0}, {5.0, -80.0}, {28.0, -68.0}})
        shape(p, [x, y](cairo_t* c) { ellipsePath(c, x, y, 5, 5); }, rgb(230, 120, 120),
              {.outlinePx = 1.5, .line = rgb(170, 80, 80), .highlight = false});
    // Three short slanting scratches on each cheek, mirrored by s. They start at 60, 74 and 88
    // from the middle and each runs 10 outwards and 14 down.
    for (double s : {-1.0, 1.0})
        for (int i = 0; i < 3; ++i)
            stroke(p, [s, i](cairo_t* c) {
                cairo_move_to(c, s * (60 + i * 14), 20);
                cairo_line_to(c, s * (70 + i * 14), 34);
            }, 2.5, rgb(190, 100, 100), 0.8);
}

// Jar, brush and face pack all take their colour from this table, so the three pictures of one
// cream match. Cream n is entry n - 1.
constexpr Rgb kCreams[4] = {pal::mint, pal::blush, pal::sunny, pal::lilac};

// n has to be 1 to 4, because it picks from kCreams without a check.
void drawCreamMask(Pen& p, int w, int h, int n) {
    intoSpaCat(p, w, h, 361, 604);
    cairo_t* cr = p.cr;
    const Rgb c = kCreams[n - 1];
    {
        Saved sv(cr);
        // As with the grime, even-odd turns the inner outlines into holes: the two eyes and one
        // ellipse just below the nose point that takes in the mouth.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // The pack covers the face but leaves the eyes, nose and mouth free.
        cairo_new_sub_path(cr);
        ellipsePath(cr, 0, -5, 112, 88);
        eyeHoles(cr);
        ellipsePath(cr, 0, cat::kNose.y + 8, 26, 20);
        setColour(cr, c, 0.95);
        // Preserving the path lets the same outlines be stroked next, which puts a darker rim
        // round the pack and round each hole.
        cairo_fill_preserve(cr);
        setColour(cr, darker(c, 0.3));
        cairo_set_line_width(cr, p.w(3));
        cairo_stroke(cr);
    }
    // Light dabs that give the cream some texture, painted last so that they lie on top of the
    // pack.
    for (auto [x, y] : {std::pair{-75.0, 50.0}, {75.0, 48.0}, {-30.0, -60.0}, {30.0, -62.0}, {0.0, -80.0}, {-95.0, 5.0},
                        {95.0, 0.0}})
        shape(p, [x, y](cairo_t* cc) { ellipsePath(cc, x, y, 6, 5); }, lighter(c, 0.5), {.outlinePx = 0, .highlight = false});
}

void drawDrops(Pen& p, int w, int h) {
    for (auto [x, y, r] : {std::tuple{0.42, 0.45, 0.22}, {0.66, 0.58, 0.16}, {0.3, 0.7, 0.13}})
        shape(p, [=](cairo_t* c) {
            // Positions and sizes are fractions of the image, with the radius taken from the
            // width. At 120 x 100 the first drop has its centre at (50.4, 45) and a radius of
            // 26.4, so it reaches from about 8 at the tip to 71.4 at the bottom.
            const double cx = x * w, cy = y * h, rr = r * w;
            cairo_move_to(c, cx, cy - rr * 1.4);
            cairo_curve_to(c, cx + rr * 0.9, cy - rr * 0.3, cx + rr, cy + rr, cx, cy + rr);
            cairo_curve_to(c, cx - rr, cy + rr, cx - rr * 0.9, cy - rr * 0.3, cx, cy - rr * 1.4);
            cairo_close_path(c);
        }, lighter(pal::blush, 0.5));
}

// The radius stops 3 short of the edge: 27 in the 60 x 60 image.
void drawBubble(Pen& p, int w, int h) { props::bubble(p, w / 2.0, h / 2.0, w / 2.0 - 3); }

void drawHandShower(Pen& p, int w, int h) {
    // Head at the bottom (the anchor is 10% up), handle and hose rising to the top.
    tube(p, [w](cairo_t* c) {
        // The hose ends at y = -20, above the image, so it runs out of the picture instead of
        // stopping in it.
        cairo_move_to(c, w / 2.0 + 10, 200);
        cairo_curve_to(c, w / 2.0 + 60, 120, w - 20.0, 80, w - 30.0, -20);
    }, 14, pal::greyMid, {.highlight = false});
    // The handle ends at 250, which is where the head begins (h - 70) in the 320-high image. Its
    // position is fixed, so another height would part the two.
    shape(p, [w](cairo_t* c) { roundRectPath(c, w / 2.0 - 18, 120, 36, 130, 16); }, pal::steel);
    shape(p, [w, h](cairo_t* c) {
        cairo_move_to(c, w / 2.0 - 20, h - 70.0);
        cairo_curve_to(c, w / 2.0 - 70, h - 60.0, w / 2.0 - 72, h - 30.0, w / 2.0 - 70, h - 16.0);
        cairo_line_to(c, w / 2.0 + 70, h - 16.0);
        cairo_curve_to(c, w / 2.0 + 72, h - 30.0, w / 2.0 + 70, h - 60.0, w / 2.0 + 20, h - 70.0);
        cairo_close_path(c);
    }, pal::steel);
    shape(p, [w, h](cairo_t* c) { ellipsePath(c, w / 2.0, h - 14.0, 68, 10); }, pal::greyMid, {.highlight = false});
    // Seven nozzles 17 apart reach 51 to each side and stay within the plate's half width of 68.
    for (int i = -3; i <= 3; ++i)
        shape(p, [w, h, i](cairo_t* c) { ellipsePath(c, w / 2.0 + i * 17, h - 14.0, 3.5, 2.5); }, pal::sky,
              {.outlinePx = 0, .highlight = false});
}

void drawMouthFoam(Pen& p, int w, int h, int n) {
    // The foam is placed by the cat's eye point like the face overlays, but round its own centre
    // lower down at the mouth.
    intoSpaCat(p, w, h, 371, 490);
    // The foam has its own tints, apart from kBrushColours: brush 2 is coral with blush foam, and
    // brush 4 is lilac with sunny foam. n has to be 1 to 4.
    const Rgb tints[4] = {pal::mint, pal::blush, pal::sky, pal::sunny};
    foamCluster(p, {{-36, 50, 14}, {-16, 62, 16}, {8, 66, 17}, {30, 58, 15}, {44, 46, 12}, {-44, 40, 10},
                    {0, 78, 13}, {-24, 76, 11}, {24, 76, 11}},
                tints[n - 1]);
}

void drawSpitSplash(Pen& p, int w, int h) {
    shape(p, [w, h](cairo_t* c) {
        const double cx = w / 2.0, cy = h / 2.0;
        blobPath(c, {{cx - 50, cy}, {cx - 30, cy - 30}, {cx, cy - 40}, {cx + 34, cy - 28}, {cx + 52, cy + 4},
                     {cx + 30, cy + 30}, {cx, cy + 38}, {cx - 34, cy + 28}});
    }, lighter(pal::sky, 0.3), {.alpha = 0.9});
    // The splash itself has fixed sizes round the centre, while these stray droplets are placed by
    // fractions: in the 140 x 110 image the first is at (16.8, 22).
    for (auto [x, y, r] : {std::tuple{0.12, 0.2, 7.0}, {0.88, 0.25, 6.0}, {0.9, 0.8, 5.0}})
        shape(p, [=](cairo_t* c) { ellipsePath(c, x * w, y * h, r, r); }, lighter(pal::sky, 0.3));
}

// --- Tools ----------------------------------------------------------------------------------------

// A squeeze bottle with a flip cap; `squeezed` dents the sides and shows a drop at the nozzle.
void squeezeBottle(Pen& p, int w, int h, Rgb body, bool squeezed) {
    // The dent moves only the control points of the sides, so the corners stay put and the two
    // frames line up when swapped. Halfway along the curve a side moves from 44.75 to 37.25 from
    // the middle, 7.5 inwards.
    const double cx = w / 2.0, dent = squeezed ? 10 : 0;
    shape(p, [=](cairo_t* c) {
        cairo_move_to(c, cx - 40, 60);
        cairo_curve_to(c, cx - 46 + dent, 110, cx - 46 + dent, 150, cx - 42, h - 8.0);
        cairo_line_to(c, cx + 42, h - 8.0);
        cairo_curve_to(c, cx + 46 - dent, 150, cx + 46 - dent, 110, cx + 40, 60);
        cairo_close_path(c);
    }, body);
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 24, 30, 48, 34, 10); }, pal::white);
    shape(p, [=](cairo_t* c) { polyPath(c, {{cx - 8, 32}, {cx + 8, 32}, {cx + 4, 8}, {cx - 4, 8}}, true); }, pal::white);
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 28, 100, 56, 50, 12); }, lighter(body, 0.6),
          {.outlinePx = 2.5, .highlight = false});
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx, 125, 10, 10); }, pal::white, {.outlinePx = 2, .highlight = false});
    // The drop sits above the nozzle tip at y = 8, and only in the squeezed picture.
    if (squeezed)
        shape(p, [=](cairo_t* c) { ellipsePath(c, cx, 4, 5, 5); }, lighter(pal::blush, 0.4), {.outlinePx = 2});
}
void drawShampooBottle(Pen& p, int w, int h) { squeezeBottle(p, w, h, pal::coral, false); }
void drawShampooBottlePouring(Pen& p, int w, int h) { squeezeBottle(p, w, h, pal::coral, true); }

// A pale silhouette that shows where a dragged tool goes.
void ghost(Pen& p, const PathFn& path) {
    Saved sv(p.cr);
    // Drops any path left over, so that only the silhouette is filled and outlined.
    cairo_new_path(p.cr);
    path(p.cr);
    setColour(p.cr, pal::white, 0.45);
    // The path is kept for the dashed line that follows; a plain fill would use it up.
    cairo_fill_preserve(p.cr);
    const double dash[] = {10, 8};
    cairo_set_dash(p.cr, dash, 2, 0);
    cairo_set_line_width(p.cr, 4);
    setColour(p.cr, pal::outline, 0.5);
    cairo_stroke(p.cr);
}
void drawBottleGhost(Pen& p, int w, int h) {
    // Its lower edge is at 30 + (h - 38) = h - 8, the same as both squeezeBottle and pumpBottle,
    // so one ghost serves the shampoo and the face wash.
    ghost(p, [w, h](cairo_t* c) { roundRectPath(c, w / 2.0 - 42, 30, 84, h - 38.0, 26); });
}

void spongeShape(Pen& p, int w, int h, Rgb c, bool foam) {
    shape(p, [w, h](cairo_t* cc) { roundRectPath(cc, 10, 22, w - 20.0, h - 34.0, 26); }, c);
    // The pores are placed by fractions of the image but keep a fixed size.
    for (auto [x, y] : {std::pair{0.3, 0.5}, {0.55, 0.62}, {0.72, 0.42}, {0.42, 0.74}})
        shape(p, [=](cairo_t* cc) { ellipsePath(cc, x * w, y * h, 6, 5); }, darker(c, 0.15), {.outlinePx = 0, .highlight = false});
    // The foam lies along the top edge and is what tells the dragged sponge from the one on the
    // panel.
    if (foam)
        foamCluster(p, {{w * 0.3, 24, 14}, {w * 0.5, 18, 16}, {w * 0.7, 24, 13}}, pal::sky);
}
void drawShampooSpongePanel(Pen& p, int w, int h) { spongeShape(p, w, h, pal::sunny, false); }
void drawShampooSponge(Pen& p, int w, int h) { spongeShape(p, w, h, pal::sunny, true); }

// Built from the bottom up with overlaps, so no gaps show: the neck runs to 68 where the body
// starts at 64, and the pump head runs to 34 where the neck starts at 30. The head reaches further
// to the left, which makes the spout.
void pumpBottle(Pen& p, int w, int h) {
    const double cx = w / 2.0;
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 38, 64, 76, h - 72.0, 22); }, pal::mint);
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 10, 30, 20, 38, 5); }, pal::white);
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 34, 16, 56, 18, 6); }, pal::white);
    shape(p, [=](cairo_t* c) { roundRectPath(c, cx - 26, 104, 52, 50, 12); }, pal::white, {.outlinePx = 2.5, .highlight = false});
    for (double dx : {-8.0, 8.0})
        shape(p, [=](cairo_t* c) { ellipsePath(c, cx + dx, 126, 8, 8); }, lighter(pal::sky, 0.4), {.outlinePx = 2, .highlight = false});
}
void drawFaceSponge(Pen& p, int w, int h) {
    shape(p, [w, h](cairo_t* c) { ellipsePath(c, w / 2.0, h / 2.0, w / 2.0 - 8, h / 2.0 - 8); }, pal::blush);
    // The ring takes its radius from the height, the shorter side: 29 in the 150 x 110 image.
    stroke(p, [w, h](cairo_t* c) { cairo_new_sub_path(c); cairo_arc(c, w / 2.0, h / 2.0, h / 2.0 - 26, 0, 2 * M_PI); }, 3,
           darker(pal::blush, 0.2));
}

void drawCreamJar(Pen& p, int w, int h, int n) {
    const Rgb c = kCreams[n - 1];
    shape(p, [w, h](cairo_t* cc) { roundRectPath(cc, 12, 34, w - 24.0, h - 40.0, 18); }, pal::white);
    // The cream surface is centred just under the jar's top edge and painted after it, so it
    // covers the rim and the jar looks full.
    shape(p, [w](cairo_t* cc) { ellipsePath(cc, w / 2.0, 36, w / 2.0 - 14, 16); }, c, {.highlight = false});
    shape(p, [w, h](cairo_t* cc) { roundRectPath(cc, 24, h * 0.55, w - 48.0, h * 0.28, 10); }, lighter(c, 0.3),
          {.outlinePx = 2.5, .highlight = false});
}
// A face-pack brush: bristles at the top (60 above the centre), handle below.
void drawCreamBrush(Pen& p, int w, int h, int n) {
    // The bristles span 4 to 52. In the 180-high image the centre is at 90, so the point 60 above
    // it, at y = 30, lies within them.
    const Rgb c = kCreams[n - 1];
    const double cx = w / 2.0;
    shape(p, [=](cairo_t* cc) { roundRectPath(cc, cx - 9, 60, 18, h - 66.0, 9); }, pal::coral);
    // The metal band overlaps the handle's start at 60 and the foot of the bristles at 52, so the
    // three parts join without a gap.
    shape(p, [=](cairo_t* cc) { roundRectPath(cc, cx - 12, 50, 24, 22, 4); }, pal::steel);
    shape(p, [=](cairo_t* cc) {
        cairo_move_to(cc, cx - 12, 52);
        cairo_curve_to(cc, cx - 26, 30, cx - 12, 6, cx, 4);
        cairo_curve_to(cc, cx + 12, 6, cx + 26, 30, cx + 12, 52);
        cairo_close_path(cc);
    }, c);
}

void drawPlate(Pen& p, int w, int h) {
    shape(p, [w, h](cairo_t* c) { ellipsePath(c, w / 2.0, h / 2.0 + 6, w / 2.0 - 6, h / 2.0 - 12); }, pal::white);
    stroke(p, [w, h](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, w / 2.0, h / 2.0 + 6);
        // The circle is squashed into an ellipse, 59 by 19 in the 170 x 90 image. The scale is
        // undone before the stroke, or the line would be thinner above and below than at the
        // sides.
        cairo_scale(c, w / 2.0 - 26, h / 2.0 - 26);
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(c);
    }, 3, pal::sky, 0.8);
}

// One shade per plate, so the left, right and dragged slices of plate n have the same colour.
constexpr Rgb kCucumberShades[4] = {rgb(150, 210, 120), rgb(170, 220, 130), rgb(140, 200, 110), rgb(160, 215, 140)};

void cucumberSlice(Pen& p, int w, int h, int n) {
    // Everything is measured from r, half the shorter side less 4: 38 for the slices on the plate
    // and 51 for the dragged one. Both sizes therefore show the same slice.
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 4;
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx, cy, r, r); }, rgb(90, 160, 80));
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx, cy, r * 0.84, r * 0.84); }, kCucumberShades[n - 1],
          {.outlinePx = 0, .highlight = true});
    // Eight seeds, 45 degrees apart, on a ring at 0.42 of the radius. The seeds themselves aren't
    // turned; each stands upright.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        shape(p, [=](cairo_t* c) { ellipsePath(c, cx + r * 0.42 * std::cos(a), cy + r * 0.42 * std::sin(a), r * 0.07, r * 0.12); },
              rgb(240, 245, 210), {.outlinePx = 0, .highlight = false});
    }
}

constexpr Rgb kBrushColours[4] = {pal::mint, pal::coral, pal::sky, pal::lilac};

// A toothbrush lying flat, its head on the left (76 left of the centre).
void drawToothbrush(Pen& p, int w, int h, int n) {
    const double cy = h / 2.0;
    // Only the handle follows the width: it starts at 40 and ends 8 from the right edge. The head
    // is fixed at 6 to 50 and painted over the handle's first part.
    shape(p, [=](cairo_t* c) { roundRectPath(c, 40, cy - 9, w - 48.0, 18, 9); }, kBrushColours[n - 1]);
    shape(p, [=](cairo_t* c) { roundRectPath(c, 6, cy - 24, 44, 18, 6); }, pal::white);
    shape(p, [=](cairo_t* c) { blobPath(c, {{10, cy - 26}, {28, cy - 36}, {46, cy - 28}, {30, cy - 22}}); },
          lighter(kBrushColours[n - 1], 0.4), {.outlinePx = 2.5});
    (void)w;
}

// The glass of water, emptying over the gargle frames 1 to 5.
void drawGlass(Pen& p, int w, int h, int frame) {
    // The share of the glass that is full: 0.85 in frame 1 down to 0.21 in frame 5. Each frame
    // takes 0.16, so a seventh would fall below zero.
    const double level = 0.85 - (frame - 1) * 0.16;
    const double top = 10, bottom = h - 8.0;
    // y grows downwards, so a fuller glass gives a smaller value. In the 140-high image the water
    // starts at 36.8 in frame 1 and at 108.48 in frame 5.
    const double waterTop = bottom - (bottom - top - 10) * level;
    // One outline serves the glass, the clip for the water and the final line, so the three can't
    // drift apart.
    auto glassPath = [w, top, bottom](cairo_t* c) {
        cairo_move_to(c, 10, top);
        cairo_line_to(c, w - 10.0, top);
        cairo_line_to(c, w - 20.0, bottom);
        cairo_line_to(c, 20, bottom);
        cairo_close_path(c);
    };
    shape(p, glassPath, lighter(pal::sky, 0.75), {.highlight = false, .alpha = 0.9});
    {
        Saved sv(p.cr);
        glassPath(p.cr);
        // The water is a plain rectangle as wide as the image; the clip gives it the slanted
        // sides.
        cairo_clip(p.cr);
        cairo_new_path(p.cr);
        setColour(p.cr, pal::sky, 0.85);
        cairo_rectangle(p.cr, 0, waterTop, w, h);
        cairo_fill(p.cr);
        // Gargle bubbles start with frame 2 and hang from waterTop, so they sink with the water.
        if (frame > 1)
            for (int i = 0; i < 3; ++i)
                shape(p, [=](cairo_t* c) { ellipsePath(c, 35 + i * 16.0, waterTop + 14 + (i % 2) * 10, 4, 4); },
                      lighter(pal::sky, 0.6), {.outlinePx = 1.5, .highlight = false});
    }
    // The line comes last and outside the clipped block: the water can't cover it, and its outer
    // half isn't cut off.
    stroke(p, glassPath, 4, pal::outline, 0.9);
}
void drawGlassGhost(Pen& p, int w, int h) {
    // The same four corners as glassPath in drawGlass; a change to one has to be made in the
    // other, or the glass won't fit its ghost.
    ghost(p, [w, h](cairo_t* c) { polyPath(c, {{10, 10}, {w - 10.0, 10}, {w - 20.0, h - 8.0}, {20, h - 8.0}}, true); });
}

void towelShape(Pen& p, int w, int h, bool folded) {
    if (folded) {
        // Three bands, each 4 taller than its share, so that the next one overlaps it. At h = 130
        // they start at 14, 49.33 and 84.67 and are 39.33 high.
        for (int i = 0; i < 3; ++i)
            shape(p, [w, h, i](cairo_t* c) { roundRectPath(c, 12, 14 + i * (h - 24) / 3.0, w - 24.0, (h - 24) / 3.0 + 4, 14); },
                  i % 2 ? lighter(pal::coral, 0.3) : pal::coral);
        stroke(p, [w, h](cairo_t* c) { cairo_move_to(c, 30, h * 0.5); cairo_line_to(c, w - 30.0, h * 0.5); }, 5,
               lighter(pal::coral, 0.6));
    } else {
        // The dragged towel is a loose blob, its points mostly fractions of the image, so it
        // follows another image size.
        shape(p, [w, h](cairo_t* c) {
            blobPath(c, {{14, h * 0.4}, {w * 0.3, 12}, {w * 0.7, 18}, {w - 12.0, h * 0.45}, {w * 0.75, h - 14.0},
                         {w * 0.3, h - 10.0}});
        }, pal::coral);
        stroke(p, [w, h](cairo_t* c) { cairo_move_to(c, w * 0.25, h * 0.35); cairo_curve_to(c, w * 0.45, h * 0.55, w * 0.6, h * 0.45, w * 0.78, h * 0.62); },
               5, lighter(pal::coral, 0.5));
    }
}
void drawPanelTowel(Pen& p, int w, int h) { towelShape(p, w, h, true); }
void drawFaceTowel(Pen& p, int w, int h) { towelShape(p, w, h, false); }

constexpr Rgb kPotColours[4] = {pal::lilac, pal::sky, pal::coral, pal::mint};

void drawSteamPot(Pen& p, int w, int h, int n) {
    const Rgb c = kPotColours[n - 1];
    // The steam is painted before the pot. Its strands start at y = 56, and the water surface,
    // which reaches from 52 to 72, then hides their lower ends.
    for (int i = 0; i < 3; ++i)
        stroke(p, [w, i](cairo_t* cc) {
            const double x = w * (0.32 + 0.18 * i);
            cairo_move_to(cc, x, 56);
            cairo_curve_to(cc, x - 12, 40, x + 12, 24, x, 6);
        }, 6, pal::white, 0.9);
    shape(p, [w, h](cairo_t* cc) {
        cairo_move_to(cc, 8, 60);
        cairo_line_to(cc, w - 8.0, 60);
        // The sides run from the rim at 60 into a rounded bottom that is lowest in the middle, 6
        // above the image's edge.
        cairo_curve_to(cc, w - 10.0, h - 20.0, w * 0.7, h - 6.0, w / 2.0, h - 6.0);
        cairo_curve_to(cc, w * 0.3, h - 6.0, 10, h - 20.0, 8, 60);
        cairo_close_path(cc);
    }, c);
    shape(p, [w](cairo_t* cc) { ellipsePath(cc, w / 2.0, 62, w / 2.0 - 10, 10); }, lighter(pal::sky, 0.4),
          {.outlinePx = 3, .highlight = false});
}

// The hand dryer: held near the top (anchor (0.5, 0.8)), nozzle up and to the right.
void drawSpaDryer(Pen& p, int w, int h) {
    Saved sv(p.cr);
    cairo_translate(p.cr, w / 2.0, h * 0.45);
    cairo_rotate(p.cr, -0.75);
    // Cairo applies the last transform first: a point is mirrored, then turned by -0.75 radians,
    // then moved. The nozzle's end at (-120, -7) becomes (120, -7), turns to about (83, -87) and
    // lands near (203, 21) in the 240 x 240 image, at the upper right.
    cairo_scale(p.cr, -1, 1);  // nozzle to the right
    Pen q{p.cr, p.px};
    shape(q, [](cairo_t* c) { roundRectPath(c, -14, 6, 44, 100, 18); }, darker(pal::sunny, 0.1));
    shape(q, [](cairo_t* c) { roundRectPath(c, -120, -34, 74, 54, 12); }, pal::greyMid);
    shape(q, [](cairo_t* c) { ellipsePath(c, 4, -8, 68, 56); }, pal::sunny);
    shape(q, [](cairo_t* c) { ellipsePath(c, 22, -10, 22, 22); }, lighter(pal::sunny, 0.5), {.highlight = false});
    // The air lines begin just beyond the nozzle's end at -120 and fan out, from 14 apart to 20
    // apart.
    for (int i = 0; i < 3; ++i)
        stroke(q, [i](cairo_t* c) { cairo_move_to(c, -128, -20 + i * 14); cairo_line_to(c, -156, -26 + i * 20); }, 4,
               pal::white, 0.9);
}

// Phase t is (frame - 1) / 30, so frame 30 stands one step before a full turn and frame 1 follows
// on smoothly. Dividing by 29 would show the same picture twice at the seam.
void drawSweatDrop(Pen& p, int w, int h, int frame) {
    // Thirty frames: the drop swells a little, slides down and back, and its shine turns.
    const double t = (frame - 1) / 30.0;
    // Size and height share one sine, so the drop is largest, 1.08 times, when it is lowest, 4
    // below its rest position.
    const double swell = 1.0 + 0.08 * std::sin(t * 2 * M_PI);
    const double dy = 4 * std::sin(t * 2 * M_PI);
    const double cx = w / 2.0, cy = h * 0.58 + dy, r = w * 0.34 * swell;
    shape(p, [=](cairo_t* c) {
        cairo_move_to(c, cx, cy - r * 1.9);
        cairo_curve_to(c, cx + r * 0.4, cy - r, cx + r, cy - r * 0.4, cx + r, cy + r * 0.1);
        // y points down, so 0 to pi draws the lower half, from the right side to the left. It
        // begins where the curve before it ends and finishes where the next one starts.
        cairo_arc(c, cx, cy + r * 0.1, r, 0, M_PI);
        cairo_curve_to(c, cx - r, cy - r * 0.4, cx - r * 0.4, cy - r, cx, cy - r * 1.9);
        cairo_close_path(c);
    }, lighter(pal::sky, 0.45), {.outlinePx = 3, .line = darker(pal::sky, 0.45), .highlight = false});
    const double a = t * 2 * M_PI;
    // The shine circles round its place with a radius of 2, once in the whole loop.
    shape(p, [=](cairo_t* c) { ellipsePath(c, cx - r * 0.35 + std::cos(a) * 2, cy - r * 0.1 + std::sin(a) * 2, r * 0.22, r * 0.32); },
          pal::white, {.outlinePx = 0, .highlight = false});
}

void drawPlainArea(Pen& p, int w, int h) {
    // A plain ellipse 2 inside the image's edges, so the rows that use it differ only in the size
    // given in the table.
    shape(p, [w, h](cairo_t* c) { ellipsePath(c, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2); }, pal::greyLight,
          {.outlinePx = 0, .highlight = false, .alpha = 0.5});
}

struct FixedImage {
    const char* name;
    int w, h;
    const char* role;
    // A plain function pointer, which lets the table be constexpr. Drawings that also need a
    // number are wrapped in lambdas in spaImages instead.
    void (*draw)(Pen&, int, int);
};

// The positions in the role texts are descriptions only. For the cat's overlays, the centre that
// shapes the picture is the one that the draw function passes to intoSpaCat, so moving a sprite
// means changing it there as well.
constexpr FixedImage kSpaImages[] = {
    {"spa_background.png", 768, 1024, "spa background: tiled bathroom, shower hook, towel rail (opaque; hides z < 2)", drawSpaBackground},
    {"spa_character.png", 768, 1024, "the cat in a bathrobe, no hair (its hair is its own sprite); at (384, 512)", drawSpaCat},
    {"character-hair.png", 520, 320, "the cat's hair, the shower's target on page 1; at (376, 664)", drawSpaHair},
    {"hair-dirty-mask.png", 520, 320, "mud smudges on the hair, fading with the foam; at (375, 667)", drawHairDirt},
    {"shampoo-bubbles.png", 440, 220, "shampoo foam on the head; at (370, 771)", drawShampooFoam},
    {"character-towel.png", 480, 280, "towel wrapped round the head after the wash; at (354, 795)", drawHeadTowel},
    {"eye-blackag.png", 440, 330, "dark circles under the eyes; at (360, 609)", drawDarkCircles},
    {"face-dirty-mask.png", 440, 330, "mud spots on the face, gone with the face pack; at (360, 609)", drawFaceMud},
    {"yello_mask.png", 440, 330, "yellowish grime over the face (eyes free), gone with the soap; at (360, 609)", drawYellowDirt},
    {"face-ruf-mask.png", 440, 330, "rough red spots and lines, rubbed off with the towel; at (360, 609)", drawRoughFace},
    {"drops.png", 120, 100, "poured drops of shampoo or soap, on the head (314, 805) or face (356, 664)", drawDrops},
    {"BUBBLES.png", 60, 60, "a soap bubble dabbed on the face", drawBubble},
    {"shower.png", 170, 320, "hand shower, anchor (0.5, 0.1): nozzles at the bottom edge; rests at (645, 853)", drawHandShower},
    {"brush_splut.png", 140, 110, "spit splash; at (369, 574)", drawSpitSplash},
    {"shampoo_bottle_panel.png", 110, 190, "shampoo bottle on page 1 at (195, 245)", drawShampooBottle},
    {"shampoo_bottle_animation-1.png", 110, 190, "dragged shampoo bottle", drawShampooBottle},
    {"shampoo_bottle_animation-2.png", 110, 190, "shampoo bottle squeezed, pouring", drawShampooBottlePouring},
    {"shampoo_bottle_shdow.png", 110, 190, "where the shampoo bottle docks; at (213, 735)", drawBottleGhost},
    {"shampoo_sopnge_on_panel.png", 170, 120, "shampoo sponge on page 1 at (571, 177)", drawShampooSpongePanel},
    {"shampoo_sopnge.png", 170, 120, "dragged shampoo sponge, foamy", drawShampooSponge},
    {"dairy_face_mask_clean_bottle_on_panel.png", 100, 190, "face-wash pump bottle on page 2 at (195, 245)", pumpBottle},
    {"dairy_face_mask_clean_bottle.png", 100, 190, "dragged face-wash bottle", pumpBottle},
    {"dairy_face_mask_bottel-dumy.png", 100, 190, "where the face-wash bottle docks; at (279, 572)", drawBottleGhost},
    {"dairy_face_mask_clean_sponge_on_panel.png", 150, 110, "face-wash puff on page 2 at (571, 177)", drawFaceSponge},
    {"dairy_face_mask_clean_sponge.png", 150, 110, "dragged face-wash puff", drawFaceSponge},
    {"cumber_pleat.png", 170, 90, "cucumber plate on page 4", drawPlate},
    {"water animation_shedow.png", 100, 140, "where the glass goes to the mouth; at (457, 437)", drawGlassGhost},
    {"panel_towel.png", 240, 130, "folded towel on page 6 at (378, 164)", drawPanelTowel},
    {"face_towel.png", 200, 150, "dragged towel", drawFaceTowel},
    {"dryer.png", 240, 240, "hand dryer on page 8 and dragged, anchor (0.5, 0.8), nozzle up to the right", drawSpaDryer},
    {"Icon-72.png", 96, 96, "plain hit area: bottle pouring spots and the bottles' markers", drawPlainArea},
    {"Icon-Small-50.png", 100, 100, "plain hit area: the shower's spray, the glass and the mouth spot", drawPlainArea},
    {"Icon-Small.png", 48, 48, "plain hit area: the toothbrush tip, the dryer nozzle", drawPlainArea},
    {"dumy.png", 200, 200, "plain hit area: the dryer's air stream", drawPlainArea},
    {"fire.png", 30, 30, "plain hit area: the applicator tip (shown at scale 3)", drawPlainArea},
};

std::string numbered(const char* pattern, int k) {
    char buf[96];
    // The pattern must hold exactly one %d. A name longer than 95 characters would be cut, not
    // written past the buffer.
    std::snprintf(buf, sizeof buf, pattern, k);
    return buf;
}

}  // namespace

// Builds a new list on each call: 35 fixed images, nine numbered sets of four, 5 glass frames and
// 30 sweat-drop frames, 106 in all.
std::vector<ImageSpec> spaImages() {
    std::vector<ImageSpec> out;
    for (const FixedImage& f : kSpaImages) out.push_back({f.name, f.w, f.h, f.role, "spa", f.draw});
    // The limit of 4 matches the colour tables, which are indexed with n - 1 and have four
    // entries; a fifth item needs a fifth entry in each of them.
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        // Takes its strings and function by value and moves them into the list, so callers can
        // hand over temporaries. The lambdas passed to it copy n, because they are called after
        // this loop has moved on.
        auto add = [&out](std::string name, int w, int h, std::string role, std::function<void(Pen&, int, int)> fn) {
            out.push_back({std::move(name), w, h, std::move(role), "spa", std::move(fn)});
        };
        add(numbered("cream-mask-%d.png", n), 440, 330, "face pack of cream " + k + " (eyes, nose, mouth free); at (361, 604)",
            [n](Pen& p, int w, int h) { drawCreamMask(p, w, h, n); });
        add(numbered("cream-%d.png", n), 140, 110, "cream jar " + k + " on page 3", [n](Pen& p, int w, int h) { drawCreamJar(p, w, h, n); });
        add(numbered("cream-%d_brush.png", n), 60, 180, "face-pack brush " + k + ", bristles 60 above the centre",
            [n](Pen& p, int w, int h) { drawCreamBrush(p, w, h, n); });
        add(numbered("cumber_pleat_L%d.png", n), 84, 84, "left cucumber slice on plate " + k,
            [n](Pen& p, int w, int h) { cucumberSlice(p, w, h, n); });
        add(numbered("cumber_pleat_R%d.png", n), 84, 84, "right cucumber slice on plate " + k,
            [n](Pen& p, int w, int h) { cucumberSlice(p, w, h, n); });
        add(numbered("cumber_%d.png", n), 110, 110, "cucumber slice " + k + " dragged and lying on an eye",
            [n](Pen& p, int w, int h) { cucumberSlice(p, w, h, n); });
        add(numbered("brush-%d.png", n), 200, 60, "toothbrush " + k + ", head 76 left of the centre",
            [n](Pen& p, int w, int h) { drawToothbrush(p, w, h, n); });
        add(numbered("brush%d_colour_bubbles.png", n), 240, 130, "toothpaste foam of brush " + k + " round the mouth; at (371, 490)",
            [n](Pen& p, int w, int h) { drawMouthFoam(p, w, h, n); });
        add(numbered("steam-%d.png", n), 140, 130, "steam pot " + k + " on page 7 and dragged",
            [n](Pen& p, int w, int h) { drawSteamPot(p, w, h, n); });
    }
    // Five frames, the range for which drawGlass sets its water levels; frame 1 is also the full
    // glass that is dragged.
    for (int f = 1; f <= 5; ++f)
        out.push_back({numbered("water animation%d.png", f), 100, 140,
                       f == 1 ? std::string("glass of water on page 5 at (652, 206), dragged") : "gargle frame " + std::to_string(f) + ": less water",
                       "spa", [f](Pen& p, int w, int h) { drawGlass(p, w, h, f); }});
    // The 30 here is the same 30 that drawSweatDrop divides by; with another count the loop would
    // jump at its seam.
    for (int f = 1; f <= 30; ++f)
        out.push_back({numbered("Water_Drop%d_animation.png", f), 36, 52, "sweat drop frame " + std::to_string(f) + " of 30 (0.1 s each, looped)",
                       "spa", [f](Pen& p, int w, int h) { drawSweatDrop(p, w, h, f); }});
    return out;
}

}  // namespace gen
