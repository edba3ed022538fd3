#pragma once
// The hair salon: the cat sits in the middle of the screen with a head of 178 hair strands,
// and a five-page tool panel along the bottom offers a comb, a hair dryer, a curler, a
// straightener, scissors, a trimmer, a hair-growth oil and six hair colours. This class holds
// the scene's whole state record, builds the scene (background, crown marker, particle
// systems, the panel sliding in, the cat, the probes, the tools and tinted bottles, the
// chrome) and the hair field: 178 stubs and strands and their frame loops. Touches are
// ignored for the first 2.5 s. Afterwards the panel pages are dragged, a touched tool is
// selected, and every move over the hair lets the selected tool work on the strands under the
// invisible tool tip. Every touch is taken into the layer's own space once, when it arrives,
// and every comparison is made there, so the salon plays the same under the host's view scaling.
//
// Fingers and the panel (ToolPanel.h): the salon follows one finger at a time, the lead. The
// lead holds the tool once a tool is selected while it is above the panel (where the tool
// works); a lead that holds nothing gives way to the next finger that lands, its stroke
// ending there as a cancelled one. A cancelled touch ends like a lifted one, except that it
// stops only the stroke's own sounds: the director cancels the touches still down when the
// back key comes or the scene changes, after the next scene was made, and that scene's
// sounds play on. Leaving mid-stroke thus ends the stroke too. What the stroke showed (the
// smoke, the oil's spray) is parked before the panel settles, so a page turned by the same
// touch cannot leave it showing.
//
// Ownership: everything the scene shows is a child of the layer (or of its panel pages) and
// lives as long as the scene; the slots below only point at it. The frame loops are held by
// the scene (RefPtr) until they are rebuilt or the scene ends. Falling cut pieces are held by
// the scene too, and removed once their time and their particle are over.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ActivityChrome.h"
#include "SalonTables.h"
#include "ToolPanel.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Layer.h"

class VYRImage;
class VYRLayer;
class VYRParticle;

namespace engine {
class ParticleSystem;
class RefArray;
class RepeatForever;
class Texture2D;
}  // namespace engine

class CAT_hair_salon : public engine::Layer, public ActivityChrome<CAT_hair_salon>, private ToolPanelScene {
public:
    static constexpr int kStrands = salon::kStrandCount;
    static constexpr int kPages = 5;
    static constexpr int kBottles = 6;

    /// A new scene holding one new salon layer (an empty scene when creation fails).
    static engine::Scene* scene();
    /// A new salon layer (autoreleased), or null when creation fails.
    static CAT_hair_salon* create();
    bool init() override;

    /// The tool panel: five transparent pages on a transparent strip, sliding in from the left.
    void layer_design();
    /// The cat, the panel background, the probes and the hair (the argument is not used).
    bool character_design(int unused);
    /// The tools of pages 1 to 4, two on each.
    bool panel_1_tool();
    bool panel_2_tool();
    bool panel_3_tool();
    bool panel_4_tool();
    /// The six colour bottles of page 5 with their caps, tinted with the hair colours.
    bool panel_5_tool();
    /// Turns touch handling of the layer on (2.5 s after creation).
    void TouchEnable();

    /// The 178 shaved stubs at the hair points, invisible.
    bool SET_character_short_hair();
    /// The 178 strands at the hair points, hanging down, brown.
    bool SET_characterHair();
    /// Builds the frame loops of the selected tool: blow loops for the dryer, else straight
    /// loops for the straightener, else curly loops (strands 0 to 176) for the curler.
    void Curly_Stright_Blow_Animation();

    // --- tool selection and release --------------------------------------------------------
    /// Clears every tool and colour flag, stops the strands' actions and parks the dryer's smoke
    /// (the caps keep their turn).
    void Reset_Flag();
    /// Reset_Flag, then sets the seven tools back to their scale on the panel and stops their pulse.
    void Stop_Button_Action();
    /// The seven selections: the tool's own sound, the others put down, the tool pulses, its flags set.
    void comb_action();
    void dryer_action();
    void CurlyAction();
    void StraightnerAction();
    void SciccersAction();
    void TrimmerAction();
    void HairoilAction();
    /// Closes every open cap (rotation exactly -45) and clears its bottle's flag.
    void color_position();
    /// The selected tool's endless breathing on the panel.
    void toolPulse(VYRImage* tool);
    /// The page-4 colour bottle: page 5 at once, every tool put down.
    void openColourPage();
    /// The rows of the salon's selection and panel tables.
    struct Selection;
    struct PageTools;

    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    /// A cancelled touch (a call, a system gesture, the background) ends like a lifted one.
    void onTouchesCancelled(const engine::TouchList& touches) override;
    /// The back key: the selection scene at once.
    void keyBackClicked() override;

    // --- state record (zero until creation sets it) -------------------------------------------
    engine::Vec2 touchPoint;          ///< the current touch in design units, refreshed at every touch event
    /// The tool panel (its page on show, its touch mode, its drag) and the lead finger.
    ToolPanel panel{panelRules(), *this};
    int panelWidth = 0;               ///< width of the tool panel (five pages)
    int pageWidth = 0;                ///< width of one page
    int groupAEnd = 0, groupBStart = 0, groupBEnd = 0, groupCStart = 0;  ///< strand group bounds
    int lastStrand = 0;               ///< the last strand index, also the end of group C
    int combMode = 0, dryerMode = 0, scissorsMode = 0, oilMode = 0;  ///< the selected tool:
    int curlerMode = 0, straightenerMode = 0, trimmerMode = 0;       ///< at most one is 1
    /// Which looping sound a touch starts; set together with the tool's mode flag.
    struct ToolSounds {
        std::uint8_t comb, oil, curler, straightener, trimmer, dryer, scissors;
    } toolSound{};
    /// Moves of the lead that reached a selected tool, since creation.
    std::uint64_t toolMoves = 0;
    /// Whether a tool shows selected: it pulses on the panel, or a colour bottle's cap is open.
    bool toolShownInUse() const;
    std::uint8_t animationsStale = 0;  ///< curler or straightener just selected: the next drag rebuilds the loops
    int combCatchCount = 0;            ///< the comb's catch counter at touch begin
    int colourChosen = 0;              ///< 1 once a colour bottle has been tapped
    std::array<int, kBottles> bottleOpen{};  ///< the cap of bottle k is open
    salon::HairColour sprayColour{};   ///< the colour of the last tapped bottle
    unsigned spraySoundId = 0;         ///< the looping spray sound
    unsigned toolLoopId = 0;           ///< the tool's looping sound started by the touch, 0 for none
    int sprayPlaying = 0;              ///< the spray sound was started since the last bottle tap
    engine::Vec2 touchBeganPoint;      ///< touch point at the last touch begin
    engine::Vec2 dragPoint;            ///< touch point at the last touch move
    std::array<std::uint8_t, kBottles> capOpen{};  ///< cap k is open or opening

    // --- the hair, by hair point ----------------------------------------------------------------
    std::array<VYRImage*, kStrands> strands{};   ///< the long strands
    std::array<VYRImage*, kStrands> stubs{};     ///< the shaved stubs
    std::array<float, kStrands> strandAngle{};   ///< each strand's last recorded rotation
    std::array<int, kStrands> strandColour{};    ///< hair colour index 1 to 6
    std::array<int, kStrands> combTouched{};     ///< caught by the comb at the current touch's begin
    std::array<int, kStrands> strandCurled{};    ///< 1 after the curler; chooses the cut piece's image
    std::array<engine::RefPtr<engine::RepeatForever>, kStrands> blowLoops;
    std::array<engine::RefPtr<engine::RepeatForever>, kStrands> straightLoops;
    std::array<engine::RefPtr<engine::RepeatForever>, kStrands> curlyLoops;
    engine::RefPtr<engine::Texture2D> cutPieceTexture;  ///< image of the last falling cut piece
    engine::ParticleSystem* cutPiece = nullptr;         ///< the last falling cut piece; null once it is gone
    /// Every cut piece still falling (held until its time and its particle are over).
    std::vector<engine::RefPtr<engine::ParticleSystem>> fallingPieces;

    // --- scene objects ----------------------------------------------------------------------------
    VYRImage* background = nullptr;
    VYRImage* headMarker = nullptr;   ///< invisible crown marker, the dryer's target
    VYRParticle* dryerSmoke = nullptr;
    VYRParticle* oilSpray = nullptr;
    VYRLayer* toolPanel = nullptr;    ///< the strip of five pages
    std::array<VYRLayer*, kPages> panelPages{};
    VYRImage* character = nullptr;    ///< the cat
    VYRImage* panelBackground = nullptr;
    VYRImage* smallProbe = nullptr;   ///< invisible tool tip for the hair hit tests
    VYRImage* largeProbe = nullptr;   ///< invisible dryer nozzle area
    VYRImage* comb = nullptr;         ///< page 1
    VYRImage* dryer = nullptr;
    VYRImage* curler = nullptr;       ///< page 2
    VYRImage* straightener = nullptr;
    VYRImage* scissors = nullptr;     ///< page 3
    VYRImage* trimmer = nullptr;
    VYRImage* hairOil = nullptr;      ///< page 4
    VYRImage* colourBottle = nullptr; ///< opens page 5
    std::array<VYRImage*, kBottles> bottles{};  ///< page 5
    std::array<VYRImage*, kBottles> caps{};

private:
    /// The salon's panel: five pages, drags at or below 300, a page turn from 250 units.
    static ToolPanel::Rules panelRules();
    /// Adds a sprite of `file` to `parent` at design point (x, y), scaled to the design
    /// space, with z-order `z`; null when the image cannot be loaded.
    static VYRImage* addSprite(engine::Node* parent, const char* file, float x, float y, int z);
    /// A particle system of `file` parked off screen, scaled to the design space, z-order 100.
    VYRParticle* addParkedParticles(const char* file);
    /// The tools of one of pages 1 to 4 (their table rows), each in its slot.
    bool addPageTools(int page);
    /// One strand's loop over a frame set (no frames when the strand's colour is unknown).
    engine::RepeatForever* strandLoop(int strand, const engine::RefArray* frameNames) const;

    /// A selection operation's common steps.
    void select(const Selection& selection);

    // What the panel tells the salon (ToolPanel.h).
    bool canLead(const engine::Touch& touch) const override;
    void leadBegan(const engine::Touch& touch) override;
    void leadMoved(const engine::Touch& touch) override;
    void leadEnded(const engine::Touch* touch, End how) override;
    bool leadHoldsTool() const override;
    PageTouch touchOnPage(int page) override;
    void pageLeft(int left, int page) override;

    /// The touch-begin handling at `touchPoint`.
    void touchBegan();
    /// Whether a tool is selected (a colour only with its bottle open).
    bool toolSelected() const;
    /// The lead's touch ends: lifted (every effect stops), or cancelled or given way to
    /// another finger (the stroke's own loop and the spray stop; other sounds, such as
    /// those of a scene that takes over, play on).
    void endStroke(bool lifted);
    /// Whether the layer-space touch point lies on `node`, a tool of a panel page.
    bool touchOnPageTool(const engine::Node* node) const;
    /// Moves both probes to the touch when it is above the panel (y > 310).
    void followWithProbes();
    /// Stores the touch in `touchPoint` and moves the probes with it; false when it hits
    /// nowhere on the layer (touchPoint is then left as it was).
    bool readTouch(const engine::Touch& touch);
    /// The six colour bottles of page 5; whether one was hit.
    bool bottleTouched();
    /// The selected tool's looping sound, when a touch begins.
    void startToolLoop();
    /// Whether the strand's box meets the tool tip's.
    bool underTool(int strand) const;
    /// Whether the strand's box holds the touch point.
    bool underFinger(int strand) const;
    /// The strand's length: its vertical scale.
    float strandLength(int strand) const;
    /// Sets a strand's rotation and its recorded angle.
    void turnStrand(int strand, float angle);
    /// Sets strands first to last and their stubs to z-order z.
    void layerStrands(int first, int last, int z);

    /// The comb's catch when a touch begins.
    void combCatch();
    /// The comb turning the caught strands while the touch moves.
    void combTurn();
    /// The curler and the straightener while the touch moves.
    void curlerMoved();
    void straightenerMoved();
    /// Rebuilds stale loops, then runs `loops` on strands 0 to `last` under the tool (stopping
    /// the others) and sets their `strandCurled` to `curled`.
    void loopUnderTool(const std::array<engine::RefPtr<engine::RepeatForever>, kStrands>& loops, int last, int curled);
    /// The cutting rule on one strand under the scissors or the trimmer; whether it got shorter.
    bool cutStrand(int strand);
    /// Lets a piece of a cut strand fall (none while the most pieces allowed are falling).
    void dropCutPiece(int strand);
    /// Removes the falling pieces that are over.
    void sweepCutPieces(float dt);
    /// The scissors, the trimmer, the oil and the colour spray while the touch moves.
    void scissorsMoved();
    void trimmerMoved();
    void oilMoved();
    void colourMoved();

    /// Whether the dryer's nozzle area meets the crown marker.
    bool nozzleOverCrown() const;
    /// The fan over the crown: `began` runs each strand's blow loop, else a moving dryer's layering.
    void dryerFan(bool began);
    /// The zone the nozzle blows from, or null: at or below y 310 nothing blows, and over the
    /// crown the fan has done the work (`began`: at touch begin).
    const salon::DryerZone* blowingZone(bool began);
    /// The dryer when a touch begins and while it moves.
    void dryerBegan();
    void dryerMoved();
};
