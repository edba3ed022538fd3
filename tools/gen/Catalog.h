// The tables of everything the generator makes: each image with its file name, pixel size,
// role and drawing function; the particle definitions; the sounds. Each scene's art file
// contributes its rows, and main walks them.
#pragma once

#include "Draw.h"

#include <functional>
#include <string>
#include <vector>

namespace gen {

// One image file. draw() paints onto a transparent w x h canvas (y downwards, pixels).
struct ImageSpec {
    std::string name;
    int w = 0, h = 0;
    std::string role;
    std::string scene;
    std::function<void(Pen&, int w, int h)> draw;
};

// Converts design points (768 x 1024, y upwards) into the pixels (y downwards) of an image of
// size w x h whose centre the game places at design point (atX, atY).
struct Frame {
    int w, h;
    double atX, atY;
    double x(double designX) const { return w / 2.0 + (designX - atX); }
    double y(double designY) const { return h / 2.0 - (designY - atY); }
};
// Moves the context from image pixels to cat coordinates for a cat whose eye midpoint is at
// design point (eyeX, eyeY) and whose scale is s, in an image of size w x h centred on design
// point (atX, atY). Sets p.px to match.
void catFrame(Pen& p, int w, int h, double atX, double atY, double eyeX, double eyeY, double s);

std::vector<ImageSpec> frontImages();
std::vector<ImageSpec> wardrobeImages();
std::vector<ImageSpec> salonImages();
std::vector<ImageSpec> spaImages();
std::vector<ImageSpec> particleTextures();

}  // namespace gen
