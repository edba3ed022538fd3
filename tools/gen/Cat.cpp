/*
 * Paints the cat in back-to-front layers: tail and legs, then torso and arms, then the head with
 * its face, so that a later fill hides the seams and inner outlines of the parts below it. The
 * pose selects which layers run and how the eyes, mouth and ears look. Scenes and worn items can
 * call the arm and eye painters separately to lay a matching part over a finished cat. Nothing is
 * kept between calls; position and scale come from the context, and the pen's px has to match that
 * scale.
 */
#include "Cat.h"

#include <cmath>
#include <vector>

namespace gen::cat {

namespace {

constexpr Rgb kFur = pal::cream;
constexpr Rgb kFurShade = rgb(245, 222, 196);
constexpr Rgb kInnerEar = pal::blush;
constexpr Rgb kNoseColour = rgb(245, 140, 160);
constexpr Rgb kIrisDefault = rgb(110, 80, 70);

// The side is -1 or 1 and multiplies each x, so one set of points gives two mirrored ears.
void ear(Pen& p, double side) {
    const double s = side;
    shape(p, [s](cairo_t* cr) {
        cairo_move_to(cr, s * 40, -105);
        cairo_curve_to(cr, s * 70, -140, s * 100, -162, s * 118, -166);
        // Ends 4 units below the earring point, at (118, -39) for side 1. The straight closing
        // edge lies inside the head, which is painted later and covers it.
        cairo_curve_to(cr, s * 130, -150, s * 130, -90, s * kEarOuterBase.x, kEarOuterBase.y + 4);
        cairo_close_path(cr);
    }, kFur, {.highlight = false});
    shape(p, [s](cairo_t* cr) {
        cairo_move_to(cr, s * 56, -108);
        cairo_curve_to(cr, s * 76, -130, s * 98, -146, s * 110, -148);
        cairo_curve_to(cr, s * 118, -130, s * 116, -95, s * 108, -72);
        cairo_close_path(cr);
    }, kInnerEar, {.outlinePx = 0, .highlight = false});
}

void tail(Pen& p) {
    tube(p, [](cairo_t* cr) {
        // The tail's root is inside the torso's outline, so the torso hides its round end.
        cairo_move_to(cr, -60, 300);
        cairo_curve_to(cr, -160, 320, -195, 250, -170, 200);
        cairo_curve_to(cr, -155, 170, -185, 150, -200, 168);
    }, 26, kFur, {.highlight = false});
}

void legsAndFeet(Pen& p) {
    for (double s : {-1.0, 1.0}) {
        // The leg spans y 280 to 440. Its top goes under the torso, which reaches 340, and its
        // lower end under the foot, which starts at 428.
        shape(p, [s](cairo_t* cr) { roundRectPath(cr, s * kFoot.x - 24, kHipY - 20, 48, 160, 22); }, kFur,
              {.highlight = false});
        shape(p, [s](cairo_t* cr) { ellipsePath(cr, s * kFoot.x, kFoot.y, kFootRx, kFootRy); }, kFur);
        for (double t : {-12.0, 0.0, 12.0})
            stroke(p, [s, t](cairo_t* cr) {
                cairo_move_to(cr, s * kFoot.x + t, kFoot.y + 6);
                cairo_line_to(cr, s * kFoot.x + t, kFoot.y + 16);
            }, 3, pal::outline, 0.6);
    }
}

void torso(Pen& p, Figure figure) {
    // A full figure stops at 340, just over the legs. A bust widens to 112 units each side and is
    // cut straight at 420, an edge the scene has to cover, as the splash does with its cloud.
    const double bottom = figure == Figure::Full ? kHipY + 40 : 420;
    shape(p, [bottom, figure](cairo_t* cr) {
        cairo_move_to(cr, -48, 90);
        // Both branches below must finish at (95, 160), where the shared right shoulder curve
        // takes over.
        cairo_curve_to(cr, -70, kShoulderY, -92, kShoulderY + 10, -95, 160);
        if (figure == Figure::Full) {
            cairo_curve_to(cr, -102, 240, -100, bottom - 10, -60, bottom);
            cairo_line_to(cr, 60, bottom);
            cairo_curve_to(cr, 100, bottom - 10, 102, 240, 95, 160);
        } else {
            cairo_curve_to(cr, -105, 260, -110, bottom, -112, bottom);
            cairo_line_to(cr, 112, bottom);
            cairo_curve_to(cr, 110, bottom, 105, 260, 95, 160);
        }
        cairo_curve_to(cr, 92, kShoulderY + 10, 70, kShoulderY, 48, 90);
        cairo_close_path(cr);
    }, kFur);
    // The lighter tummy patch.
    shape(p, [](cairo_t* cr) { ellipsePath(cr, 0, 215, 52, 75); }, lighter(kFur, 0.55),
          {.outlinePx = 0, .highlight = false});
}

// A round head with slightly fuller cheeks.
void headPath(cairo_t* cr) {
    // Five pairs mirrored in x, except that the crown and chin sit on the axis. The count passed
    // to smoothPath has to match this list.
    const std::pair<double, double> pts[] = {
        {0, -110}, {80, -100}, {122, -50}, {130, 20}, {100, 70}, {0, 92},
        {-100, 70}, {-130, 20}, {-122, -50}, {-80, -100}};
    cairo_new_sub_path(cr);
    smoothPath(cr, pts, 10, true);
}

// The middle of the usual ear's base (side 1: the viewer's right).
constexpr Point kEarBase{79, -72};

// The head joined to the salon's cranium: the ears stand on the cranium, and one outline runs
// round both shapes (both stroked twice as wide, then both filled over the inner halves).
void headWithScalp(Pen& p, const Scalp& scalp) {
    // The ears come first so that the skull fills cover their bases.
    for (double side : {-1.0, 1.0}) {
        const Point at = side < 0 ? scalp.leftEar : scalp.rightEar;
        Saved s(p.cr);
        // Cairo applies these to a point in reverse: the ear's base moves to the origin, turns
        // there, then moves to its place on the scalp. So (79, -72) on side 1 lands exactly on
        // rightEar at any tilt. Multiplying the angle by side makes a positive tilt lean both ears
        // outwards.
        cairo_translate(p.cr, at.x, at.y);
        cairo_rotate(p.cr, side * scalp.earTilt * M_PI / 180);
        cairo_translate(p.cr, -side * kEarBase.x, -kEarBase.y);
        ear(p, side);
    }
    auto scalpPath = [&scalp](cairo_t* cr) {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < scalp.count; ++i) pts.emplace_back(scalp.outline[i].x, scalp.outline[i].y);
        cairo_new_sub_path(cr);
        smoothPath(cr, pts.data(), static_cast<int>(pts.size()), true);
    };
    // One stroke for both outlines, so its transparency does not double where they cross. The
    // fills then hide the inner 4 of the 8 px, leaving the same 4 px rim as an ordinary shape.
    stroke(p, [&](cairo_t* cr) {
        headPath(cr);
        scalpPath(cr);
    }, 8, pal::outline, 0.92);
    shape(p, scalpPath, kFur, {.outlinePx = 0});
    shape(p, headPath, kFur, {.outlinePx = 0, .highlight = false});
}

void head(Pen& p, const Pose& pose) {
    if (pose.scalp) {
        headWithScalp(p, *pose.scalp);
    } else {
        ear(p, -1);
        ear(p, 1);
        shape(p, headPath, kFur);
    }
    // Three soft stripes on the forehead.
    for (double x : {-22.0, 0.0, 22.0})
        stroke(p, [x](cairo_t* cr) {
            // The outer stripes lean inwards and end lower: x = 22 runs to (17.6, -73.4), the
            // middle one to (0, -80).
            cairo_move_to(cr, x, -100);
            cairo_line_to(cr, x * 0.8, -80 + std::abs(x) * 0.3);
        }, 7, kFurShade);
    // Eyes.
    for (double s : {-1.0, 1.0}) {
        const Point c{s * kEye.x, kEye.y};
        if (pose.eyes == Eyes::Open) {
            // Without pupils the white still gets drawn, ready for an eye colour painted over it
            // with withWhite off.
            if (pose.pupils)
                eye(p, c, kIrisDefault, true);
            else
                shape(p, [c](cairo_t* cr) { ellipsePath(cr, c.x, c.y, kEyeRx, kEyeRy); }, pal::white,
                      {.highlight = false});
        } else {
            // Closed (content) or happy (upturned) eyes drawn as a curve.
            const double dir = pose.eyes == Eyes::Closed ? 1.0 : -1.0;
            // With y downwards, dir 1 makes the lid line sag and -1 makes it arch. The controls
            // are 14 units off, so the curve itself moves 0.75 * 14 = 10.5.
            stroke(p, [c, dir](cairo_t* cr) {
                cairo_move_to(cr, c.x - 22, c.y);
                cairo_curve_to(cr, c.x - 10, c.y + dir * 14, c.x + 10, c.y + dir * 14, c.x + 22, c.y);
            }, 6, pal::outline);
        }
    }
    // Nose and smile.
    shape(p, [](cairo_t* cr) {
        cairo_move_to(cr, -11, kNose.y - 6);
        cairo_curve_to(cr, -4, kNose.y - 9, 4, kNose.y - 9, 11, kNose.y - 6);
        cairo_curve_to(cr, 8, kNose.y + 2, 3, kNose.y + 6, 0, kNose.y + 7);
        cairo_curve_to(cr, -3, kNose.y + 6, -8, kNose.y + 2, -11, kNose.y - 6);
        cairo_close_path(cr);
    }, kNoseColour, {.outlinePx = 3});
    if (pose.mouthOpen > 0.05) {
        const double o = pose.mouthOpen;
        shape(p, [o](cairo_t* cr) {
            // The lower lip drops with o while the upper stays put: at 0.6 the middle of the mouth
            // runs from y 47 to 53.9.
            cairo_move_to(cr, -20, kNose.y + 14);
            cairo_curve_to(cr, -14, kNose.y + 14 + 22 * o, 14, kNose.y + 14 + 22 * o, 20, kNose.y + 14);
            cairo_curve_to(cr, 8, kNose.y + 18, -8, kNose.y + 18, -20, kNose.y + 14);
            cairo_close_path(cr);
        }, rgb(200, 80, 100), {.outlinePx = 3, .highlight = false});
    } else {
        stroke(p, [](cairo_t* cr) {
            cairo_move_to(cr, -18, kNose.y + 12);
            cairo_curve_to(cr, -12, kNose.y + 20, -4, kNose.y + 20, 0, kNose.y + 8);
            cairo_curve_to(cr, 4, kNose.y + 20, 12, kNose.y + 20, 18, kNose.y + 12);
        }, 4, pal::outline);
    }
    if (pose.whiskers) {
        for (double s : {-1.0, 1.0})
            for (double dy : {-8.0, 4.0, 16.0})
                stroke(p, [s, dy](cairo_t* cr) {
                    // The whiskers fan out because dy counts more at the tip: for 16 the line goes
                    // from y 36.4 to 46.8, for -8 from 26.8 to 15.6.
                    cairo_move_to(cr, s * 96, kNose.y + dy * 0.4);
                    cairo_line_to(cr, s * 150, kNose.y + dy * 1.3 - 4);
                }, 3, pal::outline, 0.7);
    }
}

}  // namespace

void eye(Pen& p, Point c, Rgb iris, bool withWhite) {
    if (withWhite)
        shape(p, [c](cairo_t* cr) { ellipsePath(cr, c.x, c.y, kEyeRx, kEyeRy); }, pal::white, {.highlight = false});
    // The iris is 21 by 26 and sits 3 lower than the white, whose rim stays visible around it.
    shape(p, [c](cairo_t* cr) { ellipsePath(cr, c.x, c.y + 3, kEyeRx - 7, kEyeRy - 6); }, iris,
          {.outlinePx = 2.5, .line = darker(iris, 0.5), .highlight = false});
    shape(p, [c](cairo_t* cr) { ellipsePath(cr, c.x, c.y + 5, 10, 13); }, pal::eyeDark,
          {.outlinePx = 0, .highlight = false});
    // Catch-lights: one large, one small, so the eyes look friendly.
    shape(p, [c](cairo_t* cr) { ellipsePath(cr, c.x + 7, c.y - 8, 7, 8); }, pal::white,
          {.outlinePx = 0, .highlight = false});
    shape(p, [c](cairo_t* cr) { ellipsePath(cr, c.x - 8, c.y + 11, 3.5, 3.5); }, pal::white,
          {.outlinePx = 0, .highlight = false});
}

void arm(Pen& p, Point shoulder, Point elbow, Point paw) {
    tube(p, [=](cairo_t* cr) {
        // The elbow serves as both control points, so the arm bends towards it without having to
        // pass through it. Halfway, the curve is an eighth shoulder, three quarters elbow and an
        // eighth paw.
        cairo_move_to(cr, shoulder.x, shoulder.y);
        cairo_curve_to(cr, elbow.x, elbow.y, elbow.x, elbow.y, paw.x, paw.y);
    }, 40, kFur, {.highlight = false});
    shape(p, [paw](cairo_t* cr) { ellipsePath(cr, paw.x, paw.y, 25, 23); }, kFur);
    // Toe beans.
    for (double dx : {-9.0, 0.0, 9.0})
        shape(p, [paw, dx](cairo_t* cr) { ellipsePath(cr, paw.x + dx, paw.y - 12, 3.5, 3); }, kInnerEar,
              {.outlinePx = 0, .highlight = false});
}

void draw(Pen& p, const Pose& pose) {
    if (pose.figure == Figure::Full && pose.tail) tail(p);
    if (pose.figure == Figure::Full) legsAndFeet(p);
    if (pose.figure != Figure::Head) {
        // A hanging right arm goes behind the torso, while the left arm and a waving one go in
        // front. A head-only figure ignores the arm flags.
        if (pose.rightArm && !pose.rightArmWaves) arm(p, {80, 130}, {112, 200}, {118, 270});
        torso(p, pose.figure);
        if (pose.leftArm) arm(p, {-80, 130}, {-112, 200}, {-118, 270});
        if (pose.rightArm && pose.rightArmWaves) arm(p, kWaveShoulder, kWaveElbow, kWavePaw);
    }
    head(p, pose);
}

}  // namespace gen::cat
