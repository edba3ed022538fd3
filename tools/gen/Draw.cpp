/*
 * Turns path callbacks into finished cartoon shapes with cairo. The painters start from an empty
 * path, let the callback append to it, then fill or stroke it, converting pixel widths through the
 * pen. Graphics state is saved and restored around each painter, but cairo's current path is not
 * part of that state, so the order of path calls matters. The path builders only append, which
 * lets a callback combine several of them in one fill.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gen {

// t is not clamped, so values outside 0..1 run past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb muted(Rgb c, double amount) {
    // The weights sum to 1, so a grey keeps its value here. For sunny at 0.5, grey is about 0.84,
    // and blue goes from 0.35 to 0.59 by mixing, then to 0.67 by lightening.
    const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    const Rgb flat{grey, grey, grey};
    return lighter(mix(c, flat, amount), amount * 0.35);
}

Rgb darker(Rgb c, double t) { return mix(c, Rgb{0, 0, 0}, t); }
Rgb lighter(Rgb c, double t) { return mix(c, Rgb{1, 1, 1}, t); }

void setColour(cairo_t* cr, Rgb c, double alpha) {
    if (alpha >= 1.0)
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
    else
        cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

namespace {

// One soft highlight inside the current path's extents, towards the upper left.
void highlight(cairo_t* cr, double alpha) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    const double w = x2 - x1, h = y2 - y1;
    // A flat or empty path would lead to a scale by zero, which puts the cairo context into an
    // error state.
    if (w <= 0 || h <= 0) return;
    Saved s(cr);
    // The clip keeps the spot inside the shape, and Saved lifts it again at the end.
    cairo_clip_preserve(cr);
    // For a box of 100 by 100 at the origin the spot is centred at (34, 28) with radii 30 and 24.
    const double cx = x1 + 0.34 * w, cy = y1 + 0.28 * h;
    const double rx = 0.30 * w, ry = 0.24 * h;
    cairo_new_path(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    // Set after the scale because cairo ties a pattern to the user space in force at this call;
    // that stretches the unit circle into the ellipse.
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference, so this releases just the local one.
    cairo_pattern_destroy(g);
}

}  // namespace

void shape(Pen& p, const PathFn& path, Rgb fill, const Look& look) {
    cairo_t* cr = p.cr;
    Saved s(cr);
    cairo_new_path(cr);
    path(cr);
    setColour(cr, fill, look.alpha);
    cairo_fill_preserve(cr);
    if (look.highlight) {
        // The highlight replaces the current path, so a copy is kept for the outline. It is
        // appended again once the highlight's scale has been undone, which puts it back in the
        // same place.
        cairo_path_t* kept = cairo_copy_path(cr);
        highlight(cr, look.alpha);
        cairo_new_path(cr);
        cairo_append_path(cr, kept);
        cairo_path_destroy(kept);
    }
    if (look.outlinePx > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The line is centred on the edge, so a 4 px outline reaches 2 px beyond the path.
        cairo_set_line_width(cr, p.w(look.outlinePx));
        setColour(cr, look.line, 0.92 * look.alpha);
        cairo_stroke(cr);
    }
    // Restoring the state would leave the path behind for the next drawing call.
    cairo_new_path(cr);
}

void tube(Pen& p, const PathFn& path, double widthPx, Rgb fill, const Look& look) {
    cairo_t* cr = p.cr;
    Saved s(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    path(cr);
    if (look.outlinePx > 0) {
        // Twice the outline is added so that it shows on both sides: 26 px with a 4 px outline is
        // stroked at 34 first.
        cairo_set_line_width(cr, p.w(widthPx + 2 * look.outlinePx));
        setColour(cr, look.line, 0.92 * look.alpha);
        cairo_stroke_preserve(cr);
    }
    cairo_set_line_width(cr, p.w(widthPx));
    setColour(cr, fill, look.alpha);
    cairo_stroke_preserve(cr);
    if (look.highlight) {
        cairo_set_line_width(cr, p.w(std::max(2.0, widthPx * 0.22)));
        cairo_translate(cr, -p.w(widthPx * 0.18), -p.w(widthPx * 0.18));
        setColour(cr, pal::white, 0.45 * look.alpha);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void stroke(Pen& p, const PathFn& path, double widthPx, Rgb c, double alpha) {
    cairo_t* cr = p.cr;
    Saved s(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_width(cr, p.w(widthPx));
    setColour(cr, c, alpha);
    cairo_stroke(cr);
}

void softSpot(Pen& p, double cx, double cy, double rx, double ry, Rgb c, double alpha) {
    cairo_t* cr = p.cr;
    Saved s(cr);
    cairo_new_path(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    // The colour is even out to 35% of the radius and then fades to nothing at the rim. Both radii
    // must be non-zero.
    cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, cairo would draw a line from the previous point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The points are already placed, so undoing the scale keeps the ellipse while a later stroke
    // gets an even width.
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: 40 by 20 with r 15 uses 10 and gets semicircular
    // ends.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        // Starts at the top and alternates outer and inner corners. Five points make ten corners,
        // 36 degrees apart.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.9 * s);
    cairo_curve_to(cr, cx - 1.3 * s, cy + 0.1 * s, cx - 0.9 * s, cy - 1.0 * s, cx, cy - 0.45 * s);
    cairo_curve_to(cr, cx + 0.9 * s, cy - 1.0 * s, cx + 1.3 * s, cy + 0.1 * s, cx, cy + 0.9 * s);
    cairo_close_path(cr);
}

void polyPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, bool close) {
    bool first = true;
    for (const auto& [x, y] : pts) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    if (close) cairo_close_path(cr);
}

void smoothPath(cairo_t* cr, const std::pair<double, double>* pts, int n, bool close) {
    if (n < 2) return;
    auto at = [&](int i) {
        // The double modulo handles negative indices: with n = 10, -1 becomes 9. An open path
        // repeats its end points instead.
        if (close) return pts[((i % n) + n) % n];
        return pts[std::clamp(i, 0, n - 1)];
    };
    cairo_move_to(cr, pts[0].first, pts[0].second);
    const int segments = close ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const auto p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The tangent at a point is parallel to the line between its neighbours. For (0, 0), (30,
        // 30), (60, 0) the control after the middle point is (40, 30).
        const double c1x = p1.first + (p2.first - p0.first) / 6.0;
        const double c1y = p1.second + (p2.second - p0.second) / 6.0;
        const double c2x = p2.first - (p3.first - p1.first) / 6.0;
        const double c2y = p2.second - (p3.second - p1.second) / 6.0;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, p2.first, p2.second);
    }
    if (close) cairo_close_path(cr);
}

void blobPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    std::vector<std::pair<double, double>> v(pts);
    cairo_new_sub_path(cr);
    smoothPath(cr, v.data(), static_cast<int>(v.size()), true);
}

}  // namespace gen
