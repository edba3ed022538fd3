#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/nodes/Layer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// After a scene change the texture cache lets go of the images the scenes just left used
// (what something still holds lives on). A few frames later, once the renderer has freed
// their GPU copies (it does so as it next draws) and the transition's leftovers have gone, the
// C library hands the freed pages back to the system: glibc keeps freed memory in its heap
// for reuse and returns it only when asked; the allocators of the devices return it by
// themselves.
// Large blocks (decoded images, texture pages, offscreen targets) are mapped on their own,
// whatever their size, so that each goes back to the system when freed: glibc would otherwise
// raise that threshold as such blocks are freed and keep the next ones in its heap.
void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    static const bool once = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)once;
#endif
}

constexpr int kFramesBeforeTrim = 3;
int framesToTrim = 0;

void releaseSceneImages(bool sceneChanged) {
    if (sceneChanged) {
        TextureCache::instance().removeUnusedTextures();
        framesToTrim = kFramesBeforeTrim;
    }
    if (framesToTrim == 0 || --framesToTrim > 0) return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::unique_ptr<Director>& slot() {
    static std::unique_ptr<Director> d;
    return d;
}
}  // namespace

Director& Director::instance() {
    if (!slot()) slot() = std::make_unique<Director>();
    return *slot();
}

bool Director::exists() { return slot() != nullptr; }

namespace {
struct SceneEndObserver {
    const void* owner;
    std::function<void(Scene*)> fn;
};
std::vector<SceneEndObserver>& sceneEndObservers() {
    static std::vector<SceneEndObserver> observers;
    return observers;
}
}  // namespace

void Director::addSceneEndObserver(const void* owner, std::function<void(Scene*)> fn) {
    sceneEndObservers().push_back({owner, std::move(fn)});
}

void Director::removeSceneEndObserver(const void* owner) {
    std::erase_if(sceneEndObservers(), [&](const SceneEndObserver& o) { return o.owner == owner; });
}

void Director::sceneEnded(Scene* scene) {
    // A copy: an observer may add or remove observers while it is told.
    const std::vector<SceneEndObserver> observers = sceneEndObservers();
    for (const SceneEndObserver& o : observers) o.fn(scene);
}

void Director::destroy() {
    if (!slot()) return;
    slot()->purge();
    AutoreleasePool::current().drain();
    slot().reset();
}

Director::Director() : renderer_(std::make_unique<NullRenderer>()) { returnLargeBlocksWhenFreed(); }

Director::~Director() {
    // Actions retain their targets: dropped first, so that the scenes die just below.
    touches_.clear();
    actionManager_.removeAllActions();
    scheduler_.removeAll();
    next_.reset();
    stack_.clear();
    running_.reset();
}

void Director::purge() {
    // End every scene while this director still exists, so that dying nodes can leave
    // the scheduler, the action manager and the dispatchers.
    cancelAllTouches();
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    for (auto& s : stack_)
        if (s != running_) s->cleanup();
    running_.reset();
    next_.reset();
    stack_.clear();
    AutoreleasePool::current().drain();
    actionManager_.removeAllActions();
    scheduler_.removeAll();
    touchDispatcher_.removeAllDelegates();
    keypadDispatcher_.removeAll();
    mainthread::discardPending();
}

void Director::setFrameSize(Size frame) {
    frame_ = frame;
    hasView_ = true;
}

void Director::setDesignResolutionSize(Size design) {
    design_ = design;
    hasDesign_ = design.width > 0 && design.height > 0;
}

Vec2 Director::convertToGL(Vec2 p) const {
    const Size win = winSize();
    const float sx = hasDesign_ && frame_.width > 0 ? frame_.width / design_.width : 1;
    const float sy = hasDesign_ && frame_.height > 0 ? frame_.height / design_.height : 1;
    return {p.x / sx, win.height - p.y / sy};
}

Vec2 Director::convertToUI(Vec2 p) const {
    const Size win = winSize();
    const float sx = hasDesign_ && frame_.width > 0 ? frame_.width / design_.width : 1;
    const float sy = hasDesign_ && frame_.height > 0 ? frame_.height / design_.height : 1;
    return {p.x * sx, (win.height - p.y) * sy};
}

void Director::runWithScene(Scene* scene) {
    if (!scene || running_ || next_) return;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    RefPtr<Scene> replaced = stack_.back();
    stack_.back() = scene;
    next_ = scene;
    // A scene replaced before it ever ran ends here: nothing else would stop the actions and
    // timers it started while it was made, and they would keep its nodes alive for good.
    const bool stillListed = std::find(stack_.begin(), stack_.end(), replaced) != stack_.end();
    if (replaced && replaced != running_ && !replaced->isRunning() && !stillListed) replaced->cleanup();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    if (stack_.empty()) end();
    else next_ = stack_.back();
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    for (std::size_t i = stack_.size() - 1; i > 0; --i)
        if (stack_[i] != running_) stack_[i]->cleanup();
    stack_.resize(1);
    next_ = stack_.back();
}

void Director::setNextScene() {
    // Touches still down would reach the new scene without their start: they end here, in
    // the scene that saw them begin (a transition cancels them too, when it starts).
    if (running_) cancelAllTouches();
    RefPtr<Scene> old = running_;
    RefPtr<Scene> incoming = std::move(next_);
    next_.reset();
    const bool oldStays = old && std::find(stack_.begin(), stack_.end(), old) != stack_.end();
    if (old && !(incoming && incoming->takeOver(old.get()))) {
        old->onExit();
        if (!oldStays) old->cleanup();  // ended for good: every action and timer stops
    }
    running_ = incoming;
    if (running_ && !running_->isRunning()) running_->onEnter();  // a transition's new scene is running already
    old.reset();  // released after the new scene has started
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::end() {
    ended_ = true;
    purgePending_ = true;
}

void Director::setRenderer(std::unique_ptr<Renderer> r) {
    renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>();
}

void Director::drawScene() {
    // The images loaded this frame, together; the backend lets go of what it can first.
    TextureCache::instance().decodePending([this] { renderer_->beforeDecoding(); });
    drawList_.clear();
    drawList_.setDesignSize(winSize());
    if (running_) running_->visit(drawList_, 255, {255, 255, 255});
    renderer_->render(drawList_);
}

void Director::mainLoop(float dt) {
    if (purgePending_) {
        purgePending_ = false;
        purge();
        return;
    }
    if (ended_ || !animating_) return;
    clock::advance(dt);
    mainthread::runPending();
    if (!paused_) {
        actionManager_.update(dt);
        scheduler_.update(dt);
    }
    const bool sceneChanged = next_ != nullptr;
    if (sceneChanged) {
        setNextScene();
        // What only the scene just left showed goes before the new scene's images are decoded
        // and uploaded, so that the two scenes' images are never held at once.
        TextureCache::instance().removeUnusedTextures();
    }
    drawScene();
    ++frames_;
    AutoreleasePool::current().drain();
    // The images only the scenes just left used go now: the new scene is made and the old one
    // released, so what both show is still held (and stays), and nothing drawn is dropped.
    releaseSceneImages(sceneChanged);
}

void Director::handleTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const RefPtr<Touch>& t) { return t->id() == id; });
    // A point that is not a number or infinite would hit every rectangle: such a touch never
    // begins, a move there is dropped, and an end there cancels the touch where it last was.
    if (!std::isfinite(viewPoint.x) || !std::isfinite(viewPoint.y)) {
        if (it == touches_.end() || phase == TouchPhase::Began || phase == TouchPhase::Moved) return;
        RefPtr<Touch> touch = *it;
        touches_.erase(it);
        touchDispatcher_.dispatch(TouchPhase::Cancelled, {touch.get()});
        return;
    }
    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) return;  // already down: a repeated began is ignored
        touches_.push_back(adopt(new Touch(id, viewPoint)));
        touchDispatcher_.dispatch(phase, {touches_.back().get()});
        return;
    }
    if (it == touches_.end()) return;  // a touch that never began here
    RefPtr<Touch> touch = *it;
    touch->moveTo(viewPoint);
    if (phase != TouchPhase::Moved) touches_.erase(it);
    touchDispatcher_.dispatch(phase, {touch.get()});
}

void Director::cancelAllTouches() {
    std::vector<RefPtr<Touch>> down;
    down.swap(touches_);
    for (auto& t : down) touchDispatcher_.dispatch(TouchPhase::Cancelled, {t.get()});
}

void Director::handleBackKey() {
    cancelAllTouches();
    if (running_ && running_->takeBackKey()) return;
    keypadDispatcher_.dispatchBack();
}

}  // namespace engine
