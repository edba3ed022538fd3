#include "Spa.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "TouchLog.h"
#include "Voice.h"
#include "VYRActions.h"
#include "VYRArray.h"
#include "VYRDesign.h"
#include "VYRFrameAnimation.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "VYRSound.h"
#include "VYRString.h"
#include "demoClass.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"

namespace {

using spa::Vec2;

// --- creation tables ------------------------------------------------------------------------
//
// Each creation step walks a table whose rows read like the scene's list of what it holds:
// the slot (or numbered set of slots) a row fills, its image, where, at which z-order, and
// how it looks. Rows are made in table order, which is also the drawing order of siblings
// with equal z-order.

template <std::size_t N>
using ImageSet = std::array<VYRImage*, N> Spa::*;
using ImageSlot = VYRImage* Spa::*;
using ParticleSlot = VYRParticle* Spa::*;
using ParticleSet = std::array<VYRParticle*, 4> Spa::*;
using PlainSpriteSlot = engine::Sprite* Spa::*;
/// The cucumbers: two sprites per slice number, set A then set B for each number.
struct CucumberPairs {
    ImageSet<4> a, b;
};
/// A voice prompt, played (while the sound is on) into its id slot.
struct PromptRow {
    spa::Prompt slot;
};
using Slots = std::variant<ImageSlot, ImageSet<4>, ImageSet<spa::kSweatDropRing.size()>, ImageSet<spa::kBubbleSlots>,
                           ParticleSlot, ParticleSet, PlainSpriteSlot, CucumberPairs, PromptRow>;

/// How a made node is dressed after it is placed.
struct Look {
    int opacity = 255;
    int tag = -1;                  // -1: no tag (the engine's default)
    std::optional<float> scale{};  // none: scaled to the design space (fx, fy); else this uniform scale
    Vec2 anchor{0.5f, 0.5f};
    bool visible = true;
    engine::BlendFunc blend = engine::BlendFunc::premultiplied();
};

struct Row {
    Slots slots;
    const char* file;             // a set's sprite n formats it with n ("cream-%d.png")
    Vec2 at{};                    // every node of the row starts here...
    std::span<const Vec2> each{}; // ...or one spot per node (which also gives their number)
    int z = 0;
    Look look{};
    int page = 0;                 // 1 to 8: a tool of that panel page, at a page-local spot; 0: the scene layer
    bool wholeUnits = false;      // spots of the position tables are truncated to whole units
};

/// Step 4: the cat, its overlays and the shower (children of the scene layer). The
/// background is opaque at z-order 2: everything below it is hidden.
constexpr Row kCatAndOverlays[] = {
    {.slots = &Spa::background, .file = "spa_background.png", .at = {384, 512}, .z = 2},
    {.slots = PromptRow{spa::kPromptShampoo}, .file = spa::kPromptFiles[spa::kPromptShampoo]},
    {.slots = &Spa::character, .file = "spa_character.png", .at = {384, 512}, .z = 2},
    {.slots = &Spa::catHair, .file = "character-hair.png", .at = {376, 664}, .z = 12},
    {.slots = &Spa::headTowel, .file = "character-towel.png", .at = {354, 795}, .z = -4},  // shown after the wash
    {.slots = &Spa::darkCircles, .file = "eye-blackag.png", .at = {360, 609}, .z = 5},
    {.slots = &Spa::faceMaskDirt, .file = "face-dirty-mask.png", .at = {360, 609}, .z = 6},
    {.slots = &Spa::faceDirt, .file = "yello_mask.png", .at = {360, 609}, .z = 6},
    {.slots = &Spa::faceRough, .file = "face-ruf-mask.png", .at = {360, 609}, .z = 7},
    {.slots = &Spa::hairDirt, .file = "hair-dirty-mask.png", .at = {375, 667}, .z = 13},
    {.slots = &Spa::shampooFoam, .file = "shampoo-bubbles.png", .at = {370, 771}, .z = -13, .look = {.opacity = 0}},
    {.slots = &Spa::creamMask, .file = "cream-mask-1.png", .at = {361, 604}, .z = -11},  // image follows the cream
    {.slots = &Spa::shower, .file = "shower.png", .at = spa::kShowerHome, .z = 30, .look = {.anchor = {0.5f, 0.1f}}},
    {.slots = &Spa::showerHead, .file = "Icon-Small-50.png", .at = spa::kShowerHeadStart, .z = -1},  // spray hit area
    {.slots = &Spa::showerSpray, .file = "shower_view1_particle.plist", .at = spa::kParked, .z = 30},
};

/// Step 6: the tools on the pages, at page-local spots. The cream brushes of page 3 are
/// made later, after their dragged copies (kWorkingCopies).
constexpr Row kPanelTools[] = {
    {.slots = &Spa::panelShampooBottle, .file = "shampoo_bottle_panel.png", .at = spa::kBottleHome, .z = 21, .page = 1},
    {.slots = &Spa::panelShampooSponge, .file = "shampoo_sopnge_on_panel.png", .at = spa::kSpongeHome, .z = 21, .page = 1},
    {.slots = &Spa::panelFaceBottle, .file = "dairy_face_mask_clean_bottle_on_panel.png", .at = spa::kBottleHome, .z = 21,
     .page = 2},
    {.slots = &Spa::panelFaceSponge, .file = "dairy_face_mask_clean_sponge_on_panel.png", .at = spa::kSpongeHome, .z = 21,
     .page = 2},
    {.slots = &Spa::creamJars, .file = "cream-%d.png", .each = spa::kCreamJarSpots, .z = 21, .page = 3},
    {.slots = &Spa::cucumberPlates, .file = "cumber_pleat.png", .each = spa::kPlateSpots, .z = 21, .page = 4},
    {.slots = &Spa::leftSlices, .file = "cumber_pleat_L%d.png", .each = spa::kLeftSliceSpots, .z = 21, .page = 4,
     .wholeUnits = true},
    {.slots = &Spa::rightSlices, .file = "cumber_pleat_R%d.png", .each = spa::kRightSliceSpots, .z = 21, .page = 4,
     .wholeUnits = true},
    {.slots = &Spa::panelBrushes, .file = "brush-%d.png", .each = spa::kToothbrushHome, .z = 21, .page = 5},
    {.slots = &Spa::panelGlass, .file = "water animation1.png", .at = spa::kGlassHome, .z = 21, .page = 5},
    {.slots = &Spa::panelTowel, .file = "panel_towel.png", .at = spa::kTowelHome, .z = 21, .page = 6},
    {.slots = &Spa::panelSteam, .file = "steam-%d.png", .each = spa::kSteamPotHome, .z = 21, .page = 7},
    {.slots = &Spa::panelDryer, .file = "dryer.png", .at = spa::kDryerHome, .z = 21, .look = {.anchor = {0.5f, 0.8f}},
     .page = 8},
};

/// Step 7: the dragged copies of the tools, the invisible hit areas and the effect
/// sprites (children of the scene layer), far off screen or hidden below the background.
constexpr Row kWorkingCopies[] = {
    {.slots = &Spa::creamBrushes, .file = "cream-%d_brush.png", .each = spa::kCreamBrushStart, .z = 30},
    {.slots = &Spa::panelCreamBrushes, .file = "cream-%d_brush.png", .each = spa::kCreamBrushHome, .z = 30, .page = 3},
    {.slots = &Spa::brushes, .file = "brush-%d.png", .each = spa::kToothbrushStart, .z = 50},
    {.slots = &Spa::glass, .file = "water animation1.png", .at = spa::kGlassStart, .z = 50},
    {.slots = &Spa::glassMarker, .file = "Icon-Small-50.png", .at = spa::kParked, .z = -1},
    {.slots = &Spa::brushTip, .file = "Icon-Small.png", .at = spa::kParked, .z = -1},
    {.slots = &Spa::steamParticles, .file = "steamParicle%d.plist", .at = spa::kSteamParked, .z = 500,
     .look = {.scale = 1.0f}},
    {.slots = &Spa::dryer, .file = "dryer.png", .at = spa::kDryerStart, .z = 50, .look = {.anchor = {0.5f, 0.8f}}},
    {.slots = &Spa::dryerNozzle, .file = "Icon-Small.png", .at = spa::kParked, .z = -1},
    {.slots = &Spa::dryerBlowArea, .file = "dumy.png", .at = spa::kParkedFar, .z = -1},
    {.slots = &Spa::shampooBottleShadow, .file = "shampoo_bottle_shdow.png", .at = spa::kShadowStart, .z = 30},
    {.slots = &Spa::shampooTargetMarker, .file = "Icon-72.png", .at = spa::kShampooPourSpot, .z = -1},
    {.slots = &Spa::shampooBottle, .file = "shampoo_bottle_animation-1.png", .at = spa::kToolStart, .z = 30},
    {.slots = &Spa::shampooBottleMarker, .file = "Icon-72.png", .at = spa::kToolStart, .z = -1},  // at the bottle
    {.slots = &Spa::drops, .file = "drops.png", .at = spa::kDropsOnHead, .z = -30, .look = {.scale = 0.0f}},
    {.slots = &Spa::shampooSponge, .file = "shampoo_sopnge.png", .at = spa::kToolStart, .z = 31},
    // Never seen: it blends nothing in and lies below the background; a hit area only.
    {.slots = &Spa::applicatorTip, .file = "fire.png", .at = spa::kParkedFar, .z = -1,
     .look = {.scale = 3.0f, .blend = {engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha}}},
    {.slots = &Spa::faceBottleShadow, .file = "dairy_face_mask_bottel-dumy.png", .at = spa::kShadowStart, .z = 30},
    {.slots = &Spa::faceTargetMarker, .file = "Icon-72.png", .at = spa::kFacePourSpot, .z = -1},
    {.slots = &Spa::faceBottle, .file = "dairy_face_mask_clean_bottle.png", .at = spa::kToolStart, .z = 30},
    {.slots = &Spa::faceBottleMarker, .file = "Icon-72.png", .at = spa::kToolStart, .z = -1},  // at the bottle
    {.slots = &Spa::faceSponge, .file = "dairy_face_mask_clean_sponge.png", .at = spa::kToolStart, .z = 31},
    {.slots = &Spa::bubbles, .file = "BUBBLES.png", .each = spa::kBubbleSpots, .z = -1,
     .look = {.opacity = 0, .tag = 10}, .wholeUnits = true},
    {.slots = CucumberPairs{&Spa::cucumbersA, &Spa::cucumbersB}, .file = "cumber_%d.png", .at = spa::kParked, .z = 23,
     .look = {.tag = 10, .scale = 1.0f}},
    {.slots = &Spa::mouthFoam, .file = "brush1_colour_bubbles.png", .at = spa::kMouthFoamSpot, .z = 18,
     .look = {.opacity = 0}},
    {.slots = &Spa::glassTargetShadow, .file = "water animation_shedow.png", .at = spa::kParkedFar, .z = 18},
    {.slots = &Spa::glassTargetMarker, .file = "Icon-Small-50.png", .at = spa::kParkedFar, .z = -1},
    {.slots = &Spa::splash, .file = "brush_splut.png", .at = spa::kSplashSpot, .z = 22, .look = {.scale = 0.0f}},
    {.slots = &Spa::faceTowel, .file = "face_towel.png", .at = spa::kParkedFar, .z = 23},
    {.slots = &Spa::waterDrops, .file = "Water_Drop1_animation.png", .at = spa::kWaterDropStart, .z = 20,
     .look = {.tag = 1, .visible = false}},  // onto their ring once the steam pots exist
    {.slots = &Spa::steamTools, .file = "steam-%d.png", .each = spa::kSteamPotStart, .z = 50},
};

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;  // compilers without aggregate deduction (clang 14) need it

/// A design point in window units; the position tables' entries in whole units.
Vec2 windowPoint(Vec2 design, bool wholeUnits) {
    const Vec2 p{design.x * fx(), design.y * fy()};
    return wholeUnits ? Vec2{std::trunc(p.x), std::trunc(p.y)} : p;
}

/// A design rectangle in window units.
engine::Rect designRect(engine::Rect r) {
    return engine::Rect{r.minX() * fx(), r.minY() * fy(), r.size.width * fx(), r.size.height * fy()};
}

/// The file of node `n` (from 1) of a row: numbered sets format the row's name.
std::string fileOf(const Row& row, std::size_t n, bool numbered) {
    if (!numbered) return row.file;
    return VYRString::stringWithFormat(row.file, static_cast<int>(n))->fetchstring();
}

/// How many nodes a row makes into `slots`.
std::size_t countOf(const Row& row, std::size_t slots) {
    return row.each.empty() ? slots : std::min(row.each.size(), slots);
}

/// Where node `i` (from 0) of a row goes, in window units.
Vec2 spotOf(const Row& row, std::size_t i) { return windowPoint(row.each.empty() ? row.at : row.each[i], row.wholeUnits); }

void scaleNode(engine::Node* node, const Look& look) {
    if (look.scale) {
        node->setScale(*look.scale);
    } else {
        node->setScaleX(fx());
        node->setScaleY(fy());
    }
}

/// Gives a made sprite its z-order and look.
void dressImage(engine::Node* parent, VYRImage* image, const Row& row) {
    parent->reorderChild(image, row.z);
    scaleNode(image, row.look);
    image->applyAnchorPoint(row.look.anchor.x, row.look.anchor.y);
    image->applyAlpha(static_cast<float>(row.look.opacity));
    image->applyTag(row.look.tag);
    image->applyHidden(!row.look.visible);
}

/// Makes sprite `i` of a row; null when its image is missing.
VYRImage* makeImage(engine::Node* parent, const Row& row, std::size_t i, bool numbered) {
    const Vec2 at = spotOf(row, i);
    VYRImage* image = VYRImage::imageAdd(parent, fileOf(row, i + 1, numbered), at.x, at.y);
    if (image) dressImage(parent, image, row);
    return image;
}

bool makeImages(engine::Node* parent, const Row& row, std::span<VYRImage*> slots) {
    const bool numbered = slots.size() > 1;
    for (std::size_t i = 0; i < countOf(row, slots.size()); ++i)
        if (!(slots[i] = makeImage(parent, row, i, numbered))) return false;
    return true;
}

bool makeParticles(engine::Node* parent, const Row& row, std::span<VYRParticle*> slots) {
    const bool numbered = slots.size() > 1;
    for (std::size_t i = 0; i < countOf(row, slots.size()); ++i) {
        const Vec2 at = spotOf(row, i);
        VYRParticle* system = VYRParticle::particleAdd(parent, fileOf(row, i + 1, numbered), at.x, at.y);
        if (!(slots[i] = system)) return false;
        parent->reorderChild(system, row.z);
        scaleNode(system, row.look);
    }
    return true;
}

}  // namespace

// --- factories -------------------------------------------------------------------------------

engine::Scene* Spa::scene() { return engine::sceneWith<Spa>(); }

Spa* Spa::create() { return engine::createNode<Spa>(); }

// --- creation --------------------------------------------------------------------------------

namespace {

/// Walks one creation table into `spa`; false as soon as a node cannot be made.
bool makeRows(Spa& spa, std::span<const Row> rows) {
    for (const Row& row : rows) {
        engine::Node* parent = row.page > 0 ? static_cast<engine::Node*>(spa.panelPages[static_cast<std::size_t>(row.page - 1)])
                                            : static_cast<engine::Node*>(&spa);
        const bool made = std::visit(
            Overloaded{
                [&](ImageSlot one) { return makeImages(parent, row, std::span(&(spa.*one), 1)); },
                [&]<std::size_t N>(ImageSet<N> set) { return makeImages(parent, row, std::span(spa.*set)); },
                [&](ParticleSlot one) { return makeParticles(parent, row, std::span(&(spa.*one), 1)); },
                [&](ParticleSet set) { return makeParticles(parent, row, std::span(spa.*set)); },
                [&](PlainSpriteSlot one) {
                    const Vec2 at = spotOf(row, 0);
                    engine::Sprite* sprite = engine::Sprite::create(row.file);
                    if (!(spa.*one = sprite)) return false;
                    sprite->setPosition(at);
                    parent->addChild(sprite, row.z);
                    scaleNode(sprite, row.look);
                    sprite->setBlendFunc(row.look.blend);
                    return true;
                },
                [&](CucumberPairs pairs) {
                    for (std::size_t i = 0; i < 4; ++i) {
                        if (!((spa.*pairs.a)[i] = makeImage(parent, row, i, true))) return false;
                        if (!((spa.*pairs.b)[i] = makeImage(parent, row, i, true))) return false;
                    }
                    return true;
                },
                [&](PromptRow prompt) {
                    spa.promptSoundIds[prompt.slot] = voice::speak(row.file);
                    return true;
                },
            },
            row.slots);
        if (!made) return false;
    }
    return true;
}

}  // namespace

bool Spa::init() {
    if (!Layer::init()) return false;
    reportView(this, "Spa");
    demoClass::VYRPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setStartState();
    if (!addCatAndOverlays() || !addToolPanel() || !addPanelTools() || !addWorkingCopies()) return false;
    createChrome();
    demoClass::VYRPromotion_HideMoreButton();
    return true;
}

void Spa::setStartState() {
    shampooFoamOpacity = 0;
    creamOpacity = 0;
    faceDirtOpacity = 255;
    for (std::size_t i = 0; i < spa::kBubbleSpots.size(); ++i) {
        const Vec2 p = windowPoint(spa::kBubbleSpots[i], true);
        bubbleX[i] = static_cast<int>(p.x);
        bubbleY[i] = static_cast<int>(p.y);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 l = windowPoint(spa::kLeftSliceSpots[i], true);
        const Vec2 r = windowPoint(spa::kRightSliceSpots[i], true);
        leftSlicePos[i] = {static_cast<int>(l.x), static_cast<int>(l.y)};
        rightSlicePos[i] = {static_cast<int>(r.x), static_cast<int>(r.y)};
    }
    leftEyeRect = designRect(spa::kLeftEyeRect);
    rightEyeRect = designRect(spa::kRightEyeRect);
}

bool Spa::addCatAndOverlays() {
    if (!makeRows(*this, kCatAndOverlays)) return false;
    faceDirt->applyAlpha(static_cast<float>(faceDirtOpacity));
    return true;
}

bool Spa::addToolPanel() {
    panelBackground = VYRImage::imageAdd(this, "tool_panel.png", 384 * fx(), 152 * fy());
    if (!panelBackground) return false;
    reorderChild(panelBackground, 20);
    panelBackground->applyScaleX(fx());
    panelBackground->applyScaleY(fy());

    toolPanel = VYRLayer::layerAdd(this, 100, 100, 100, 0, spa::kPanelWidth * fx(), spa::kPanelHeight * fy());
    reorderChild(toolPanel, 20);
    for (std::size_t i = 0; i < panelPages.size(); ++i) {
        const engine::Color3B c = spa::kPageColors[i];
        VYRLayer* page = VYRLayer::layerAdd(toolPanel, c.r, c.g, c.b, 0, spa::kPageWidth * fx(), spa::kPanelHeight * fy());
        page->applyPosition(spa::kPageWidth * static_cast<float>(i) * fx(), 0);
        toolPanel->applyReorder(page, 21);
        panelPages[i] = page;
    }
    // The panel slides in from the left and comes to rest showing page 1; its tools take
    // part in hit tests all the way (see touchHits).
    panel.attach(toolPanel, panelPages);
    toolPanel->applyPosition(spa::kPanelStartX * fx(), 0);
    toolPanel->applyAction(VYRMoveTo::applyMove(spa::kPanelSlideSeconds, 0, 0));
    return true;
}

bool Spa::addPanelTools() { return makeRows(*this, kPanelTools); }

bool Spa::addWorkingCopies() {
    if (!makeRows(*this, kWorkingCopies)) return false;
    moveWaterDropsOntoTheirRing();
    return true;
}

void Spa::moveWaterDropsOntoTheirRing() {
    for (std::size_t i = 0; i < waterDrops.size(); ++i) {
        const Vec2 p = windowPoint(spa::kSweatDropRing[i], true);
        waterDrops[i]->applyPosition(p.x, p.y);
    }
}

// --- the spa's rules as data ----------------------------------------------------------------
//
// Which panel tool each page offers and what taking it does; what every tool code does while
// it is dragged and when it is let go; what the shower rinses on each page; what leaving a
// page puts back. The touch handlers only walk these tables.

namespace {

/// One panel tool (or four numbered ones) of a page, tested at the start of a touch.
struct Pick {
    int page;
    int tool;                          // the code of the (first) tool
    ImageSlot one = nullptr;           // the panel tool...
    ImageSet<4> four = nullptr;        // ...or four of them, codes `tool` to `tool` + 3
    ImageSet<4> partners = nullptr;    // four more, tested right after each of `four`
    int partnerTool = 0;               // the code of the first partner
    bool (Spa::*take)(int tool) = nullptr;
    bool resetsReward = false;
};

/// What a held tool does while dragged and when let go; `n` is its index in its set.
struct ToolRule {
    int first, last;  // the codes it covers
    void (Spa::*move)(int n);
    void (Spa::*release)(int n);
};

/// What leaving each page puts back, and in which directions.
struct PutBack {
    void (Spa::*run)();
    bool forward, backward;
};

/// The two bottles and their pouring spots.
struct Bottle {
    ImageSlot panel, bottle, marker, shadow, target;
    int Spa::*state;
    Vec2 pourSpot;
};

}  // namespace

struct SpaRules {
    /// The panel tools of each page, in the order they are tested.
    static constexpr Pick kPicks[] = {
        {.page = 1, .tool = spa::kShampooBottle, .one = &Spa::panelShampooBottle, .take = &Spa::takeShampooBottle},
        {.page = 1, .tool = spa::kShampooSponge, .one = &Spa::panelShampooSponge, .take = &Spa::takeShampooSponge,
         .resetsReward = true},
        {.page = 2, .tool = spa::kFaceBottle, .one = &Spa::panelFaceBottle, .take = &Spa::takeFaceBottle},
        {.page = 2, .tool = spa::kFaceSponge, .one = &Spa::panelFaceSponge, .take = &Spa::takeFaceSponge,
         .resetsReward = true},
        {.page = 3, .tool = spa::kCreamBrush1, .four = &Spa::panelCreamBrushes, .take = &Spa::takeCream,
         .resetsReward = true},
        {.page = 4, .tool = spa::kLeftSlice1, .four = &Spa::leftSlices, .partners = &Spa::rightSlices,
         .partnerTool = spa::kRightSlice1, .take = &Spa::takeSlice},
        {.page = 5, .tool = spa::kToothbrush1, .four = &Spa::panelBrushes, .take = &Spa::takeWithClick,
         .resetsReward = true},
        {.page = 5, .tool = spa::kGlass, .one = &Spa::panelGlass, .take = &Spa::takeGlass, .resetsReward = true},
        {.page = 6, .tool = spa::kTowel, .one = &Spa::panelTowel, .take = &Spa::takeTowel, .resetsReward = true},
        {.page = 7, .tool = spa::kSteamPot1, .four = &Spa::panelSteam, .take = &Spa::takeSteamPot, .resetsReward = true},
        {.page = 8, .tool = spa::kDryer, .one = &Spa::panelDryer, .take = &Spa::takeSilently, .resetsReward = true},
    };

    /// Every tool code's drag and release.
    static constexpr ToolRule kTools[] = {
        {spa::kShampooBottle, spa::kShampooBottle, &Spa::moveShampooBottle, &Spa::releaseShampooBottle},
        {spa::kShampooSponge, spa::kShampooSponge, &Spa::moveShampooSponge, &Spa::releaseShampooSponge},
        {spa::kFaceBottle, spa::kFaceBottle, &Spa::moveFaceBottle, &Spa::releaseFaceBottle},
        {spa::kFaceSponge, spa::kFaceSponge, &Spa::moveFaceSponge, &Spa::releaseFaceSponge},
        {spa::kCreamBrush1, spa::kCreamBrush1 + 3, &Spa::moveCreamBrush, &Spa::releaseCreamBrush},
        {spa::kLeftSlice1, spa::kLeftSlice1 + 3, &Spa::moveLeftSlice, &Spa::releaseLeftSlice},
        {spa::kRightSlice1, spa::kRightSlice1 + 3, &Spa::moveRightSlice, &Spa::releaseRightSlice},
        {spa::kToothbrush1, spa::kToothbrush1 + 3, &Spa::moveToothbrush, &Spa::releaseToothbrush},
        {spa::kGlass, spa::kGlass, &Spa::moveGlass, &Spa::releaseGlass},
        {spa::kTowel, spa::kTowel, &Spa::moveTowel, &Spa::releaseTowel},
        {spa::kSteamPot1, spa::kSteamPot1 + 3, &Spa::moveSteamPot, &Spa::releaseSteamPot},
        {spa::kDryer, spa::kDryer, &Spa::moveDryer, &Spa::releaseDryer},
    };
    static const ToolRule* ruleFor(int tool) {
        for (const ToolRule& r : kTools)
            if (tool >= r.first && tool <= r.last) return &r;
        return nullptr;
    }

    /// What the shower washes off on each page (pages 5 to 8: nothing).
    static constexpr std::array<void (Spa::*)(), spa::kPageCount> kRinses = {
        &Spa::rinseHair, &Spa::rinseBubbles, &Spa::rinseFacePack, &Spa::rinseCucumbers,
        nullptr, nullptr, nullptr, nullptr,
    };

    /// What leaving each page puts back, and in which directions.
    static constexpr std::array<PutBack, spa::kPageCount> kPutBacks = {{
        {&Spa::putBackHairWash, true, false},  // page 1 is only ever left forward
        {&Spa::putBackFaceWash, true, true},
        {&Spa::putBackFacePack, true, true},
        {&Spa::putBackEyeMask, true, true},
        {&Spa::putBackBrushing, true, true},
        {nullptr, false, false},
        {&Spa::putBackSteam, false, true},     // forward, page 8 needs the sweat drops
        {nullptr, false, false},
    }};

    /// The two bottles and their pouring spots.
    static constexpr Bottle kShampoo{&Spa::panelShampooBottle, &Spa::shampooBottle, &Spa::shampooBottleMarker,
                                     &Spa::shampooBottleShadow, &Spa::shampooTargetMarker, &Spa::shampooBottleState,
                                     spa::kShampooPourSpot};
    static constexpr Bottle kFaceWash{&Spa::panelFaceBottle, &Spa::faceBottle, &Spa::faceBottleMarker,
                                      &Spa::faceBottleShadow, &Spa::faceTargetMarker, &Spa::faceBottleState,
                                      spa::kFacePourSpot};
};

namespace {

constexpr const char* kSelectionClick = "slection button.m4a";
/// Action tags of the spa's own repeatable actions, so a new one replaces the last.
constexpr int kHopTag = 7101;
constexpr int kSpinTag = 7102;
/// Tags of a pour under way: the bottle's tilt, and the hand-back that follows it on the scene.
constexpr int kPourTag = 7103;
constexpr int kShampooHandBackTag = 7104;
constexpr int kFaceHandBackTag = 7105;

/// A design point in the spa layer's space.
Vec2 at(Vec2 design) { return windowPoint(design, false); }
/// A design height in the spa layer's space.
float atY(float design) { return design * fy(); }

void place(engine::Node* node, Vec2 p) { node->setPosition(p); }
void park(engine::Node* node, Vec2 design = spa::kParked) { node->setPosition(at(design)); }
/// A bottle back on its page. A hint hop asked for while it was away ends here: it would
/// carry the bottle back to where it was parked.
void bottleHome(engine::Node* panelBottle) {
    panelBottle->stopActionByTag(kHopTag);
    place(panelBottle, at(spa::kBottleHome));
}

/// Plays `file` while the sound is on; the id, or 0.
unsigned playIfOn(const char* file, bool loop = false) { return music == 1 ? VYRSound::playEffect(file, loop) : 0; }

/// An opacity 0 to 255 as the sprites take it (the low 8 bits).
float alphaOf(int opacity) { return static_cast<float>(opacity); }

/// One step of a rub-in: up by `step`, never past full.
int rubbedIn(int opacity, int step) { return std::min(255, opacity + step); }
/// One step of a rinse: down by `step`, never below 0.
int rinsed(int opacity, int step) { return std::max(0, opacity - step); }
/// One rinse step of `opacity`, shown on each of `overlays`.
void rinseOff(int& opacity, int step, std::initializer_list<VYRImage*> overlays) {
    opacity = rinsed(opacity, step);
    for (VYRImage* overlay : overlays) overlay->applyAlpha(alphaOf(opacity));
}

}  // namespace

// --- hit tests in the spa layer's space ---------------------------------------------------------

engine::Rect Spa::boxInSpa(const engine::Node* node) const {
    const engine::Rect box = node->boundingBox();
    const engine::Node* space = node->parent();
    if (!space || space == this) return box;
    // A panel tool: its box through the page and the panel into the spa layer.
    return worldToNodeTransform().applyRect(space->nodeToWorldTransform().applyRect(box));
}

bool Spa::touchHits(const engine::Node* node) const { return node && boxInSpa(node).containsPoint(touchPoint); }

bool Spa::overlaps(const engine::Node* a, const engine::Node* b) const {
    return a && b && boxInSpa(a).intersectsRect(boxInSpa(b));
}

// --- input -----------------------------------------------------------------------------------

ToolPanel::Rules Spa::panelRules() {
    return {.pages = spa::kPageCount, .pageWidth = spa::kPageWidth, .band = spa::kPanelBandTop, .bandEndsDrag = true,
            .turnDistance = spa::kTurnDistance, .modeAtStart = ToolPanel::kRestMode};
}

bool Spa::leadHoldsTool() const { return toolPicked == 1 || heldTool == spa::kShower; }

void Spa::onTouchesBegan(const engine::TouchList& touches) { panel.touchesBegan(touches); }
void Spa::onTouchesMoved(const engine::TouchList& touches) { panel.touchesMoved(touches); }
void Spa::onTouchesEnded(const engine::TouchList& touches) { panel.touchesEnded(touches); }
void Spa::onTouchesCancelled(const engine::TouchList& touches) { panel.touchesCancelled(touches); }

void Spa::leadBegan(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location());
    touchBegan();
}

void Spa::leadMoved(const engine::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location());
    touchMoved();
}

void Spa::leadEnded(const engine::Touch* touch, End how) {
    if (touch) touchPoint = convertToNodeSpace(touch->location());
    // The system took the finger (a call, the background, the back key, a scene change), or
    // it gave way to another: the stroke ends as if lifted, but no hint is spoken into
    // whatever comes next.
    quietRelease_ = how != End::Lifted;
    touchEnded();
    quietRelease_ = false;
}

void Spa::keyBackClicked() { chromeBackKey(); }

void Spa::touchBegan() {
    if (panel.touchBegan(touchPoint).onPanel) engine::log("touch x %f", static_cast<double>(touchPoint.x));
    if (touchHits(shower)) {
        heldTool = spa::kShower;
        if (panel.page() == 4 && cucumbersPlaced == 2) voice::speak("hey shower time.mp3");
    }
    pourDockedBottles();
}

// Every panel tool of the page on show is tested where it is drawn; where several are hit the
// last decides.
ToolPanelScene::PageTouch Spa::touchOnPage(int) {
    bool took = false;
    for (const Pick& row : SpaRules::kPicks) {
        if (row.page != panel.page()) continue;
        auto test = [&](engine::Node* panelTool, int tool) {
            if (!touchHits(panelTool) || !(this->*row.take)(tool)) return;
            pick(tool, row.resetsReward);
            took = true;
            // Taken mid-hop, it would keep hopping on the panel while in the hand.
            panelTool->stopActionByTag(kHopTag);
        };
        if (row.one) test(this->*row.one, row.tool);
        if (row.four)
            for (int n = 0; n < 4; ++n) {
                test((this->*row.four)[static_cast<std::size_t>(n)], row.tool + n);
                if (row.partners) test((this->*row.partners)[static_cast<std::size_t>(n)], row.partnerTool + n);
            }
    }
    return {.tookTool = took, .fromPage = panel.page()};
}

void Spa::touchMoved() {
    panel.touchMoved(touchPoint);
    if (heldTool != spa::kNoTool) hideSettingButton();
    if (heldTool == spa::kShower) moveShower();
    if (toolPicked == 1)
        if (const ToolRule* rule = SpaRules::ruleFor(heldTool)) (this->*rule->move)(heldTool - rule->first);
}

void Spa::touchEnded() {
    showSettingButton();
    if (heldTool == spa::kShower) releaseShower();
    panel.touchEnded();
    if (toolPicked == 1) {
        // heldTool keeps its code: the chrome stays hidden during later moves until the
        // shower has been used.
        if (const ToolRule* rule = SpaRules::ruleFor(heldTool)) (this->*rule->release)(heldTool - rule->first);
        toolPicked = 0;
    }
    logTouchEnded(touchPoint);
}

// --- the page machine ----------------------------------------------------------------------

void Spa::pageLeft(int left, int page) {
    if (page < left) engine::log("page %d", page);
    // What was applied belongs to the page it was applied on: cream on the face pack's page
    // must not let the shower finish the face wash.
    washable = 0;
    const PutBack& putBack = SpaRules::kPutBacks[static_cast<std::size_t>(left - 1)];
    if (putBack.run && (page > left ? putBack.forward : putBack.backward)) (this->*putBack.run)();
    playArrivalPrompt();
}

// One voice at a time: the arrival's prompt stops whatever prompt still speaks.
void Spa::playArrivalPrompt() {
    const spa::Prompt slot = spa::kArrivalPrompt[static_cast<std::size_t>(panel.page() - 1)];
    promptSoundIds[slot] = voice::speak(spa::kPromptFiles[slot]);
}

void Spa::putBackHairWash() {
    stopPour(shampooBottle, kShampooHandBackTag);
    shampooBottle->imageChange("shampoo_bottle_animation-1.png");
    bottleHome(panelShampooBottle);
    park(shampooBottle);
    parkDrops();
    shampooSpongeReady = shampooBottleState = shampooFoamOpacity = 0;
    shampooFoam->applyAlpha(0);
}

void Spa::putBackFaceWash() {
    stopPour(faceBottle, kFaceHandBackTag);
    bottleHome(panelFaceBottle);
    park(faceBottle);
    parkDrops();
    faceSpongeReady = faceBottleState = 0;
    for (std::size_t i = 0; i < spa::kBubbleSpots.size(); ++i) {
        reorderChild(bubbles[i], -1);
        bubbles[i]->applyTag(10);
    }
    bubblesOnFace = 0;
}

void Spa::putBackFacePack() {
    reorderChild(creamMask, -1);
    creamChoice = 0;
}

void Spa::putBackEyeMask() {
    cucumbersPlaced = 0;
    leftEyeRect = designRect(spa::kLeftEyeRect);
    rightEyeRect = designRect(spa::kRightEyeRect);
    for (std::size_t n = 0; n < 4; ++n) {
        for (VYRImage* cucumber : {cucumbersA[n], cucumbersB[n]}) {
            resetCucumber(cucumber);
            park(cucumber);
        }
        cucumberHome(false, n);
        cucumberHome(true, n);
    }
}

void Spa::putBackBrushing() {
    mouthFoam->applyAlpha(0);
    glass->stopAllActions();
    splash->stopAllActions();
    glass->applyTag(0);
    glass->imageChange("water animation1.png");
    place(panelGlass, at(spa::kGlassHome));
    park(glass);
    place(splash, at(spa::kSplashSpot));
    splash->applyScale(0);
    glassAtMouth = 0;
    unschedule(&Spa::split);
    VYRSound::stopEffect(gurgleSoundId);
}

void Spa::putBackSteam() {
    for (VYRImage* drop : waterDrops) {
        drop->applyHidden(true);
        drop->applyTag(1);
    }
    dropsLeft = 0;
    steamApplied = 0;
}

// --- pick-up ----------------------------------------------------------------------------------

void Spa::pick(int tool, bool resetReward) {
    heldTool = tool;
    toolPicked = 1;
    if (resetReward) rewardGiven = 0;
}

bool Spa::takeShampooBottle(int) {
    playIfOn("Shampoo press.mp3");
    panelShampooBottle->stopAllActions();
    reorderChild(headTowel, -4);  // the towel of an earlier wash comes off
    return true;
}

bool Spa::takeShampooSponge(int) {
    if (shampooSpongeReady != 1) {
        hopHint(panelShampooBottle);  // the bottle first
        return false;
    }
    playIfOn(kSelectionClick);
    reorderChild(shampooFoam, 13);
    return true;
}

bool Spa::takeFaceBottle(int) {
    playIfOn(kSelectionClick);
    panelFaceBottle->stopAllActions();
    return true;
}

bool Spa::takeFaceSponge(int) {
    if (faceSpongeReady != 1) {
        hopHint(panelFaceBottle);
        return false;
    }
    playIfOn(kSelectionClick);
    return true;
}

bool Spa::takeCream(int tool) {
    const int n = tool - spa::kCreamBrush1 + 1;
    playIfOn(kSelectionClick);
    creamMask->imageChange(VYRString::stringWithFormat("cream-mask-%d.png", n)->fetchstring());
    reorderChild(creamMask, 11);
    if (n != creamChoice) {  // a new cream starts transparent; the same one keeps what was painted
        creamOpacity = 0;
        creamMask->applyAlpha(0);
    }
    creamChoice = n;
    return true;
}

bool Spa::takeSlice(int) {
    playIfOn(kSelectionClick);
    if (cucumbersPlaced == 2) {
        // Both eyes covered: start over (the slices go back to their plates at the first move).
        lemonSoundPlayed = {};
        for (std::size_t n = 0; n < 4; ++n)
            for (VYRImage* cucumber : {cucumbersA[n], cucumbersB[n]}) resetCucumber(cucumber);
        leftEyeRect = designRect(spa::kLeftEyeRect);
        rightEyeRect = designRect(spa::kRightEyeRect);
    }
    return true;
}

bool Spa::takeWithClick(int) {
    playIfOn(kSelectionClick);
    return true;
}

bool Spa::takeGlass(int) {
    playIfOn(kSelectionClick);
    if (glassAtMouth == 0) {  // show where the glass goes
        place(glassTargetShadow, at(spa::kGlassTargetSpot));
        place(glassTargetMarker, at(spa::kGlassTargetSpot));
    }
    return true;
}

bool Spa::takeTowel(int) {
    playIfOn("Towel Touch.mp3");
    return true;
}

bool Spa::takeSteamPot(int) {
    steamApplied = 0;
    return true;
}

bool Spa::takeSilently(int) { return true; }

void Spa::tilt(VYRImage* bottle) {
    engine::Action* pour =
        VYRSequence::applySequence(VYRRotateTo::applyRotate(0.5f, 20), VYRCallFunc::create(this, &Spa::putDrop), nullptr);
    pour->setTag(kPourTag);
    bottle->applyAction(pour);
    playIfOn("Shampoo press.mp3");
}

void Spa::stopPour(VYRImage* bottle, int handBackTag) {
    // A pour cut short by leaving its page ends with it: no drops, no sponge made ready on
    // the next page, and the bottle upright for its next use.
    bottle->stopActionByTag(kPourTag);
    bottle->applyRotation(0);
    stopActionByTag(handBackTag);
}

void Spa::pourDockedBottles() {
    if (touchHits(shampooBottle) && shampooBottleState == 1) {
        shampooBottleState = 2;
        shampooBottle->imageChange("shampoo_bottle_animation-2.png");
        tilt(shampooBottle);
    }
    if (touchHits(faceBottle) && faceBottleState == 1) {
        faceBottleState = 2;
        tilt(faceBottle);
    }
}

// --- the shower -------------------------------------------------------------------------------

void Spa::moveShower() {
    const Vec2 p = touchPoint;
    if (p.y > atY(spa::kShowerFreeAbove)) {
        place(shower, p);
        place(showerHead, p + at(spa::kShowerHeadOffset));
        place(showerSpray, p + at(spa::kShowerSprayOffset));
    } else {
        shower->setPositionX(p.x);
        showerHead->setPositionX(p.x);
        showerSpray->setPositionX(p.x);
    }
    if (showerSoundOn == 0) {
        showerSoundId = playIfOn("Shower.mp3", true);
        showerSoundOn = 1;
    }
    if (auto rinse = SpaRules::kRinses[static_cast<std::size_t>(panel.page() - 1)]) (this->*rinse)();
}

void Spa::releaseShower() {
    place(shower, at(spa::kShowerHome));
    park(showerHead);
    park(showerSpray);
    VYRSound::stopEffect(showerSoundId);
    showerSoundOn = 0;
    heldTool = spa::kNoTool;
}

void Spa::rinseHair() {
    if (!overlaps(showerHead, catHair) || washable != 1) return;
    if (shampooFoamOpacity > 0) {
        rinseOff(shampooFoamOpacity, spa::kHairRinseStep, {shampooFoam, hairDirt});
        if (overlaps(drops, showerHead)) hideDrops();
    }
    if (shampooFoamOpacity != 0) return;
    reorderChild(hairDirt, -1);
    reorderChild(shampooFoam, -1);
    shampooSpongeReady = 0;
    if (rewardGiven == 0) {
        hideDrops();
        reorderChild(headTowel, 20);  // the towel wraps the washed head
        reward();
    }
}

void Spa::rinseBubbles() {
    for (std::size_t i = 0; i < spa::kBubbleSpots.size(); ++i) {
        VYRImage* bubble = bubbles[i];
        if (!overlaps(showerHead, bubble) || washable != 1 || bubble->fetchTag() != 20) continue;
        bubble->applyAction(VYRFadeOut::applyFadeOut(0.3f));
        bubble->applyTag(10);
        if (faceDirtOpacity > 0) {
            rinseOff(faceDirtOpacity, spa::kFaceRinseStep, {faceDirt});
            if (overlaps(drops, showerHead)) hideDrops();
        }
        --bubblesOnFace;
    }
    if (bubblesOnFace == 0 && washable == 1) {
        faceDirtOpacity = 0;
        faceDirt->applyAlpha(0);
        park(faceDirt);
        if (rewardGiven == 0) {
            hideDrops();
            reward();
        }
    }
}

void Spa::rinseFacePack() {
    if (!overlaps(showerHead, creamMask) || washable != 1) return;
    if (creamOpacity > 0) {
        rinseOff(creamOpacity, spa::kFaceRinseStep, {creamMask, faceMaskDirt});
    }
    if (creamOpacity != 0) return;
    reorderChild(creamMask, -1);
    park(faceMaskDirt);
    creamChoice = 0;
    if (rewardGiven == 0) {
        creamOpacity = 255;  // the hidden pack is ready for the next cream
        creamMask->applyAlpha(255);
        reward();
    }
}

void Spa::rinseCucumbers() {
    for (bool rightSet : {false, true}) {
        for (std::size_t n = 0; n < 4; ++n) {
            VYRImage* cucumber = (rightSet ? cucumbersB : cucumbersA)[n];
            if (!overlaps(showerHead, cucumber)) continue;
            --cucumbersPlaced;
            reorderChild(cucumber, 23);
            const auto near = [&](Vec2 point) {
                const Vec2 d = cucumber->position() - at(point);
                return std::abs(d.x) <= spa::kEyePointSlack * fx() && std::abs(d.y) <= spa::kEyePointSlack * fy();
            };
            if (near(spa::kRightEyePoint)) {
                rightEyeRect = designRect(spa::kRightEyeRect);
            } else if (near(spa::kLeftEyePoint)) {
                leftEyeRect = designRect(spa::kLeftEyeRect);
            }
            cucumber->applyTag(10);
            cucumber->setVertexZ(0);
            cucumberHome(rightSet, n);
            park(cucumber);
            if (darkCirclesRemoved == 0 && cucumbersPlaced == 0) {
                park(darkCircles);
                reward();
                darkCirclesRemoved = 1;
            }
        }
    }
}

// --- held tools: drag --------------------------------------------------------------------------

namespace {

/// Docks the bottle at its pouring spot once its marker meets the spot's marker; whether it did.
bool dockIfOnSpot(Spa& s, const Bottle& b) {
    if (!s.overlaps(s.*b.target, s.*b.marker)) return false;
    s.*b.state = 1;
    place(s.*b.bottle, at(b.pourSpot));
    park(s.*b.shadow);
    park(s.*b.target);
    park(s.*b.marker, spa::kParkedFar);
    return true;
}

/// A bottle dragged towards its pouring spot: it docks there once its marker meets the
/// spot's marker and then stays until it has poured.
void dragBottle(Spa& s, const Bottle& b, Vec2 finger) {
    VYRImage* bottle = s.*b.bottle;
    park(s.*b.panel, spa::kPanelBottleParked);
    if (dockIfOnSpot(s, b) || s.*b.state != 0) return;
    place(bottle, finger);
    place(s.*b.marker, bottle->position());
    place(s.*b.shadow, at(b.pourSpot));  // shows the spot
    place(s.*b.target, (s.*b.shadow)->position());
}

/// The bottle shown on its page again; the dragged copy and its markers out of sight.
void showBottleOnPanel(Spa& s, const Bottle& b) {
    bottleHome(s.*b.panel);
    park(s.*b.bottle);
    park(s.*b.marker);
    park(s.*b.shadow, spa::kParkedFar);
    park(s.*b.target, spa::kParkedFar);
}

/// A bottle let go: a quick drop docks where the finger lifted (the moves' test lags one
/// move behind); back to the panel unless it docked. A touch the system took docks nothing.
void letGoOfBottle(Spa& s, const Bottle& b, Vec2 finger, bool lifted) {
    if (s.*b.state == 0 && lifted) {
        place(s.*b.marker, finger);
        dockIfOnSpot(s, b);
    }
    if (s.*b.state == 0) showBottleOnPanel(s, b);
}

}  // namespace

void Spa::moveShampooBottle(int) { dragBottle(*this, SpaRules::kShampoo, touchPoint); }
void Spa::moveFaceBottle(int) { dragBottle(*this, SpaRules::kFaceWash, touchPoint); }

void Spa::moveShampooSponge(int) {
    park(panelShampooSponge);
    place(shampooSponge, touchPoint);
    washable = 1;
    if (overlaps(drops, shampooSponge)) hideDrops();
    place(applicatorTip, touchPoint);
    rubInUnderTouch(shampooFoamOpacity, shampooFoam);
    rubSound(spa::kSpongeRub, shampooFoam);
}

void Spa::moveFaceSponge(int) {
    park(panelFaceSponge);
    place(faceSponge, touchPoint);
    if (overlaps(drops, faceSponge)) hideDrops();
    for (std::size_t i = 0; i < spa::kBubbleSpots.size(); ++i) {
        VYRImage* bubble = bubbles[i];
        if (!overlaps(faceSponge, bubble) || bubble->fetchTag() != 10) continue;
        if (bubble->opacity() == 0) {
            spin(bubble);
            bubble->applyAction(VYRFadeIn::applyFadeIn(0.3f));
        }
        washable = 1;
        reorderChild(bubble, 15);
        bubble->applyTag(20);
        ++bubblesOnFace;
    }
    rubSound(spa::kMaskRub, shampooFoam);
}

void Spa::moveCreamBrush(int n) {
    const auto i = static_cast<std::size_t>(n);
    place(creamBrushes[i], touchPoint);
    park(panelCreamBrushes[i]);
    if (overlaps(applicatorTip, creamMask)) washable = 1;
    place(applicatorTip, touchPoint + at(spa::kCreamTipOffset));  // the brush's head
    rubInUnderTouch(creamOpacity, creamMask);
    rubSound(spa::kMaskRub, creamMask);
}

void Spa::moveLeftSlice(int n) { moveCucumber(false, n); }
void Spa::moveRightSlice(int n) { moveCucumber(true, n); }

void Spa::moveCucumber(bool rightSet, int n) {
    const auto i = static_cast<std::size_t>(n);
    if (cucumbersPlaced == 2) {  // taken while both eyes were covered: clear both
        cucumbersPlaced = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            cucumberHome(false, k);
            cucumberHome(true, k);
            park(cucumbersA[k]);
            park(cucumbersB[k]);
        }
    }
    park((rightSet ? rightSlices : leftSlices)[i]);
    VYRImage* cucumber = (rightSet ? cucumbersB : cucumbersA)[i];
    if (landOnAnEye(rightSet, i)) return;
    place(cucumber, touchPoint);
    reorderChild(cucumber, 24);
}

bool Spa::landOnAnEye(bool rightSet, std::size_t i) {
    VYRImage* cucumber = (rightSet ? cucumbersB : cucumbersA)[i];
    const engine::Rect box = cucumber->boundingBox();
    const std::size_t flagSet = rightSet ? 2 : 0;
    const auto land = [&](Vec2 point, float eye, std::size_t flag) {
        place(cucumber, at(point));
        cucumber->applyTag(20);
        cucumber->setVertexZ(eye);
        if (lemonSoundPlayed[flag] == 0) {
            playIfOn("Lemon Dish.mp3");
            lemonSoundPlayed[flag] = 1;  // set with the sound off too
        }
        return true;
    };
    if (box.intersectsRect(leftEyeRect)) return land(spa::kLeftEyePoint, 1, flagSet);
    if (box.intersectsRect(rightEyeRect)) return land(spa::kRightEyePoint, 2, flagSet + 1);
    return false;
}

void Spa::moveToothbrush(int n) {
    const auto i = static_cast<std::size_t>(n);
    park(panelBrushes[i]);
    place(brushes[i], touchPoint);
    place(brushTip, touchPoint + at(spa::kBrushTipOffset));
    if (overlaps(mouthFoam, brushTip)) {
        mouthFoam->imageChange(VYRString::stringWithFormat("brush%d_colour_bubbles.png", n + 1)->fetchstring());
        if (mouthFoam->opacity() == 0) {
            spin(mouthFoam);
            mouthFoam->applyAction(VYRFadeIn::applyFadeIn(0.3f));
        }
    }
    rubSound(spa::kBrushRub, shampooFoam);
}

void Spa::moveGlass(int) {
    if (glass->fetchTag() == 10) return;  // at the mouth: it no longer follows the finger
    if (overlaps(glassMarker, glassTargetMarker)) {
        glassAtMouth = 1;
        glass->applyTag(10);
        place(glass, glassTargetShadow->position());
        park(glassMarker);
        park(glassTargetShadow, spa::kParkedFar);
        park(glassTargetMarker, spa::kParkedFar);
        VYRArray* frames = VYRArray::setObjects(VYRString::stringWithFormat("water animation2.png"),
                                                VYRString::stringWithFormat("water animation3.png"),
                                                VYRString::stringWithFormat("water animation4.png"),
                                                VYRString::stringWithFormat("water animation5.png"), nullptr);
        glass->applyAction(VYRSequence::applySequence(VYRDelayTime::applyDelayTime(0.5f),
                                                      VYRFrameAnimation::applyFrame(0.2f, frames),
                                                      VYRCallFunc::create(this, &Spa::resetBubal), nullptr));
        playIfOn("SIP.mp3");
        scheduleOnce(&Spa::split, 6.0f);
        return;
    }
    park(panelGlass);
    place(glass, touchPoint);
    place(glassMarker, glass->position());
}

void Spa::moveTowel(int) {
    place(faceTowel, touchPoint);
    park(panelTowel);
    if (overlaps(faceTowel, faceRough)) {
        if (faceRough->opacity() != 0)
            faceRough->applyAlpha(alphaOf(rinsed(faceRough->opacity(), spa::kTowelStep)));
        if (faceRough->opacity() == 0 && rewardGiven == 0) {
            park(faceRough);
            reward();
        }
    }
    rubSound(spa::kTowelRub, shampooFoam);
}

void Spa::moveSteamPot(int n) {
    const auto i = static_cast<std::size_t>(n);
    place(steamTools[i], touchPoint);
    park(panelSteam[i]);
    place(steamParticles[i], touchPoint + at(spa::kSteamOffset));
    loopingRubSound("Shower.mp3");
}

void Spa::moveDryer(int) {
    park(panelDryer);
    if (touchPoint.y >= atY(spa::kDryerBelow)) return;
    place(dryer, touchPoint);
    place(dryerNozzle, touchPoint + at(spa::kDryerNozzleOffset));
    place(dryerBlowArea, touchPoint + at(spa::kDryerBlowOffset));
    loopingRubSound("HairDryer.m4a");
    for (VYRImage* drop : waterDrops) {
        if (drop->fetchTag() != 2 || !overlaps(drop, dryerBlowArea)) continue;
        const Vec2 to = dryerNozzle->position();
        drop->applyAction(VYRSequence::applySequence(VYRMoveTo::applyMove(0.1f, to.x, to.y), VYRHide::create(), nullptr));
        drop->applyTag(1);  // a drop hit twice counts once
        --dropsLeft;
        engine::log("water_drop_counter %d", dropsLeft);
    }
    if (rewardGiven == 0 && dropsLeft == 0 && steamApplied == 1) {
        reward();
        steamApplied = 0;
    }
}

// --- held tools: release ---------------------------------------------------------------------

void Spa::releaseShampooBottle(int) { letGoOfBottle(*this, SpaRules::kShampoo, touchPoint, !quietRelease_); }
void Spa::releaseFaceBottle(int) { letGoOfBottle(*this, SpaRules::kFaceWash, touchPoint, !quietRelease_); }

void Spa::releaseShampooSponge(int) {
    place(panelShampooSponge, at(spa::kSpongeHome));
    park(shampooSponge);
    if (washable == 1 && !quietRelease_) voice::speak("clean it with shower.mp3");
}

void Spa::releaseFaceSponge(int) {
    place(panelFaceSponge, at(spa::kSpongeHome));
    park(faceSponge);
    if (washable == 1 && !quietRelease_) voice::speak("hey shower time.mp3");
}

void Spa::releaseCreamBrush(int n) {
    const auto i = static_cast<std::size_t>(n);
    park(creamBrushes[i]);
    place(panelCreamBrushes[i], at(spa::kCreamBrushHome[i]));
}

void Spa::releaseLeftSlice(int n) { releaseCucumber(false, n); }
void Spa::releaseRightSlice(int n) { releaseCucumber(true, n); }

void Spa::releaseCucumber(bool rightSet, int n) {
    const auto i = static_cast<std::size_t>(n);
    VYRImage* cucumber = (rightSet ? cucumbersB : cucumbersA)[i];
    // A quick flick lands where the finger lifted (the moves' test lags one move behind).
    if (cucumber->fetchTag() == 10 && !quietRelease_) {
        place(cucumber, touchPoint);
        landOnAnEye(rightSet, i);
    }
    if (cucumber->fetchTag() == 10) {  // not on an eye: back onto its plate
        cucumberHome(rightSet, i);
        park(cucumber);
        reorderChild(cucumber, 23);
    }
    const float eye = cucumber->vertexZ();
    if (eye == 1 || eye == 2) {
        cucumber->setVertexZ(0);
        // That eye takes no further slice until this one is washed off.
        (eye == 1 ? leftEyeRect : rightEyeRect) = designRect(spa::kClosedEyeRect);
        ++cucumbersPlaced;
    }
}

void Spa::releaseToothbrush(int n) {
    const auto i = static_cast<std::size_t>(n);
    place(panelBrushes[i], at(spa::kToothbrushHome[i]));
    park(brushes[i]);
    park(brushTip);
}

void Spa::releaseGlass(int) {
    if (glass->fetchTag() != 10) {
        place(panelGlass, at(spa::kGlassHome));
        park(glass);
    }
    park(glassTargetShadow, spa::kParkedFar);
    park(glassTargetMarker, spa::kParkedFar);
    park(glassMarker);
}

void Spa::releaseTowel(int) {
    park(faceTowel);
    place(panelTowel, at(spa::kTowelHome));
}

void Spa::releaseSteamPot(int n) {
    const auto i = static_cast<std::size_t>(n);
    stopRubSound();
    place(panelSteam[i], at(spa::kSteamPotHome[i]));
    park(steamTools[i]);
    park(steamParticles[i]);
    steamApplied = 1;
    for (std::size_t k = 0; k < waterDrops.size(); ++k) {
        VYRImage* drop = waterDrops[k];
        const float delay = static_cast<float>(engine::random::next32() % spa::kDropDelayMaxSeconds + 1);
        // Back onto its ring spot: the dryer blew it to wherever its nozzle was.
        place(drop, windowPoint(spa::kSweatDropRing[k], true));
        drop->applyHidden(false);
        drop->stopAllActions();
        drop->applyAction(VYRSequence::applySequence(VYRDelayTime::applyDelayTime(delay),
                                                     VYRCallFuncN::create(this, &Spa::WaterDropAnimation), nullptr));
        drop->applyTag(2);
    }
    dropsLeft = static_cast<int>(waterDrops.size());
}

void Spa::releaseDryer(int) {
    stopRubSound();
    park(dryer);
    place(panelDryer, at(spa::kDryerHome));
    park(dryerNozzle);
    park(dryerBlowArea, spa::kParkedFar);
}

// --- small shared steps ------------------------------------------------------------------------

void Spa::rubInUnderTouch(int& opacity, VYRImage* overlay) {
    if (opacity > 254 || !touchHits(overlay)) return;
    // Never past full: rinsing goes down in threes, so 252 + 5 must stop at 255.
    opacity = rubbedIn(opacity, spa::kRubInStep);
    overlay->applyAlpha(alphaOf(opacity));
}

void Spa::rubSound(const spa::RubSound& sound, const engine::Node* within) {
    if (rubSoundBusy != 0) return;
    rubSoundBusy = 1;
    if (music == 1 && touchHits(within)) rubSoundId = VYRSound::playEffect(sound.file);
    scheduleOnce(&Spa::startFaceSound, sound.resetSeconds);
}

void Spa::loopingRubSound(const char* file) {
    // The steam pots and the dryer close the gate without a timer; their release opens it.
    if (rubSoundBusy != 0) return;
    rubSoundBusy = 1;
    if (music == 1) rubSoundId = VYRSound::playEffect(file, true);
}

void Spa::stopRubSound() {
    VYRSound::stopEffect(rubSoundId);
    rubSoundBusy = 0;
}

void Spa::reward() {
    Partical();
    rewardGiven = 1;
}

void Spa::hideDrops() {
    reorderChild(drops, -30);
    parkDrops();
}

void Spa::parkDrops() {
    // Out of sight nothing moves: the drops' grow-in ends at once, where it would have ended.
    drops->stopAllActions();
    drops->applyScale(1.0f);
    park(drops);
}

void Spa::offerSponge(engine::Node* panelSponge, int tool) {
    // A sponge already in the hand (ready from an earlier pour) has nothing to hop on.
    if (toolPicked == 1 && heldTool == tool) return;
    hopHint(panelSponge);  // take me
}

void Spa::hopHint(engine::Node* tool) {
    // A hint moves only what is drawn: a tool parked out of sight (a bottle docked on the
    // head, a page not on show) does not hop.
    const engine::Size window = engine::Director::instance().winSize();
    if (!boxInSpa(tool).intersectsRect({0, 0, window.width, window.height})) return;
    // A hop already under way is left to finish: a second one would start from mid-air
    // and leave the tool there.
    if (tool->actionByTag(kHopTag)) return;
    const Vec2 p = tool->position();
    engine::Action* hop = VYRJumpTo::applyJump(1.0f, p.x, p.y, 30, 3);
    hop->setTag(kHopTag);
    tool->runAction(hop);
}

void Spa::spin(engine::Node* node) {
    // One spin at a time: the last one is replaced rather than piled up.
    node->stopActionByTag(kSpinTag);
    const float seconds = static_cast<float>(engine::random::next32() % spa::kSpinSecondsSpan);
    engine::Action* turn = VYRRotateBy::applyRotate(seconds, spa::kSpinDegrees);
    turn->setTag(kSpinTag);
    node->runAction(turn);
}

void Spa::resetCucumber(VYRImage* cucumber) {
    reorderChild(cucumber, 23);
    cucumber->applyTag(10);
    cucumber->setVertexZ(0);
}

void Spa::cucumberHome(bool rightSet, std::size_t n) {
    const IntPoint p = (rightSet ? rightSlicePos : leftSlicePos)[n];
    (rightSet ? rightSlices : leftSlices)[n]->applyPosition(static_cast<float>(p.x), static_cast<float>(p.y));
}

// --- timed and action call-backs ----------------------------------------------------------------

void Spa::putDrop() {
    if (panel.page() == 1) place(drops, at(spa::kDropsOnHead));
    if (panel.page() == 2) place(drops, at(spa::kDropsOnFace));
    reorderChild(drops, 30);
    drops->applyAction(VYRScaleTo::applyScale(1.0f, 1.0f));
    const bool shampoo = panel.page() == 1;
    engine::Action* handBack = VYRSequence::applySequence(
        VYRDelayTime::applyDelayTime(1.0f), VYRCallFunc::create(this, shampoo ? &Spa::hideBottel : &Spa::hideBottel2), nullptr);
    handBack->setTag(shampoo ? kShampooHandBackTag : kFaceHandBackTag);
    runAction(handBack);
}

namespace {

/// A poured bottle back on its page; its sponge may be taken.
void handBottleBack(Spa& s, const Bottle& b, int& spongeReady) {
    s.*b.state = 0;
    (s.*b.bottle)->applyRotation(0);
    showBottleOnPanel(s, b);
    spongeReady = 1;
}

}  // namespace

void Spa::hideBottel() {
    shampooBottle->imageChange("shampoo_bottle_animation-1.png");
    handBottleBack(*this, SpaRules::kShampoo, shampooSpongeReady);
    offerSponge(panelShampooSponge, spa::kShampooSponge);
}

void Spa::hideBottel2() {
    handBottleBack(*this, SpaRules::kFaceWash, faceSpongeReady);
    offerSponge(panelFaceSponge, spa::kFaceSponge);
}

void Spa::WaterDropAnimation(engine::Node* sprite) {
    std::vector<std::string> files;
    files.reserve(spa::kDropFrames);
    for (int i = 1; i <= spa::kDropFrames; ++i)
        files.push_back(VYRString::stringWithFormat("Water_Drop%d_animation.png", i)->fetchstring());
    dropAnimation = engine::Animation::createWithFiles(files, spa::kDropFrameSeconds);
    dropAnimate = engine::Animate::create(dropAnimation.get());
    dropRepeat = VYRRepeatForever::applyRepeatForever(dropAnimate.get());
    sprite->runAction(dropRepeat.get());
}

void Spa::resetBubal() {
    glass->imageChange("water animation1.png");
    glass->applyTag(0);
    place(panelGlass, at(spa::kGlassHome));
    park(glass);
    mouthFoam->applyAlpha(0);  // the gargle clears the toothpaste foam
    if (music == 1) gurgleSoundId = VYRSound::playEffect("Gurgelling.mp3");
}

void Spa::split() {
    playIfOn("Spitting.mp3");
    place(splash, at(spa::kSplashSpot));
    splash->applyScale(0);
    splash->applyAction(VYREaseOut::applyEaseOut(VYRScaleTo::applyScale(0.2f, 1.0f), 1.0f));
    const Vec2 fall = at(spa::kSplashFallTo);
    splash->applyAction(VYRSequence::applySequence(VYRDelayTime::applyDelayTime(1.5f),
                                                   VYRMoveTo::applyMove(3.0f, fall.x, fall.y), nullptr));
    splash->applyAction(VYRSequence::applySequence(VYRDelayTime::applyDelayTime(1.5f),
                                                   VYRScaleTo::applyScale(1.5f, 1.0f, 2.0f), nullptr));
    scheduleOnce(&Spa::resetGlass, 3.0f);
}

void Spa::resetGlass() {
    glassAtMouth = 0;
    Partical();
}

void Spa::Partical() {
    const Vec2 p = at(spa::kRewardSpot);
    if (VYRParticle* burst = VYRParticle::particleAdd(this, spa::kRewardParticles, p.x, p.y)) {
        reorderChild(burst, spa::kRewardZ);
        burst->applyScaleX(fx());
        burst->applyScaleY(fy());
        burst->setAutoRemoveOnFinish(true);  // gone once played out: rewards do not pile up
    }
    if (music == 1) voice::speak(spa::kCompliments[engine::random::next32() % spa::kCompliments.size()]);
}

void Spa::startFaceSound() {
    VYRSound::stopEffect(rubSoundId);
    rubSoundBusy = 0;
}
