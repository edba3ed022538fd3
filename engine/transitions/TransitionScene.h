#pragma once
// A scene change shown over time: for `duration` seconds a transition scene runs in the
// place of the old scene and draws the old and the new scene together (fades, flips,
// moves, wipes, tiles); then the new scene takes over and the old one is released.
//
// Life of a transition, run with Director::replaceScene:
//   - when it starts, it takes the running scene over (the director leaves it running),
//     the new scene enters, touches still down are cancelled and touch delivery stops;
//   - both scenes keep running (actions, timers) while it plays; the back key is held
//     back from them;
//   - at the end (or at once when the back key comes) the old scene exits, is cleaned
//     up and released, touch delivery resumes, and the director replaces the transition
//     with the new scene, which is not entered a second time.
// Interrupted:
//   - by another transition: the running one ends at once and hands its new scene on as
//     the old scene of the next one (never a transition inside a transition);
//   - by a plain scene replacement: both of its scenes end and are released.
// Ownership: the transition holds one reference to each of its two scenes.
#include <cstdint>

#include "engine/grid/Grid.h"
#include "engine/nodes/Layer.h"

namespace engine {

class GridEffect;

/// The kinds of transition, in the kit's numbering.
enum class TransitionKind : int {
    CrossFade = 0,
    FadeThroughBlack,
    TilesFromBottomLeft,
    TilesDownwards,
    TilesFromTopRight,
    TilesUpwards,
    FlipAngular,
    FlipHorizontal,
    FlipVertical,
    JumpZoom,
    MoveInFromBottom,
    MoveInFromLeft,
    MoveInFromRight,
    MoveInFromTop,
    PageTurnForwards,
    Progress,  // the plain progress kind: shown as a wipe from the top down
    ProgressHorizontal,
    ProgressInsideOut,
    ProgressOutsideIn,
    ProgressRadialCounterClockwise,
    ProgressRadialClockwise,
    ProgressVertical,
    RotoZoom,
    ShrinkGrow,
    SlideInFromBottom,
    SlideInFromLeft,
    SlideInFromRight,
    SlideInFromTop,
    SplitColumns,
    SplitRows,
    TurnOffTiles,
    ZoomFlipAngular,
    ZoomFlipHorizontal,
    ZoomFlipVertical,
};
inline constexpr int kTransitionKinds = 34;

class TransitionScene : public Scene {
public:
    /// A transition of `seconds` to `incoming` (retained), autoreleased; null for a null
    /// scene or a kind outside the table.
    static TransitionScene* create(int kind, float seconds, Scene* incoming);
    /// A short name of the kind ("cross-fade", ...), or null outside the table.
    static const char* nameOf(int kind);

    TransitionKind style() const { return style_; }
    float duration() const { return duration_; }
    /// Progress 0 to 1.
    float progress() const;
    /// True once the new scene has been handed to the director.
    bool isFinished() const { return finished_; }
    Scene* incoming() const { return in_.get(); }
    /// The scene being replaced (null once it has been released).
    Scene* outgoing() const { return out_.get(); }

    /// Ends at once: the old scene ends and is released, the new one takes over at the next frame.
    void finish();

    bool takeOver(Scene* old) override;
    /// The back key finishes the transition; neither scene gets the key.
    bool takeBackKey() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    /// Draws the two scenes as the transition shows them now (a transition has no children).
    void draw(DrawList& list, PackedColor shown) override;
    const char* kind() const override { return "TransitionScene"; }

    TransitionScene(TransitionKind style, float seconds, Scene* incoming);

protected:
    ~TransitionScene() override;

private:
    // Ends the old scene: exit, clean-up, release.
    void endOutgoing();
    // Gives the new scene away (to the transition that follows) and ends this one.
    RefPtr<Scene> handOver();
    void setTouches(bool on);

    TransitionKind style_;
    float duration_;
    double elapsed_ = 0;  // double: sums of float frame steps drift below whole durations
    bool finished_ = false;
    bool touchesOff_ = false;
    RefPtr<Scene> in_, out_;
    RefPtr<GridEffect> effect_;  // on the old scene, for the tiled kinds
    RefPtr<VertexGrid> flat_;    // one cell: a scene drawn with an opacity
    RefPtr<VertexGrid> bent_;    // finer: flips and the page turn
};

}  // namespace engine
