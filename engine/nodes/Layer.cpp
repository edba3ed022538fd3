/*
 * Ties scenes and layers to the window's size and to the director's input dispatchers. A layer's
 * setters store its settings; onEnter registers the layer from them, onExit takes it out again,
 * and a change made while the layer runs is passed on at once. A colour layer adds a fill drawn
 * from the node's ordinary colour, opacity and size.
 */
#include "engine/nodes/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace engine {

namespace {
// The position places the bottom-left corner, while scale and rotation pivot on the centre: (240,
// 160) in a 480 by 320 window.
void sizeToWindow(Node& n) {
    n.setIgnoreAnchorPointForPosition(true);
    n.setAnchorPoint({0.5f, 0.5f});
    n.setContentSize(Director::instance().winSize());
}

std::uint64_t& scenesMade() {
    static std::uint64_t made = 0;
    return made;
}
}  // namespace

Scene* Scene::create() {
    ++scenesMade();
    return createNode<Scene>();
}

std::uint64_t Scene::madeCount() { return scenesMade(); }

bool Scene::init() {
    sizeToWindow(*this);
    return true;
}

void Scene::cleanup() {
    // Actions and timers stop first, so the observers hear of a scene that has already been shut
    // down.
    Node::cleanup();
    Director::sceneEnded(this);
}

Layer::Layer() = default;

Layer::~Layer() {
    // A layer never leaves a dangling receiver behind, even when destroyed while running.
    if (Director::exists()) {
        Director::instance().touchDispatcher().removeDelegate(this);
        Director::instance().keypadDispatcher().removeDelegate(this);
    }
}

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    sizeToWindow(*this);
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& d = Director::instance().touchDispatcher();
    if (touchMode_ == TouchMode::AllAtOnce) d.addStandardDelegate(this, touchPriority_);
    else d.addTargetedDelegate(this, touchPriority_, swallows_);
}

void Layer::unregisterFromTouchDispatcher() { Director::instance().touchDispatcher().removeDelegate(this); }

// Mode, priority and swallowing are handed over at registration, so a change means removing the
// layer and adding it again. Off stage nothing is needed: onEnter will register with the values of
// that time.
void Layer::reregister() {
    if (!touchEnabled_ || !isRunning()) return;
    unregisterFromTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    if (!isRunning()) return;
    if (on) registerWithTouchDispatcher();
    else unregisterFromTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    reregister();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    reregister();
}

void Layer::setSwallowsTouches(bool on) {
    if (on == swallows_) return;
    swallows_ = on;
    reregister();
}

void Layer::setKeypadEnabled(bool on) {
    if (on == keypadEnabled_) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    if (on) Director::instance().keypadDispatcher().addDelegate(this);
    else Director::instance().keypadDispatcher().removeDelegate(this);
}

void Layer::onEnter() {
    // Comes before Node::onEnter, which enters the children, so a parent layer registers for
    // touches ahead of its child layers.
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
    if (keypadEnabled_) Director::instance().keypadDispatcher().addDelegate(this);
}

void Layer::onExit() {
    if (touchEnabled_) unregisterFromTouchDispatcher();
    if (keypadEnabled_) Director::instance().keypadDispatcher().removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(Color4B color) {
    const Size win = Director::instance().winSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        l->release();
        return nullptr;
    }
    return autoreleased(l);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    // Layer::init sets the window's size, so the requested size has to be set after it.
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(DrawList& list, PackedColor shown) {
    // The shown colour already includes what the parent cascades; color_ and opacity_ would miss
    // that.
    appendQuad(list, *this, nullptr, {}, false, false, shown, BlendFunc::alpha());
}

}  // namespace engine
