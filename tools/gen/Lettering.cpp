/*
 * Sets a word as bubble lettering by stroking centre-line paths from a small glyph table. drawWord
 * measures the text with wordWidth, shrinks a copy of the style if the word is too wide, then
 * walks the letters three times for rim, fill and highlight. For each letter, find looks up the
 * glyph, letterFrame moves the context to its place, and the glyph's function adds a path in em
 * units. wordWidth and drawWord must step over characters in the same way, or the word is no
 * longer centred.
 */
#include "Lettering.h"

#include <cmath>
#include <string_view>

namespace gen {

namespace {

// A glyph's centre-line path in em units: baseline at y = 0, capitals 100 high, y downwards.
struct Glyph {
    char c;
    double advance;
    void (*path)(cairo_t*);
};

// The new sub-path keeps cairo from joining the arc to the current point: in 'b' a line would
// otherwise run from the stem's foot at (0, 0) to the bowl's start at (62, -31).
void arcPath(cairo_t* cr, double cx, double cy, double r, double a0, double a1) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
}

constexpr double kX = 62;  // x-height

constexpr Glyph kGlyphs[] = {
    {'T', 78, [](cairo_t* cr) {
         cairo_move_to(cr, 0, -100); cairo_line_to(cr, 72, -100);
         cairo_move_to(cr, 36, -100); cairo_line_to(cr, 36, 0);
     }},
    {'M', 104, [](cairo_t* cr) {
         cairo_move_to(cr, 0, 0); cairo_line_to(cr, 4, -100); cairo_line_to(cr, 46, -40);
         cairo_line_to(cr, 88, -100); cairo_line_to(cr, 92, 0);
     }},
    {'o', 72, [](cairo_t* cr) { arcPath(cr, 30, -kX / 2, kX / 2, 0, 2 * M_PI); cairo_close_path(cr); }},
    {'b', 74, [](cairo_t* cr) {
         cairo_move_to(cr, 0, -104); cairo_line_to(cr, 0, 0);
         arcPath(cr, 31, -kX / 2, kX / 2, 0, 2 * M_PI); cairo_close_path(cr);
     }},
    {'e', 70, [](cairo_t* cr) {
         cairo_move_to(cr, 2, -kX / 2); cairo_line_to(cr, 60, -kX / 2);
         // Starts at the bar's right end (31 + 29 = 60), runs over the top and round the left, and
         // stops 0.75 rad below the bar, which leaves the letter's mouth open.
         cairo_arc_negative(cr, 31, -kX / 2, 29, 0, -2 * M_PI + 0.75);
     }},
    {'l', 36, [](cairo_t* cr) {
         cairo_move_to(cr, 4, -104); cairo_line_to(cr, 4, -14);
         cairo_curve_to(cr, 4, 0, 12, 0, 18, -2);
     }},
    {'m', 96, [](cairo_t* cr) {
         cairo_move_to(cr, 0, -kX); cairo_line_to(cr, 0, 0);
         cairo_move_to(cr, 0, -38); cairo_arc(cr, 20, -40, 20, M_PI, 2 * M_PI); cairo_line_to(cr, 40, 0);
         cairo_move_to(cr, 40, -40); cairo_arc(cr, 60, -40, 20, M_PI, 2 * M_PI); cairo_line_to(cr, 80, 0);
     }},
    {'r', 52, [](cairo_t* cr) {
         cairo_move_to(cr, 0, -kX); cairo_line_to(cr, 0, 0);
         cairo_move_to(cr, 0, -34); cairo_arc(cr, 24, -36, 24, M_PI, 1.78 * M_PI);
     }},
    {'a', 76, [](cairo_t* cr) {
         arcPath(cr, 29, -kX / 2, kX / 2, 0, 2 * M_PI); cairo_close_path(cr);
         cairo_move_to(cr, 60, -kX); cairo_line_to(cr, 60, 0);
     }},
    {'w', 96, [](cairo_t* cr) {
         cairo_move_to(cr, 0, -kX); cairo_line_to(cr, 20, 0); cairo_line_to(cr, 40, -44);
         cairo_line_to(cr, 60, 0); cairo_line_to(cr, 80, -kX);
     }},
    {'f', 52, [](cairo_t* cr) {
         cairo_move_to(cr, 16, 0); cairo_line_to(cr, 16, -76);
         cairo_arc(cr, 36, -80, 20, M_PI, 1.85 * M_PI);
         cairo_move_to(cr, 0, -56); cairo_line_to(cr, 38, -56);
     }},
    {'n', 72, [](cairo_t* cr) {
         cairo_move_to(cr, 0, -kX); cairo_line_to(cr, 0, 0);
         cairo_move_to(cr, 0, -36); cairo_arc(cr, 26, -36, 26, M_PI, 2 * M_PI); cairo_line_to(cr, 52, 0);
     }},
};

// Matches case exactly; on null both callers leave a gap of 40 em units.
const Glyph* find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Moves the context to letter i's origin, in em units.
void letterFrame(cairo_t* cr, const LetterStyle& st, double x, double y, int i, double advanceEm) {
    const double em = st.capHeight / 100.0;
    const double lift = (i % 2 == 0 ? -1 : 1) * st.bounce;
    // Bounce is in pixels, so it is applied before the scale; even letters go up, odd ones down.
    cairo_translate(cr, x, y + lift);
    cairo_scale(cr, em, em);
    const double tilt = (i % 2 == 0 ? -1 : 1) * st.tiltDeg * M_PI / 180.0;
    // Moves the pivot into the letter, 40 units above the baseline, so that it tilts in place.
    cairo_translate(cr, advanceEm * 0.4, -40);
    cairo_rotate(cr, tilt);
    cairo_translate(cr, -advanceEm * 0.4, 40);
}

// Extra room between letters so that neighbouring strokes do not run into each other.
double tracking(const LetterStyle& st) { return st.strokePx * 0.5; }

}  // namespace

// "To" in the default style: (78 + 12) + (72 + 12) = 174, less the last gap of 12, plus 24 for the
// half strokes at both ends, gives 186.
double wordWidth(const char* text, const LetterStyle& style) {
    double w = 0;
    for (char c : std::string_view(text)) {
        const Glyph* g = find(c);
        w += (g ? g->advance : 40) * style.capHeight / 100.0 + tracking(style);
    }
    return w - tracking(style) + style.strokePx;
}

void drawWord(Pen& p, const char* text, double x, double y, const LetterStyle& style) {
    cairo_t* cr = p.cr;
    LetterStyle st = style;
    const double natural = wordWidth(text, style);
    if (style.maxWidth > 0 && natural > style.maxWidth) {
        // One factor for all pixel measures brings the width to maxWidth exactly; tiltDeg is an
        // angle and stays. A width of 400 against a limit of 300 gives 0.75, so a stroke of 24
        // becomes 18.
        const double k = style.maxWidth / natural;
        st.capHeight *= k;
        st.strokePx *= k;
        st.outlinePx *= k;
        st.bounce *= k;
    }
    const double em = st.capHeight / 100.0;
    const double left = x - wordWidth(text, st) / 2 + st.strokePx / 2;
    const std::string_view s(text);
    // Three passes over all letters, so that touching letters share one outline.
    for (int pass = 0; pass < 3; ++pass) {
        double pen = left;
        for (size_t i = 0; i < s.size(); ++i) {
            const Glyph* g = find(s[i]);
            if (!g) {
                pen += 40 * em + tracking(st);
                continue;
            }
            Saved saved(cr);
            letterFrame(cr, st, pen, y, static_cast<int>(i), g->advance);
            cairo_new_path(cr);
            g->path(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            if (pass == 0) {
                // letterFrame's scale applies to line widths too, so pixels are divided by em. The
                // rim shows on both sides: 24 + 2 * 5 = 34 px.
                cairo_set_line_width(cr, (st.strokePx + 2 * st.outlinePx) / em);
                setColour(cr, pal::outline);
            } else if (pass == 1) {
                cairo_set_line_width(cr, st.strokePx / em);
                // i counts skipped characters too, so a space uses up a colour. The empty test
                // also keeps the remainder from dividing by zero.
                setColour(cr, st.fills.empty() ? pal::coral : st.fills[i % st.fills.size()]);
            } else {
                // The soft highlight: a thin light line along the upper left of each stroke.
                cairo_translate(cr, -st.strokePx * 0.16 / em, -st.strokePx * 0.18 / em);
                cairo_set_line_width(cr, st.strokePx * 0.22 / em);
                setColour(cr, pal::white, 0.4);
            }
            cairo_stroke(cr);
            pen += g->advance * em + tracking(st);
        }
    }
}

}  // namespace gen
