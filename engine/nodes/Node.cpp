/*
 * Keeps the scene tree: child ownership, drawing order, cached transforms, running state and the
 * walk that fills the draw list. Setters and reordering just mark things stale; the sort and the
 * matrices are worked out when next asked for. Entering and leaving the stage travel down from
 * parent to children, resuming or pausing timers and actions, which live in the director's
 * scheduler and action manager under the node's address. Drawing also runs from the top down,
 * handing each shown node its parent's resulting colour and opacity.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/grid/Grid.h"
#include "engine/render/DrawList.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
// One counter serves all nodes, so no two arrival numbers are equal, even when a child moves
// between parents. The sort depends on that.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}
Scheduler& scheduler() { return Director::instance().scheduler(); }
ActionManager& actions() { return Director::instance().actionManager(); }
}  // namespace

Node* Node::create() { return createNode<Node>(); }

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    // Timers and actions never outlive their node, even one destroyed without cleanup.
    if (Director::exists()) {
        // The scheduler holds no reference to the node, so a timer left behind would call into
        // freed memory.
        scheduler().unscheduleAll(this);
        scheduler().unscheduleUpdate(this);
        actions().removeAllActionsFromTarget(this);
    }
    if (grid_) grid_->release();
    for (Node* child : children_) {
        // A child may outlive its parent when someone else holds a reference; its parent pointer
        // must not stay behind.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- geometry -------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    if (s == size_) return;
    // The size is part of the transform because the anchor is a fraction of it: doubling the width
    // moves a centred pivot.
    size_ = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    if (s == scaleX_) return;
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    if (s == scaleY_) return;
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::markTransformDirty() {
    toParentDirty_ = true;
    markWorldDirty();
}

void Node::markWorldDirty() const {
    // A node whose world transform is stale has stale descendants too, so the walk
    // stops at the first node that is already marked.
    if (toWorldDirty_) return;
    toWorldDirty_ = true;
    for (const Node* child : children_) child->markWorldDirty();
}

const AffineTransform& Node::nodeToParentTransform() const {
    if (toParentDirty_) {
        // translate(position) * rotate(clockwise) * scale * translate(-anchor)
        const Vec2 ap = anchorPointInPoints();
        Vec2 pos = position_;
        // With the anchor ignored, the position means the corner, so the pivot lies one anchor
        // offset further. Position (0, 0), size 480 by 320 and anchor 0.5 give pivot (240, 160);
        // at scale 0.5 the translation becomes 240 - 0.5 * 240 = 120 across and 80 up.
        if (ignoreAnchor_) pos += ap;
        // Positive angles of cos and sin turn counter-clockwise with y pointing up, hence the
        // minus sign. At 90 degrees the point (1, 0) goes to (0, -1).
        const double rad = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(rad));
        const auto s = static_cast<float>(std::sin(rad));
        AffineTransform t;
        t.a = c * scaleX_;
        t.b = s * scaleX_;
        t.c = -s * scaleY_;
        t.d = c * scaleY_;
        // Chosen so that the anchor point itself lands exactly on pos, whatever the scale and
        // rotation.
        t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
        t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
        toParent_ = t;
        toParentDirty_ = false;
    }
    return toParent_;
}

void Node::updateWorldTransform() const {
    // Asking the parent brings stale ancestors up to date first, so a node marked fresh has fresh
    // ancestors. The early stop in markWorldDirty relies on this.
    toWorld_ = parent_ ? nodeToParentTransform().concat(parent_->nodeToWorldTransform()) : nodeToParentTransform();
    toWorldDirty_ = false;
}

std::optional<Vec2> Node::hitPoint(Vec2 world) const {
    const AffineTransform& toWorld = nodeToWorldTransform();
    // Scale 0 on the node or an ancestor leaves no inverse, so no local point can be given.
    if (!toWorld.isInvertible()) return std::nullopt;
    return toWorld.inverse().apply(world);
}

bool Node::hitTest(Vec2 world) const {
    const std::optional<Vec2> local = hitPoint(world);
    return local && Rect(0, 0, size_.width, size_.height).containsPoint(*local);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, size_.width, size_.height});
}

// --- order and children ---------------------------------------------------------------

void Node::setZOrder(int z) {
    if (parent_) {
        // The parent has to learn that its list needs sorting, so the change goes through it.
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
        arrival_ = nextArrival();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        engineAssert(false, "Node::addChild: child is null");
        return;
    }
    if (child->parent_) {
        engineAssert(false, "Node::addChild: child already has a parent");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival();
    // Clearing the flag gets markWorldDirty past its early return, so the walk also reaches the
    // child's children, whose world transforms depend on the new parent.
    child->toWorldDirty_ = false;
    child->markWorldDirty();
    children_.push_back(child);
    reorderDirty_ = true;
    // Comes last because onEnter may look at or change the tree: the child is already listed,
    // linked and flagged for sorting.
    if (running_) child->onEnter();
}

// Expects the child to be out of children_ already. Exit and cleanup run while the parent link
// still stands; the release comes last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->toWorldDirty_ = false;
    child->markWorldDirty();
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Erased before detachChild, whose call-backs may change the list and invalidate the iterator.
    children_.erase(it);
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is emptied before any call-back runs. A child added by an onExit stays in the new
    // list, and a removal of one being detached finds nothing, so it is not released twice.
    std::vector<Node*> old;
    old.swap(children_);
    for (Node* child : old) detachChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // The parent's reference may be the last one, so this node may be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    // A new number even for an unchanged z, which brings the child in front of its equals.
    child->arrival_ = nextArrival();
    reorderDirty_ = true;
}

Node* Node::childByTag(int tag) const {
    // Searches the list as it stands, without sorting, so among children sharing a tag the result
    // can change after a sort.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::sortChildrenNow() const {
    // Arrival numbers are unique, so (z, arrival) is a total order: no stability needed.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        // For example (z 0, arrival 5), (z -1, arrival 9), (z 0, arrival 3) become arrivals 9, 3,
        // 5.
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    reorderDirty_ = false;
}

// --- running state --------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added during the walk is entered by addChild,
    // although the snapshot lacks it.
    running_ = true;
    resumeSchedulerAndActions();
    // Children may be added or removed by an entering child; walk a snapshot.
    const std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        child->retain();
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the walk, so a child added by an exiting one is not entered. Timers and
    // actions are paused, not removed: a node taken out without cleanup carries on when it enters
    // again.
    running_ = false;
    const std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        child->retain();
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    unscheduleUpdate();
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->cleanup();
}

// --- actions --------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        engineAssert(false, "Node::runAction: action is null");
        return nullptr;
    }
    // Off stage the action is added paused; resumeSchedulerAndActions starts it in onEnter. Timers
    // are treated the same way.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::actionByTag(int tag) const { return actions().actionByTag(tag, this); }
int Node::numberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- timers ---------------------------------------------------------------------------

void Node::schedule(const TimerKey& key, TimerFn fn, float interval, unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

// Repeat 0 means one call, as the count is repeat + 1.
void Node::scheduleOnce(const TimerKey& key, TimerFn fn, float delay) { schedule(key, std::move(fn), 0, 0, delay); }
void Node::unschedule(const TimerKey& key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(const TimerKey& key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllSelectors() { scheduler().unscheduleAll(this); }

void Node::scheduleUpdate() {
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- drawing --------------------------------------------------------------------------

namespace {

// One channel of a node's own value times its parent's shown one.
constexpr std::uint32_t cascaded(std::uint8_t own, std::uint8_t parent) { return own * std::uint32_t{parent} / 255; }

}  // namespace

void Node::visit(DrawList& list, std::uint8_t parentOpacity, Color3B parentColor) {
    if (visible_) visitShown(list, PackedColor::of(parentOpacity, parentColor));
}

void Node::visitShown(DrawList& list, PackedColor parentShown) {
    // The cascade flags are the parent's, not this node's. Without a parent, the values given to
    // visit have no effect.
    const bool opacityCascades = parent_ && parent_->cascadeOpacity_;
    const bool colorCascades = parent_ && parent_->cascadeColor_;
    // Red sits in the lowest byte and opacity in the highest: red 255, green 128, blue 0, opacity
    // 255 pack to 0xFF0080FF. Cascading rounds down, so 128 under 128 shows 64, while a parent at
    // 255 changes nothing.
    const PackedColor shown{(colorCascades ? cascaded(color_.r, parentShown.red()) : color_.r) |
                            (colorCascades ? cascaded(color_.g, parentShown.green()) : color_.g) << 8 |
                            (colorCascades ? cascaded(color_.b, parentShown.blue()) : color_.b) << 16 |
                            (opacityCascades ? cascaded(opacity_, parentShown.opacity()) : opacity_) << 24};
    // Through a grid: the subtree goes into a target that the grid then draws. The grid is
    // held for the visit, so an effect ending inside it cannot free it half-way.
    RefPtr<GridBase> grid(grid_);
    if (grid) list.beginTarget();
    // A hidden child draws nothing, and neither does anything under it: it is passed over
    // without a call.
    const std::vector<Node*>& kids = children();
    // Shared by both loops. The list is sorted by z, so the first loop stops at the first child
    // with z 0 or more, the node draws itself, and the second loop goes on from there: z -2, the
    // node, z 0, z 3.
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder_ < 0; ++i)
        if (kids[i]->visible_) kids[i]->visitShown(list, shown);
    draw(list, shown);
    for (; i < kids.size(); ++i)
        if (kids[i]->visible_) kids[i]->visitShown(list, shown);
    // Uses the held grid, not grid_, so the target begun above is ended even if grid_ was changed
    // during the visit.
    if (grid) grid->endTarget(list);
}

void Node::setGrid(GridBase* grid) {
    if (grid == grid_) return;
    // Retained before the old grid is released, in case the old one held the last reference to the
    // new one.
    if (grid) grid->retain();
    if (grid_) grid_->release();
    grid_ = grid;
}

// Empty rather than pure, so a plain node can serve as a group for its children.
void Node::draw(DrawList& list, PackedColor shown) {
    (void)list;
    (void)shown;
}

}  // namespace engine
