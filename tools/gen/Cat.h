// The game's one cat, drawn the same in every scene. Everything is in the cat's own
// coordinates: origin at the midpoint between the eyes, x to the right, y downwards, one unit
// being one pixel at the wardrobe's full-figure size (the head is 250 units wide). A scene
// places the cat by translating and scaling the context; the wardrobe items use the same
// coordinates so that they land on the cat's features.
#pragma once

#include "Draw.h"

namespace gen::cat {

// Where the features are, in cat coordinates (read by the items that are worn on them).
struct Point {
    double x, y;
};
constexpr Point kHeadCentre{0, -10};
constexpr double kHeadRx = 125, kHeadRy = 100;
constexpr Point kEye{50, 0};  // right eye; the left one mirrors it
constexpr double kEyeRx = 28, kEyeRy = 32;
constexpr Point kCheek{72, 40};
constexpr Point kEarOuterBase{118, -43};  // where an earring hangs
constexpr Point kNose{0, 30};
constexpr double kNeckY = 100;     // where a necklace lies
constexpr double kShoulderY = 112;
constexpr double kHipY = 300;
constexpr Point kFoot{45, 450};    // right foot's centre
constexpr double kFootRx = 38, kFootRy = 22;
// The right arm raised in a wave: shoulder, elbow and the paw beside the cheek.
constexpr Point kWaveShoulder{82, 128}, kWaveElbow{160, 130}, kWavePaw{168, 62};

// A taller and wider cranium joined to the head, for the hair salon, where the game's hair
// strands root over it: a closed outline (smooth through its points) and where the two ears
// stand on it instead of their usual place.
struct Scalp {
    const Point* outline;
    int count;
    Point leftEar, rightEar;  // the middle of each ear's base
    double earTilt;           // degrees each ear leans outwards beyond its usual lean
};

// How much of the cat is drawn, and its pose.
enum class Figure { Full, Bust, Head };
enum class Eyes { Open, Closed, Happy };

struct Pose {
    Figure figure = Figure::Full;
    Eyes eyes = Eyes::Open;
    bool leftArm = true;        // the viewer's left; off when a scene draws it as its own sprite
    bool rightArm = true;
    bool rightArmWaves = true;  // raised beside the head rather than hanging
    bool tail = true;
    double mouthOpen = 0.0;     // 0 a small smile, 1 a wide open happy mouth
    bool whiskers = true;
    bool pupils = true;         // off when a worn eye colour replaces the irises
    const Scalp* scalp = nullptr;  // the salon's cranium (null: the usual head)
};

// Draws the cat in cat coordinates; p.px is one output pixel in those units.
void draw(Pen& p, const Pose& pose);

// An arm as a furry tube from the shoulder through the elbow to a round paw.
void arm(Pen& p, Point shoulder, Point elbow, Point paw);

// Only the face's eyes: white, iris of the given colour, pupil and catch-light (used by the
// cat itself and by the worn eye colours).
void eye(Pen& p, Point centre, Rgb iris, bool withWhite);

}  // namespace gen::cat
