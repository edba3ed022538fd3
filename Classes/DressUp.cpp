/*
 * Describes a dress-up scene almost entirely as data: eight categories, each with a strip of
 * thumbnails and a matching row for the item that is worn. The tables are gathered into one
 * constant record, which the constructor hands to `Wardrobe`, so it is in place before `init`
 * builds the scene. Each worn row names the handler of its category, and that handler only passes
 * its fixed tag and the tapped thumbnail on to `wearItem`. Adding or reordering a category
 * therefore means changing both tables, the handler and the tag together.
 */
#include "DressUp.h"

#include "Globals.h"
#include "demoClass.h"

namespace {

// Categories, thumbnails and prompts, by tag.
constexpr WardrobeStrip kStrips[] = {
    {"thumb_hair_thimb_ %d.png", 12, {30, 270}, 10, "i need a hair style.mp3", 1.95f},
    {"thumb_HAIR-BAND_%d.png", 12, {40, 270}, 10, "Hair band.mp3", 1.12f},
    {"thumb_EARRINGS_%d.png", 11, {70, 270}, 30, "i need earing.mp3", 1.95f},
    {"thumb_EYE-COLOR_%d.png", 12, {50, 270}, 100, "change the lens.mp3", 2.03f},
    {"thumb__BLUSH_%d.png", 12, {60, 270}, 30, "apply some blush.mp3", 1.72f},
    {"thumb_nackless_%d.png", 12, {20, 270}, 40, "i need a necklace.mp3", 1.88f},
    {"thumb_dress-thumb_%d.png", 10, {20, 270}, 40, "choose your favorite dress.mp3", 2.16f},
    {"thumb_shoes-thumb_%d.png", 12, {20, 270}, 40, "i need a pair of shoes.mp3", 2.76f},
};

// The shoes alone sit a little higher or lower for two of the pairs.
constexpr ItemPlacement kShoesMoves[] = {{11, {391, 383}}, {12, {393, 367}}};

// Worn items, in the same order. Their z-orders give the layers one order whatever was put
// on first: the necklace over the dress, everything under the hand.
constexpr WardrobeWorn kWorn[] = {
    {thumbHandler<&DressUp::thumbHair>, &hair_var, "dressUp_hair_%d.png", {364, 821}, 4, "Hair.mp3",
     "hair.plist", {{{363, 895}}}, 1, {}},
    {thumbHandler<&DressUp::thumbHairBand>, &hairBand_var, "dressUp_hair-band_%d.png", {371, 884}, 5,
     "Hair band_2.mp3", "hair.plist", {{{336, 895}}}, 1, {}},
    {thumbHandler<&DressUp::thumbEarRing>, &earRing_var, "dressUp_ear-ring_%d.png", {353, 884}, 6, "Earings.mp3",
     "lips.plist", {{{251, 858}, {479, 908}}}, 2, {}},
    {thumbHandler<&DressUp::thumbEye>, &eye_var, "dressUp_Eye-Color_%d.png", {364, 823}, 7, "Eye Colour.mp3",
     "ring.plist", {{{317, 819}, {412, 832}}}, 2, {}},
    {thumbHandler<&DressUp::thumbBlush>, &blush_var, "dressUp_blush_%d.png", {371, 785}, 8, "Eye leshes.mp3",
     "eyeShadow.plist", {{{367, 780}}}, 1, {}},
    {thumbHandler<&DressUp::thumbNeckless>, &nakless_var, "dressUp_neck-boject_%d.png", {378, 720}, 10,
     "Necklace.mp3", "Glodstar.plist", {{{368, 706}}}, 1, {}},
    {thumbHandler<&DressUp::thumbDress>, &dress_var, "Drees_%d.png", {389, 556}, 9, "Dress.mp3", "Glodstar.plist",
     {{{392, 560}}}, 1, {}},
    {thumbHandler<&DressUp::thumbShoes>, &shoes_var, "Shose_%d.png", {393, 373}, 8, "Shoes.mp3", "Glodstar.plist",
     {{{388, 373}}}, 1, kShoesMoves},
};
// The strips and the worn items are paired by position, so a row added to just one table stops the
// build here. The second test ties the tags to the rows: the shoes are the eighth and last row,
// index 7, while `kShoes` must equal 8, so the tag runs one ahead of the array index.
static_assert(std::size(kStrips) == std::size(kWorn) && std::size(kWorn) == kShoes);

// The z-orders leave room between the layers: background 1, character 2, worn items 4 to 10, hand
// 15. A new item has to stay below 15 to pass under the hand.
constexpr WardrobeTable kTable = {
    "DressUp",
    {"dressUp_Background.png", {384, 512}, 1},
    {"dressup_Character.png", {372, 638}, 2},
    {"character_Hand.png", {305, 652}, 15},  // over the dress
    kStrips,
    kWorn,
};

}  // namespace

// The reference stays valid for the whole run, since the table is a constant with static storage.
const WardrobeTable& DressUp::wardrobeTable() { return kTable; }

DressUp::DressUp() : Wardrobe(kTable) {}

engine::Scene* DressUp::scene() { return engine::sceneWith<DressUp>(); }

DressUp* DressUp::create() { return engine::createNode<DressUp>(); }

// A wardrobe that cannot be built ends creation here with false, before the chrome is added or the
// promotion call is made.
bool DressUp::init() {
    if (!createWardrobe()) return false;
    createChrome();
    demoClass::VYRPromotion_HideMoreButton();
    return true;
}

// The tag given here must match the `kWorn` row that names this handler: the first row names
// `thumbHair`, so it passes `kHairStyle`. A mismatch would still compile, but a tap would be
// handled as another category.
void DressUp::thumbHair(VYRButtonImage* sender) { wearItem(kHairStyle, sender); }
void DressUp::thumbHairBand(VYRButtonImage* sender) { wearItem(kHairBand, sender); }
void DressUp::thumbEarRing(VYRButtonImage* sender) { wearItem(kEarRings, sender); }
void DressUp::thumbEye(VYRButtonImage* sender) { wearItem(kEyeColour, sender); }
void DressUp::thumbBlush(VYRButtonImage* sender) { wearItem(kBlush, sender); }
void DressUp::thumbNeckless(VYRButtonImage* sender) { wearItem(kNecklace, sender); }
void DressUp::thumbDress(VYRButtonImage* sender) { wearItem(kDress, sender); }
void DressUp::thumbShoes(VYRButtonImage* sender) { wearItem(kShoes, sender); }

void DressUp::keyBackClicked() { chromeBackKey(); }
