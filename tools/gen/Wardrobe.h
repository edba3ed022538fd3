// The wardrobe layout: where each wardrobe scene puts its cat and the worn-item sprites, in
// design units (768 x 1024, origin bottom left, y up; a sprite's position is its centre).
// The game places the sprites at these positions; the generator draws every worn image so
// that, placed there, the item lands on the cat's feature. All worn images of one category
// share the rect of the category's first image (the game only swaps the texture).
#pragma once

#include "Draw.h"

namespace gen::wardrobe {

// A sprite's placement: centre and pixel size.
struct Rect {
    double x, y;
    int w, h;
};

// The cat of one wardrobe scene.
struct CatLayout {
    const char* scene;
    const char* background;
    const char* character;
    Rect characterRect;
    const char* hand;
    Rect handRect;
    double eyeX, eyeY;  // design point midway between the cat's eyes
    double scale;       // 1.0 = the dress-up figure's size
};

// One category's worn sprite in one scene.
struct WornLayout {
    const char* category;
    const char* pattern;  // printf pattern filled with the item number
    int items;
    Rect rect;            // the first image's placement; every item image has this size
    void (*draw)(Pen&, int item);
    // The item hangs where the cat waves its right paw: the image leaves the raised arm out,
    // so that the character's paw shows in front of it.
    bool behindWavingArm = false;
};

// An item whose sprite the game moves: the image keeps the category's size but is placed here.
struct MovedItem {
    const char* pattern;
    int item;
    double x, y;
};

constexpr CatLayout kDressUpCat{"dress-up", "dressUp_Background.png", "dressup_Character.png", {372, 638, 460, 720},
                                "character_Hand.png", {305, 652, 162, 148}, 368, 823, 1.0};
// The close-up's character, paw and dress images run from the screen's bottom edge (design
// y 0) up to y 978, so that no strip of the background shows under the cut-off bust.
constexpr CatLayout kMakeUpCat{"make-up", "makeUp_BG.png", "makeUp_Character.png", {384, 489, 768, 978},
                               "hand_cut_makeup.png", {384, 489, 768, 978}, 372, 644, 1.8};

extern const WornLayout kDressUpWorn[8];
extern const WornLayout kMakeUpWorn[7];
constexpr MovedItem kMovedItems[] = {{"Shose_%d.png", 11, 391, 383}, {"Shose_%d.png", 12, 393, 367}};

}  // namespace gen::wardrobe
