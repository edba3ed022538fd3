#include "CAT_hair_salon.h"

#include <cstdio>
#include <vector>

#include "GoogleAnalytics.h"
#include "VYRActions.h"
#include "VYRArray.h"
#include "VYRDesign.h"
#include "VYRFrameAnimation.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "VYRString.h"
#include "demoClass.h"
#include "engine/actions/Actions.h"

namespace {

// Hidden objects wait far outside the 768 x 1024 screen.
constexpr engine::Vec2 kParkedParticles{456000, 832000};
constexpr engine::Vec2 kParkedSmallProbe{200, -1000};
constexpr engine::Vec2 kParkedLargeProbe{450, -1000};

constexpr float kPanelHeight = 300;
constexpr float kPanelSlideIn = 1.5f;  // seconds
constexpr float kTouchDelay = 2.5f;    // seconds before touches count
constexpr int kParticleZ = 100;

constexpr const char* kStubImage = "hair-dot.png";

// The tools of pages 1 to 4, in page coordinates, each in its scene slot.
struct PanelTool {
    int page;
    const char* image;
    float x, y;
    VYRImage* CAT_hair_salon::*slot;
};
constexpr PanelTool kPanelTools[] = {
    {1, "CAT_SPA_HAIR-COMB.png", 242, 164, &CAT_hair_salon::comb},
    {1, "hairsalon_dryer.png", 571, 170, &CAT_hair_salon::dryer},
    {2, "CAT_SPA_HAIR-ROAL.png", 213, 161, &CAT_hair_salon::curler},
    {2, "CAT_SPA_HAIR-STRAT.png", 571, 161, &CAT_hair_salon::straightener},
    {3, "CAT_SPA_HAIR-CUT.png", 229, 161, &CAT_hair_salon::scissors},
    {3, "CAT_SPA_HAIR-TRIMER.png", 571, 161, &CAT_hair_salon::trimmer},
    {4, "CAT_SPA_HAIRpanel_oil_bottel.png", 229, 212, &CAT_hair_salon::hairOil},
    {4, "CAT_SPA_HAIR-COLOR-BOTTLE.png", 571, 212, &CAT_hair_salon::colourBottle},
};
constexpr int kToolZ = 5;

// Page 5: bottle k and its cap at (138 + 100 k, 212).
constexpr float kBottleX0 = 138, kBottleStep = 100, kBottleY = 212;

// Which loops Curly_Stright_Blow_Animation builds, by the first selected tool in this order.
using Loops = std::array<engine::RefPtr<engine::RepeatForever>, CAT_hair_salon::kStrands>;
struct LoopKind {
    int CAT_hair_salon::*mode;
    const salon::StrandFrameSet* frames;
    Loops CAT_hair_salon::*loops;
    int lastBeforeEnd;  // loops for strands 0 to lastStrand - lastBeforeEnd
};
constexpr LoopKind kLoopKinds[] = {
    {&CAT_hair_salon::dryerMode, &salon::kBlowFrames, &CAT_hair_salon::blowLoops, 0},
    {&CAT_hair_salon::straightenerMode, &salon::kStraightFrames, &CAT_hair_salon::straightLoops, 0},
    {&CAT_hair_salon::curlerMode, &salon::kCurlyFrames, &CAT_hair_salon::curlyLoops, 1},  // never strand 177
};

}  // namespace

engine::Scene* CAT_hair_salon::scene() { return engine::sceneWith<CAT_hair_salon>(); }

CAT_hair_salon* CAT_hair_salon::create() { return engine::createNode<CAT_hair_salon>(); }

bool CAT_hair_salon::init() {
    if (!Layer::init()) return false;
    reportView(this, "CAThairsalon");
    demoClass::VYRPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(false);
    setKeypadEnabled(true);

    panelWidth = 3840;
    pageWidth = 768;
    dragStartX = 0;
    currentPage = 1;
    swipeForward = 0;
    swipeBack = 0;

    background = addSprite(this, "hair_BACKGROUND.png", 384, 512, 1);
    headMarker = addSprite(this, "CAT_HAIR_SALONCHARACTER-HAIR-POINT.png", 363, 749, 500);
    if (!background || !headMarker) return false;
    headMarker->applyHidden(true);

    dryerSmoke = addParkedParticles("dryer_smoke.plist");
    oilSpray = addParkedParticles("hair_oil_part.plist");
    if (!dryerSmoke || !oilSpray) return false;

    layer_design();
    if (!character_design(1)) return false;
    if (!panel_1_tool() || !panel_2_tool() || !panel_3_tool() || !panel_4_tool() || !panel_5_tool()) return false;

    scheduleOnce(&CAT_hair_salon::TouchEnable, kTouchDelay);
    createChrome();
    demoClass::VYRPromotion_HideMoreButton();
    return true;
}

VYRImage* CAT_hair_salon::addSprite(engine::Node* parent, const char* file, float x, float y, int z) {
    VYRImage* sprite = VYRImage::imageAdd(file);
    if (!sprite) return nullptr;
    sprite->applyPosition(x * fx(), y * fy());
    sprite->applyScaleX(fx());
    sprite->applyScaleY(fy());
    parent->addChild(sprite, z);
    return sprite;
}

VYRParticle* CAT_hair_salon::addParkedParticles(const char* file) {
    VYRParticle* system = VYRParticle::particleAdd(this, file, kParkedParticles.x * fx(), kParkedParticles.y * fy());
    if (!system) return nullptr;
    system->applyScaleX(fx());
    system->applyScaleY(fy());
    reorderChild(system, kParticleZ);
    return system;
}

void CAT_hair_salon::layer_design() {
    const float w = static_cast<float>(panelWidth), page = static_cast<float>(pageWidth);
    toolPanel = VYRLayer::layerAdd(this, 0, 0, 0, 0, w * fx(), kPanelHeight * fy());
    for (int k = 1; k <= kPages; ++k) {
        VYRLayer* p = VYRLayer::layerAdd(toolPanel, 0, 0, 0, 0, page * fx(), kPanelHeight * fy());
        p->applyPosition(static_cast<float>(k - 1) * page * fx(), 0);
        panelPages[static_cast<std::size_t>(k - 1)] = p;
    }
    reorderChild(toolPanel, 7);
    // Slides in from the left when the scene opens; touches start after it has arrived.
    toolPanel->applyPosition(-w * fx(), 0);
    toolPanel->applyAction(VYRMoveTo::applyMove(kPanelSlideIn, 0, 0));
}

bool CAT_hair_salon::character_design(int unused) {
    (void)unused;
    character = addSprite(this, "CAT_HAIR_SALONhair_CHARACTER.png", 384, 513, 2);
    panelBackground = addSprite(this, "tool_panel.png", 384, 152, 5);
    smallProbe = addSprite(this, "hair-dot.png", kParkedSmallProbe.x, kParkedSmallProbe.y, 105);
    largeProbe = addSprite(this, "hide_dot_large.png", kParkedLargeProbe.x, kParkedLargeProbe.y, 1000);
    if (!character || !panelBackground || !smallProbe || !largeProbe) return false;
    smallProbe->applyHidden(true);
    smallProbe->applyRotation(0);
    largeProbe->applyHidden(true);

    groupAEnd = salon::kStrandGroups.groupAEnd;
    groupBStart = salon::kStrandGroups.groupBStart;
    groupBEnd = salon::kStrandGroups.groupBEnd;
    groupCStart = salon::kStrandGroups.groupCStart;
    lastStrand = salon::kStrandGroups.lastStrand;
    return SET_character_short_hair() && SET_characterHair();
}

bool CAT_hair_salon::SET_character_short_hair() {
    for (int i = 0; i < kStrands; ++i) {
        const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(i)];
        VYRImage* stub = addSprite(this, kStubImage, p.x, p.y, 5);
        if (!stub) return false;
        stubs[static_cast<std::size_t>(i)] = stub;
    }
    for (VYRImage* stub : stubs) stub->applyHidden(true);
    return true;
}

bool CAT_hair_salon::SET_characterHair() {
    char first[64];
    std::snprintf(first, sizeof first, salon::kStraightFrames.pattern, 1);
    for (int i = 0; i < kStrands; ++i) {
        const salon::HairPoint p = salon::kHairPoints[static_cast<std::size_t>(i)];
        VYRImage* strand = VYRImage::imageAdd(first);
        if (!strand) return false;
        strand->applyAnchorPoint(salon::kStrandAnchorX, salon::kStrandAnchorY);
        strand->applyPosition(p.x * fx(), p.y * fy());
        strand->applyRotation(0);
        strand->applyScaleX(fx());
        strand->applyScaleY(fy());
        addChild(strand, 5);
        strands[static_cast<std::size_t>(i)] = strand;
    }
    // The front rows start shorter.
    for (int i = groupAEnd; i <= lastStrand; ++i)
        strands[static_cast<std::size_t>(i)]->applyScaleY(salon::kFrontRowScale);
    for (std::size_t i = 0; i < strands.size(); ++i) {
        strands[i]->applyRotation(180);
        strandAngle[i] = 180;
        strandColour[i] = salon::kStartColour;
        const salon::HairColour c = salon::hairColour(strandColour[i]);
        stubs[i]->applyColor(c.r, c.g, c.b);
        strands[i]->applyColor(c.r, c.g, c.b);
    }
    return true;
}

bool CAT_hair_salon::panel_1_tool() { return addPageTools(1); }
bool CAT_hair_salon::panel_2_tool() { return addPageTools(2); }
bool CAT_hair_salon::panel_3_tool() { return addPageTools(3); }
bool CAT_hair_salon::panel_4_tool() { return addPageTools(4); }

bool CAT_hair_salon::addPageTools(int page) {
    for (const PanelTool& t : kPanelTools) {
        if (t.page != page) continue;
        VYRImage* tool = addSprite(panelPages[static_cast<std::size_t>(page - 1)], t.image, t.x, t.y, kToolZ);
        if (!tool) return false;
        this->*t.slot = tool;
    }
    return true;
}

bool CAT_hair_salon::panel_5_tool() {
    VYRLayer* page = panelPages[4];
    for (std::size_t k = 0; k < bottles.size(); ++k) {
        const float x = kBottleX0 + kBottleStep * static_cast<float>(k);
        bottles[k] = addSprite(page, "CAT_HAIR_SALONbottle_grayscale.png", x, kBottleY, kToolZ);
        caps[k] = addSprite(page, "CAT_HAIR_SALONcolor_bottle_cap.png", x, kBottleY, kToolZ);
        if (!bottles[k] || !caps[k]) return false;
    }
    // Bottle k and its cap show hair colour k + 1.
    for (std::size_t k = 0; k < caps.size(); ++k) {
        const salon::HairColour c = salon::hairColourTable[k];
        caps[k]->applyColor(c.r, c.g, c.b);
    }
    for (std::size_t k = 0; k < bottles.size(); ++k) {
        const salon::HairColour c = salon::hairColourTable[k];
        bottles[k]->applyColor(c.r, c.g, c.b);
    }
    return true;
}

void CAT_hair_salon::TouchEnable() { setTouchEnabled(true); }

engine::RepeatForever* CAT_hair_salon::strandLoop(int strand, const engine::RefArray* frameNames) const {
    // A strand of an unknown colour gets a loop without frames: it keeps what it shows.
    const bool known = salon::isHairColour(strandColour[static_cast<std::size_t>(strand)]);
    engine::Animate* animate = VYRFrameAnimation::applyFrame(salon::kStrandFrameDelay, known ? frameNames : nullptr);
    return animate ? VYRRepeatForever::applyRepeatForever(animate) : nullptr;
}

void CAT_hair_salon::Curly_Stright_Blow_Animation() {
    for (const LoopKind& kind : kLoopKinds) {
        if (!(this->*kind.mode)) continue;
        std::vector<engine::Ref*> names;
        for (int f = 1; f <= kind.frames->frames; ++f)
            names.push_back(VYRString::stringWithFormat(kind.frames->pattern, f));
        const VYRArray* frameNames = VYRArray::withObjects(names);
        Loops& loops = this->*kind.loops;
        for (int i = 0; i <= lastStrand - kind.lastBeforeEnd; ++i)
            loops[static_cast<std::size_t>(i)] = strandLoop(i, frameNames);
        return;
    }
}

void CAT_hair_salon::onTouchesBegan(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void CAT_hair_salon::onTouchesMoved(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void CAT_hair_salon::onTouchesEnded(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void CAT_hair_salon::keyBackClicked() { chromeBackKey(); }
