#pragma once
// ToolPanel: the swipeable tool panel along the bottom of an activity scene (a strip of
// pages side by side, one page on show) and the rule of the finger that works the scene.
//
// The lead finger. A scene follows one finger at a time, the lead: the latest finger to
// land while the lead held nothing. A lead holds once it has taken a tool (the scene says
// so) or has carried the panel further than the slop a resting palm jitters within; while
// it holds, every other finger rests and changes nothing. A lead that holds nothing gives
// way to the next finger that lands: its touch ends there as a cancelled one, and what it
// did to the panel goes back (its jitter settles, its drag is forgotten), so the new finger
// plays as if it had landed alone.
//
// The panel. A touch that begins on the strip is offered to the scene as a touch on the
// page drawn under the finger (while the panel settles after a turn that may be the page
// that is leaving). A touch that takes no tool may drag the panel sideways: the first
// direction locks the other out for the rest of the touch, and the panel follows the
// finger from where it is drawn (taken from its settling move). When the touch ends the
// panel turns one page if the finger, or the panel from its page's place, went the turn
// distance that way and there is a page there; otherwise it springs back. A tap, a jitter
// inside the slop, a spring-back and a swipe past either end are the panel's business:
// the scene hears only of a page really turned.
//
// Slop: 10 design units, about the platforms' own touch slop on a 768-wide tablet and
// about twice the 2 to 5 units a resting palm wanders, far below any turn distance, so no
// swipe that could turn a page ever gives way. Only the horizontal travel counts.
//
// Ownership: the panel is a plain member of its scene; the strip and its pages belong to
// the scene's node tree, and the scene outlives its panel's calls into it.
#include <span>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

class VYRLayer;

/// What a scene hears from its tool panel.
class ToolPanelScene {
public:
    /// How a lead finger's touch ended.
    enum class End { Lifted, Cancelled, GaveWay };
    /// What a touch on a page found.
    struct PageTouch {
        bool tookTool = false;  ///< it took a tool: the touch never drags the panel
        bool endsTouch = false; ///< the scene's touch-begin handling stops here
        int fromPage = 0;       ///< the page whose tool was taken (0: the page asked about)
    };

    /// Whether `touch` may lead at all (a scene squashed to nothing by the view scaling is hit nowhere).
    virtual bool canLead(const engine::Touch& touch) const;
    /// The lead finger's phases. A touch that gave way ends with a null touch.
    virtual void leadBegan(const engine::Touch& touch) = 0;
    virtual void leadMoved(const engine::Touch& touch) = 0;
    virtual void leadEnded(const engine::Touch* touch, End how) = 0;
    /// Whether the lead has taken a tool (checked after its begin and each of its moves).
    virtual bool leadHoldsTool() const = 0;
    /// A touch began on `page` at the point given to ToolPanel::touchBegan: the scene tests the
    /// page's tools there.
    virtual PageTouch touchOnPage(int page) = 0;
    /// The panel turned from page `left` to `page`.
    virtual void pageLeft(int left, int page) = 0;

protected:
    ~ToolPanelScene() = default;
};

class ToolPanel {
public:
    /// The numbers that make one scene's panel; lengths in design units.
    struct Rules {
        int pages;
        float pageWidth;
        float band;           ///< a drag follows the finger only at or below this height
        bool bandEndsDrag;    ///< above the band, or back at its start, the touch stops dragging for good
        float turnDistance;   ///< a drag this long turns the page
        int modeAtStart;      ///< touchMode before the first touch
    };
    /// touchMode while a touch that began on empty panel space may drag the panel, and otherwise.
    static constexpr int kDragMode = 10, kRestMode = 1;
    /// The slop in design units.
    static constexpr float kSlop = 10;
    /// Seconds of the settling move onto a page.
    static constexpr float kSettleSeconds = 0.2f;
    /// The settling move's action tag.
    static constexpr int kSettleTag = 4401;

    ToolPanel(const Rules& rules, ToolPanelScene& scene);

    /// The strip the panel moves and its pages (children of the strip, one page width apart).
    void attach(VYRLayer* strip, std::span<VYRLayer* const> pages);

    // --- fingers (the scene's touch handlers hand their touch sets over) --------------------------
    /// Fingers land: each may become the lead (the scene hears leadBegan), or rests.
    void touchesBegan(const engine::TouchList& touches);
    /// The lead's move, if it is among `touches` (leadMoved); other fingers' moves change nothing.
    void touchesMoved(const engine::TouchList& touches);
    /// The lead lifted, or the system took it (leadEnded); other fingers' ends change nothing.
    void touchesEnded(const engine::TouchList& touches);
    void touchesCancelled(const engine::TouchList& touches);
    /// Whether a lead finger is down, and whether it holds (other fingers rest).
    bool hasLead() const { return lead_ != kNoFinger; }
    bool leadHolds() const { return holds_; }

    // --- the panel's part of the lead's phases, at `p` in the scene layer's space ------------------
    /// A touch begins: on the strip it asks the scene what the page under the finger holds;
    /// gives whether the point was on the strip, and the scene's answer.
    struct Began {
        bool onPanel = false;
        ToolPanelScene::PageTouch page{};
    };
    Began touchBegan(engine::Vec2 p);
    /// The touch moves: the panel follows a drag.
    void touchMoved(engine::Vec2 p);
    /// The touch ends: a drag settles (a page turns, or the panel springs back).
    void touchEnded();

    /// The scene opens `page` at once, the strip placed at layer x `x` (no page-left report).
    void jumpTo(int page, float x);

    // --- readings -----------------------------------------------------------------------------------
    int page() const { return page_; }
    int touchMode() const { return mode_; }
    float dragStartX() const { return startX_; }
    float dragDistance() const { return distance_; }
    int draggingForward() const { return forward_; }
    int draggingBack() const { return back_; }
    int swipeForward() const { return swipeForward_; }
    int swipeBack() const { return swipeBack_; }
    /// The strip's x when `page` rests on show (layer units).
    float restX(int page) const;
    /// The page drawn under layer point `p` (the page on show while the panel rests).
    int pageUnder(engine::Vec2 p) const;
    /// Whether the strip is on its settling move (or its entry slide).
    bool settling() const;

private:
    static constexpr int kNoFinger = -1;
    /// The fields one touch sets for its own drag.
    struct Drag {
        float startX, distance;
    };

    void fingerDown(const engine::Touch& touch);
    const engine::Touch* leadIn(const engine::TouchList& touches) const;
    void endLead(const engine::TouchList& touches, ToolPanelScene::End how);
    void noteHolding();
    /// Takes the strip where it is drawn, from whatever move it is on.
    void take();
    void slideTo(int page);
    /// How far the drag went in its direction: the finger's travel or the strip's from its page's place.
    float travel(bool forward) const;
    float units(float design) const;

    Rules rules_;
    ToolPanelScene& scene_;
    VYRLayer* strip_ = nullptr;
    std::span<VYRLayer* const> pages_;

    int page_ = 1;
    int mode_ = 0;
    float startX_ = 0, distance_ = 0;
    int forward_ = 0, back_ = 0;
    int swipeForward_ = 0, swipeBack_ = 0;
    bool taken_ = false;       // this touch has taken the strip from its place or its move
    float takenX_ = 0;         // the strip's x when taken
    bool pastSlop_ = false;    // this touch has carried the panel past the slop

    int lead_ = kNoFinger;
    bool holds_ = false;
    Drag beforeLead_{};        // the drag fields as the lead's begin found them
};
