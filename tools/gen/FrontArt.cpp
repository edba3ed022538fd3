// The front scenes' pictures: the maker's splash, the title screen, the activity selection
// screen and the activity chrome's buttons, plus the particle textures.
#include "Catalog.h"
#include "Cat.h"
#include "Items.h"
#include "Lettering.h"
#include "Props.h"

#include <cmath>

namespace gen {

namespace {

using props::roundButton;

// Puts the midpoint between the cat's eyes at (x, y). Dividing px by s cancels the scale for line
// widths: at s = 0.5 a 4 px outline becomes 8 units, which is 4 px again in the picture. The scale
// must not be zero, and the caller's pen and transform are left as they were.
void catAt(Pen& p, double x, double y, double s, const cat::Pose& pose) {
    Saved sv(p.cr);
    cairo_translate(p.cr, x, y);
    cairo_scale(p.cr, s, s);
    Pen q{p.cr, p.px / s};
    cat::draw(q, pose);
}

// A paw print made of a pad and four toes, for patterned backgrounds.
void pawPrint(Pen& p, double cx, double cy, double s, Rgb c, double alpha) {
    // The five ellipses go into one fill, so a partly transparent print has an even tone even
    // where they touch. The context must have no path pending, or it would be filled too, and the
    // source colour stays changed afterwards.
    cairo_t* cr = p.cr;
    setColour(cr, c, alpha);
    ellipsePath(cr, cx, cy + 0.25 * s, 0.42 * s, 0.34 * s);
    ellipsePath(cr, cx - 0.45 * s, cy - 0.2 * s, 0.15 * s, 0.19 * s);
    ellipsePath(cr, cx - 0.16 * s, cy - 0.45 * s, 0.15 * s, 0.19 * s);
    ellipsePath(cr, cx + 0.16 * s, cy - 0.45 * s, 0.15 * s, 0.19 * s);
    ellipsePath(cr, cx + 0.45 * s, cy - 0.2 * s, 0.15 * s, 0.19 * s);
    cairo_fill(cr);
}

// --- Splash -------------------------------------------------------------------------------

void drawSplash(Pen& p, int w, int h) {
    cairo_t* cr = p.cr;
    setColour(cr, muted(pal::sunny, 0.5));
    cairo_paint(cr);
    // Soft sun rays behind the cat, in a slightly lighter tone.
    setColour(cr, lighter(muted(pal::sunny, 0.5), 0.35));
    // Twelve wedges 30 degrees apart, each about 13 degrees wide. Their radius of 900 exceeds the
    // 646 px from the centre to the farthest corner, so the arcs' outer ends stay off the canvas.
    for (int i = 0; i < 12; ++i) {
        const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
        cairo_move_to(cr, 384, 520);
        cairo_arc(cr, 384, 520, 900, a0, a1);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    for (auto [x, y, r] : {std::tuple{90.0, 330.0, 22.0}, {680.0, 300.0, 18.0}, {110.0, 640.0, 14.0},
                           {660.0, 620.0, 24.0}, {600.0, 90.0, 12.0}})
        props::sparkle(p, x, y, r, lighter(pal::sunny, 0.4));
    LetterStyle st{.capHeight = 108, .strokePx = 30, .outlinePx = 5,
                   .fills = {pal::coral, pal::lilac, pal::sky, pal::mint, pal::pinkDeep}, .bounce = 5,
                   .tiltDeg = 4, .maxWidth = w - 60.0};
    drawWord(p, "Marrowfen", w / 2.0, 215, st);
    // At this scale the bust's straight lower edge falls at 500 + 420 * 1.12 = 970, still on the
    // canvas, so the cloud has to be painted after the cat to hide it.
    catAt(p, 384, 500, 1.12, {.figure = cat::Figure::Bust, .eyes = cat::Eyes::Open, .rightArmWaves = true,
                              .mouthOpen = 0.6});
    // A soft cloud across the bottom, where the play image sits at (398, 847).
    shape(p, [w, h](cairo_t* c) {
        // The side and bottom points lie 40 px or more outside the canvas, which keeps the
        // rounding at the corners out of sight. The 9 passed below is the number of these points.
        const std::pair<double, double> pts[] = {
            {-40, 760}, {90, 700}, {230, 735}, {384, 690}, {540, 730}, {680, 700}, {810, 760},
            {810, double(h) + 40}, {-40, double(h) + 40}};
        cairo_new_sub_path(c);
        smoothPath(c, pts, 9, true);
        (void)w;
    }, lighter(pal::cream, 0.3));
}

void drawSplashPlay(Pen& p, int w, int h) {
    // Button and icon get the same size, 90 - 6 = 84 for the 180 px image, so they grow together.
    // The icon is shifted 6 px to the right of the centre.
    roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 6, pal::coral);
    props::playIcon(p, w / 2.0 + 6, h / 2.0, w / 2.0 - 6);
}

// --- Title ----------------------------------------------------------------------------------

void drawTitleBackground(Pen& p, int w, int h) {
    cairo_t* cr = p.cr;
    const Rgb wall = muted(pal::sky, 0.5), floor = muted(pal::mint, 0.5);
    // The 820 is the bottom of the tiled wall and is repeated in both tile loops; moving the floor
    // means changing all three.
    props::room(p, w, h, wall, floor, 820);
    // Wall tiles.
    setColour(cr, lighter(wall, 0.35), 0.8);
    cairo_set_line_width(cr, 3);
    // The lines are 96 px apart both ways, giving square tiles: verticals from 64 to 736,
    // horizontals from 156 to 732. The verticals start at 60, which leaves a plain band for the
    // rail at y 26.
    for (int x = 64; x < w; x += 96) {
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x, 820);
    }
    for (int y = 60 + 96; y < 820; y += 96) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    // A single stroke for the whole grid keeps the 0.8 opacity even, with no brighter dots at the
    // crossings.
    cairo_stroke(cr);
    // The rail the shower head glides along.
    tube(p, [w](cairo_t* c) {
        cairo_move_to(c, 30, 26);
        cairo_line_to(c, w - 30, 26);
    }, 14, pal::steel);
    // Discs of radius 14 cover the rail's round ends, which reach 11 px from its middle line with
    // the outline included.
    for (double x : {30.0, w - 30.0})
        shape(p, [x](cairo_t* c) { ellipsePath(c, x, 26, 14, 14); }, pal::greyMid);
    for (auto [x, y, r] : {std::tuple{70.0, 420.0, 26.0}, {700.0, 360.0, 34.0}, {640.0, 470.0, 16.0},
                           {110.0, 560.0, 18.0}, {690.0, 640.0, 22.0}, {60.0, 700.0, 30.0}})
        props::bubble(p, x, y, r);
    props::duck(p, 110, 905, 56);
    pawPrint(p, 560, 960, 44, darker(floor, 0.2), 0.5);
    pawPrint(p, 500, 915, 40, darker(floor, 0.2), 0.5);
    (void)h;
}

// The order matters. The plaque covers the feet of the cream ears, which reach y 62 while its top
// is at 44. The pink inner ears end at 50, across that top edge, so they have to follow the
// plaque.
void drawTitle(Pen& p, int w, int h) {
    // A cream plaque with two cat ears, the name lettered on it.
    for (double s : {-1.0, 1.0})
        shape(p, [s, w](cairo_t* c) {
            // In the 600 px image the ears are centred at 110 and 490, and each tip leans 10 px
            // outwards.
            const double cx = w / 2.0 + s * 190;
            cairo_move_to(c, cx - 48, 62);
            cairo_line_to(c, cx + s * 10, 6);
            cairo_line_to(c, cx + 48, 62);
            cairo_close_path(c);
        }, pal::cream, {.highlight = false});
    // Leaves 10 px free at the sides and bottom, room for the outline's outer half.
    shape(p, [w, h](cairo_t* c) { roundRectPath(c, 10, 44, w - 20, h - 54, 70); }, pal::cream);
    for (double s : {-1.0, 1.0})
        shape(p, [s, w](cairo_t* c) {
            const double cx = w / 2.0 + s * 190;
            cairo_move_to(c, cx - 28, 50);
            cairo_line_to(c, cx + s * 8, 22);
            cairo_line_to(c, cx + 28, 50);
            cairo_close_path(c);
        }, pal::blush, {.outlinePx = 0, .highlight = false});
    LetterStyle st{.capHeight = 78, .strokePx = 22, .outlinePx = 4.5,
                   .fills = {pal::coral, pal::sunny, pal::mint, pal::sky, pal::lilac, pal::pinkDeep},
                   .bounce = 4, .tiltDeg = 5, .maxWidth = w - 70.0};
    drawWord(p, "Tobbelmere", w / 2.0, 188, st);
}

void drawPlayButton(Pen& p, int w, int h) {
    roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 8, pal::coral);
    props::playIcon(p, w / 2.0 + 10, h / 2.0, w / 2.0 - 8);
}

// The on and off pictures share this layout and differ in the flag alone, so swapping them at run
// time does not make the button jump.
void soundButton(Pen& p, int w, int h, Rgb base, bool on) {
    roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 5, base);
    props::speakerIcon(p, w / 2.0, h / 2.0 - 2, w / 2.0 - 5, on);
}
void drawTitleSoundOn(Pen& p, int w, int h) { soundButton(p, w, h, pal::mint, true); }
void drawTitleSoundOff(Pen& p, int w, int h) { soundButton(p, w, h, pal::mint, false); }

void drawShowerHead(Pen& p, int w, int h) {
    const double cx = w / 2.0;
    tube(p, [cx](cairo_t* c) {
        // The pipe begins 20 px above the image so that its round cap is cut off and it seems to
        // come from the rail. Its lower end, at 168, disappears under the bell, which starts at
        // 160 and is painted next.
        cairo_move_to(c, cx, -20);
        cairo_line_to(c, cx, 168);
    }, 22, pal::steel);
    shape(p, [cx](cairo_t* c) {
        cairo_move_to(c, cx - 22, 160);
        cairo_curve_to(c, cx - 60, 180, cx - 88, 205, cx - 88, 236);
        cairo_line_to(c, cx + 88, 236);
        cairo_curve_to(c, cx + 88, 205, cx + 60, 180, cx + 22, 160);
        cairo_close_path(c);
    }, pal::steel);
    // The plate covers the bell's straight lower edge at 236 and reaches down to 251 of the 260
    // px.
    shape(p, [cx](cairo_t* c) { ellipsePath(c, cx, 238, 86, 13); }, pal::greyMid, {.highlight = false});
    // Seven nozzles 21 px apart, the outer ones 63 px from the middle and so well inside the
    // plate's 86.
    for (int i = -3; i <= 3; ++i)
        shape(p, [cx, i](cairo_t* c) { ellipsePath(c, cx + i * 21, 239, 4, 3); }, pal::sky,
              {.outlinePx = 0, .highlight = false});
    (void)h;
}

// --- Selection ------------------------------------------------------------------------------

void drawSelectionBackground(Pen& p, int w, int h) {
    const Rgb wall = muted(pal::lilac, 0.5), floor = muted(pal::blush, 0.5);
    props::room(p, w, h, wall, floor, 930);
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 7; ++col) {
            // Odd rows move by half the 110 px spacing to give a staggered pattern. Row 0 runs
            // from x 55 to 715 and row 1 from 110 to 770, where the last print is cut by the right
            // edge. The lowest row is at y 900, above the floor line at 930.
            const double x = 55 + col * 110 + (row % 2) * 55, y = 50 + row * 85;
            pawPrint(p, x, y, 26, darker(wall, 0.12), 0.5);
        }
    for (auto [x, y, r] : {std::tuple{384.0, 200.0, 20.0}, {384.0, 560.0, 16.0}, {60.0, 880.0, 18.0},
                           {720.0, 740.0, 14.0}})
        props::sparkle(p, x, y, r, lighter(pal::sunny, 0.3));
}

void drawBackButton(Pen& p, int w, int h) {
    roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 5, pal::coral);
    props::backArrowIcon(p, w / 2.0, h / 2.0 - 2, w / 2.0 - 5);
}

void drawSpaPicture(Pen& p, int w, int h) {
    props::card(p, 6, 6, w - 12, h - 12, lighter(pal::sky, 0.35));
    // The chin comes to about y 207, below the tub's rim at 196. Painting the tub afterwards is
    // what makes the cat sit in it.
    catAt(p, 160, 150, 0.62, {.figure = cat::Figure::Head, .eyes = cat::Eyes::Closed, .mouthOpen = 0.5});
    // Foam on the head.
    for (auto [x, y, r] : {std::tuple{125.0, 62.0, 16.0}, {150.0, 52.0, 20.0}, {178.0, 58.0, 17.0},
                           {200.0, 70.0, 12.0}})
        shape(p, [=](cairo_t* c) { ellipsePath(c, x, y, r, r); }, pal::white, {.outlinePx = 3});
    // The tub, with bubbles along its rim and a duck.
    shape(p, [](cairo_t* c) {
        cairo_move_to(c, 36, 196);
        cairo_line_to(c, 284, 196);
        cairo_curve_to(c, 280, 262, 250, 282, 200, 282);
        cairo_line_to(c, 120, 282);
        cairo_curve_to(c, 70, 282, 40, 262, 36, 196);
        cairo_close_path(c);
    }, pal::white);
    for (double x : {84.0, 236.0})
        shape(p, [x](cairo_t* c) { roundRectPath(c, x - 9, 276, 18, 22, 7); }, pal::gold, {.highlight = false});
    // Centred just above the rim and larger than their distance to it, the bubbles overlap it and
    // soften the hard edge. The gap between 116 and 200 leaves the cat's face clear.
    for (auto [x, y, r] : {std::tuple{52.0, 192.0, 18.0}, {82.0, 184.0, 22.0}, {116.0, 190.0, 16.0},
                           {200.0, 188.0, 18.0}, {232.0, 182.0, 22.0}, {266.0, 190.0, 17.0}})
        props::bubble(p, x, y, r);
    props::duck(p, 250, 158, 30);
    (void)h;
}

void drawMakeupPicture(Pen& p, int w, int h) {
    props::card(p, 6, 6, w - 12, h - 12, lighter(pal::blush, 0.4));
    {
        // Done by hand rather than through catAt because the worn items need the same transform
        // and pen as the cat. The block ends before the lipstick and brush, whose points are in
        // image pixels.
        Saved sv(p.cr);
        cairo_translate(p.cr, 150, 170);
        cairo_scale(p.cr, 0.8, 0.8);
        Pen q{p.cr, p.px / 0.8};
        cat::draw(q, {.figure = cat::Figure::Head, .eyes = cat::Eyes::Happy, .mouthOpen = 0.3});
        // Worn items go on after the cat, since its head fill would cover them.
        items::blush(q, 1);
        items::hairBand(q, 2);
    }
    // A lipstick and a blush brush beside the face.
    shape(p, [](cairo_t* c) { roundRectPath(c, 252, 210, 34, 66, 8); }, pal::gold);
    shape(p, [](cairo_t* c) {
        // The lipstick's colour starts at 212, 2 px inside the gold case that begins at 210, so no
        // gap shows between them.
        cairo_move_to(c, 256, 212);
        cairo_line_to(c, 256, 176);
        cairo_curve_to(c, 262, 160, 276, 158, 282, 170);
        cairo_line_to(c, 282, 212);
        cairo_close_path(c);
    }, pal::pinkDeep);
    tube(p, [](cairo_t* c) {
        cairo_move_to(c, 250, 120);
        cairo_line_to(c, 290, 40);
    }, 12, pal::lilac);
    // The brush tip is painted over the handle's upper end at (290, 40) and hides its round cap.
    shape(p, [](cairo_t* c) { blobPath(c, {{284, 54}, {300, 24}, {292, 8}, {276, 18}, {272, 44}}); },
          pal::blush);
    (void)h;
}

void drawDressUpPicture(Pen& p, int w, int h) {
    props::card(p, 6, 6, w - 12, h - 12, lighter(pal::lilac, 0.4));
    // A hanger with a spare dress on the rail.
    stroke(p, [](cairo_t* c) {
        cairo_move_to(c, 232, 44);
        cairo_line_to(c, 296, 44);
    }, 6, pal::outline, 0.7);
    {
        Saved sv(p.cr);
        // The dress is drawn in cat coordinates with no cat under it. The shoulder height of 112
        // comes to 2 + 112 * 0.36 = 42, right at the rail drawn at y 44.
        cairo_translate(p.cr, 258, 2);
        cairo_scale(p.cr, 0.36, 0.36);
        Pen q{p.cr, p.px / 0.36};
        items::dress(q, 3);
    }
    // This transform stays in force until the function returns, so everything from here on is in
    // cat coordinates. At 0.42 the feet end near y 290, inside the card's lower edge at 314.
    Saved sv(p.cr);
    cairo_translate(p.cr, 146, 92);
    cairo_scale(p.cr, 0.42, 0.42);
    Pen q{p.cr, p.px / 0.42};
    // The left arm is left out here because it is added last, over the dress. With it on, the cat
    // would have two left arms.
    cat::draw(q, {.figure = cat::Figure::Full, .leftArm = false, .tail = false, .mouthOpen = 0.3});
    items::shoes(q, 1);
    items::dress(q, 1);
    items::hairBand(q, 1);
    // The elbow points outwards and the paw comes back to x -64, inside the torso's edge near -95,
    // so the paw rests on the dress.
    cat::arm(q, {-82, 126}, {-128, 196}, {-64, 176});
    (void)h;
}

void drawHairSalonPicture(Pen& p, int w, int h) {
    props::card(p, 6, 6, w - 12, h - 12, lighter(pal::mint, 0.35));
    {
        // The scope limits the cat's scale to the head and its hair. The comb and scissors that
        // follow are placed in image pixels.
        Saved sv(p.cr);
        cairo_translate(p.cr, 145, 175);
        cairo_scale(p.cr, 0.66, 0.66);
        Pen q{p.cr, p.px / 0.66};
        cat::draw(q, {.figure = cat::Figure::Head, .mouthOpen = 0.3});
        items::hair(q, 4);
    }
    props::comb(p, 262, 100, 90, -1.1, pal::sky);
    props::scissors(p, 250, 250, 52, -0.6, pal::coral);
    (void)h;
}

// --- Chrome ---------------------------------------------------------------------------------

void drawSettingButton(Pen& p, int w, int h) {
    // The 100 px buttons all pass 50 - 5 = 45 as their size and set the icon 2 px above the
    // middle, which keeps them looking like one set.
    roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 5, pal::lilac);
    props::cogIcon(p, w / 2.0, h / 2.0 - 2, w / 2.0 - 5);
}
void drawHomeButton(Pen& p, int w, int h) {
    roundButton(p, w / 2.0, h / 2.0, w / 2.0 - 5, pal::mint);
    props::houseIcon(p, w / 2.0, h / 2.0 - 2, w / 2.0 - 5);
}
void drawChromeSoundOn(Pen& p, int w, int h) { soundButton(p, w, h, pal::sky, true); }
void drawChromeSoundOff(Pen& p, int w, int h) { soundButton(p, w, h, pal::sky, false); }

// --- Particle textures (white, so that the definitions' colours tint them) -------------------

void drawDropTexture(Pen& p, int w, int h) {
    shape(p, [w, h](cairo_t* c) {
        const double cx = w / 2.0;
        cairo_move_to(c, cx, 2);
        // The last control point is straight above the end point, so the side runs into the round
        // bottom without a corner.
        cairo_curve_to(c, cx + 4, h * 0.35, cx + w * 0.4, h * 0.5, cx + w * 0.4, h * 0.68);
        // With y downwards, going from 0 to pi passes through the bottom. In the 24 by 32 image
        // the arc has radius 9.6 around y 21.8 and ends at 31.4.
        cairo_arc(c, cx, h * 0.68, w * 0.4, 0, M_PI);
        cairo_curve_to(c, cx - w * 0.4, h * 0.5, cx - 4, h * 0.35, cx, 2);
        cairo_close_path(c);
    }, pal::white, {.outlinePx = 2, .line = rgb(150, 190, 230)});
}
void drawStarTexture(Pen& p, int w, int h) {
    softSpot(p, w / 2.0, h / 2.0, w * 0.45, h * 0.45, pal::white, 0.5);
    shape(p, [w, h](cairo_t* c) {
        // k sets how thin the rays are. Both controls of a side coincide close to the centre and
        // pull it inwards: for 32 px, r is 15.4 and the controls are about 2.2 px from the centre
        // on each axis. A larger k gives a fuller star.
        const double cx = w / 2.0, cy = h / 2.0, r = w * 0.48, k = 0.14;
        cairo_move_to(c, cx, cy - r);
        cairo_curve_to(c, cx + r * k, cy - r * k, cx + r * k, cy - r * k, cx + r, cy);
        cairo_curve_to(c, cx + r * k, cy + r * k, cx + r * k, cy + r * k, cx, cy + r);
        cairo_curve_to(c, cx - r * k, cy + r * k, cx - r * k, cy + r * k, cx - r, cy);
        cairo_curve_to(c, cx - r * k, cy - r * k, cx - r * k, cy - r * k, cx, cy - r);
        cairo_close_path(c);
    }, pal::white, {.outlinePx = 0, .highlight = false});
}
// A five-pointed star for bursts that fall over light art: a light-grey fill with one white
// highlight and a mid-grey rim, so that the tint gives the colour and a darker edge of it.
void drawEdgedStarTexture(Pen& p, int w, int h) {
    // A five-pointed star reaches farther up than down, 28.2 px against 22.8 in the 64 px image,
    // so its centre is set at 53% of the height to balance it.
    shape(p, [w, h](cairo_t* c) { starPath(c, w / 2.0, h * 0.53, w * 0.44, w * 0.21, 5); }, rgb(244, 244, 244),
          {.outlinePx = 5, .line = rgb(115, 115, 115)});
}
void drawPuffTexture(Pen& p, int w, int h) {
    // The radius of 30.7 px is just under half of the 64 px image, so the fade reaches zero before
    // the border and no square edge shows.
    softSpot(p, w / 2.0, h / 2.0, w * 0.48, h * 0.48, pal::white, 0.9);
}

// A table row made of plain pointers and numbers, which lets the tables be constexpr; ImageSpec
// cannot serve there because of its strings and std::function. Rows are filled in by position, so
// the field order is part of the tables' format.
struct FixedImage {
    const char* name;
    int w, h;
    const char* scene;
    const char* role;
    void (*draw)(Pen&, int, int);
};

// Every front image: file name, pixel size, scene and role.
constexpr FixedImage kFrontImages[] = {
    {"splash_marrowfen_portarit.png", 768, 1024, "splash", "maker's splash: \"Marrowfen\" lettering and the waving cat; a cloud leaves room for the play image at (398, 177)", drawSplash},
    {"play_portrait.png", 180, 180, "splash", "play image on the splash (tap target at (398, 177))", drawSplashPlay},
    {"main_bg.png", 768, 1024, "title", "title background: tiled bathroom wall, the shower rail along the top, bubbles, a duck", drawTitleBackground},
    {"title_eng.png", 600, 260, "title", "the game's name \"Tobbelmere\" lettered on a cream plaque with cat ears; at (384, 743)", drawTitle},
    {"PLAY.png", 260, 260, "title", "big round play button; at (384, 363)", drawPlayButton},
    {"main_SOUND-ON.png", 100, 100, "title", "title sound switch, on: speaker with waves; rests at (600, 166)", drawTitleSoundOn},
    {"main_SOUND-OFF.png", 100, 100, "title", "title sound switch, off: speaker crossed", drawTitleSoundOff},
    {"main_SHOWER.png", 200, 260, "title", "shower head on its pipe; anchor (0.5, 0.2) glides along y = 964, nozzles at the bottom edge above the spray", drawShowerHead},
    {"lavel_bg.png", 768, 1024, "selection", "selection background: lilac wall with paw prints", drawSelectionBackground},
    {"back.png", 100, 100, "selection", "back button: arrow left; at (659, 865)", drawBackButton},
    {"spa.png", 320, 320, "selection", "spa picture: the cat in a bubbly tub; at (200, 650)", drawSpaPicture},
    {"makeup.png", 320, 320, "selection", "make-up picture: the cat with blush, lipstick and brush; at (570, 650)", drawMakeupPicture},
    {"dress-up.png", 320, 320, "selection", "dress-up picture: the cat in a dress beside a hanger; at (200, 290)", drawDressUpPicture},
    {"hair-salon.png", 320, 320, "selection", "hair salon picture: the cat with a hair style, comb and scissors; at (570, 290)", drawHairSalonPicture},
    {"setting.png", 100, 100, "chrome", "settings button: cog; at (120, 830)", drawSettingButton},
    {"setting_menu.png", 100, 100, "chrome", "home button: house; slides out to (250, 830)", drawHomeButton},
    {"setting_sound_on.png", 100, 100, "chrome", "sound switch, on: speaker with waves; slides out to (380, 830)", drawChromeSoundOn},
    {"setting_sound_off.png", 100, 100, "chrome", "sound switch, off: speaker crossed", drawChromeSoundOff},
};

constexpr FixedImage kParticleTextures[] = {
    {"particle_drop.png", 24, 32, "particles", "water droplet texture (white, tinted by the definitions)", drawDropTexture},
    {"particle_star.png", 32, 32, "particles", "sparkle star texture (white, tinted)", drawStarTexture},
    {"particle_star_edged.png", 64, 64, "particles", "five-pointed star texture with a darker rim (light grey, tinted): the spa's reward burst", drawEdgedStarTexture},
    {"particle_puff.png", 64, 64, "particles", "soft round puff texture (white, tinted): steam, smoke, foam", drawPuffTexture},
};

// Turns the rows from first up to, but not including, last into owning ImageSpec values in the
// same order. An empty range gives an empty list.
std::vector<ImageSpec> expand(const FixedImage* first, const FixedImage* last) {
    std::vector<ImageSpec> out;
    // Role and scene change places here: ImageSpec has role first, a table row has scene first.
    // Both are text, so mixing them up would still compile.
    for (const FixedImage* f = first; f != last; ++f) out.push_back({f->name, f->w, f->h, f->role, f->scene, f->draw});
    return out;
}

}  // namespace

// The bounds come from the array itself, so a row added to the table is picked up without a count
// to update.
std::vector<ImageSpec> frontImages() { return expand(std::begin(kFrontImages), std::end(kFrontImages)); }
std::vector<ImageSpec> particleTextures() {
    return expand(std::begin(kParticleTextures), std::end(kParticleTextures));
}

}  // namespace gen
