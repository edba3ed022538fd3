#pragma once
// The scene-graph node: geometry, drawing order, children, running state, and the
// node's share of the scheduler and the action manager.
//
// Ownership: a parent holds one reference to each child. Running actions hold their
// node. Timers do not; a node unschedules itself when it is cleaned up or destroyed.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class DrawList;
class GridBase;
class Sprite;

/// Repeat count for a timer that runs for as long as its node is scheduled.
inline constexpr unsigned kRepeatForever = UINT_MAX;

/// Key of a scheduled call-back: scheduling the same key again on a node updates the
/// existing timer's interval instead of adding a second timer.
using TimerKey = std::string;

/// The key of a member-function call-back, made from the member pointer itself.
template <class M>
TimerKey timerKeyOf(M member) {
    std::string key(typeid(M).name());
    key.push_back('#');
    const auto* bytes = reinterpret_cast<const unsigned char*>(&member);
    for (std::size_t i = 0; i < sizeof member; ++i) {
        static constexpr char hex[] = "0123456789abcdef";
        key.push_back(hex[bytes[i] >> 4]);
        key.push_back(hex[bytes[i] & 15]);
    }
    return key;
}

class Node : public Ref {
public:
    /// A new empty node, autoreleased.
    static Node* create();
    /// Sets the node up after construction; subclasses chain to it. Returns false on failure.
    virtual bool init() { return true; }

    // --- geometry -------------------------------------------------------------------
    /// Position in the parent's space of the anchor point (or of the bottom-left corner
    /// when the anchor is ignored for the position).
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 position() const { return position_; }
    /// Anchor point as fractions of the content size: the pivot of scale and rotation.
    void setAnchorPoint(Vec2 a);
    Vec2 anchorPoint() const { return anchor_; }
    /// The anchor point in the node's own units.
    Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    /// When true the position places the bottom-left corner; scale and rotation still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    /// Untransformed size of the node's content.
    virtual void setContentSize(Size s);
    Size contentSize() const { return size_; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScaleX(float s);
    void setScaleY(float s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// The uniform scale (the horizontal one when the two differ).
    float scale() const { return scaleX_; }
    /// Rotation in degrees, clockwise.
    void setRotation(float degrees);
    float rotation() const { return rotation_; }

    // --- appearance -----------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// Opacity 0 to 255.
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    /// Colour tint, multiplied into the node's texture.
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    /// Whether the node's opacity and colour multiply into its children's.
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacity() const { return cascadeOpacity_; }
    void setCascadeColor(bool on) { cascadeColor_ = on; }
    bool isCascadeColor() const { return cascadeColor_; }

    // --- identity and order ----------------------------------------------------------
    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    /// Z-order among siblings; each change (even to the same value) makes the node the
    /// latest arrival among siblings of that z-order.
    void setZOrder(int z);
    int zOrder() const { return zOrder_; }
    /// A free per-node number (the game uses it as a state marker; it does not affect drawing here).
    void setVertexZ(float z) { vertexZ_ = z; }
    float vertexZ() const { return vertexZ_; }
    /// Order of arrival among siblings (larger: later).
    std::uint64_t orderOfArrival() const { return arrival_; }

    // --- children -------------------------------------------------------------------
    /// Adds a child (retained) with z-order 0, or `z`, and a tag. The child must have no parent.
    void addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }
    virtual void addChild(Node* child, int z, int tag);
    /// Removes a child; `cleanup` also stops its actions and timers (whole subtree).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    /// Changes a child's z-order and makes it the latest arrival.
    void reorderChild(Node* child, int z);
    /// The first child with the tag, or null.
    Node* childByTag(int tag) const;
    /// Children in drawing order (sorted on demand).
    const std::vector<Node*>& children() const {
        sortAllChildren();
        return children_;
    }
    std::size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    /// Sorts children by z-order and arrival if anything changed since the last sort.
    void sortAllChildren() const {
        if (reorderDirty_) sortChildrenNow();
    }

    // --- running state --------------------------------------------------------------
    bool isRunning() const { return running_; }
    /// Called when the node enters the running scene: resumes its timers and actions.
    virtual void onEnter();
    /// Called when the node leaves the running scene: pauses them.
    virtual void onExit();
    /// Stops every action and timer of the node and its subtree.
    virtual void cleanup();

    // --- transforms -----------------------------------------------------------------
    /// From the node's space to its parent's (cached until a geometry property changes).
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    /// From the node's space to the world (the scene's space; cached, invalidated with any ancestor).
    /// Inline while cached: each sprite asks for it every frame.
    const AffineTransform& nodeToWorldTransform() const {
        if (toWorldDirty_) updateWorldTransform();
        return toWorld_;
    }
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    /// A world point in the node's space. A node that cannot be inverted (it or an ancestor at
    /// scale 0) maps every point to its origin: hit tests use hitPoint() or hitTest() instead.
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    /// The world point in the node's space, or nothing when the node is flattened to a line or
    /// a point on screen (it or an ancestor at scale 0): such a node has no hit area.
    std::optional<Vec2> hitPoint(Vec2 world) const;
    /// True when the world point falls inside the node's content rectangle (edges included);
    /// always false for a node flattened on screen.
    bool hitTest(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    /// As above, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - anchorPointInPoints(); }
    Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + anchorPointInPoints()); }
    /// The content rectangle through the node-to-parent transform, as a box in the parent's space.
    Rect boundingBox() const;

    // --- actions --------------------------------------------------------------------
    /// Starts `action` on this node (it captures its start values now) and returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    /// Number of actions running (or paused) on the node.
    int numberOfRunningActions() const;

    // --- timers ---------------------------------------------------------------------
    using TimerFn = std::function<void(float)>;
    /// Calls `fn` every `interval` seconds (0: every frame), `repeat` + 1 times in all
    /// (kRepeatForever: without end), the first time after `delay`. Scheduling a key that
    /// is already scheduled on this node only updates its interval.
    void schedule(const TimerKey& key, TimerFn fn, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    /// Calls `fn` once after `delay` seconds.
    void scheduleOnce(const TimerKey& key, TimerFn fn, float delay);
    void unschedule(const TimerKey& key);
    bool isScheduled(const TimerKey& key) const;
    void unscheduleAllSelectors();
    /// Member-function forms: `schedule(&Game::tick, 1.0f)`.
    template <class T>
    void schedule(void (T::*m)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        schedule(timerKeyOf(m), [this, m](float dt) { (static_cast<T*>(this)->*m)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*m)(), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        schedule(timerKeyOf(m), [this, m](float) { (static_cast<T*>(this)->*m)(); }, interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*m)(float), float delay) {
        scheduleOnce(timerKeyOf(m), [this, m](float dt) { (static_cast<T*>(this)->*m)(dt); }, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*m)(), float delay) {
        scheduleOnce(timerKeyOf(m), [this, m](float) { (static_cast<T*>(this)->*m)(); }, delay);
    }
    template <class M>
    void unschedule(M m) { unschedule(timerKeyOf(m)); }
    template <class M>
    bool isScheduled(M m) const { return isScheduled(timerKeyOf(m)); }
    /// Calls `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// The per-frame call-back of scheduleUpdate.
    virtual void update(float dt) { (void)dt; }
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing --------------------------------------------------------------------
    /// Appends the subtree to the draw list: children below z 0, the node, the rest. Not
    /// virtual, so that the walk calls itself directly: what a kind of node draws differently
    /// goes into draw.
    void visit(DrawList& list, std::uint8_t parentOpacity, Color3B parentColor);
    /// Appends the node's own content (nothing for a plain node) in the colour and opacity it
    /// shows: its own, times its parent's shown ones where the parent cascades them.
    virtual void draw(DrawList& list, PackedColor shown);
    /// The grid the subtree is drawn through (retained; null: drawn directly). Grid
    /// effects set it while they run and take it away when they end.
    void setGrid(GridBase* grid);
    GridBase* grid() const { return grid_; }

    /// The engine kind, for dumps: Node, Scene, Layer, LayerColor, Sprite, Menu, MenuItem, ParticleSystem.
    virtual const char* kind() const { return "Node"; }
    /// This node as a sprite, or null: a type check cheap enough for every frame (a
    /// dynamic_cast compares type names as strings in the WebAssembly build's C++ runtime).
    virtual Sprite* asSprite() { return nullptr; }

    Node();

protected:
    ~Node() override;
    /// Marks the cached transforms of this node and its subtree stale.
    void markTransformDirty();

private:
    void markWorldDirty() const;
    void updateWorldTransform() const;
    void sortChildrenNow() const;
    void detachChild(Node* child, bool cleanup);
    /// visit for a shown node, with its parent's shown colour and opacity.
    void visitShown(DrawList& list, PackedColor parentShown);

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = -1;
    int zOrder_ = 0;
    float vertexZ_ = 0;
    std::uint64_t arrival_ = 0;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // each holds one reference
    mutable bool reorderDirty_ = false;

    GridBase* grid_ = nullptr;  // one reference held

    mutable AffineTransform toParent_;
    mutable AffineTransform toWorld_;
    mutable bool toParentDirty_ = true;
    mutable bool toWorldDirty_ = true;
};

/// Creates, initialises and autoreleases a node of type T; null when init fails.
template <class T, class... Args>
T* createNode(Args&&... args) {
    T* node = new T(std::forward<Args>(args)...);
    if (!node->init()) {
        node->cleanup();  // what init started on the node or its children ends with it
        node->release();
        return nullptr;
    }
    return autoreleased(node);
}

}  // namespace engine
