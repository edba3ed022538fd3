#pragma once
// Scene navigation through the director. The game changes scenes only by immediate
// replacement (presentView); the transitions and the stack operations exist for the
// kit's other users.
namespace engine {
class Scene;
}

/// The kinds of scene transition of presentView(scene, kind, duration).
enum VYRTransition : int {
    VYRTransitionCrossFade = 0,
    VYRTransitionFade,
    VYRTransitionFadeBLTiles,
    VYRTransitionFadeDownTiles,
    VYRTransitionFadeTRTiles,
    VYRTransitionFadeUpTiles,
    VYRTransitionFlipAngular,
    VYRTransitionFlipX,
    VYRTransitionFlipY,
    VYRTransitionJumpZoom,
    VYRTransitionMoveInB,
    VYRTransitionMoveInL,
    VYRTransitionMoveInR,
    VYRTransitionMoveInT,
    VYRTransitionPageTurn,
    VYRTransitionProgress,  // shown as a wipe from the top down
    VYRTransitionProgressHorizontal,
    VYRTransitionProgressInOut,
    VYRTransitionProgressOutIn,
    VYRTransitionProgressRadialCCW,
    VYRTransitionProgressRadialCW,
    VYRTransitionProgressVertical,
    VYRTransitionRotoZoom,
    VYRTransitionShrinkGrow,
    VYRTransitionSlideInB,
    VYRTransitionSlideInL,
    VYRTransitionSlideInR,
    VYRTransitionSlideInT,
    VYRTransitionSplitCols,
    VYRTransitionSplitRows,
    VYRTransitionTurnOffTiles,
    VYRTransitionZoomFlipAngular,
    VYRTransitionZoomFlipX,
    VYRTransitionZoomFlipY,
};

class VYRNavigation {
public:
    /// Replaces the running scene with `scene` at the next frame, without a transition.
    static void presentView(engine::Scene* scene);
    /// Replaces the running scene with `scene` through the transition `kind` (a
    /// VYRTransition) of `duration` seconds, starting at the next frame. A kind outside
    /// the table (or a null scene) leaves the running scene in place. A transition
    /// already under way ends at once and its new scene is the one replaced.
    static void presentView(engine::Scene* scene, int kind, float duration);
    /// Runs `scene` and keeps the running scene underneath.
    static void pushView(engine::Scene* scene);
    /// Returns to the scene underneath (ends the director when there is none).
    static void popView();
    /// Returns to the bottom scene of the stack.
    static void popToRootView();
    /// Ends the director: the frame loop stops.
    static void end();
    /// Pauses actions and timers.
    static void pause();
    /// Resumes actions and timers.
    static void resume();
};
