#pragma once
// The hair salon's constant data, shared by everything in the salon and by the resource
// generator (tools/gen), which draws the cat's scalp under the same points: the 178 hair
// points in their seven arcs, the six hair colours, the strand groups and the strand images.
// Plain constexpr data without engine types, so that both builds can include it.
#include <array>
#include <cstddef>
#include <limits>
#include <span>

namespace salon {

/// Number of hair points, and so of strands and stubs.
inline constexpr int kStrandCount = 178;

/// Where a strand roots, in design units (768 x 1024, origin bottom-left, y up).
struct HairPoint {
    float x, y;
};

/// One arc of hair points, first to last index, from the left side of the head over the
/// crown to the right side.
struct HairArc {
    int first, last;
};

/// The seven arcs, outermost first: the outer two run down the sides of the head, the inner
/// five are the shorter rows over the forehead.
inline constexpr std::array<HairArc, 7> kHairArcs{
    {{0, 48}, {49, 97}, {98, 124}, {125, 149}, {150, 162}, {163, 171}, {172, 177}}};

/// The hair points by strand index. Each arc is two quarter ellipses meeting at its top,
/// sampled at even steps of about 14 units (13 on arc 2); arc 1 starts with one point that
/// curls in below its widest place. Drawn together with "CAT_HAIR_SALONhair_CHARACTER.png"
/// so that every point lies on the cat's scalp.
inline constexpr std::array<HairPoint, kStrandCount> kHairPoints{{
    // arc 1: 0 to 48
    {148, 575}, {144, 589}, {145, 603}, {146, 617}, {149, 631}, {152, 645}, {157, 659}, {163, 672},
    {169, 685}, {177, 697}, {185, 708}, {194, 720}, {203, 730}, {214, 740}, {225, 749}, {236, 757},
    {248, 765}, {261, 772}, {274, 778}, {287, 783}, {301, 788}, {314, 791}, {328, 794}, {343, 796},
    {357, 798}, {371, 798}, {385, 798}, {399, 797}, {413, 795}, {427, 793}, {441, 789}, {454, 786},
    {468, 781}, {481, 776}, {494, 770}, {506, 763}, {518, 756}, {530, 748}, {541, 739}, {551, 729},
    {561, 719}, {570, 708}, {577, 696}, {584, 684}, {590, 671}, {595, 658}, {598, 644}, {600, 630},
    {601, 616},
    // arc 2: 49 to 97
    {152, 595}, {153, 608}, {154, 621}, {156, 633}, {160, 646}, {164, 658}, {170, 669}, {176, 681},
    {182, 692}, {190, 702}, {198, 712}, {207, 721}, {217, 730}, {227, 738}, {237, 745}, {248, 752},
    {259, 758}, {271, 764}, {283, 769}, {295, 773}, {307, 777}, {320, 780}, {333, 782}, {345, 784},
    {358, 785}, {371, 785}, {384, 785}, {396, 784}, {409, 783}, {422, 781}, {434, 779}, {447, 776},
    {459, 772}, {471, 769}, {483, 764}, {495, 759}, {506, 753}, {517, 747}, {528, 740}, {538, 732},
    {548, 724}, {557, 715}, {565, 705}, {573, 695}, {579, 684}, {584, 672}, {588, 660}, {590, 648},
    {591, 635},
    // arc 3: 98 to 124
    {214, 706}, {218, 720}, {226, 731}, {237, 740}, {250, 747}, {263, 753}, {277, 758}, {290, 762},
    {304, 765}, {319, 768}, {333, 770}, {347, 771}, {362, 772}, {376, 772}, {390, 772}, {404, 771},
    {418, 770}, {433, 769}, {447, 767}, {461, 764}, {474, 761}, {488, 758}, {502, 753}, {515, 748},
    {527, 741}, {537, 731}, {542, 718},
    // arc 4: 125 to 149
    {226, 705}, {230, 718}, {240, 729}, {252, 736}, {265, 743}, {278, 747}, {292, 751}, {305, 754},
    {319, 757}, {334, 759}, {348, 760}, {362, 761}, {376, 761}, {390, 761}, {404, 760}, {418, 759},
    {431, 758}, {445, 755}, {459, 753}, {472, 750}, {485, 746}, {498, 740}, {510, 734}, {521, 725},
    {526, 712},
    // arc 5: 150 to 162
    {288, 731}, {299, 739}, {312, 742}, {326, 744}, {340, 745}, {354, 746}, {368, 746}, {382, 746},
    {395, 745}, {409, 745}, {422, 743}, {436, 741}, {448, 736},
    // arc 6: 163 to 171
    {318, 726}, {330, 732}, {343, 734}, {356, 735}, {370, 735}, {383, 735}, {397, 734}, {410, 733},
    {423, 730},
    // arc 7: 172 to 177
    {335, 717}, {349, 718}, {362, 719}, {376, 720}, {389, 721}, {403, 721},
}};

/// A hair colour.
struct HairColour {
    int r, g, b;
};

/// The six hair colours (hairColourTable), colour index 1 to 6: blond, brown (the hair's
/// colour when the salon opens), blue-grey, plum, black, golden yellow.
inline constexpr std::array<HairColour, 6> hairColourTable{
    {{226, 181, 43}, {48, 41, 0}, {81, 81, 135}, {84, 22, 37}, {0, 0, 0}, {254, 209, 0}}};

/// Whether `index` names a colour of hairColourTable.
constexpr bool isHairColour(int index) { return index >= 1 && index <= static_cast<int>(hairColourTable.size()); }
/// The colour of `index` (1 to 6); other indices give the first.
constexpr HairColour hairColour(int index) {
    return hairColourTable[static_cast<std::size_t>(isHairColour(index) ? index - 1 : 0)];
}

/// The colour index every strand has when the salon opens.
inline constexpr int kStartColour = 2;

/// Index bounds of the three overlapping strand groups that the comb and the dryer move in
/// front of or behind each other: A = 0..groupAEnd (arcs 1 and 2), B = groupBStart..groupBEnd,
/// C = groupCStart..lastStrand.
struct StrandGroups {
    int groupAEnd, groupBStart, groupBEnd, groupCStart, lastStrand;
};
inline constexpr StrandGroups kStrandGroups{97, 68, 149, 150, kStrandCount - 1};

/// Vertical scale of the strands from groupAEnd on when the salon opens (the shorter front rows).
inline constexpr float kFrontRowScale = 0.8f;
/// Where a strand image roots: its horizontal middle, 5% above its bottom edge. At rotation 0
/// the strand points up, at 180 it hangs down.
inline constexpr float kStrandAnchorX = 0.5f, kStrandAnchorY = 0.05f;

/// One set of grey strand frames: file names from a printf pattern with the frame number 1 to frames.
struct StrandFrameSet {
    const char* pattern;
    int frames;
};
inline constexpr StrandFrameSet kStraightFrames{"hair_stright_Gray_%d.png", 3};
inline constexpr StrandFrameSet kCurlyFrames{"hair_curly_Gray_%d.png", 3};
inline constexpr StrandFrameSet kBlowFrames{"hair_blow_animation_Gray_%d.png", 4};
/// Seconds each frame of a strand loop shows.
inline constexpr float kStrandFrameDelay = 0.03f;

/// The falling pieces of cut hair, one image per colour index 1 to 6.
inline constexpr const char* kCutPieceStraight = "Hair_Color_Stright%d.png";
inline constexpr const char* kCutPieceCurly = "Hair_Color_Curly%d.png";

/// Where the colour bottle's cap hinges: the bottom-left corner of the cap on the bottle's
/// neck, as fractions of the cap image (bottle-sized, 80 x 150) from its bottom-left corner.
/// The cap turns about this point, so at -45 it tips open at the neck.
inline constexpr float kCapImageWidth = 80, kCapImageHeight = 150;
inline constexpr float kCapHingeX = 18 / kCapImageWidth, kCapHingeY = (kCapImageHeight - 32) / kCapImageHeight;

// --- Cutting ---------------------------------------------------------------------------------

/// One band of the cutting rule: a strand whose root lies dMin to dMax units from the finger
/// and that is at least minLength long is cut to newLength.
struct CutRow {
    int dMin, dMax;
    float minLength, newLength;
};
/// The cut is made where the finger is: each 30-unit band of distance from the root leaves
/// the strand one step of 0.1 shorter than the band before it; a distance on a band's edge
/// (0, 30, 60, ..., 390, 410 and beyond) cuts nothing.
inline constexpr std::array<CutRow, 14> kCutRows{{
    {1, 29, 0.2f, 0.1f},      {31, 59, 0.3f, 0.2f},     {61, 89, 0.4f, 0.3f},     {91, 119, 0.5f, 0.4f},
    {121, 149, 0.6f, 0.5f},   {151, 179, 0.7f, 0.6f},   {181, 209, 0.8f, 0.7f},   {211, 239, 0.9f, 0.8f},
    {241, 269, 1.0f, 0.9f},   {271, 299, 1.1f, 1.0f},   {301, 329, 1.2f, 1.1f},   {331, 359, 1.3f, 1.2f},
    {361, 389, 1.4f, 1.3f},   {391, 409, 1.5f, 1.4f},
}};
/// Strands shorter than this are never cut.
inline constexpr float kCutMinLength = 0.2f;

/// The length that cutting a strand of `length` at distance `d` from its root leaves (the
/// same length when the rule does not cut it).
constexpr float cutLength(int d, float length) {
    if (!(length >= kCutMinLength)) return length;
    for (const CutRow& row : kCutRows)
        if (d >= row.dMin && d <= row.dMax) return length >= row.minLength ? row.newLength : length;
    return length;
}

/// The x that decides which way a cut piece falls: lower left for roots left of it, else lower right.
inline constexpr float kCutPieceSplitX = 462;
/// Seconds a falling piece emits, and so how long it lives.
inline constexpr float kCutPieceSeconds = 2.0f;
/// The most pieces falling at once: a long scrub over the hair keeps every frame within the
/// cost of this many (a cut beyond it lets no piece fall).
inline constexpr std::size_t kMostFallingPieces = 50;
/// The size of a falling piece by the cut strand's length: the first row the length is longer than.
struct PieceScale {
    float longerThan, scale;
};
inline constexpr std::array<PieceScale, 4> kPieceScales{{{1.5f, 7}, {1.0f, 5}, {0.5f, 3}, {0.3f, 2}}};

// --- Hair-growth oil -------------------------------------------------------------------------

/// The oil grows a strand by this much per move, up to the longest length.
inline constexpr float kOilStep = 0.1f, kLongestLength = 1.5f;

// --- Hair dryer ------------------------------------------------------------------------------

inline constexpr float kOpenSide = std::numeric_limits<float>::infinity();

/// Strands first to last (and their stubs) set to z-order z.
struct LayerRange {
    int first, last, z;
};

/// A screen zone of the dryer's nozzle (all bounds strict; an open side is infinite), the
/// direction it blows the whole head to, and the strand layers it sets while dragging.
struct DryerZone {
    float xAbove, xBelow, yAbove, yBelow;
    float angle;
    std::array<LayerRange, 3> layers{};
    int layerCount = 0;
};
constexpr bool inZone(const DryerZone& zone, float x, float y) {
    return zone.xAbove < x && x < zone.xBelow && zone.yAbove < y && y < zone.yBelow;
}
/// The first zone holding the nozzle at (x, y), or null.
constexpr const DryerZone* findZone(std::span<const DryerZone> zones, float x, float y) {
    for (const DryerZone& zone : zones)
        if (inZone(zone, x, y)) return &zone;
    return nullptr;
}

/// The zones when a touch begins (only those that can hold a nozzle above y 310).
inline constexpr DryerZone kDryerBeganZones[] = {
    {384, 640, -kOpenSide, 384, 0},          {384, 640, 384, kOpenSide, 180},
    {-kOpenSide, 512, 288, 480, 90},         {512, kOpenSide, 288, 480, 270},
    {-kOpenSide, 192, 480, 624, 112.5f},     {192, 384, 624, kOpenSide, 157.5f},
    {640, 832, 624, kOpenSide, 202.5f},      {-kOpenSide, 384, 480, kOpenSide, 135},
    {640, kOpenSide, 480, kOpenSide, 225},
};

/// The zones while the touch moves: their y thresholds lie 265 higher, and each sets the
/// layers that put the side facing the dryer on top (97 is groupAEnd, 68 groupBStart, 177
/// lastStrand).
inline constexpr DryerZone kDryerMovedZones[] = {
    {384, 640, -kOpenSide, 649, 0, {{{0, 97, 4}, {68, 177, 5}}}, 2},
    {384, 640, 649, kOpenSide, 180, {{{0, 97, 6}}}, 1},
    {-kOpenSide, 512, 553, 745, 90, {{{0, 35, 6}, {33, 97, 4}}}, 2},
    {512, kOpenSide, 553, 745, 270, {{{0, 97, 4}, {68, 177, 5}, {35, 97, 6}}}, 3},
    {192, 384, -kOpenSide, 409, 22.5f, {{{0, 15, 6}, {80, 98, 6}}}, 2},
    {-kOpenSide, 192, 409, 505, 67.5f},
    {-kOpenSide, 192, 745, 889, 112.5f, {{{0, 35, 4}, {35, 97, 6}}}, 2},
    {192, 384, 889, kOpenSide, 157.5f, {{{0, 35, 4}, {35, 97, 6}}}, 2},
    {640, 832, 889, kOpenSide, 202.5f, {{{0, 35, 6}, {35, 97, 4}}}, 2},
    {640, 832, -kOpenSide, 409, 337.5f, {{{0, 97, 4}, {55, 68, 6}}}, 2},
    {-kOpenSide, 384, -kOpenSide, 553, 45, {{{0, 30, 6}, {97, 98, 6}}}, 2},
    {-kOpenSide, 384, 745, kOpenSide, 135},
    {640, kOpenSide, 745, kOpenSide, 225, {{{35, 97, 6}, {0, 35, 4}}}, 2},
    {640, kOpenSide, -kOpenSide, 553, 315, {{{50, 97, 6}, {0, 30, 4}}}, 2},
};

/// One quadrant of the fan over the crown: strands on this side of the nozzle (+1: greater
/// x or y, -1: smaller) spread from `start` in steps of kFanStep while the running angle is
/// at most `limit`; past it the angle starts again and the strand is skipped. `lowers`: the
/// quadrant below the nozzle, where a moving dryer lays the groups over each other first.
struct FanQuadrant {
    int xSide, ySide;
    float start, limit;
    bool lowers;
};
inline constexpr std::array<FanQuadrant, 4> kFanQuadrants{{
    {+1, +1, 0, 90, false},
    {+1, -1, 90, 180, true},
    {-1, -1, 180, 270, true},
    {-1, +1, 270, 360, false},
}};
inline constexpr float kFanStep = 11.25f;
/// The fan's quadrant for a strand at (x, y) around the nozzle at (nx, ny); -1 on an axis line.
constexpr int fanQuadrant(float x, float y, float nx, float ny) {
    for (std::size_t q = 0; q < kFanQuadrants.size(); ++q) {
        const FanQuadrant& f = kFanQuadrants[q];
        const bool xSide = f.xSide > 0 ? x > nx : x < nx;
        const bool ySide = f.ySide > 0 ? y > ny : y < ny;
        if (xSide && ySide) return static_cast<int>(q);
    }
    return -1;
}
/// The layers the moving fan sets before it turns a strand below the nozzle.
inline constexpr std::array<LayerRange, 2> kFanLowerLayers{{{0, 97, 4}, {68, 177, 5}}};

}  // namespace salon
