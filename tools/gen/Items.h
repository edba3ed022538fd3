// The wardrobe's items, drawn in cat coordinates (see Cat.h) so that one drawing serves the
// dress-up figure, the make-up close-up, the thumbnails and the selection picture. Item numbers
// start at 1, as in the game's file names.
#pragma once

#include "Draw.h"

namespace gen::items {

// Item counts per category, in the game's category order.
constexpr int kHairStyles = 12, kHairBands = 12, kEarrings = 11, kEyeColours = 12, kBlushes = 12,
              kNecklaces = 12, kDresses = 10, kShoes = 12;

void hair(Pen& p, int k);
void hairBand(Pen& p, int k);
void earrings(Pen& p, int k);
void eyeColour(Pen& p, int k);
void blush(Pen& p, int k);
void necklace(Pen& p, int k);
// A dress from the shoulders down; `shortBody` ends it at the close-up's lower edge.
void dress(Pen& p, int k);
// A pair of shoes on the feet; yShift moves them (in cat units, downwards) inside the image.
void shoes(Pen& p, int k);

}  // namespace gen::items
