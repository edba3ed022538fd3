#include "MakeUp.h"

#include "Globals.h"
#include "demoClass.h"

namespace {

// Categories, thumbnails and prompts, by tag: the dress-up scene's first seven, with the
// hair style thumbnails 15 apart instead of 10.
constexpr WardrobeStrip kStrips[] = {
    {"thumb_hair_thimb_ %d.png", 12, {30, 270}, 15, "i need a hair style.mp3", 1.95f},
    {"thumb_HAIR-BAND_%d.png", 12, {40, 270}, 10, "Hair band.mp3", 1.12f},
    {"thumb_EARRINGS_%d.png", 11, {70, 270}, 30, "i need earing.mp3", 1.95f},
    {"thumb_EYE-COLOR_%d.png", 12, {50, 270}, 100, "change the lens.mp3", 2.03f},
    {"thumb__BLUSH_%d.png", 12, {60, 270}, 30, "apply some blush.mp3", 1.72f},
    {"thumb_nackless_%d.png", 12, {20, 270}, 40, "i need a necklace.mp3", 1.88f},
    {"thumb_dress-thumb_%d.png", 10, {20, 270}, 40, "choose your favorite dress.mp3", 2.16f},
};

// Worn items, in the same order: the make-up artwork under the same item numbers. No
// sprite moves with its item here.
constexpr WardrobeWorn kWorn[] = {
    {thumbHandler<&MakeUp::thumbHair>, &hair_var, "hair_ %d.png", {378, 632}, 4, "Hair.mp3", "hair.plist",
     {{{363, 774}}}, 1, {}},
    {thumbHandler<&MakeUp::thumbHairBand>, &hairBand_var, "HAIR-BAND_%d.png", {380, 762}, 5, "Hair band_2.mp3",
     "hair.plist", {{{336, 774}}}, 1, {}},
    {thumbHandler<&MakeUp::thumbEarRing>, &earRing_var, "EARRING_%d.png", {358, 763}, 6, "Earings.mp3",
     "lips.plist", {{{138, 770}, {578, 815}}}, 2, {}},
    {thumbHandler<&MakeUp::thumbEye>, &eye_var, "EYE-COLOR_%d.png", {370, 644}, 7, "Chick Colour.mp3", "ring.plist",
     {{{289, 636}, {459, 657}}}, 2, {}},
    {thumbHandler<&MakeUp::thumbBlush>, &blush_var, "BLUSH_%d.png", {374, 574}, 8, "Eye leshes.mp3",
     "eyeShadow.plist", {{{391, 567}}}, 1, {}},
    {thumbHandler<&MakeUp::thumbNeckless>, &nakless_var, "NAKLESS_%d.png", {393, 440}, 9, "Necklace.mp3",
     "Glodstar.plist", {{{392, 439}}}, 1, {}},
    {thumbHandler<&MakeUp::thumbDress>, &dress_var, "makeUp_dress%d.png", {384, 489}, 3, "Dress.mp3",
     "Glodstar.plist", {{{358, 358}}}, 1, {}},
};
static_assert(std::size(kStrips) == std::size(kWorn) && std::size(kWorn) == kDress);

// The dress lies under the hand (z 4) and every other item; the hair, at the hand's z-order
// but always re-layered after it, draws above the hand.
constexpr WardrobeTable kTable = {
    "MakeUp",
    {"makeUp_BG.png", {384, 512}, 1},
    {"makeUp_Character.png", {384, 489}, 2},
    {"hand_cut_makeup.png", {384, 489}, 4},
    kStrips,
    kWorn,
};

}  // namespace

const WardrobeTable& MakeUp::wardrobeTable() { return kTable; }

MakeUp::MakeUp() : Wardrobe(kTable) {}

engine::Scene* MakeUp::scene() { return engine::sceneWith<MakeUp>(); }

MakeUp* MakeUp::create() { return engine::createNode<MakeUp>(); }

bool MakeUp::init() {
    if (!createWardrobe()) return false;
    createChrome();
    demoClass::VYRPromotion_HideMoreButton();
    return true;
}

void MakeUp::thumbHair(VYRButtonImage* sender) { wearItem(kHairStyle, sender); }
void MakeUp::thumbHairBand(VYRButtonImage* sender) { wearItem(kHairBand, sender); }
void MakeUp::thumbEarRing(VYRButtonImage* sender) { wearItem(kEarRings, sender); }
void MakeUp::thumbEye(VYRButtonImage* sender) { wearItem(kEyeColour, sender); }
void MakeUp::thumbBlush(VYRButtonImage* sender) { wearItem(kBlush, sender); }
void MakeUp::thumbNeckless(VYRButtonImage* sender) { wearItem(kNecklace, sender); }
void MakeUp::thumbDress(VYRButtonImage* sender) { wearItem(kDress, sender); }

void MakeUp::keyBackClicked() { chromeBackKey(); }
