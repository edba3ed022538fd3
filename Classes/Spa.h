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
#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"

namespace engine {
class Animation;
class Animate;
class RepeatForever;
class Sprite;
}  // namespace engine

class VYRImage;
class VYRLayer;
class VYRParticle;

class Spa : public engine::Layer, public ActivityChrome<Spa> {
public:
    /// A new scene holding a new spa layer.
    static engine::Scene* scene();
    /// A new spa layer (autoreleased), or null when creation fails.
    static Spa* create();
    /// Creates everything the scene shows, in drawing order; false when an image is missing.
    bool init() override;

    /// Each touch phase stores the touch's design location in `touchPoint`.
    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    /// The back key: the selection scene, at once.
    void keyBackClicked() override;

    /// Whether `touchPoint` lies in the bounding box of `node` as it is drawn now: the
    /// point goes into the node's parent's space first, so a tool on the sliding panel is
    /// hit where the panel shows it. A null node is never hit.
    bool touchHits(const engine::Node* node) const;

    // --- state (defaults after creation in the comments) ---------------------------------

    engine::Vec2 touchPoint;       ///< (0, 0): the current touch, in design coordinates
    int currentPage = 0;           ///< 1: panel page on show, 1 to 8, also the treatment step
    int touchMode = 0;             ///< 1: 10 while a touch begun on the panel may drag it
    int dragStartX = 0;            ///< touch x (truncated) when a panel touch began
    int dragDistance = 0;          ///< dragStartX minus the touch x; positive when moved left
    int draggingBack = 0;          ///< direction lock of one panel drag: right
    int draggingForward = 0;       ///< direction lock of one panel drag: left
    std::uint8_t swipeForward = 0; ///< a forward panel drag waits to be settled at touch end
    std::uint8_t swipeBack = 0;    ///< a backward panel drag waits to be settled at touch end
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
    /// The last sweat drop's frame animation and its actions (owned by the drop running them).
    engine::Animation* dropAnimation = nullptr;
    engine::Animate* dropAnimate = nullptr;
    engine::RepeatForever* dropRepeat = nullptr;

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
    /// Creation steps, in order.
    void setStartState();
    bool addCatAndOverlays();
    bool addToolPanel();
    bool addPanelTools();
    bool addWorkingCopies();
    void moveWaterDropsOntoTheirRing();
};
