/*
 * Builds a dressing scene from its table and answers the taps in it. createWardrobe() lays down
 * the scenery, the sliding category strip and then, per category, one worn sprite and one hidden
 * thumbnail pager, both stored at tag - 1. A category tap reaches thumbButton(), which swaps the
 * visible pager and clears lastAppliedTag; a thumbnail tap reaches the row's handler, and
 * wearItem() then changes the sprite through showItem() and writes the row's global. Creation has
 * to succeed before taps are handled, because thumbButton() relies on every pager being there.
 */
#include "Wardrobe.h"

#include <string>
#include <vector>

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "TouchLog.h"
#include "VYRActions.h"
#include "VYRArray.h"
#include "VYRButtonImage.h"
#include "VYRDesign.h"
#include "VYRImage.h"
#include "VYRParticle.h"
#include "VYRScrollview.h"
#include "VYRSound.h"
#include "Voice.h"
#include "VYRString.h"
#include "demoClass.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kClick = "slection button.m4a";

// The panels and the category strip are the same in both scenes.
constexpr WardrobeSprite kPanels[] = {
    {"PENAL.png", {384, 150}, Wardrobe::kPanelZ},  // behind the category strip
    {"PENAL.png", {384, 284}, Wardrobe::kPanelZ},  // behind the thumbnail strips
};
constexpr const char* kCategoryButton = "button_%d.png";
constexpr int kCategoryGap = 60;
constexpr engine::Vec2 kCategoryStart = {10, 135};
// The category strip slides in from one window width to the left.
constexpr float kCategorySlideTime = 1.0f;
constexpr float kCategoryRestX = 10;

// Returns a string of its own, so callers may take c_str() for the length of a call.
// "button_%d.png" with 3 gives "button_3.png".
std::string numbered(const char* pattern, int number) {
    return VYRString::stringWithFormat(pattern, number)->fetchstring();
}

// The axes scale separately: with fx() 2 and fy() 1.5, {384, 150} becomes {768, 225}.
engine::Vec2 design(engine::Vec2 p) { return {p.x * fx(), p.y * fy()}; }

// Where item `item` puts the category's worn sprite.
engine::Vec2 placement(const WardrobeWorn& row, int item) {
    for (const ItemPlacement& p : row.moves)
        if (p.item == item) return p.at;
    // Reached by an item without an entry in `moves`, and by every item when `moves` is empty.
    return row.at;
}

}  // namespace

// Only a reference is kept, so the table must outlive the scene.
Wardrobe::Wardrobe(const WardrobeTable& table) : table_(table) {}

Wardrobe::~Wardrobe() = default;

// Tags count from 1 and the array from 0. The upper bound is the scene's own category count, which
// must not exceed kMaxCategories.
VYRImage* Wardrobe::wornSprite(int tag) const {
    return tag >= 1 && tag <= categoryCount() ? wornSprites[static_cast<std::size_t>(tag - 1)] : nullptr;
}

VYRScroll* Wardrobe::thumbPager(int tag) const {
    return tag >= 1 && tag <= categoryCount() ? thumbPagers[static_cast<std::size_t>(tag - 1)] : nullptr;
}

// --- creation ---------------------------------------------------------------------------

bool Wardrobe::createWardrobe() {
    if (!Layer::init()) return false;
    reportView(this, table_.viewName);
    demoClass::VYRPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    if (!addScenery() || !addCategoryStrip()) return false;
    // Stops at the first category that fails; what was added before it stays in the layer.
    for (int tag = 1; tag <= categoryCount(); ++tag)
        if (!addCategory(tag)) return false;
    return true;
}

bool Wardrobe::addScenery() {
    auto add = [this](const WardrobeSprite& s) -> VYRImage* {
        const engine::Vec2 at = design(s.at);
        VYRImage* sprite = VYRImage::imageAdd(this, s.file, at.x, at.y);
        if (!sprite) return nullptr;
        sprite->applyScaleX(fx());
        sprite->applyScaleY(fy());
        reorderChild(sprite, s.z);
        return sprite;
    };
    // All five loads are tried before the check below, so one missing image does not keep the
    // others from being attempted.
    background = add(table_.background);
    character = add(table_.character);
    hand = add(table_.hand);
    lowerPanel = add(kPanels[0]);
    upperPanel = add(kPanels[1]);
    if (!background || !character || !hand || !lowerPanel || !upperPanel) return false;
    lowerPanel->applyHidden(false);
    upperPanel->applyHidden(false);
    return true;
}

VYRButtonImage* Wardrobe::addButton(const char* file, int tag, ThumbHandler handler) {
    // The cast gives null for a sender of another type, which is why thumbButton() and wearItem()
    // test for null first.
    VYRButtonImage* item = VYRButtonImage::make(file, nullptr, nullptr, [this, handler](engine::Ref* sender) {
        (this->*handler)(dynamic_cast<VYRButtonImage*>(sender));
    });
    if (!item) return nullptr;
    // One factor for both axes keeps a button's proportions, unlike the sprites, which stretch by
    // fx() and fy().
    item->applyScale(fb());
    item->applyTag(tag);
    return item;
}

bool Wardrobe::addCategoryStrip() {
    std::vector<engine::Ref*> buttons;
    for (int tag = 1; tag <= categoryCount(); ++tag) {
        VYRButtonImage* button = addButton(numbered(kCategoryButton, tag).c_str(), tag, &Wardrobe::thumbButton);
        if (!button) return false;
        buttons.push_back(button);
    }
    categoryPager = VYRScroll::create(VYRArray::withObjects(buttons), kCategoryGap, design(kCategoryStart), SlideHorizontal);
    if (!categoryPager) return false;
    addChild(categoryPager, kPagerZ);
    categoryPager->applyHidden(false);
    // Starts a full content width to the left: a strip 900 wide begins at x = -900 and slides to
    // 10 * fx().
    categoryPager->setPosition(-categoryPager->contentSize().width, 0);
    categoryPager->runAction(VYRMoveTo::applyMove(kCategorySlideTime, kCategoryRestX * fx(), 0));
    return true;
}

bool Wardrobe::addCategory(int tag) {
    // The category count comes from the strips alone, so `worn` needs a matching row for each
    // strip. Tag 3 reads row 2 of both.
    const auto index = static_cast<std::size_t>(tag - 1);
    const WardrobeWorn& row = table_.worn[index];
    const WardrobeStrip& strip = table_.strips[index];

    const engine::Vec2 at = design(row.at);
    VYRImage* sprite = VYRImage::imageAdd(this, numbered(row.image, 1), at.x, at.y);
    if (!sprite) return false;
    sprite->applyScaleX(fx());
    sprite->applyScaleY(fy());
    // Must be stored before showItem(), which finds the sprite through wornSprite(tag).
    wornSprites[index] = sprite;
    // A nonzero global is an item put on earlier, so item 1's image is replaced by it at once.
    // Zero leaves item 1 loaded but behind the background.
    if (*row.global != 0) showItem(tag, *row.global);
    else reorderChild(sprite, kNotWornZ);

    std::vector<engine::Ref*> thumbnails;
    for (int item = 1; item <= strip.items; ++item) {
        // The item number becomes the button's tag, which wearItem() reads back.
        VYRButtonImage* thumb = addButton(numbered(strip.thumbnails, item).c_str(), item, row.handler);
        if (!thumb) return false;
        thumbnails.push_back(thumb);
    }
    VYRScroll* pager = VYRScroll::create(VYRArray::withObjects(thumbnails), strip.gap, design(strip.start), SlideHorizontal);
    if (!pager) return false;
    addChild(pager, kPagerZ);
    pager->applyHidden(true);
    thumbPagers[index] = pager;
    return true;
}

// --- the category strip -----------------------------------------------------------------

void Wardrobe::thumbButton(VYRButtonImage* sender) {
    if (!sender) return;
    const int tag = sender->fetchTag();
    if (tag < 1 || tag > categoryCount()) return;
    const WardrobeStrip& strip = table_.strips[static_cast<std::size_t>(tag - 1)];
    if (music == 1) VYRSound::playEffect(kClick);
    // Item numbers repeat across categories: without this reset, putting on hair 3 and then
    // tapping dress 3 would take the dress off. It also means that the first tap on an already
    // worn item after reopening its category keeps it on.
    lastAppliedTag = 0;
    // With the sound off no lock is taken. During a lock the prompt is skipped, but the strip
    // below still opens.
    if (music == 1 && promptPlaying == 0) {
        voice::speak(strip.prompt);
        promptPlaying = 1;
        scheduleOnce(&Wardrobe::startSound, strip.lockTime);
    }
    for (int other = 1; other <= categoryCount(); ++other) {
        VYRScroll* pager = thumbPager(other);
        if (other != tag) {
            pager->applyHidden(true);
            continue;
        }
        pager->resetPosition();  // also stops a glide still running from an earlier drag
        pager->applyHidden(false);
    }
}

void Wardrobe::startSound() { promptPlaying = 0; }

// --- the thumbnails ---------------------------------------------------------------------

void Wardrobe::showItem(int tag, int item) {
    // Does no range check: both callers pass a tag whose sprite is already stored.
    const WardrobeWorn& row = table_.worn[static_cast<std::size_t>(tag - 1)];
    VYRImage* sprite = wornSprite(tag);
    // Repositioned on each change, so an item without its own placement returns to `at` after one
    // that had moved the sprite.
    if (!row.moves.empty()) {
        const engine::Vec2 at = design(placement(row, item));
        sprite->applyPosition(at.x, at.y);
    }
    reorderChild(sprite, row.z);
    // The item taken off goes from memory when nothing else shows it: a child trying every item
    // of a category would otherwise keep them all on the GPU until the scene ends. Worn again,
    // it is loaded again.
    const std::string before = sprite->texture() ? sprite->texture()->name() : std::string();
    const std::string file = numbered(row.image, item);
    sprite->imageChange(file);
    // Going from item 2 to item 5 offers 2's texture for removal; showing 5 again leaves the
    // texture in use alone.
    if (!before.empty() && before != file) engine::TextureCache::instance().removeTextureIfUnused(before);
}

void Wardrobe::wearItem(int tag, VYRButtonImage* sender) {
    if (!sender || !wornSprite(tag)) return;
    const WardrobeWorn& row = table_.worn[static_cast<std::size_t>(tag - 1)];
    const int item = sender->fetchTag();
    voice::speak(row.itemSound);  // also when the tap takes the item off
    // Put on first in either case; a repeated tap then sends the sprite back and zeroes the global
    // below.
    showItem(tag, item);
    *row.global = item;
    if (lastAppliedTag == item) {
        // The same thumbnail again since the category was opened: off.
        reorderChild(wornSprite(tag), kNotWornZ);
        *row.global = 0;
        // Lets a third tap put the item on again: tapping 4, 4, 4 gives on, off, on.
        lastAppliedTag = 0;
        return;
    }
    lastAppliedTag = item;
    addSparkles(row);
}

void Wardrobe::addSparkles(const WardrobeWorn& row) {
    // `sparkles` may not exceed 2, the size of sparkleAt.
    for (int i = 0; i < row.sparkles; ++i) {
        const engine::Vec2 at = design(row.sparkleAt[static_cast<std::size_t>(i)]);
        VYRParticle* sparkle = VYRParticle::particleAdd(this, row.sparkle, at.x, at.y);
        // A sparkle that cannot be made is skipped; the item stays on.
        if (!sparkle) continue;
        sparkle->applyScaleX(fx());
        sparkle->applyScaleY(fy());
        reorderChild(sparkle, kSparkleZ);
        // Nothing else holds a sparkle: once played out it leaves the scene by itself, so
        // minutes of tapping do not pile up finished systems.
        sparkle->setAutoRemoveOnFinish(true);
    }
}

// --- scene touches ----------------------------------------------------------------------

void Wardrobe::onTouchesBegan(const engine::TouchList& touches) {
    // An event without touches keeps the previous location, which onTouchesEnded() would then log.
    if (!touches.empty()) touchLocation = touches.front()->location();
}

void Wardrobe::onTouchesMoved(const engine::TouchList& touches) {
    if (!touches.empty()) touchLocation = touches.front()->location();
}

void Wardrobe::onTouchesEnded(const engine::TouchList& touches) {
    if (!touches.empty()) touchLocation = touches.front()->location();
    logTouchEnded(touchLocation);
}

void Wardrobe::onTouchesCancelled(const engine::TouchList& touches) { onTouchesEnded(touches); }
