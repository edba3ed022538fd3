#pragma once
// Scene navigation through the director. The game changes scenes only by immediate
// replacement (presentView); the stack operations exist for completeness.
namespace engine {
class Scene;
}

class VYRNavigation {
public:
    /// Replaces the running scene with `scene` at the next frame, without a transition.
    static void presentView(engine::Scene* scene);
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
