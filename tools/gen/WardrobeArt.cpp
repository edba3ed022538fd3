// The dress-up and make-up scenes' pictures: backgrounds, the two cats and their paws, the
// panels, the category buttons, the thumbnails and every worn item image.
#include "Catalog.h"
#include "Cat.h"
#include "Items.h"
#include "Props.h"
#include "Wardrobe.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace gen {

namespace wardrobe {

// Each row's rect fixes the size of every image in its category, and intoCat turns its centre into
// the drawing position, so changing a rect moves the visible window over the cat and leaves the
// item on its feature. Item counts are the same constants that kFramings uses, so worn image k and
// thumbnail k both come from item k of the same draw function. Only hair sets behindWavingArm.
const WornLayout kDressUpWorn[8] = {
    {"hair style", "dressUp_hair_%d.png", items::kHairStyles, {364, 821, 420, 356}, items::hair, true},
    {"hair band", "dressUp_hair-band_%d.png", items::kHairBands, {371, 884, 300, 172}, items::hairBand},
    {"earrings", "dressUp_ear-ring_%d.png", items::kEarrings, {353, 884, 340, 160}, items::earrings},
    {"eye colour", "dressUp_Eye-Color_%d.png", items::kEyeColours, {364, 823, 180, 80}, items::eyeColour},
    {"blush", "dressUp_blush_%d.png", items::kBlushes, {371, 785, 220, 70}, items::blush},
    {"necklace", "dressUp_neck-boject_%d.png", items::kNecklaces, {378, 720, 200, 130}, items::necklace},
    {"dress", "Drees_%d.png", items::kDresses, {389, 556, 330, 346}, items::dress},
    {"shoes", "Shose_%d.png", items::kShoes, {393, 373, 240, 120}, items::shoes},
};

// Most sizes are the dress-up sizes times 1.8, for example earrings 340 x 160 become 612 x 288,
// but the centres are set separately for this scene. The dress borrows the character's whole rect
// so that it also reaches the bottom of the screen. There is no shoes row because this cat is
// drawn only as a bust. The space in the hair pattern is part of the file name.
const WornLayout kMakeUpWorn[7] = {
    {"hair style", "hair_ %d.png", items::kHairStyles, {378, 632, 744, 648}, items::hair, true},
    {"hair band", "HAIR-BAND_%d.png", items::kHairBands, {380, 762, 540, 288}, items::hairBand},
    {"earrings", "EARRING_%d.png", items::kEarrings, {358, 763, 612, 288}, items::earrings},
    {"eye colour", "EYE-COLOR_%d.png", items::kEyeColours, {370, 644, 324, 144}, items::eyeColour},
    {"blush", "BLUSH_%d.png", items::kBlushes, {374, 574, 396, 126}, items::blush},
    {"necklace", "NAKLESS_%d.png", items::kNecklaces, {393, 440, 360, 234}, items::necklace},
    {"dress", "makeUp_dress%d.png", items::kDresses, kMakeUpCat.characterRect, items::dress},
};

}  // namespace wardrobe

namespace {

using wardrobe::CatLayout;
using wardrobe::Rect;

// The pattern must hold exactly one int conversion, since snprintf cannot check it: "hair_ %d.png"
// with 3 gives "hair_ 3.png". A result longer than 127 characters would be cut to fit buf.
std::string numbered(const char* pattern, int k) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, k);
    return buf;
}

// Moves the pen into cat coordinates for a sprite placed at r in a scene with cat layout c.
void intoCat(Pen& p, const Rect& r, const CatLayout& c) {
    // Cat coordinates have their origin midway between the eyes, y down, with one unit equal to a
    // dress-up pixel. The 460 x 720 character at (372, 638) has its left edge at 142 and its top
    // at 998, so its eyes at (368, 823) fall on image point (226, 175). The transform stays in
    // force after the return, and callers rely on that for everything they draw next.
    catFrame(p, r.w, r.h, r.x, r.y, c.eyeX, c.eyeY, c.scale);
}

// Clears the cat's raised right arm (drawn by the character image) out of what is drawn so
// far: side hair hangs beside the cheek where the paw waves, and the paw belongs in front.
void clearWavingArm(Pen& p) {
    // The group catches the arm on a temporary surface, so that its shape can serve as a mask
    // without its colours reaching the item. It inherits the current transform, so intoCat must
    // already have run.
    cairo_push_group(p.cr);
    cat::arm(p, cat::kWaveShoulder, cat::kWaveElbow, cat::kWavePaw);
    cairo_pattern_t* arm = cairo_pop_group(p.cr);
    Saved sv(p.cr);
    // DEST_OUT multiplies what is already drawn by one minus the mask's alpha: fully covered
    // pixels are erased and a half-covered edge pixel keeps half its strength. Only alpha counts,
    // so the black source colour never shows. Saved puts the normal operator back on return.
    cairo_set_operator(p.cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgb(p.cr, 0, 0, 0);
    cairo_mask(p.cr, arm);
    // cairo_pop_group hands its pattern to the caller, so it has to be released here.
    cairo_pattern_destroy(arm);
}

// Thumbnails and category buttons frame part of the cat: `focus` (cat coordinates) goes to the
// picture's centre at `scale`; `head` draws the cat's head under the item.
struct Framing {
    const char* thumbPattern;
    int items;
    void (*draw)(Pen&, int);
    // Focus y grows downward from the eyes, so the necklace sits at 118 and the shoes at 446.
    // Scale is picture pixels per cat unit: at 0.52 a 110 pixel thumbnail shows about 212 units.
    double focusX, focusY, scale;
    bool head;
    Rgb face;
    int buttonItem;  // the item shown on the category button
    // The button has its own focus and scale because it is smaller than a thumbnail and round.
    double buttonFocusX, buttonFocusY, buttonScale;
};

// The row order is a contract with wardrobeImages: row c becomes button c + 1 and takes name c
// from kCategoryNames, and the last row, shoes, is the one left out of the make-up scene. The
// earrings row aims at x 120 with scale 1.6, which shows only about x 86 to 154, a close view of
// one side.
constexpr Framing kFramings[8] = {
    {"thumb_hair_thimb_ %d.png", items::kHairStyles, items::hair, 0, 0, 0.29, true, pal::mint, 4, 0, -5, 0.2},
    {"thumb_HAIR-BAND_%d.png", items::kHairBands, items::hairBand, 0, -55, 0.36, true, pal::blush, 1, 20, -85, 0.34},
    {"thumb_EARRINGS_%d.png", items::kEarrings, items::earrings, 120, -24, 1.6, false, pal::lilac, 3, 120, -12, 1.2},
    {"thumb_EYE-COLOR_%d.png", items::kEyeColours, items::eyeColour, 50, 0, 1.3, false, pal::sky, 1, 50, 0, 0.95},
    {"thumb__BLUSH_%d.png", items::kBlushes, items::blush, 0, 20, 0.38, true, pal::blush, 1, 0, 22, 0.3},
    {"thumb_nackless_%d.png", items::kNecklaces, items::necklace, 0, 118, 0.75, false, pal::sunny, 2, 0, 116, 0.55},
    {"thumb_dress-thumb_%d.png", items::kDresses, items::dress, 0, 245, 0.3, false, pal::lilac, 1, 0, 245, 0.22},
    {"thumb_shoes-thumb_%d.png", items::kShoes, items::shoes, 0, 446, 0.52, false, pal::mint, 1, 45, 445, 0.72},
};

// The transforms apply to a point in reverse order: the focus is subtracted, the result scaled,
// then moved to (cx, cy). For a shoes thumbnail, cat point (0, 446) lands on (55, 55) and (50,
// 446) on (81, 55).
void framed(Pen& p, double cx, double cy, const Framing& f, int item, double scale, double fx, double fy) {
    Saved sv(p.cr);
    cairo_translate(p.cr, cx, cy);
    cairo_scale(p.cr, scale, scale);
    cairo_translate(p.cr, -fx, -fy);
    // Dividing px by the scale cancels the scaling just applied, so a length of px still covers
    // the same distance in the picture.
    Pen q{p.cr, p.px / scale};
    if (f.head) cat::draw(q, {.figure = cat::Figure::Head});
    f.draw(q, item);
}

// The card is painted before the clip is set, so its border stays whole. The clip lies 3 pixels
// inside the card's edge with a radius 3 smaller, which keeps the corners parallel while large
// items are cut off. Saved ends the clip.
void drawThumb(Pen& p, int w, int h, const Framing& f, int item) {
    shape(p, [w, h](cairo_t* c) { roundRectPath(c, 4, 4, w - 8, h - 8, 22); }, lighter(f.face, 0.55));
    Saved sv(p.cr);
    roundRectPath(p.cr, 7, 7, w - 14, h - 14, 19);
    cairo_clip(p.cr);
    cairo_new_path(p.cr);
    framed(p, w / 2.0, h / 2.0, f, item, f.scale, f.focusX, f.focusY);
}

// The clip circle and the focus point are both raised 2 pixels above the button's centre and must
// move together. On a 90 pixel button the face has radius 41 and the picture radius 35, leaving a
// rim of the face visible.
void drawCategoryButton(Pen& p, int w, int h, const Framing& f) {
    props::roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 4, f.face);
    Saved sv(p.cr);
    ellipsePath(p.cr, w / 2.0, h / 2.0 - 2, w / 2.0 - 10, h / 2.0 - 10);
    cairo_clip(p.cr);
    cairo_new_path(p.cr);
    framed(p, w / 2.0, h / 2.0 - 2, f, f.buttonItem, f.buttonScale, f.buttonFocusX, f.buttonFocusY);
}

// --- Backgrounds and panels ------------------------------------------------------------------

void drawDressUpBackground(Pen& p, int w, int h) {
    cairo_t* cr = p.cr;
    const Rgb wall = muted(pal::lilac, 0.5), floor = muted(pal::blush, 0.5);
    // Coordinates here run down from the top edge, unlike the layout's. The rug's y 662 is
    // therefore design y 362, just below the centre of the shoes at 373. The 600 given to the room
    // is also the height of the stripes.
    props::room(p, w, h, wall, floor, 600);
    setColour(cr, lighter(wall, 0.25));
    for (int x = 0; x < w; x += 64) cairo_rectangle(cr, x, 0, 28, 600);
    cairo_fill(cr);
    // A rug under the cat's feet.
    shape(p, [](cairo_t* c) { ellipsePath(c, 372, 662, 230, 42); }, muted(pal::coral, 0.4), {.highlight = false});
    // A wardrobe with open doors on the left, a mirror on the right.
    shape(p, [](cairo_t* c) { roundRectPath(c, 14, 300, 130, 330, 16); }, muted(pal::sunny, 0.45));
    shape(p, [](cairo_t* c) { roundRectPath(c, 26, 316, 106, 296, 10); }, darker(muted(pal::sunny, 0.45), 0.25),
          {.highlight = false});
    stroke(p, [](cairo_t* c) { cairo_move_to(c, 30, 340); cairo_line_to(c, 128, 340); }, 5, pal::outline, 0.6);
    // The garments hang just under the rail at y 340. Their hems are 40 wide but only 30 apart, so
    // each later one overlaps its neighbour by 10, and together they span x 28 to 128, inside the
    // cabinet's opening.
    for (auto [x, col] : {std::pair{48.0, pal::coral}, {78.0, pal::sky}, {108.0, pal::mint}})
        shape(p, [x](cairo_t* c) {
            cairo_move_to(c, x - 16, 350);
            cairo_line_to(c, x + 16, 350);
            cairo_line_to(c, x + 20, 440);
            cairo_line_to(c, x - 20, 440);
            cairo_close_path(c);
        }, muted(col, 0.25), {.outlinePx = 3, .highlight = false});
    shape(p, [](cairo_t* c) { ellipsePath(c, 690, 420, 60, 110); }, muted(pal::gold, 0.3));
    shape(p, [](cairo_t* c) { ellipsePath(c, 690, 420, 46, 94); }, lighter(muted(pal::sky, 0.4), 0.3));
    (void)h;
}

void drawMakeUpBackground(Pen& p, int w, int h) {
    cairo_t* cr = p.cr;
    const Rgb wall = muted(pal::blush, 0.5);
    props::room(p, w, h, wall, muted(pal::lilac, 0.5), 700);
    // Odd rows shift by half a column to stagger the hearts, which puts their last heart at x 790,
    // past the right edge. The last row is at y 680, above the line at 700.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 8; ++col)
            shape(p, [=](cairo_t* c) { heartPath(c, 40 + col * 100 + (row % 2) * 50, 40 + row * 80, 10); },
                  darker(wall, 0.08), {.outlinePx = 0, .highlight = false});
    // The vanity mirror framing the cat's head, with its bulbs.
    shape(p, [](cairo_t* c) { ellipsePath(c, 372, 390, 330, 330); }, muted(pal::gold, 0.35));
    shape(p, [](cairo_t* c) { ellipsePath(c, 372, 390, 300, 300); }, lighter(muted(pal::sky, 0.45), 0.35),
          {.highlight = false});
    for (int i = 0; i < 14; ++i) {
        // With y down, 1.5 pi points straight up, so the angles from 0.95 pi to 2.05 pi form an
        // arc over the top that ends slightly below the centre on both sides. Dividing by 13, the
        // number of gaps between 14 bulbs, puts a bulb on each end. Radius 318 keeps their centres
        // on the frame, between 300 and 330.
        const double a = M_PI * (0.95 + i * 1.1 / 13);
        shape(p, [a](cairo_t* c) { ellipsePath(c, 372 + 318 * std::cos(a), 390 + 318 * std::sin(a), 14, 14); },
              lighter(pal::sunny, 0.3), {.outlinePx = 3});
    }
    // Drawn last so that it covers the mirror's lower end, which reaches y 720.
    setColour(cr, muted(pal::coral, 0.45));
    cairo_rectangle(cr, 0, 700, w, 24);
    cairo_fill(cr);
    (void)h;
}

// The inner panel leaves a border 11 wide at the sides and 9 high at top and bottom.
void drawPanel(Pen& p, int w, int h) {
    shape(p, [w, h](cairo_t* c) { roundRectPath(c, 3, 4, w - 6, h - 8, 28); }, muted(pal::coral, 0.35),
          {.highlight = false});
    shape(p, [w, h](cairo_t* c) { roundRectPath(c, 14, 13, w - 28, h - 26, 20); }, lighter(pal::cream, 0.2));
}

// --- The cats --------------------------------------------------------------------------------

void drawDressUpCharacter(Pen& p, int, int) {
    // The left arm is left out here because drawDressUpHand supplies it as a separate sprite that
    // can lie over the dress.
    intoCat(p, wardrobe::kDressUpCat.characterRect, wardrobe::kDressUpCat);
    cat::draw(p, {.figure = cat::Figure::Full, .leftArm = false, .mouthOpen = 0.2});
}

// The cat's left paw, held against the tummy in front of the dress.
void drawDressUpHand(Pen& p, int, int) {
    // Using the same cat layout with the hand's own rect makes the arm join the body once both
    // sprites are placed. The points are shoulder, elbow and paw in cat coordinates, and must stay
    // within the rect's window, about x -144 to 18 and y 97 to 245.
    intoCat(p, wardrobe::kDressUpCat.handRect, wardrobe::kDressUpCat);
    cat::arm(p, {-82, 126}, {-128, 196}, {-64, 176});
}

void drawMakeUpCharacter(Pen& p, int, int) {
    intoCat(p, wardrobe::kMakeUpCat.characterRect, wardrobe::kMakeUpCat);
    cat::draw(p, {.figure = cat::Figure::Bust, .leftArm = false, .mouthOpen = 0.2});
}

// The left paw raised beside the chin, over the dress and under every accessory. The arm
// starts below the image's bottom edge (cat y 358), so its rounded end never shows.
void drawMakeUpHand(Pen& p, int, int) {
    intoCat(p, wardrobe::kMakeUpCat.handRect, wardrobe::kMakeUpCat);
    cat::arm(p, {-50, 383}, {-205, 280}, {-178, 112});
}

// One picture without an item number. Scene comes before role here, while ImageSpec is filled with
// role first.
struct FixedImage {
    const char* name;
    int w, h;
    const char* scene;
    const char* role;
    void (*draw)(Pen&, int, int);
};

// Sizes are read from the layout, but the positions in the role texts are typed by hand and must
// be updated with the rects.
constexpr FixedImage kWardrobeImages[] = {
    {"dressUp_Background.png", 768, 1024, "dress-up", "dress-up background: striped wall, wardrobe, mirror, rug", drawDressUpBackground},
    {"dressup_Character.png", wardrobe::kDressUpCat.characterRect.w, wardrobe::kDressUpCat.characterRect.h, "dress-up", "the cat, full figure, waving (left paw is its own sprite); at (372, 638)", drawDressUpCharacter},
    {"character_Hand.png", wardrobe::kDressUpCat.handRect.w, wardrobe::kDressUpCat.handRect.h, "dress-up", "the cat's left paw on its tummy, drawn over the dress; at (305, 652)", drawDressUpHand},
    {"PENAL.png", 768, 130, "dress-up, make-up", "panel band behind the category strip (y 150) and the thumbnail strip (y 284)", drawPanel},
    {"makeUp_BG.png", 768, 1024, "make-up", "make-up background: vanity mirror with bulbs, heart wallpaper", drawMakeUpBackground},
    {"makeUp_Character.png", wardrobe::kMakeUpCat.characterRect.w, wardrobe::kMakeUpCat.characterRect.h, "make-up", "the cat close up (head and shoulders, 1.8 x the dress-up size); at (384, 489)", drawMakeUpCharacter},
    {"hand_cut_makeup.png", wardrobe::kMakeUpCat.handRect.w, wardrobe::kMakeUpCat.handRect.h, "make-up", "the cat's raised left paw, same rect as the character; at (384, 489)", drawMakeUpHand},
};

}  // namespace

// Builds the list without drawing: fixed images first, then buttons, thumbnails and the worn items
// of each scene. The stored functions run later, so whatever they capture by reference must
// outlive this call; the framing rows and cat layouts do, being constants at namespace scope.
std::vector<ImageSpec> wardrobeImages() {
    std::vector<ImageSpec> out;
    for (const FixedImage& f : kWardrobeImages) out.push_back({f.name, f.w, f.h, f.role, f.scene, f.draw});
    static const char* const kCategoryNames[8] = {"hair style", "hair band", "earrings", "eye colour",
                                                  "blush",      "necklace",  "dress",    "shoes"};
    for (int c = 0; c < 8; ++c) {
        const Framing& f = kFramings[c];
        out.push_back({numbered("button_%d.png", c + 1), 90, 90,
                       std::string("category button ") + std::to_string(c + 1) + ": " + kCategoryNames[c],
                       c < 7 ? "dress-up, make-up" : "dress-up",
                       [&f](Pen& p, int w, int h) { drawCategoryButton(p, w, h, f); }});
    }
    for (int c = 0; c < 8; ++c) {
        const Framing& f = kFramings[c];
        for (int k = 1; k <= f.items; ++k)
            out.push_back({numbered(f.thumbPattern, k), 110, 110,
                           std::string(kCategoryNames[c]) + " thumbnail " + std::to_string(k),
                           c < 7 ? "dress-up, make-up" : "dress-up",
                           [&f, k](Pen& p, int w, int h) { drawThumb(p, w, h, f, k); }});
    }
    auto worn = [&out](const wardrobe::WornLayout& wl, const CatLayout& cat) {
        for (int k = 1; k <= wl.items; ++k) {
            // A copy, so that a moved item changes only its own centre and the size stays the
            // category's. Shoes 11 go from (393, 373) to (391, 383), and since intoCat gets the
            // new centre too, they are still drawn on the feet.
            Rect r = wl.rect;
            const std::string name = numbered(wl.pattern, k);
            for (const wardrobe::MovedItem& m : wardrobe::kMovedItems)
                if (m.item == k && name == numbered(m.pattern, k)) r.x = m.x, r.y = m.y;
            // The row, rect and number are captured by value because r and k end with the loop
            // pass. When the function runs, intoCat must come first and the arm is cleared last,
            // since clearing affects only what is already drawn.
            out.push_back({name, r.w, r.h, std::string(wl.category) + " " + std::to_string(k) + " worn", cat.scene,
                           [wl, r, &cat, k](Pen& p, int, int) {
                               intoCat(p, r, cat);
                               wl.draw(p, k);
                               if (wl.behindWavingArm) clearWavingArm(p);
                           }});
        }
    };
    for (const auto& wl : wardrobe::kDressUpWorn) worn(wl, wardrobe::kDressUpCat);
    for (const auto& wl : wardrobe::kMakeUpWorn) worn(wl, wardrobe::kMakeUpCat);
    return out;
}

}  // namespace gen
