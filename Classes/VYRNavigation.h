#pragma once
// Scene navigation through the director. The game changes scenes only by immediate
// replacement (presentView); the transitions and the stack operations exist for the
// kit's other users.
//
// One tap, one scene: a scene change asked for while one is already asked for in the same
// frame is ignored. The game's navigation takes a scene maker, called only when the change
// is accepted, so a discarded scene is never built (making a scene may report it, call the
// host and speak). A maker that gives nothing gives a clean empty scene, logged.
#include <functional>

namespace engine {
class Scene;
}

/// Makes the scene to show (null when it cannot be made).
using VYRSceneMaker = std::function<engine::Scene*()>;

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
    /// Replaces the running scene with the scene `make` makes, at the next frame, without
    /// a transition. Ignored (and nothing made) while a scene change is already asked for;
    /// true when accepted. Loops started while the scene is made belong to it.
    static bool presentView(const VYRSceneMaker& make);
    /// The same through the transition `kind` (a VYRTransition) of `duration` seconds. A
    /// kind outside the table makes nothing and leaves the running scene in place. A
    /// transition already under way ends at once and its new scene is the one replaced.
    static bool presentView(const VYRSceneMaker& make, int kind, float duration);
    /// Replaces the running scene with `scene` (already made) at the next frame, without a
    /// transition. While a scene change is already asked for, `scene` is not shown and ends
    /// (cleaned up) unless it is that very change.
    static void presentView(engine::Scene* scene);
    /// The same through the transition `kind`; a kind outside the table (or a null scene)
    /// leaves the running scene in place.
    static void presentView(engine::Scene* scene, int kind, float duration);
    /// Whether a scene change is asked for and not made yet (it is made at the next frame).
    static bool sceneChangeAsked();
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
