#pragma once
// The spa: eight treatments on a swipeable tool panel along the bottom edge (hair wash,
// face wash, face pack, cucumber eye mask, tooth brushing, towel, steam, dryer), a hand
// shower at the top right for rinsing, and the cat with the overlays that show its dirt
// and its treatments.
//
// Everything the scene shows is made up front during creation and afterwards only
// moved, re-ordered, re-tinted and re-imaged. Two conventions hide what is not in use:
// a child of the scene layer with a negative z-order lies behind the opaque background
// (z-order 2), and a sprite parked far off screen is out of sight and out of every hit
// test. Invisible sprites serve as hit areas through their bounding boxes.
//
// Ownership: the scene's node tree owns every sprite, layer and particle system; the
// slots below only name them.
#include <array>
#include <cstdint>

#include "ActivityChrome.h"
#include "SpaTables.h"
#include "ToolPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {
class Sprite;
}  // namespace engine

class VYRImage;
class VYRLayer;
class VYRParticle;

class Spa : public engine::Layer, public ActivityChrome<Spa>, private ToolPanelScene {
public:
    /// A new scene holding a new spa layer.
    static engine::Scene* scene();
    /// A new spa layer (autoreleased), or null when creation fails.
    static Spa* create();
    /// Creates everything the scene shows, in drawing order; false when an image is missing.
    bool init() override;

    /// The spa follows one finger at a time, the lead (ToolPanel.h): it holds while it carries
    /// a tool or the shower, or has carried the panel past the slop. Each phase of the lead
    /// stores its location in the spa layer's own space in `touchPoint` (the space every box
    /// and every height limit of the spa is in, scaled view or not). Began picks a tool up or
    /// starts a panel swipe; moved drags the tool or the panel; ended puts the tool back and
    /// settles the swipe. A cancelled touch (the system took it: a call, the background, the
    /// back key or a scene change mid-stroke) and a lead that gives way end the same way,
    /// without the spoken hints of a release.
    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    void onTouchesCancelled(const engine::TouchList& touches) override;
    /// The back key: the selection scene, at once.
    void keyBackClicked() override;

    /// Whether `touchPoint` lies in the bounding box of `node` as it is drawn now. The box
    /// is taken into the spa layer's space, so a tool on the sliding panel is hit where the
    /// panel shows it. A null node is never hit.
    bool touchHits(const engine::Node* node) const;
    /// Whether the bounding boxes of two nodes, both taken into the spa layer's space,
    /// overlap. Null nodes overlap nothing.
    bool overlaps(const engine::Node* a, const engine::Node* b) const;
    /// The bounding box of `node` in the spa layer's space.
    engine::Rect boxInSpa(const engine::Node* node) const;

    // --- timed and action call-backs -------------------------------------------------------

    /// End of a docked bottle's tilt: the drops grow in (on the head on page 1, on the face
    /// on page 2) and a second later the bottle goes back to the panel.
    void putDrop();
    /// The shampoo bottle back on page 1; the shampoo sponge hops and may be taken.
    void hideBottel();
    /// The face-wash bottle back on page 2; the face-wash sponge hops and may be taken.
    void hideBottel2();
    /// Loops the sweat drop's 3-second frame animation on `sprite`.
    void WaterDropAnimation(engine::Node* sprite);
    /// End of the gargle: the glass back on page 5, the mouth foam gone, a gurgle.
    void resetBubal();
    /// The spit: a splash grows at the mouth, stretches and slides off the bottom.
    void split();
    /// Three seconds after the spit: the gargle is over and the reward plays.
    void resetGlass();
    /// The completion reward: a particle burst mid-screen (which removes itself once played
    /// out) and, with the sound on, a random compliment.
    void Partical();
    /// Stops the rubbing sound and opens the rubbing gate again.
    void startFaceSound();

    // --- state (defaults after creation in the comments) ---------------------------------

    engine::Vec2 touchPoint;       ///< (0, 0): the current touch, in design coordinates
    /// The tool panel: its page on show (1 to 8, also the treatment step), its touch mode,
    /// its drag; and the lead finger.
    ToolPanel panel{panelRules(), *this};
    int heldTool = 0;              ///< the tool taken up by the current touch; 100 the shower
    int toolPicked = 0;            ///< 1 from the pick-up until the release
    int rewardGiven = 0;           ///< 1 once this use's completion reward has played
    int washable = 0;              ///< 1 once something on this page can be washed off
    int shampooFoamOpacity = 0;    ///< 0 to 255
    int faceDirtOpacity = 0;       ///< 255: opacity of the yellow face dirt
    int creamOpacity = 0;          ///< 0 to 255: the cream face pack
    int shampooBottleState = 0;    ///< 0 idle, 1 docked at its pouring spot, 2 pouring
    int faceBottleState = 0;       ///< the same for the face-wash bottle
    int shampooSpongeReady = 0;    ///< 1 once the bottle has poured
    int faceSpongeReady = 0;       ///< the same for the face wash
    int bubblesOnFace = 0;         ///< soap bubbles lying on the face
    int creamChoice = 0;           ///< cream 1 to 4 whose image the face pack shows
    int cucumbersPlaced = 0;       ///< cucumber slices lying on the eyes
    /// The slice-landing sound has played for: set A left eye, set A right eye, set B left
    /// eye, set B right eye.
    std::array<int, 4> lemonSoundPlayed{};
    int darkCirclesRemoved = 0;    ///< 1 once the dark eye circles are gone
    int dropsLeft = 0;             ///< sweat drops still on the face
    std::uint8_t steamApplied = 0; ///< 1 from a steam treatment until the dryer's reward
    int glassAtMouth = 0;          ///< 1 while the glass is at the mouth
    int showerSoundOn = 0;         ///< the looping shower sound plays
    unsigned showerSoundId = 0;
    int rubSoundBusy = 0;          ///< a rubbing sound plays (the gate is closed)
    unsigned rubSoundId = 0;
    /// Voice prompt ids by spa::Prompt slot: shampoo, soap, face pack, sweating, eye mask,
    /// brushing, wipe, steam. 0: not played.
    std::array<unsigned, spa::kPromptCount> promptSoundIds{};
    unsigned gurgleSoundId = 0;
    /// Soap bubble spots in window units (bubble n is entry n - 1; 40 used).
    std::array<int, spa::kBubbleSlots> bubbleX{};
    std::array<int, spa::kBubbleSlots> bubbleY{};
    /// A whole-unit point of the cucumber slice tables.
    struct IntPoint {
        int x = 0, y = 0;
        constexpr bool operator==(const IntPoint&) const = default;
    };
    /// Home spots of the cucumber slices on their plates (page-local, window units).
    std::array<IntPoint, 4> leftSlicePos{};
    std::array<IntPoint, 4> rightSlicePos{};
    /// Drop zones of the cucumber slices; moved far away while an eye is covered.
    engine::Rect leftEyeRect;
    engine::Rect rightEyeRect;
    /// The last sweat drop's frame animation and its actions. The slots hold a reference
    /// each, so they stay valid after the drop's actions stop (a new steam, a page left).
    engine::RefPtr<engine::Animation> dropAnimation;
    engine::RefPtr<engine::Animate> dropAnimate;
    engine::RefPtr<engine::RepeatForever> dropRepeat;

    // --- the cat and its overlays ---------------------------------------------------------

    VYRImage* background = nullptr;
    VYRImage* character = nullptr;
    VYRImage* catHair = nullptr;
    VYRImage* headTowel = nullptr;
    VYRImage* darkCircles = nullptr;
    VYRImage* faceMaskDirt = nullptr;
    VYRImage* faceDirt = nullptr;
    VYRImage* faceRough = nullptr;
    VYRImage* hairDirt = nullptr;
    VYRImage* shampooFoam = nullptr;
    VYRImage* creamMask = nullptr;
    VYRImage* shower = nullptr;
    VYRImage* showerHead = nullptr;
    VYRParticle* showerSpray = nullptr;

    // --- the tool panel and the tools on its pages ---------------------------------------

    VYRImage* panelBackground = nullptr;
    VYRLayer* toolPanel = nullptr;
    std::array<VYRLayer*, spa::kPageCount> panelPages{};
    VYRImage* panelShampooBottle = nullptr;
    VYRImage* panelShampooSponge = nullptr;
    VYRImage* panelFaceBottle = nullptr;
    VYRImage* panelFaceSponge = nullptr;
    std::array<VYRImage*, 4> creamJars{};
    std::array<VYRImage*, 4> panelCreamBrushes{};
    std::array<VYRImage*, 4> cucumberPlates{};
    std::array<VYRImage*, 4> leftSlices{};
    std::array<VYRImage*, 4> rightSlices{};
    std::array<VYRImage*, 4> panelBrushes{};
    VYRImage* panelGlass = nullptr;
    VYRImage* panelTowel = nullptr;
    std::array<VYRImage*, 4> panelSteam{};
    VYRImage* panelDryer = nullptr;

    // --- dragged copies, hit areas and effects --------------------------------------------

    std::array<VYRImage*, 4> creamBrushes{};
    std::array<VYRImage*, 4> brushes{};
    VYRImage* glass = nullptr;
    VYRImage* glassMarker = nullptr;
    VYRImage* brushTip = nullptr;
    std::array<VYRParticle*, 4> steamParticles{};
    VYRImage* dryer = nullptr;
    VYRImage* dryerNozzle = nullptr;
    VYRImage* dryerBlowArea = nullptr;
    VYRImage* shampooBottleShadow = nullptr;
    VYRImage* shampooTargetMarker = nullptr;
    VYRImage* shampooBottle = nullptr;
    VYRImage* shampooBottleMarker = nullptr;
    VYRImage* drops = nullptr;
    VYRImage* shampooSponge = nullptr;
    /// A plain engine sprite (made directly, not through the kit).
    engine::Sprite* applicatorTip = nullptr;
    VYRImage* faceBottleShadow = nullptr;
    VYRImage* faceTargetMarker = nullptr;
    VYRImage* faceBottle = nullptr;
    VYRImage* faceBottleMarker = nullptr;
    VYRImage* faceSponge = nullptr;
    std::array<VYRImage*, spa::kBubbleSlots> bubbles{};
    std::array<VYRImage*, 4> cucumbersA{};
    std::array<VYRImage*, 4> cucumbersB{};
    VYRImage* mouthFoam = nullptr;
    VYRImage* glassTargetShadow = nullptr;
    VYRImage* glassTargetMarker = nullptr;
    VYRImage* splash = nullptr;
    VYRImage* faceTowel = nullptr;
    std::array<VYRImage*, spa::kSweatDropRing.size()> waterDrops{};
    std::array<VYRImage*, 4> steamTools{};

private:
    friend struct SpaRules;
    /// The spa's panel: eight pages, drags at or below 215 (above it a touch stops dragging),
    /// a page turn from 150 units.
    static ToolPanel::Rules panelRules();

    // What the panel tells the spa (ToolPanel.h).
    void leadBegan(const engine::Touch& touch) override;
    void leadMoved(const engine::Touch& touch) override;
    void leadEnded(const engine::Touch* touch, End how) override;
    bool leadHoldsTool() const override;
    PageTouch touchOnPage(int page) override;
    void pageLeft(int left, int page) override;

    /// Creation steps, in order.
    void setStartState();
    bool addCatAndOverlays();
    bool addToolPanel();
    bool addPanelTools();
    bool addWorkingCopies();
    void moveWaterDropsOntoTheirRing();

    /// The lead's phases once its touch is read.
    void touchBegan();
    void touchMoved();
    void touchEnded();

    // The page machine.
    void playArrivalPrompt();

    // Pick-up (each gives whether the tool is taken) and the shower at a touch's start.
    void pick(int tool, bool resetReward);
    bool takeShampooBottle(int tool);
    bool takeShampooSponge(int tool);
    bool takeFaceBottle(int tool);
    bool takeFaceSponge(int tool);
    bool takeCream(int tool);
    bool takeSlice(int tool);
    bool takeWithClick(int tool);
    bool takeGlass(int tool);
    bool takeTowel(int tool);
    bool takeSteamPot(int tool);
    bool takeSilently(int tool);
    void pourDockedBottles();
    void tilt(VYRImage* bottle);
    void stopPour(VYRImage* bottle, int handBackTag);

    // The shower and its rinsing by page.
    void moveShower();
    void releaseShower();
    void rinseHair();
    void rinseBubbles();
    void rinseFacePack();
    void rinseCucumbers();

    // Each held tool's drag and release (by the index within its numbered set).
    void moveShampooBottle(int n);
    void moveFaceBottle(int n);
    void moveShampooSponge(int n);
    void moveFaceSponge(int n);
    void moveCreamBrush(int n);
    void moveLeftSlice(int n);
    void moveRightSlice(int n);
    void moveCucumber(bool rightSet, int n);
    /// Lands slice `i` of a set on a free eye its box meets; whether it landed.
    bool landOnAnEye(bool rightSet, std::size_t i);
    void moveToothbrush(int n);
    void moveGlass(int n);
    void moveTowel(int n);
    void moveSteamPot(int n);
    void moveDryer(int n);
    void releaseShampooBottle(int n);
    void releaseFaceBottle(int n);
    void releaseShampooSponge(int n);
    void releaseFaceSponge(int n);
    void releaseCreamBrush(int n);
    void releaseLeftSlice(int n);
    void releaseRightSlice(int n);
    void releaseCucumber(bool rightSet, int n);
    void releaseToothbrush(int n);
    void releaseGlass(int n);
    void releaseTowel(int n);
    void releaseSteamPot(int n);
    void releaseDryer(int n);

    // What leaving a page puts back.
    void putBackHairWash();
    void putBackFaceWash();
    void putBackFacePack();
    void putBackEyeMask();
    void putBackBrushing();
    void putBackSteam();

    // Small shared steps.
    /// A rub-in step of `opacity` shown on `overlay`, while the touch is on it and it is not full.
    void rubInUnderTouch(int& opacity, VYRImage* overlay);
    void rubSound(const spa::RubSound& sound, const engine::Node* within);
    void loopingRubSound(const char* file);
    void stopRubSound();
    void reward();
    void hideDrops();
    /// The poured drops out of sight, their grow-in ended.
    void parkDrops();
    /// A hop of a panel tool in place (a hint); none while one is under way.
    void hopHint(engine::Node* tool);
    /// The hop of a sponge whose bottle has poured, unless the sponge is in the hand.
    void offerSponge(engine::Node* panelSponge, int tool);
    void spin(engine::Node* node);
    void resetCucumber(VYRImage* cucumber);
    void cucumberHome(bool rightSet, std::size_t n);

    bool quietRelease_ = false; ///< a cancelled touch ends: releases say nothing
};
