#include "CAT_hair_salon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "Globals.h"
#include "GoogleAnalytics.h"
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
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture2D.h"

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
    panel.attach(toolPanel, panelPages);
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
        // The cap turns about its hinge on the bottle's neck; it stays where the bottle-sized
        // image covers the bottle.
        const engine::Size cap = caps[k]->boundingBox().size;
        caps[k]->applyAnchorPoint(salon::kCapHingeX, salon::kCapHingeY);
        caps[k]->applyPosition(x * fx() + (salon::kCapHingeX - 0.5f) * cap.width,
                               kBottleY * fy() + (salon::kCapHingeY - 0.5f) * cap.height);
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

// --- tool selection and release -----------------------------------------------------------------

namespace {

constexpr float kProbeLine = 310;    // the tools act, and the probes follow the finger, above it
constexpr float kPanelBand = 300;    // a panel drag follows the finger at or below it
constexpr float kPageTurn = 250;     // a panel drag at least this long turns the page
constexpr engine::Vec2 kProbesAfterTouch{451212, -10000};
constexpr engine::Vec2 kParkedAfterUse{12000, 12000};
constexpr engine::Vec2 kNowhere{-1e9f, -1e9f};  // a touch that hits nothing
constexpr float kPulseScale = 1.1f, kPulseHalf = 0.2f;
constexpr float kCapOpen = -45, kCapTurn = 0.1f;
constexpr int kLoweredZ = 4;  // a strand with this z-order lies under the others
constexpr int kPieceZ = 100;
constexpr unsigned char kStubShavedOpacity = 200;
constexpr const char* kClick = "slection button.m4a";

// The tables name the group bounds by number.
static_assert(salon::kStrandGroups.groupAEnd == 97 && salon::kStrandGroups.groupBStart == 68 &&
              salon::kStrandGroups.lastStrand == 177);

bool soundOn() { return music == 1; }

}  // namespace

/// A selection operation: the tool, its own sound (played while the sound is on), and the
/// flags it sets.
struct CAT_hair_salon::Selection {
    VYRImage* CAT_hair_salon::*tool;
    const char* ownSound;
    int CAT_hair_salon::*mode;
    std::uint8_t ToolSounds::*sound;
    bool staleLoops;
};

namespace {
using Salon = CAT_hair_salon;
using Sounds = CAT_hair_salon::ToolSounds;
constexpr Salon::Selection kCombSelection{&Salon::comb, nullptr, &Salon::combMode, &Sounds::comb, false};
constexpr Salon::Selection kDryerSelection{&Salon::dryer, kClick, &Salon::dryerMode, &Sounds::dryer, false};
constexpr Salon::Selection kCurlerSelection{&Salon::curler, "curly.m4a", &Salon::curlerMode, &Sounds::curler, true};
constexpr Salon::Selection kStraightenerSelection{&Salon::straightener, kClick, &Salon::straightenerMode,
                                                  &Sounds::straightener, true};
constexpr Salon::Selection kScissorsSelection{&Salon::scissors, kClick, &Salon::scissorsMode, &Sounds::scissors,
                                              false};
constexpr Salon::Selection kTrimmerSelection{&Salon::trimmer, nullptr, &Salon::trimmerMode, &Sounds::trimmer, false};
constexpr Salon::Selection kOilSelection{&Salon::hairOil, kClick, &Salon::oilMode, &Sounds::oil, false};

// The tools a selection puts down, in this order.
constexpr VYRImage* Salon::*kPutDownTools[] = {&Salon::comb,    &Salon::hairOil,      &Salon::curler,  &Salon::dryer,
                                               &Salon::trimmer, &Salon::straightener, &Salon::scissors};
constexpr int Salon::*kModes[] = {&Salon::combMode,   &Salon::dryerMode,        &Salon::scissorsMode, &Salon::oilMode,
                                  &Salon::curlerMode, &Salon::straightenerMode, &Salon::trimmerMode};

// The looping sound a touch starts: the first set flag in this order.
struct ToolLoop {
    std::uint8_t Sounds::*flag;
    const char* file;
    bool selectsDryer;   // also sets the dryer's mode
    bool stopsStrands;   // first stops strands 0 to 176
};
constexpr ToolLoop kToolLoops[] = {
    {&Sounds::dryer, "HairDryer.m4a", true, false},
    {&Sounds::comb, "comb.m4a", false, false},
    {&Sounds::scissors, "Scissor.m4a", false, false},
    {&Sounds::trimmer, "Trimmer Working.mp3", false, false},
    {&Sounds::oil, "HairGrowth.m4a", false, false},
    {&Sounds::straightener, "Hair Straightner.m4a", false, true},
    {&Sounds::curler, "curly.m4a", false, true},
};

// What a move does on the hair when the dryer does not blow: the first selected of these.
struct HairTool {
    int Salon::*mode;
    void (Salon::*moved)();
};
}  // namespace

/// The two tools of pages 1 to 4: each hit plays its click while the sound is on and runs its
/// selection; pages 1 to 3 end the touch handler on a miss, page 1
/// also on a hit.
struct CAT_hair_salon::PageTools {
    int page;
    struct Hit {
        VYRImage* CAT_hair_salon::*tool;
        const char* click;
        void (CAT_hair_salon::*select)();
    };
    std::array<Hit, 2> hits;
    bool endsOnHit, endsOnMiss;
};

namespace {
constexpr Salon::PageTools kPageTools[] = {
    {1, {{{&Salon::comb, kClick, &Salon::comb_action}, {&Salon::dryer, kClick, &Salon::dryer_action}}}, true, true},
    {2, {{{&Salon::curler, kClick, &Salon::CurlyAction}, {&Salon::straightener, kClick, &Salon::StraightnerAction}}},
     false, true},
    {3, {{{&Salon::scissors, kClick, &Salon::SciccersAction}, {&Salon::trimmer, "rasor.mp3", &Salon::TrimmerAction}}},
     false, true},
    {4, {{{&Salon::hairOil, kClick, &Salon::HairoilAction}, {&Salon::colourBottle, kClick, &Salon::openColourPage}}},
     false, false},
};
}  // namespace

void CAT_hair_salon::Reset_Flag() {
    toolSound = {};
    for (int CAT_hair_salon::*mode : kModes) this->*mode = 0;
    colourChosen = 0;
    bottleOpen.fill(0);
    for (VYRImage* strand : strands) strand->stopAllActions();
    dryerSmoke->applyPosition(kParkedAfterUse.x * fx(), kParkedAfterUse.y * fy());
}

void CAT_hair_salon::Stop_Button_Action() {
    Reset_Flag();
    for (VYRImage* CAT_hair_salon::*slot : kPutDownTools) {
        VYRImage* tool = this->*slot;
        tool->applyScaleX(fx());
        tool->applyScaleY(fy());
        tool->stopAllActions();
    }
}

void CAT_hair_salon::toolPulse(VYRImage* tool) {
    auto* grow = VYRScaleTo::applyScale(kPulseHalf, kPulseScale * fx(), kPulseScale * fy());
    auto* shrink = VYRScaleTo::applyScale(kPulseHalf, fx(), fy());
    tool->applyAction(VYRRepeatForever::applyRepeatForever(VYRSequence::applyWithTwoActions(grow, shrink)));
}

void CAT_hair_salon::select(const Selection& selection) {
    if (selection.ownSound && soundOn()) VYRSound::playEffect(selection.ownSound);
    Stop_Button_Action();
    toolPulse(this->*selection.tool);
    this->*selection.mode = 1;
    toolSound.*selection.sound = 1;
    if (selection.staleLoops) animationsStale = 1;
}

void CAT_hair_salon::comb_action() { select(kCombSelection); }
void CAT_hair_salon::dryer_action() { select(kDryerSelection); }
void CAT_hair_salon::CurlyAction() { select(kCurlerSelection); }
void CAT_hair_salon::StraightnerAction() { select(kStraightenerSelection); }
void CAT_hair_salon::SciccersAction() { select(kScissorsSelection); }
void CAT_hair_salon::TrimmerAction() { select(kTrimmerSelection); }
void CAT_hair_salon::HairoilAction() { select(kOilSelection); }

// A cap still turning open counts as open: two quick taps never leave two caps open.
void CAT_hair_salon::color_position() {
    for (std::size_t k = 0; k < caps.size(); ++k) {
        if (!capOpen[k]) continue;
        caps[k]->stopAllActions();
        caps[k]->applyAction(engine::RotateTo::create(kCapTurn, 0));
        capOpen[k] = 0;
        bottleOpen[k] = 0;
    }
}

void CAT_hair_salon::openColourPage() {
    // At once, keeping the fraction that truncating the drag start drops.
    const float start = std::trunc(panel.dragStartX());
    panel.jumpTo(kPages, touchPoint.x - start - static_cast<float>((kPages - 1) * pageWidth));
    Stop_Button_Action();
}

// --- touches ------------------------------------------------------------------------------------

bool CAT_hair_salon::touchOnPageTool(const engine::Node* node) const {
    if (!node || !node->parent()) return false;
    const std::optional<engine::Vec2> p = node->parent()->hitPoint(convertToWorldSpace(touchPoint));
    return p && node->boundingBox().containsPoint(*p);
}

void CAT_hair_salon::followWithProbes() {
    if (!(touchPoint.y > kProbeLine)) return;
    smallProbe->applyPosition(touchPoint.x, touchPoint.y);
    largeProbe->applyPosition(touchPoint.x, touchPoint.y);
}

bool CAT_hair_salon::readTouch(const engine::Touch& touch) {
    // A layer flattened to nothing by the view scaling is hit nowhere.
    const std::optional<engine::Vec2> p = hitPoint(touch.location());
    if (!p) return false;
    touchPoint = *p;
    followWithProbes();
    return true;
}

bool CAT_hair_salon::toolSelected() const {
    for (int CAT_hair_salon::*mode : kModes)
        if (this->*mode) return true;
    return colourChosen && std::any_of(bottleOpen.begin(), bottleOpen.end(), [](int open) { return open != 0; });
}

ToolPanel::Rules CAT_hair_salon::panelRules() {
    return {.pages = kPages, .pageWidth = 768, .band = kPanelBand, .bandEndsDrag = false, .turnDistance = kPageTurn,
            .modeAtStart = 0};
}

void CAT_hair_salon::onTouchesBegan(const engine::TouchList& touches) { panel.touchesBegan(touches); }
void CAT_hair_salon::onTouchesMoved(const engine::TouchList& touches) { panel.touchesMoved(touches); }
void CAT_hair_salon::onTouchesEnded(const engine::TouchList& touches) { panel.touchesEnded(touches); }
// The director cancels the touches still down when the scene changes, after the next scene
// was made: its sounds must play on.
void CAT_hair_salon::onTouchesCancelled(const engine::TouchList& touches) { panel.touchesCancelled(touches); }

// A layer flattened to nothing by the view scaling is hit nowhere.
bool CAT_hair_salon::canLead(const engine::Touch& touch) const { return hitPoint(touch.location()).has_value(); }

// The lead holds the tool where it works, above the panel.
bool CAT_hair_salon::leadHoldsTool() const { return toolSelected() && touchPoint.y > kProbeLine; }

void CAT_hair_salon::leadBegan(const engine::Touch& touch) {
    readTouch(touch);
    touchBegan();
}

void CAT_hair_salon::touchBegan() {
    touchBeganPoint = touchPoint;
    const ToolPanel::Began began = panel.touchBegan(touchPoint);
    if (began.onPanel) {
        engine::log("parenttouch= %d", ToolPanel::kDragMode);
        if (began.page.endsTouch) return;
    }
    if (combMode) combCatch();
    if (dryerMode) dryerBegan();
    startToolLoop();
}

// The tools are tested where they are drawn: while the panel settles after a page turn, the
// page under the finger may still be the one that is leaving (a tool hit there brings its
// page back).
ToolPanelScene::PageTouch CAT_hair_salon::touchOnPage(int page) {
    if (page == kPages) return {.tookTool = bottleTouched()};
    for (const PageTools& tools : kPageTools) {
        if (tools.page != page) continue;
        for (const PageTools::Hit& hit : tools.hits) {
            if (!touchOnPageTool(this->*hit.tool)) continue;
            // The sound switch off means silence: no click, whichever the tool.
            if (soundOn()) VYRSound::playEffect(hit.click);
            (this->*hit.select)();
            return {.tookTool = true, .endsTouch = tools.endsOnHit};
        }
        return {.endsTouch = tools.endsOnMiss};
    }
    return {};
}

// A page really turned: the tools go down, and leaving the colours closes their caps.
void CAT_hair_salon::pageLeft(int left, int) {
    Stop_Button_Action();
    if (left == kPages) color_position();
}

bool CAT_hair_salon::bottleTouched() {
    bool hit = false;
    for (std::size_t k = 0; k < bottles.size(); ++k) {
        if (!touchOnPageTool(bottles[k])) continue;
        hit = true;
        VYRSound::stopEffect(spraySoundId);
        sprayPlaying = 0;
        if (soundOn()) VYRSound::playEffect("hair_color.m4a");
        bottleOpen[k] = 1;
        sprayColour = salon::hairColourTable[k];
        colourChosen = 1;
        // A tap opens a closed cap (closing the others) and closes an open one.
        const bool wasOpen = capOpen[k] != 0;
        color_position();
        if (!wasOpen) {
            caps[k]->stopAllActions();
            caps[k]->applyAction(engine::RotateTo::create(kCapTurn, kCapOpen));
            capOpen[k] = 1;
        }
    }
    return hit;
}

void CAT_hair_salon::startToolLoop() {
    for (const ToolLoop& loop : kToolLoops) {
        if (!(toolSound.*loop.flag)) continue;
        if (loop.selectsDryer) dryerMode = 1;
        if (loop.stopsStrands)
            for (int s = 0; s < lastStrand; ++s) strands[static_cast<std::size_t>(s)]->stopAllActions();
        if (soundOn()) toolLoopId = VYRSound::playEffect(loop.file, true);
        return;
    }
}

void CAT_hair_salon::leadMoved(const engine::Touch& touch) {
    if (!readTouch(touch)) return;
    panel.touchMoved(touchPoint);
    if (panel.swipeForward() || panel.swipeBack()) engine::log("X var= %f", static_cast<double>(panel.dragDistance()));
    dragPoint = touchPoint;
    if (combMode) combTurn();
    if (dryerMode && panel.touchMode() == ToolPanel::kRestMode) {
        ++toolMoves;
        dryerMoved();
        return;
    }
    static constexpr HairTool kHairTools[] = {
        {&CAT_hair_salon::curlerMode, &CAT_hair_salon::curlerMoved},
        {&CAT_hair_salon::straightenerMode, &CAT_hair_salon::straightenerMoved},
        {&CAT_hair_salon::scissorsMode, &CAT_hair_salon::scissorsMoved},
        {&CAT_hair_salon::trimmerMode, &CAT_hair_salon::trimmerMoved},
        {&CAT_hair_salon::oilMode, &CAT_hair_salon::oilMoved},
        {&CAT_hair_salon::colourChosen, &CAT_hair_salon::colourMoved},
    };
    for (const HairTool& tool : kHairTools) {
        if (!(this->*tool.mode)) continue;
        ++toolMoves;
        (this->*tool.moved)();
        return;
    }
    if (combMode) ++toolMoves;
}

bool CAT_hair_salon::toolShownInUse() const {
    for (VYRImage* CAT_hair_salon::*slot : kPutDownTools)
        if ((this->*slot)->numberOfRunningActions() > 0) return true;
    return std::any_of(capOpen.begin(), capOpen.end(), [](std::uint8_t open) { return open != 0; });
}

void CAT_hair_salon::leadEnded(const engine::Touch* touch, End how) {
    if (touch) touchPoint = hitPoint(touch->location()).value_or(kNowhere);
    endStroke(how == End::Lifted);
}

void CAT_hair_salon::endStroke(bool lifted) {
    smallProbe->applyPosition(kProbesAfterTouch.x, kProbesAfterTouch.y);
    largeProbe->applyPosition(kProbesAfterTouch.x, kProbesAfterTouch.y);
    engine::log("x=%.f y=%.f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
    engine::log("layer===%d", panel.page());
    if (lifted) {
        VYRSound::stopAllEffects();
    } else {
        if (toolLoopId) VYRSound::stopEffect(toolLoopId);
        if (spraySoundId) VYRSound::stopEffect(spraySoundId);
    }
    toolLoopId = 0;
    for (VYRImage* strand : strands) strand->stopAllActions();
    if (combMode) combTouched.fill(0);
    if (dryerMode) {
        dryerSmoke->applyPosition(kParkedAfterUse.x * fx(), kParkedAfterUse.y * fy());
        for (int s = 0; s < lastStrand; ++s) {
            strandCurled[static_cast<std::size_t>(s)] = 0;
            strands[static_cast<std::size_t>(s)]->stopAllActions();
        }
    }
    if (oilMode) oilSpray->applyPosition(kParkedAfterUse.x * fx(), kParkedAfterUse.y * fy());
    // The panel settles last: a page it turns puts the tool down, after the stroke's work
    // was parked.
    if (panel.swipeBack()) {
        engine::log("parenttouchoffback=%d", panel.touchMode());
        engine::log("parentLayerTouchXposback=%d", static_cast<int>(panel.dragStartX()));
        engine::log("locationxback=%f", static_cast<double>(touchPoint.x));
        engine::log("parentLayerwidthback=%d", panelWidth);
    }
    panel.touchEnded();
    engine::log("%d", panel.touchMode());
    engine::log("count AFTER=%d", combCatchCount);
}

// --- the hair under the tool --------------------------------------------------------------------

bool CAT_hair_salon::underTool(int strand) const {
    return smallProbe->boundingBox().intersectsRect(strands[static_cast<std::size_t>(strand)]->boundingBox());
}

bool CAT_hair_salon::underFinger(int strand) const {
    return strands[static_cast<std::size_t>(strand)]->boundingBox().containsPoint(touchPoint);
}

float CAT_hair_salon::strandLength(int strand) const { return strands[static_cast<std::size_t>(strand)]->fetchScaleY(); }

void CAT_hair_salon::turnStrand(int strand, float angle) {
    strands[static_cast<std::size_t>(strand)]->applyRotation(angle);
    strandAngle[static_cast<std::size_t>(strand)] = angle;
}

void CAT_hair_salon::layerStrands(int first, int last, int z) {
    for (int i = first; i <= last; ++i) {
        reorderChild(strands[static_cast<std::size_t>(i)], z);
        reorderChild(stubs[static_cast<std::size_t>(i)], z);
    }
}

// The comb catches strands when the touch begins. For each group-A strand k, from the last
// down, one pass over all strands (backward when strand k lies lowered at z-order 4) marks the
// strands under the tool as caught; every fourth catch ends its pass. Each catch lays the
// strands under the finger over each other again: backward passes lift them to 5, 6, 7,
// forward passes lower them to 4, 5, 6. Nothing moves meanwhile, so which strands are under
// the tool and under the finger is found once.
void CAT_hair_salon::combCatch() {
    std::array<bool, kStrands> tool{}, finger{};
    for (int s = 0; s <= lastStrand; ++s) {
        tool[static_cast<std::size_t>(s)] = underTool(s);
        finger[static_cast<std::size_t>(s)] = underFinger(s);
    }
    struct GroupLayer {
        int first, last, z;
    };
    const GroupLayer lifted[] = {{groupCStart, lastStrand, 5}, {groupBStart, groupBEnd, 6}, {0, groupAEnd, 7}};
    const GroupLayer lowered[] = {{0, groupAEnd, 4}, {groupBStart, groupBEnd, 5}, {groupCStart, lastStrand, 6}};
    for (int k = groupAEnd; k >= 0; --k) {
        const bool backward = strands[static_cast<std::size_t>(k)]->zOrder() == kLoweredZ;
        for (int n = 0; n <= lastStrand; ++n) {
            const int s = backward ? lastStrand - n : n;
            if (!tool[static_cast<std::size_t>(s)]) {
                combTouched[static_cast<std::size_t>(s)] = 0;
                continue;
            }
            combTouched[static_cast<std::size_t>(s)] = 1;
            const bool lastOfPass = ++combCatchCount > 3;
            if (lastOfPass) combCatchCount = 0;
            for (const GroupLayer& g : backward ? std::span<const GroupLayer>(lifted) : std::span<const GroupLayer>(lowered))
                for (int m = 0; m <= g.last - g.first; ++m) {
                    const int i = backward ? g.last - m : g.first + m;
                    if (finger[static_cast<std::size_t>(i)]) reorderChild(strands[static_cast<std::size_t>(i)], g.z);
                }
            if (lastOfPass) break;
        }
    }
}

// The caught strands turn by the drag's bearing from the touch-begin point, relative to their
// recorded angle: with the two equal they point along the drag. Turning them again with the
// same bearing changes nothing, so one pass does what the group loop's repeats would. The
// texture cache is emptied after each turned strand to keep texture memory low; what sprites
// and particles still show stays alive and is found again without decoding.
void CAT_hair_salon::combTurn() {
    const float dx = dragPoint.x - touchBeganPoint.x, dy = dragPoint.y - touchBeganPoint.y;
    const float bearing = std::atan2(dx, dy) * 57.29578f;
    for (int s = 0; s <= lastStrand; ++s) {
        if (!combTouched[static_cast<std::size_t>(s)]) continue;
        VYRImage* strand = strands[static_cast<std::size_t>(s)];
        turnStrand(s, strand->fetchRotation() + bearing - strandAngle[static_cast<std::size_t>(s)]);
        engine::TextureCache::instance().removeAllTextures();
    }
}

void CAT_hair_salon::curlerMoved() {
    for (int s = 1; s <= lastStrand; ++s) strands[static_cast<std::size_t>(s)]->stopAllActions();
    engine::log("sdfds");
    // The curler never reaches the last strand.
    loopUnderTool(curlyLoops, lastStrand - 1, 1);
}

void CAT_hair_salon::straightenerMoved() { loopUnderTool(straightLoops, lastStrand, 0); }

void CAT_hair_salon::loopUnderTool(const std::array<engine::RefPtr<engine::RepeatForever>, kStrands>& loops, int last,
                                   int curled) {
    if (animationsStale) {
        Curly_Stright_Blow_Animation();
        animationsStale = 0;
    }
    for (int s = 0; s <= last; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        strands[i]->stopAllActions();
        if (!underTool(s)) continue;
        if (salon::isHairColour(strandColour[i]) && loops[i]) strands[i]->runAction(loops[i].get());
        strandCurled[i] = curled;
    }
}

bool CAT_hair_salon::cutStrand(int strand) {
    VYRImage* sprite = strands[static_cast<std::size_t>(strand)];
    const int d = static_cast<int>(sprite->fetchPosition().distance(dragPoint));
    const float length = sprite->fetchScaleY();
    const float cut = salon::cutLength(d, length);
    if (cut == length) return false;
    sprite->applyScaleY(cut);
    return true;
}

void CAT_hair_salon::dropCutPiece(int strand) {
    if (fallingPieces.size() >= salon::kMostFallingPieces) return;
    const std::size_t s = static_cast<std::size_t>(strand);
    if (salon::isHairColour(strandColour[s])) {
        char file[64];
        std::snprintf(file, sizeof file, strandCurled[s] ? salon::kCutPieceCurly : salon::kCutPieceStraight, strandColour[s]);
        cutPieceTexture = engine::TextureCache::instance().addImage(file);
    }
    // One lock falling from the tool tip, away from the middle of the head. Its particle lives
    // as long as the piece emits: from anywhere on the screen it has fallen out of sight by then.
    engine::ParticleDefinition fall = engine::ParticleSystem::snowDefinition();
    fall.maxParticles = 1;
    fall.duration = salon::kCutPieceSeconds;
    fall.lifespan = salon::kCutPieceSeconds;
    fall.lifespanVariance = 0;
    fall.sourceVariance = {0, 0};
    const engine::Vec2 root = strands[s]->fetchPosition();
    fall.gravity = {root.x < salon::kCutPieceSplitX ? -root.x : root.x, -root.y};
    engine::ParticleSystem* piece = engine::ParticleSystem::createWithDefinition(fall, cutPieceTexture.get());
    if (!piece) return;
    piece->setPosition(smallProbe->fetchPosition());
    const float length = strandLength(strand);
    for (const salon::PieceScale& row : salon::kPieceScales)
        if (length > row.longerThan) {
            piece->setScale(row.scale);
            break;
        }
    addChild(piece, kPieceZ);
    cutPiece = piece;
    fallingPieces.emplace_back(piece);
    if (fallingPieces.size() == 1) schedule(&CAT_hair_salon::sweepCutPieces, 0);
}

void CAT_hair_salon::sweepCutPieces(float) {
    std::erase_if(fallingPieces, [this](const engine::RefPtr<engine::ParticleSystem>& piece) {
        if (piece->isActive() || piece->particleCount() > 0) return false;
        if (cutPiece == piece.get()) cutPiece = nullptr;
        piece->removeFromParent();
        return true;
    });
    if (fallingPieces.empty()) unschedule(&CAT_hair_salon::sweepCutPieces);
}

void CAT_hair_salon::scissorsMoved() {
    for (int s = 0; s <= lastStrand; ++s) {
        // A piece falls only where the strand really got shorter: a tool held still drops nothing.
        if (!underTool(s) || !cutStrand(s)) continue;
        if (strands[static_cast<std::size_t>(s)]->isVisible() && strandLength(s) >= salon::kCutMinLength) dropCutPiece(s);
    }
}

void CAT_hair_salon::trimmerMoved() {
    for (int s = 0; s <= lastStrand; ++s) {
        VYRImage* strand = strands[static_cast<std::size_t>(s)];
        VYRImage* stub = stubs[static_cast<std::size_t>(s)];
        if (!strand->isVisible() || !underTool(s) || !cutStrand(s)) continue;
        const bool shaved = strandLength(s) < salon::kCutMinLength;
        if (shaved) stub->applyHidden(false);
        dropCutPiece(s);
        if (shaved) {
            strand->applyHidden(true);
            stub->setOpacity(kStubShavedOpacity);
        }
    }
}

void CAT_hair_salon::oilMoved() {
    for (int s = 0; s <= lastStrand; ++s) {
        if (!underTool(s)) continue;
        oilSpray->applyPosition(touchPoint.x, touchPoint.y);
        const float length = strandLength(s);
        if (!(length < salon::kLongestLength)) continue;
        strands[static_cast<std::size_t>(s)]->applyHidden(false);
        stubs[static_cast<std::size_t>(s)]->applyHidden(true);
        // Sums of 0.1 in single precision may land a hair below the limit: never grow past it.
        strands[static_cast<std::size_t>(s)]->applyScaleY(std::min(length + salon::kOilStep, salon::kLongestLength));
    }
}

void CAT_hair_salon::colourMoved() {
    for (std::size_t k = 0; k < bottleOpen.size(); ++k) {
        if (!bottleOpen[k]) continue;
        for (int s = 0; s <= lastStrand; ++s) {
            if (!underTool(s)) continue;
            strandColour[static_cast<std::size_t>(s)] = static_cast<int>(k) + 1;
            strands[static_cast<std::size_t>(s)]->applyColor(sprayColour.r, sprayColour.g, sprayColour.b);
            if (soundOn() && !sprayPlaying) {
                sprayPlaying = 1;
                spraySoundId = VYRSound::playEffect("Spray.m4a", true);
            }
            stubs[static_cast<std::size_t>(s)]->applyColor(sprayColour.r, sprayColour.g, sprayColour.b);
        }
    }
}

// --- the hair dryer -----------------------------------------------------------------------------

bool CAT_hair_salon::nozzleOverCrown() const { return largeProbe->boundingBox().intersectsRect(headMarker->boundingBox()); }

// Over the crown the hair fans out from the nozzle: each quadrant around it spreads its
// strands, in index order, over its quarter in steps of 11.25 degrees. A moving dryer first
// lays the groups over each other when it turns a strand below the nozzle; doing that again
// for the next such strand would leave the same drawing order, so it is done once per move.
void CAT_hair_salon::dryerFan(bool began) {
    const engine::Vec2 nozzle = largeProbe->fetchPosition();
    std::array<float, salon::kFanQuadrants.size()> angle{};
    for (std::size_t q = 0; q < angle.size(); ++q) angle[q] = salon::kFanQuadrants[q].start;
    bool lowered = false;
    for (int s = 0; s <= lastStrand; ++s) {
        VYRImage* strand = strands[static_cast<std::size_t>(s)];
        const engine::Vec2 p = strand->fetchPosition();
        const int q = salon::fanQuadrant(p.x, p.y, nozzle.x, nozzle.y);
        if (q >= 0) {
            const salon::FanQuadrant& quadrant = salon::kFanQuadrants[static_cast<std::size_t>(q)];
            float& a = angle[static_cast<std::size_t>(q)];
            if (a <= quadrant.limit) {
                if (!began && quadrant.lowers && !lowered) {
                    for (const salon::LayerRange& r : salon::kFanLowerLayers) layerStrands(r.first, r.last, r.z);
                    lowered = true;
                }
                turnStrand(s, a);
                if (!began) dryerSmoke->applyRotation(a);
                a += salon::kFanStep;
            } else {
                a = quadrant.start;
            }
        }
        if (began && blowLoops[static_cast<std::size_t>(s)]) strand->runAction(blowLoops[static_cast<std::size_t>(s)].get());
    }
}

const salon::DryerZone* CAT_hair_salon::blowingZone(bool began) {
    if (!(touchPoint.y > kProbeLine)) return nullptr;
    if (nozzleOverCrown()) {
        dryerFan(began);
        return nullptr;
    }
    const engine::Vec2 nozzle = largeProbe->fetchPosition();
    return salon::findZone(began ? std::span<const salon::DryerZone>(salon::kDryerBeganZones)
                                 : std::span<const salon::DryerZone>(salon::kDryerMovedZones),
                           nozzle.x, nozzle.y);
}

void CAT_hair_salon::dryerBegan() {
    Curly_Stright_Blow_Animation();
    const salon::DryerZone* zone = blowingZone(true);
    if (!zone) return;
    for (int s = 0; s <= lastStrand; ++s) {
        turnStrand(s, zone->angle);
        if (blowLoops[static_cast<std::size_t>(s)])
            strands[static_cast<std::size_t>(s)]->runAction(blowLoops[static_cast<std::size_t>(s)].get());
    }
}

void CAT_hair_salon::dryerMoved() {
    dryerSmoke->applyPosition(touchPoint.x, touchPoint.y);
    const salon::DryerZone* zone = blowingZone(false);
    if (!zone) return;
    for (int r = 0; r < zone->layerCount; ++r) {
        const salon::LayerRange& range = zone->layers[static_cast<std::size_t>(r)];
        layerStrands(range.first, range.last, range.z);
    }
    for (int s = 0; s <= lastStrand; ++s) turnStrand(s, zone->angle);
    dryerSmoke->applyRotation(zone->angle);
}

void CAT_hair_salon::keyBackClicked() { chromeBackKey(); }
