// Drawing vocabulary shared by every picture: the palette, the flat cartoon look (fill, one
// soft highlight, a soft dark outline of about 4 px) and a few path builders.
#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace gen {

// A colour with components in 0..1.
struct Rgb {
    double r, g, b;
};
constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// The warm, light palette of the art brief, plus a few neutrals the objects need.
namespace pal {
constexpr Rgb cream = rgb(255, 244, 230);
constexpr Rgb blush = rgb(255, 182, 193);
constexpr Rgb lilac = rgb(200, 170, 230);
constexpr Rgb mint = rgb(170, 225, 200);
constexpr Rgb sky = rgb(160, 205, 245);
constexpr Rgb sunny = rgb(255, 215, 90);
constexpr Rgb coral = rgb(250, 128, 114);
constexpr Rgb outline = rgb(70, 50, 60);
constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb pinkDeep = rgb(240, 120, 150);
constexpr Rgb brown = rgb(150, 100, 80);
constexpr Rgb eyeDark = rgb(60, 45, 55);
constexpr Rgb steel = rgb(200, 205, 215);
constexpr Rgb gold = rgb(245, 190, 60);
// Greys for art that the game tints at run time: light fill, mid shade, darker outline.
constexpr Rgb greyLight = rgb(225, 225, 225);
constexpr Rgb greyMid = rgb(170, 170, 170);
constexpr Rgb greyOutline = rgb(95, 95, 95);
}  // namespace pal

// Linear mix: t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
// The palette colour at lower saturation and a little lighter, for backgrounds.
Rgb muted(Rgb c, double amount = 0.45);
// Darker or lighter by mixing towards black or white.
Rgb darker(Rgb c, double t);
Rgb lighter(Rgb c, double t);

// A cairo context and the length of one output pixel in the current user units, so that
// outlines keep their pixel width whatever scale an object is drawn at. Does not own cr.
struct Pen {
    cairo_t* cr;
    double px = 1.0;
    // Line width in user units for a width given in output pixels.
    double w(double pixels) const { return pixels * px; }
};

using PathFn = std::function<void(cairo_t*)>;

// How a shape is finished.
struct Look {
    double outlinePx = 4.0;  // 0 draws no outline
    Rgb line = pal::outline;
    bool highlight = true;
    double alpha = 1.0;
};

// Sets the source colour.
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
// Fills the path flat, adds one soft highlight near its upper left and strokes the outline.
void shape(Pen& p, const PathFn& path, Rgb fill, const Look& look = {});
// Strokes an open path with round caps in one colour, outlined: the outline colour is drawn
// wider underneath so that the stroke reads as a rounded tube.
void tube(Pen& p, const PathFn& path, double widthPx, Rgb fill, const Look& look = {});
// Strokes a path plainly (no outline) with round caps and joins.
void stroke(Pen& p, const PathFn& path, double widthPx, Rgb c, double alpha = 1.0);
// A soft round spot (two-stop radial fade), used for blush and glows.
void softSpot(Pen& p, double cx, double cy, double rx, double ry, Rgb c, double alpha);

// Path builders (append to the current path).
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0.0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void polyPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, bool close);
// A closed smooth blob through the points (Catmull-Rom turned into Bezier curves).
void blobPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts);
void smoothPath(cairo_t* cr, const std::pair<double, double>* pts, int n, bool close);

// Saves the context on construction and restores it at scope end.
class Saved {
public:
    explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace gen
