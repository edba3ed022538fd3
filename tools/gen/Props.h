// Small props and icons that several pictures share: round buttons and their icons, bubbles,
// a rubber duck, a comb, scissors, sparkles and a plain room backdrop. All in the current
// user units of the pen's context.
#pragma once

#include "Draw.h"

namespace gen::props {

// A round button face: base colour, outline, a lighter inner ring and one highlight.
void roundButton(Pen& p, double cx, double cy, double r, Rgb base);
// Icons drawn white with a dark rim, sized to a button of radius r.
void playIcon(Pen& p, double cx, double cy, double r);
void speakerIcon(Pen& p, double cx, double cy, double r, bool on);
void cogIcon(Pen& p, double cx, double cy, double r);
void houseIcon(Pen& p, double cx, double cy, double r);
void backArrowIcon(Pen& p, double cx, double cy, double r);

void bubble(Pen& p, double cx, double cy, double r);
void duck(Pen& p, double cx, double cy, double s);
// A comb lying along the angle (radians), centred at (cx, cy), `len` long.
void comb(Pen& p, double cx, double cy, double len, double angle, Rgb c);
void scissors(Pen& p, double cx, double cy, double s, double angle, Rgb handles);
// A four-pointed sparkle.
void sparkle(Pen& p, double cx, double cy, double r, Rgb c);
// A room: flat wall, a floor band from floorY down, a skirting line; w x h pixels.
void room(Pen& p, int w, int h, Rgb wall, Rgb floor, double floorY);
// A rounded card with a coloured face, for pictures that are buttons.
void card(Pen& p, double x, double y, double w, double h, Rgb face);
// The tool panel band along the bottom of the salon and the spa (w x h pixels).
void toolPanel(Pen& p, int w, int h);

}  // namespace gen::props
