#include "Spa.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "VYRActions.h"
#include "VYRDesign.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "VYRSound.h"
#include "VYRString.h"
#include "demoClass.h"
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
                    if (music == 1) spa.promptSoundIds[prompt.slot] = VYRSound::playEffect(row.file);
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
    currentPage = 1;
    touchMode = 1;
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
    const auto eyeZone = [](engine::Rect r) {
        return engine::Rect{r.minX() * fx(), r.minY() * fy(), r.size.width * fx(), r.size.height * fy()};
    };
    leftEyeRect = eyeZone(spa::kLeftEyeRect);
    rightEyeRect = eyeZone(spa::kRightEyeRect);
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

// --- input -----------------------------------------------------------------------------------

void Spa::onTouchesBegan(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void Spa::onTouchesMoved(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void Spa::onTouchesEnded(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void Spa::keyBackClicked() { chromeBackKey(); }

bool Spa::touchHits(const engine::Node* node) const {
    if (!node) return false;
    const engine::Node* space = node->parent();
    const engine::Vec2 p = space ? space->convertToNodeSpace(touchPoint) : touchPoint;
    return node->boundingBox().containsPoint(p);
}
