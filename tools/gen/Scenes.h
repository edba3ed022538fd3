// Where the salon and spa put their cat, so that overlays and the game's hair points can be
// matched to the drawing. Design units; the eye point is midway between the eyes and
// the scale is against the dress-up figure (see Wardrobe.h).
#pragma once

namespace gen::scenes {

struct CatPlacement {
    const char* image;
    double atX, atY;  // the image's centre as the game places it
    double eyeX, eyeY;
    double scale;
};

// The salon cat: a cranium under the game's hair points (Classes/SalonTables.h), its top just
// above the outermost arc at (371, 798); the eyes below the reach of the fringe, chin at about 395.
constexpr CatPlacement kSalonCat{"CAT_HAIR_SALONhair_CHARACTER.png", 384, 513, 372, 505, 1.2};
// The spa cat: eyes at the cucumber landing points (266, 597) and (436, 613).
constexpr CatPlacement kSpaCat{"spa_character.png", 384, 512, 351, 605, 1.7};

constexpr int kStrandWidth = 24, kStrandLength = 200;

}  // namespace gen::scenes
