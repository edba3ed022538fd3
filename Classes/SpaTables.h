#pragma once
// The spa's fixed data: where the soap bubbles, the sweat drops and the cucumber slices
// go, the eye zones, the panel's geometry, the tools' home spots on their pages, the
// parking places and the voice prompts. Everything is in design units (768 x 1024,
// origin bottom-left); the scene multiplies by the design factors when it places things.
// Numbered things of the game (bubble 1, page 1, slice 1) are entry 0 here.
#include <array>

#include "engine/base/Geometry.h"

namespace spa {

using engine::Rect;
using engine::Vec2;

// --- the tool panel ----------------------------------------------------------------------

/// Pages of the tool panel, one per treatment.
inline constexpr int kPageCount = 8;
/// Width of one page.
inline constexpr float kPageWidth = 768;
/// Height of the panel band along the bottom edge.
inline constexpr float kPanelHeight = 300;
/// Width of the panel layer (wider than its eight pages).
inline constexpr float kPanelWidth = 8464;
/// Where the panel starts its entry slide, and how long the slide takes.
inline constexpr float kPanelStartX = -6144;
inline constexpr float kPanelSlideSeconds = 1.5f;
/// The colours of the page layers (never seen: the pages are fully transparent).
inline constexpr std::array<engine::Color3B, kPageCount> kPageColors = {{
    {255, 40, 30}, {100, 255, 40}, {40, 10, 255}, {100, 80, 255},
    {70, 90, 255}, {60, 90, 255}, {76, 100, 255}, {70, 90, 100},
}};

// --- tools on their pages (page-local), where they are made and where they go back ---------

inline constexpr Vec2 kBottleHome{195, 245};  // shampoo (page 1) and face-wash (page 2) bottle
inline constexpr Vec2 kSpongeHome{571, 177};  // shampoo (page 1) and face-wash (page 2) sponge
inline constexpr std::array<Vec2, 4> kCreamJarSpots = {{{128, 204}, {308, 185}, {488, 204}, {668, 185}}};
inline constexpr std::array<Vec2, 4> kCreamBrushHome = {{{141, 207}, {321, 196}, {506, 207}, {678, 196}}};
inline constexpr std::array<Vec2, 4> kPlateSpots = {{{145, 193}, {327, 141}, {483, 193}, {631, 133}}};
/// Home spots of the cucumber slices on the plates of page 4.
inline constexpr std::array<Vec2, 4> kLeftSliceSpots = {{{98, 204}, {276, 153}, {436, 203}, {589, 142}}};
inline constexpr std::array<Vec2, 4> kRightSliceSpots = {{{194, 204}, {371, 153}, {527, 203}, {678, 142}}};
inline constexpr std::array<Vec2, 4> kToothbrushHome = {{{159, 204}, {174, 149}, {401, 190}, {422, 139}}};
inline constexpr Vec2 kGlassHome{652, 206};
inline constexpr Vec2 kTowelHome{378, 164};
inline constexpr std::array<Vec2, 4> kSteamPotHome = {{{120, 245}, {290, 214}, {460, 245}, {630, 214}}};
inline constexpr Vec2 kDryerHome{188, 183};

// --- the dragged copies' starting places (far off screen) --------------------------------------

inline constexpr std::array<Vec2, 4> kCreamBrushStart = {{{14001, 20007}, {32001, 19006}, {50006, 20007}, {67008, 10096}}};
inline constexpr std::array<Vec2, 4> kToothbrushStart = {{{15900, 20400}, {17400, 14900}, {40100, 19000}, {42200, 13900}}};
inline constexpr std::array<Vec2, 4> kSteamPotStart = {{{12000, 20045}, {29000, 21004}, {40060, 20045}, {63000, 21004}}};
inline constexpr Vec2 kGlassStart{65200, 20600};
inline constexpr Vec2 kDryerStart{18800, 18300};
/// Bottles and sponges start here, with their markers.
inline constexpr Vec2 kToolStart{3730, 7731};

// --- parking places: out of sight and out of every hit test -----------------------------------

inline constexpr Vec2 kParked{50000, 50000};
inline constexpr Vec2 kParkedFar{100000, 100000};
/// A panel bottle while its copy is dragged.
inline constexpr Vec2 kPanelBottleParked{45454, 44545};
/// The bottle shadows before first use.
inline constexpr Vec2 kShadowStart{21300, 73500};
/// The shower's spray hit area before first use.
inline constexpr Vec2 kShowerHeadStart{4323, 34343};
/// Sweat drops before they move onto their ring.
inline constexpr Vec2 kWaterDropStart{10000, 10000};
/// Steam particle systems while no pot is dragged.
inline constexpr Vec2 kSteamParked{20000, 20000};

// --- spots on the cat -------------------------------------------------------------------------

/// Where the shower rests.
inline constexpr Vec2 kShowerHome{645, 853};
/// Pouring spots of the shampoo bottle (over the head) and the face-wash bottle.
inline constexpr Vec2 kShampooPourSpot{213, 735};
inline constexpr Vec2 kFacePourSpot{279, 572};
/// Poured drops on the head.
inline constexpr Vec2 kDropsOnHead{314, 805};
/// The toothpaste foam round the mouth, and the spit splash.
inline constexpr Vec2 kMouthFoamSpot{371, 490};
inline constexpr Vec2 kSplashSpot{369, 574};

/// The soap bubbles on the face, bubbles 1 to 40 (1 and 2, and 39 and 40, coincide).
inline constexpr int kBubbleSlots = 50;
inline constexpr std::array<Vec2, 40> kBubbleSpots = {{
    {521, 637}, {521, 637}, {472, 690}, {393, 687}, {314, 678}, {357, 623}, {334, 719}, {224, 682},
    {270, 693}, {192, 642}, {199, 587}, {215, 542}, {270, 512}, {327, 514}, {340, 575}, {381, 563},
    {503, 561}, {436, 531}, {540, 493}, {386, 502}, {485, 499}, {411, 463}, {336, 467}, {284, 468},
    {239, 485}, {348, 690}, {432, 709}, {495, 680}, {517, 603}, {161, 586}, {178, 536}, {208, 503},
    {276, 492}, {334, 534}, {375, 560}, {327, 710}, {393, 707}, {463, 483}, {194, 667}, {194, 667},
}};

/// The ring of sweat drops round the face, drops 1 to 30.
inline constexpr std::array<Vec2, 30> kSweatDropRing = {{
    {245, 666}, {277, 678}, {302, 690}, {335, 702}, {377, 714}, {428, 719}, {453, 719}, {466, 691},
    {485, 663}, {506, 629}, {526, 596}, {536, 548}, {498, 483}, {460, 474}, {416, 494}, {390, 531},
    {368, 573}, {339, 592}, {311, 586}, {308, 547}, {304, 500}, {244, 459}, {277, 430}, {313, 402},
    {352, 389}, {382, 386}, {423, 396}, {458, 419}, {377, 458}, {353, 503},
}};

/// Drop zones of the cucumber slices (x, y, width, height), and where a slice lands in each.
inline constexpr Rect kLeftEyeRect{245, 565, 100, 100};
inline constexpr Rect kRightEyeRect{420, 580, 100, 100};
inline constexpr Vec2 kLeftEyePoint{266, 597};
inline constexpr Vec2 kRightEyePoint{436, 613};

// --- voice prompts ----------------------------------------------------------------------------

/// The slots of the prompts' sound ids, in the order the scene keeps them.
enum Prompt { kPromptShampoo, kPromptSoap, kPromptFacePack, kPromptSweating, kPromptEyeMask, kPromptBrushing,
              kPromptWipe, kPromptSteam, kPromptCount };
/// The prompt files, by slot.
inline constexpr std::array<const char*, kPromptCount> kPromptFiles = {
    "apply the shampoo.mp3", "apply the soap.mp3",   "apply the facepack.mp3", "hey i am sweating.mp3",
    "apply the eyemask.mp3", "brushing time.mp3",    "wipe of the face.mp3",   "steam time.mp3",
};

// --- the treatment sequence -------------------------------------------------------------------

/// How far a panel swipe must go to turn the page, either way.
inline constexpr float kTurnDistance = 150;
/// A panel drag follows the finger only while the finger is at or below this height.
inline constexpr float kPanelBandTop = 215;
/// How long the panel takes to settle on a page.
inline constexpr float kPanelSettleSeconds = 0.2f;
/// The voice prompt each page plays when the panel arrives there (page 1 is entry 0).
inline constexpr std::array<Prompt, kPageCount> kArrivalPrompt = {
    kPromptShampoo, kPromptSoap, kPromptFacePack, kPromptEyeMask,
    kPromptBrushing, kPromptWipe, kPromptSteam, kPromptSweating,
};

// --- the tools ---------------------------------------------------------------------------------

/// The codes of the tools a touch can hold. Numbered tools run on: cream brush n is
/// kCreamBrush1 + n - 1, and so on.
enum Tool : int {
    kNoTool = 0,
    kShampooBottle = 1, kShampooSponge = 2, kFaceBottle = 3, kFaceSponge = 4,
    kCreamBrush1 = 5, kLeftSlice1 = 9, kRightSlice1 = 13, kToothbrush1 = 17,
    kGlass = 21, kTowel = 22, kSteamPot1 = 23, kDryer = 27,
    kShower = 100,
};

/// Above this height the shower follows the finger in x and y; at or below it only in x.
inline constexpr float kShowerFreeAbove = 400;
/// The dryer follows the finger only below this height.
inline constexpr float kDryerBelow = 557;
/// Where the hit areas ride relative to the finger.
inline constexpr Vec2 kShowerHeadOffset{0, -130};
inline constexpr Vec2 kShowerSprayOffset{0, -80};
inline constexpr Vec2 kCreamTipOffset{-8, 60};
inline constexpr Vec2 kBrushTipOffset{-76, 0};
inline constexpr Vec2 kSteamOffset{0, 100};
inline constexpr Vec2 kDryerNozzleOffset{83, 128};
inline constexpr Vec2 kDryerBlowOffset{144, 136};
/// A cucumber this close to an eye's landing point (either axis) lies on that eye.
inline constexpr float kEyePointSlack = 10;
/// The eye zone of a covered eye: out of every cucumber's reach.
inline constexpr Rect kClosedEyeRect{100000, 100000, 1, 1};

/// Opacity steps: rubbing in (sponge, cream brush), rinsing the hair, rinsing a bubble's
/// share of the yellow dirt or the face pack, rubbing with the towel.
inline constexpr int kRubInStep = 5;
inline constexpr int kHairRinseStep = 3;
inline constexpr int kFaceRinseStep = 5;
inline constexpr int kTowelStep = 3;

/// A rubbing sound and when the gate opens again after it started.
struct RubSound {
    const char* file;
    float resetSeconds;
};
inline constexpr RubSound kSpongeRub{"Sponge.mp3", 1.93f};
inline constexpr RubSound kMaskRub{"Mask.mp3", 0.86f};
inline constexpr RubSound kBrushRub{"Brush.mp3", 1.04f};
inline constexpr RubSound kTowelRub{"Towel Rub.m4a", 0.58f};

// --- the effects ---------------------------------------------------------------------------------

/// Poured drops on the face.
inline constexpr Vec2 kDropsOnFace{356, 664};
/// Where the glass goes to gargle.
inline constexpr Vec2 kGlassTargetSpot{457, 437};
/// Where the spit splash slides off to.
inline constexpr Vec2 kSplashFallTo{455, -1500};
/// The reward burst: its definition, place and z-order (above the cat, below the dragged tools).
inline constexpr const char* kRewardParticles = "PressView_Finish1Par.plist";
inline constexpr Vec2 kRewardSpot{384, 512};
inline constexpr int kRewardZ = 22;
/// The compliments, one of which follows each reward.
inline constexpr std::array<const char*, 4> kCompliments = {
    "Awesome.mp3", "Beautiful.mp3", "Wow.mp3", "hey i look beautiful.mp3",
};
/// A sweat drop's looping animation: its frames and their time each.
inline constexpr int kDropFrames = 30;
inline constexpr float kDropFrameSeconds = 0.1f;
/// A released steam pot shows each drop after 1 to this many whole seconds.
inline constexpr unsigned kDropDelayMaxSeconds = 4;
/// A bubble or the mouth foam spins by this many degrees over a random 0 to 359 seconds.
inline constexpr float kSpinDegrees = 0.8f;
inline constexpr unsigned kSpinSecondsSpan = 360;

}  // namespace spa
