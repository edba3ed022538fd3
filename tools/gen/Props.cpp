/*
 * Paints each prop back to front from filled paths, tubes and strokes on the pen's context, so the
 * order of calls decides what covers what. Inside most props, distances are fractions of one size
 * argument and scale with it, while many outline widths are fixed numbers. Y runs down, so
 * subtracting from cy moves up. Most props add the centre to their coordinates; comb and scissors
 * move and turn the context and draw around the origin. The header's toolPanel is defined in
 * SalonArt.cpp.
 */
#include "Props.h"

#include <cmath>

namespace gen::props {

void roundButton(Pen& p, double cx, double cy, double r, Rgb base) {
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, cx, cy + r * 0.06, r, r * 0.97); }, darker(base, 0.25),
          {.highlight = false});
    // The face is smaller and sits higher than the dark disc, which leaves a rim below. With r =
    // 100 the disc reaches cy + 103 and the face cy + 90, so 13 units show; at the top the face
    // covers the disc.
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, cx, cy - r * 0.03, r * 0.97, r * 0.93); }, base);
    stroke(p, [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - r * 0.03, r * 0.8, 0, 2 * M_PI);
    }, 3, lighter(base, 0.45), 0.9);
}

void playIcon(Pen& p, double cx, double cy, double r) {
    shape(p, [=](cairo_t* cr) {
        // The triangle reaches further right than left because its mass lies at the flat side: the
        // mean of its corners is cx - 0.05 s, close to the button's centre.
        const double s = r * 0.5;
        cairo_move_to(cr, cx - 0.55 * s, cy - 0.85 * s);
        cairo_line_to(cr, cx + 0.95 * s, cy);
        cairo_line_to(cr, cx - 0.55 * s, cy + 0.85 * s);
        cairo_close_path(cr);
    }, pal::white, {.outlinePx = 5});
}

void speakerIcon(Pen& p, double cx, double cy, double r, bool on) {
    const double s = r * 0.42;
    // Shifts the speaker left to make room for the waves or the cross on its right.
    const double x0 = cx - s * 0.55;
    shape(p, [=](cairo_t* cr) {
        cairo_move_to(cr, x0 - s * 0.6, cy - s * 0.35);
        cairo_line_to(cr, x0 - s * 0.1, cy - s * 0.35);
        cairo_line_to(cr, x0 + s * 0.55, cy - s * 0.9);
        cairo_line_to(cr, x0 + s * 0.55, cy + s * 0.9);
        cairo_line_to(cr, x0 - s * 0.1, cy + s * 0.35);
        cairo_line_to(cr, x0 - s * 0.6, cy + s * 0.35);
        cairo_close_path(cr);
    }, pal::white, {.outlinePx = 4});
    if (on) {
        for (int i = 1; i <= 2; ++i)
            tube(p, [=](cairo_t* cr) {
                // Both waves are centred on the middle of the cone's wide end, with radii 0.87 s
                // and 1.29 s, and open about 43 degrees above and below the horizontal.
                cairo_arc(cr, x0 + s * 0.55, cy, s * (0.45 + 0.42 * i), -0.75, 0.75);
            }, r * 0.09, pal::white, {.outlinePx = 3, .highlight = false});
    } else {
        const double c = cx + s * 0.75, d = s * 0.42;
        for (int i = 0; i < 2; ++i)
            tube(p, [=](cairo_t* cr) {
                // The sign flips with i: the first bar falls from left to right, the second rises,
                // and they cross at (c, cy).
                cairo_move_to(cr, c - d, cy - d * (i ? -1 : 1));
                cairo_line_to(cr, c + d, cy + d * (i ? -1 : 1));
            }, r * 0.1, pal::coral, {.outlinePx = 3, .highlight = false});
    }
}

void cogIcon(Pen& p, double cx, double cy, double r) {
    const double ro = r * 0.52, ri = r * 0.40;
    shape(p, [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        const int teeth = 8;
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = i * 2 * M_PI / (teeth * 4);
            // Four points make one tooth, 11.25 degrees apart: two on the outer radius, then two
            // on the inner one. The tops and gaps are therefore equally wide, with slanted flanks
            // between them.
            const double rr = (i % 4 == 0 || i % 4 == 1) ? ro : ri;
            const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // The hole must run against the outline's direction: under cairo's default winding rule
        // the two cancel and the middle stays empty. The new sub-path before it prevents a line
        // from the rim to the hole.
        cairo_arc_negative(cr, cx, cy, r * 0.16, 2 * M_PI, 0);
        cairo_close_path(cr);
    }, pal::white, {.outlinePx = 4});
}

void houseIcon(Pen& p, double cx, double cy, double r) {
    const double s = r * 0.5;
    shape(p, [=](cairo_t* cr) {
        cairo_move_to(cr, cx, cy - s * 0.95);
        cairo_line_to(cr, cx + s * 0.95, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.7, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.7, cy + s * 0.8);
        // The doorway is a notch in the outline, 0.4 s wide and 0.5 s high, so what lies beneath
        // the icon shows through it.
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.8);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 0.7, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 0.7, cy - s * 0.05);
        cairo_line_to(cr, cx - s * 0.95, cy - s * 0.05);
        cairo_close_path(cr);
    }, pal::white, {.outlinePx = 4});
}

void backArrowIcon(Pen& p, double cx, double cy, double r) {
    const double s = r * 0.5;
    shape(p, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - s * 0.95, cy);
        cairo_line_to(cr, cx - s * 0.05, cy - s * 0.8);
        // The head is 0.8 s high on each side of the axis and the shaft 0.32 s, which gives the
        // barbs their step.
        cairo_line_to(cr, cx - s * 0.05, cy - s * 0.32);
        cairo_line_to(cr, cx + s * 0.85, cy - s * 0.32);
        cairo_line_to(cr, cx + s * 0.85, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.8);
        cairo_close_path(cr);
    }, pal::white, {.outlinePx = 4});
}

void bubble(Pen& p, double cx, double cy, double r) {
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, cx, cy, r, r); }, lighter(pal::sky, 0.6),
          {.outlinePx = 3, .line = darker(pal::sky, 0.35), .highlight = false, .alpha = 0.75});
    // With y down, these angles (198 to 261 degrees) put the glint at the upper left. Its width
    // follows r but never drops below 2: with p.px = 1, r = 10 would give 1.6 and gets 2.
    stroke(p, [=](cairo_t* cr) { cairo_arc(cr, cx, cy, r * 0.65, M_PI * 1.1, M_PI * 1.45); },
           std::max(2.0, r * 0.16 / p.px), pal::white, 0.9);
}

void duck(Pen& p, double cx, double cy, double s) {
    shape(p, [=](cairo_t* cr) {
        cairo_move_to(cr, cx - 0.9 * s, cy - 0.2 * s);
        cairo_curve_to(cr, cx - 0.9 * s, cy + 0.55 * s, cx + 0.8 * s, cy + 0.6 * s, cx + 0.85 * s, cy - 0.05 * s);
        cairo_curve_to(cr, cx + 0.6 * s, cy - 0.1 * s, cx + 0.2 * s, cy - 0.05 * s, cx - 0.1 * s, cy - 0.2 * s);
        cairo_curve_to(cr, cx - 0.4 * s, cy - 0.35 * s, cx - 0.7 * s, cy - 0.5 * s, cx - 0.9 * s, cy - 0.2 * s);
        cairo_close_path(cr);
    }, pal::sunny);
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, cx + 0.35 * s, cy - 0.45 * s, 0.36 * s, 0.34 * s); }, pal::sunny);
    // The beak's root at 0.62 s lies inside the head, whose edge is at 0.71 s, so it has to be
    // painted after the head.
    shape(p, [=](cairo_t* cr) {
        cairo_move_to(cr, cx + 0.62 * s, cy - 0.5 * s);
        cairo_curve_to(cr, cx + 0.95 * s, cy - 0.55 * s, cx + 1.0 * s, cy - 0.38 * s, cx + 0.66 * s, cy - 0.32 * s);
        cairo_close_path(cr);
    }, rgb(250, 150, 60), {.outlinePx = 3, .highlight = false});
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, cx + 0.43 * s, cy - 0.53 * s, 0.06 * s, 0.07 * s); },
          pal::eyeDark, {.outlinePx = 0, .highlight = false});
}

void comb(Pen& p, double cx, double cy, double len, double angle, Rgb c) {
    Saved s(p.cr);
    // Moving before turning makes the comb rotate about its own centre instead of the context's
    // origin.
    cairo_translate(p.cr, cx, cy);
    cairo_rotate(p.cr, angle);
    const double h = len * 0.28;
    shape(p, [=](cairo_t* cr) {
        roundRectPath(cr, -len / 2, -h / 2, len, h * 0.42, h * 0.2);
        const int teeth = 11;
        // Each tooth fills 0.55 of a step, starting 0.18 in. With len = 110 a step is 9.4, a tooth
        // about 5.2 and a gap about 4.2. The teeth start 0.12 h above the spine's lower edge, so
        // they join it in the one path.
        const double step = len * 0.94 / teeth;
        for (int i = 0; i < teeth; ++i)
            roundRectPath(cr, -len * 0.47 + i * step + step * 0.18, -h / 2 + h * 0.3, step * 0.55, h * 0.72,
                          step * 0.27);
    }, c);
}

void scissors(Pen& p, double cx, double cy, double s, double angle, Rgb handles) {
    Saved sv(p.cr);
    cairo_translate(p.cr, cx, cy);
    cairo_rotate(p.cr, angle);
    // Mirrored blades: each root reaches slightly across the axis, so the two overlap at the
    // pivot. The second covers the first there, and the screw drawn last covers both.
    for (double side : {-1.0, 1.0}) {
        shape(p, [=](cairo_t* cr) {
            cairo_move_to(cr, 0, side * 0.05 * s);
            cairo_line_to(cr, 1.1 * s, side * 0.22 * s);
            cairo_curve_to(cr, 1.15 * s, side * 0.12 * s, 0.6 * s, -side * 0.08 * s, 0, -side * 0.06 * s);
            cairo_close_path(cr);
        }, pal::steel);
    }
    for (double side : {-1.0, 1.0})
        tube(p, [=](cairo_t* cr) {
            cairo_new_sub_path(cr);
            // The ring's outer radius is 0.22 s plus half the tube, 0.28 s; with centres 0.3 s off
            // the axis, the two rings stay 0.04 s apart before their outlines.
            cairo_arc(cr, -0.42 * s, side * 0.3 * s, 0.22 * s, 0, 2 * M_PI);
        }, 0.12 * s / p.px, handles, {.outlinePx = 3});
    shape(p, [=](cairo_t* cr) { ellipsePath(cr, 0, 0, 0.07 * s, 0.07 * s); }, pal::greyMid,
          {.outlinePx = 2.5, .highlight = false});
}

void sparkle(Pen& p, double cx, double cy, double r, Rgb c) {
    shape(p, [=](cairo_t* cr) {
        cairo_move_to(cr, cx, cy - r);
        // Both control points coincide near the centre, which pulls the side inwards: its midpoint
        // lies at 0.215 r on each axis, where a straight edge would pass 0.5 r.
        cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
        cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
        cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
        cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
        cairo_close_path(cr);
    }, c, {.outlinePx = 3, .highlight = false});
}

void room(Pen& p, int w, int h, Rgb wall, Rgb floor, double floorY) {
    cairo_t* cr = p.cr;
    setColour(cr, wall);
    // Paint fills the whole clip area whatever w and h are; it must come first, as it would cover
    // the floor.
    cairo_paint(cr);
    setColour(cr, floor);
    cairo_rectangle(cr, 0, floorY, w, h - floorY);
    cairo_fill(cr);
    stroke(p, [=](cairo_t* c) {
        cairo_move_to(c, 0, floorY);
        cairo_line_to(c, w, floorY);
    }, 4, pal::outline, 0.35);
}

void card(Pen& p, double x, double y, double w, double h, Rgb face) {
    shape(p, [=](cairo_t* cr) { roundRectPath(cr, x, y + 6, w, h - 6, 34); }, darker(face, 0.22),
          {.highlight = false});
    // The face ends 8 units above the card's lower edge, where the darker back shows as a rim.
    // With h = 200 the back spans y + 6 to y + 200 and the face y to y + 192, so both stay within
    // h. These offsets and the corner radius do not scale with the card.
    shape(p, [=](cairo_t* cr) { roundRectPath(cr, x, y, w, h - 8, 34); }, face);
}

}  // namespace gen::props
