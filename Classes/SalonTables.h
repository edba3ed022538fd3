#pragma once
// The hair salon's constant data, shared by everything in the salon and by the resource
// generator (tools/gen), which draws the cat's scalp under the same points: the 178 hair
// points in their seven arcs, the six hair colours, the strand groups and the strand images.
// Plain constexpr data without engine types, so that both builds can include it.
#include <array>
#include <cstddef>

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

}  // namespace salon
