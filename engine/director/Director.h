#pragma once
// The director: the running scene and its replacement, the frame loop, the design
// resolution, and the engine's shared machinery (scheduler, action manager, touch and
// key dispatch, renderer backend).
//
// Design space: the design resolution with the exact-fit policy stretches the whole
// design area over the frame, so `winSize` is always the design size; touches arrive in
// view pixels (origin top-left) and convert to design units (origin bottom-left).
// The director holds one reference to the running scene and to each scene on its stack.
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

class Scene;

class Director {
public:
    /// The process-wide director, made on first use.
    static Director& instance();
    /// Whether the director has been made (objects dying at exit check this).
    static bool exists();
    /// The ordered shutdown: ends every scene (exit and cleanup), then forgets all engine
    /// state while the services the scenes use still exist; the next instance() starts
    /// afresh. Every platform layer calls it on each way out of the game.
    static void destroy();

    // --- view and design space ------------------------------------------------------
    /// Gives the director its drawing view of `frame` pixels.
    void setFrameSize(Size frame);
    bool hasView() const { return hasView_; }
    Size frameSize() const { return frame_; }
    /// Sets the design resolution (exact fit: the design area stretched over the frame).
    void setDesignResolutionSize(Size design);
    Size designResolutionSize() const { return design_; }
    /// The window size in design units (the frame size until a design resolution is set).
    Size winSize() const { return hasDesign_ ? design_ : frame_; }
    /// A view point (pixels, origin top-left) in design units (origin bottom-left).
    Vec2 convertToGL(Vec2 viewPoint) const;
    /// A design point in view pixels.
    Vec2 convertToUI(Vec2 designPoint) const;
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float contentScaleFactor() const { return contentScale_; }
    /// Asks for a two-dimensional projection (the only one this engine draws).
    void setProjection2D() {}

    // --- scenes -----------------------------------------------------------------------
    /// Runs the first scene (it starts at the next frame).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame: touches still down are cancelled while
    /// the old scene can still see them end, the old one exits and is cleaned up, the new
    /// one enters, then the old one is released.
    void replaceScene(Scene* scene);
    /// Runs `scene` over the running one, which waits on the stack.
    void pushScene(Scene* scene);
    /// Returns to the scene underneath (ends the director when there is none).
    void popScene();
    /// Returns to the bottom scene of the stack.
    void popToRootScene();
    /// The scene being shown (null before the first frame).
    Scene* runningScene() const { return running_.get(); }
    /// The scene that takes over at the next frame, if any.
    Scene* nextScene() const { return next_.get(); }
    /// Calls `fn` with every scene that ends for good (its cleanup: replaced, popped, ended
    /// by a transition, or at shutdown), for the rest of the process: observers outlive
    /// destroy(). `owner` is not retained; it names the observer for removal.
    static void addSceneEndObserver(const void* owner, std::function<void(Scene*)> fn);
    static void removeSceneEndObserver(const void* owner);
    /// Tells the observers that `scene` ends for good (the scene's own cleanup calls it).
    static void sceneEnded(Scene* scene);

    // --- frame loop -------------------------------------------------------------------
    /// Stops timers and actions (drawing goes on).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    /// Ends the director: the scenes end and the frame loop stops for good.
    void end();
    bool hasEnded() const { return ended_; }
    /// One step of the main loop with a time step of `dt` seconds: pending main-thread
    /// work, timers and actions, a scene change, a visit into the draw list, the
    /// renderer, and the autorelease pool. On a scene change the texture cache drops the
    /// textures nothing else holds any more before the new scene's images are decoded, and
    /// once more after the frame (what the scene left still held until then).
    void mainLoop(float dt);
    /// The draw list of the latest frame.
    const DrawList& drawList() const { return drawList_; }
    /// Frames stepped so far.
    long frameCount() const { return frames_; }

    // --- shared machinery -------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    TouchDispatcher& touchDispatcher() { return touchDispatcher_; }
    KeypadDispatcher& keypadDispatcher() { return keypadDispatcher_; }
    /// The renderer backend (a null renderer by default). The director owns it.
    void setRenderer(std::unique_ptr<Renderer> r);
    Renderer& renderer() { return *renderer_; }

    // --- input --------------------------------------------------------------------------
    /// Feeds one touch phase, in view pixels, through the touch dispatcher. A point that is
    /// not finite is dropped (an end there cancels the touch at its last place).
    void handleTouch(TouchPhase phase, int id, Vec2 viewPoint);
    /// Feeds the device's back key: touches still down end first (cancelled, so a stroke in
    /// progress ends), then the running scene and its key-enabled layers get the key.
    void handleBackKey();
    /// Cancels every touch still down (the application lost focus).
    void cancelAllTouches();

    Director();
    /// Releases what destroy() did not end (the process exits without it): actions, timers
    /// and scenes, while the dispatchers they leave are whole. Runs no scene's exit code.
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    void setNextScene();
    void drawScene();
    void purge();

    // Members die in reverse order: the machinery is declared first so that it outlives
    // the scenes, whose dying layers and nodes leave the dispatchers, the scheduler and
    // the action manager on their way out.
    TouchDispatcher touchDispatcher_;
    KeypadDispatcher keypadDispatcher_;
    Scheduler scheduler_;
    ActionManager actionManager_;
    std::unique_ptr<Renderer> renderer_;
    DrawList drawList_;

    Size frame_, design_;
    bool hasView_ = false, hasDesign_ = false;
    float contentScale_ = 1;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::vector<RefPtr<Scene>> stack_;
    std::vector<RefPtr<Touch>> touches_;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool purgePending_ = false;
    long frames_ = 0;
};

}  // namespace engine
