// Hand-drawn bubble lettering for the two names the game shows as pictures (the game's name
// on the title and the maker's name on the splash). The letters are stroked paths of our own,
// so no font file is needed and the output does not depend on the fonts installed.
#pragma once

#include "Draw.h"

#include <vector>

namespace gen {

struct LetterStyle {
    double capHeight = 100;          // pixels from baseline to the top of a capital
    double strokePx = 24;            // letter stroke width in pixels at that height
    double outlinePx = 5;            // dark rim around the strokes
    std::vector<Rgb> fills;          // cycled letter by letter
    double bounce = 0.0;             // pixels up and down, alternating, for a playful line
    double tiltDeg = 0.0;            // alternating small tilt per letter
    double maxWidth = 0.0;           // when set, the whole style shrinks to fit this width
};

// Width in pixels of the word set in the style.
double wordWidth(const char* text, const LetterStyle& style);
// Draws the word with its baseline at y and centred on x. Letters without a drawing are
// skipped with their space.
void drawWord(Pen& p, const char* text, double x, double y, const LetterStyle& style);

}  // namespace gen
