#pragma once
// The property operations that the kit's view classes share: `apply...` sets, `fetch...`
// reads, each forwarding to the engine node underneath. A view class derives from
// NodeOps<EngineClass, its set of operations>; each operation exists only in the classes
// whose set names it. No data members: the view class is its engine class.
#include "VYRCallback.h"
#include "engine/actions/Action.h"
#include "engine/nodes/Node.h"

namespace vyr {

/// Groups of operations a view class offers.
enum Ops : unsigned {
    kPlace = 1u << 0,    ///< applyPosition, applyPositionX/Y, fetchPosition, fetchPositionX/Y
    kRotate = 1u << 1,   ///< applyRotation, fetchRotation
    kScale = 1u << 2,    ///< applyScale, applyScaleX/Y, fetchScale, fetchScaleX/Y
    kHide = 1u << 3,     ///< applyHidden
    kTag = 1u << 4,      ///< applyTag, fetchTag
    kAnchor = 1u << 5,   ///< applyAnchorPoint, applyIgnoreAnchorePoint, fetchIgnoreAnchorePoint
    kAct = 1u << 6,      ///< applyAction, fetchRunAction
    kReorder = 1u << 7,  ///< applyReorder
    kAdopt = 1u << 8,    ///< addObject
    kSize = 1u << 9,     ///< fetchWidth, fetchHeight
    kAlpha = 1u << 10,   ///< applyAlpha, fetchAlpha
    kAllOps = (1u << 11) - 1,
};

template <class Base, unsigned kOps>
class NodeOps : public Base {
    static constexpr bool has(unsigned ops) { return (kOps & ops) == ops; }

public:
    using Base::Base;

    /// Sets the position to (x, y).
    void applyPosition(float x, float y) requires(has(kPlace)) { this->setPosition(x, y); }
    /// Copies the position of `node` (a null node changes nothing).
    void applyPosition(const engine::Node* node) requires(has(kPlace)) {
        if (node) this->setPosition(node->position());
    }
    /// Sets the x coordinate.
    void applyPositionX(float x) requires(has(kPlace)) { this->setPositionX(x); }
    /// Sets the y coordinate.
    void applyPositionY(float y) requires(has(kPlace)) { this->setPositionY(y); }
    /// The position.
    engine::Vec2 fetchPosition() const requires(has(kPlace)) { return this->position(); }
    /// The x coordinate.
    float fetchPositionX() const requires(has(kPlace)) { return this->position().x; }
    /// The y coordinate.
    float fetchPositionY() const requires(has(kPlace)) { return this->position().y; }

    /// Sets the rotation in degrees, clockwise.
    void applyRotation(float degrees) requires(has(kRotate)) { this->setRotation(degrees); }
    /// The rotation in degrees.
    float fetchRotation() const requires(has(kRotate)) { return this->rotation(); }

    /// Sets the uniform scale.
    void applyScale(float s) requires(has(kScale)) { this->setScale(s); }
    /// Sets the horizontal scale.
    void applyScaleX(float s) requires(has(kScale)) { this->setScaleX(s); }
    /// Sets the vertical scale.
    void applyScaleY(float s) requires(has(kScale)) { this->setScaleY(s); }
    /// The uniform scale (the horizontal one when the two differ).
    float fetchScale() const requires(has(kScale)) { return this->scale(); }
    /// The horizontal scale.
    float fetchScaleX() const requires(has(kScale)) { return this->scaleX(); }
    /// The vertical scale.
    float fetchScaleY() const requires(has(kScale)) { return this->scaleY(); }

    /// Hides the node when `hidden` is true, shows it when false.
    void applyHidden(bool hidden) requires(has(kHide)) { this->setVisible(!hidden); }

    /// Sets the tag.
    void applyTag(int tag) requires(has(kTag)) { this->setTag(tag); }
    /// The tag.
    int fetchTag() const requires(has(kTag)) { return this->tag(); }

    /// Sets the anchor point (fractions of the content size).
    void applyAnchorPoint(float ax, float ay) requires(has(kAnchor)) { this->setAnchorPoint({ax, ay}); }
    /// Sets whether the position places the bottom-left corner instead of the anchor point.
    void applyIgnoreAnchorePoint(bool ignore) requires(has(kAnchor)) { this->setIgnoreAnchorPointForPosition(ignore); }
    /// Whether the position ignores the anchor point.
    bool fetchIgnoreAnchorePoint() const requires(has(kAnchor)) { return this->isIgnoreAnchorPointForPosition(); }

    /// Runs `action` on the node.
    void applyAction(engine::Action* action) requires(has(kAct)) { this->runAction(action); }
    /// Number of actions running on the node.
    int fetchRunAction() const requires(has(kAct)) { return this->numberOfRunningActions(); }

    /// Changes the z-order of one of the node's children.
    void applyReorder(engine::Node* child, int z) requires(has(kReorder)) { this->reorderChild(child, z); }

    /// Adds `child` with z-order 0.
    void addObject(engine::Node* child) requires(has(kAdopt)) { this->addChild(child, 0); }

    /// The content width (unscaled).
    float fetchWidth() const requires(has(kSize)) { return this->contentSize().width; }
    /// The content height (unscaled).
    float fetchHeight() const requires(has(kSize)) { return this->contentSize().height; }

    /// Sets the opacity to `a` truncated to an integer and then to its low 8 bits (an
    /// opacity 0 to 255, not a fraction: 0.5 gives 0, 300 gives 44).
    void applyAlpha(float a) requires(has(kAlpha)) { this->setOpacity(lowByte(a)); }
    /// The opacity 0 to 255.
    float fetchAlpha() const requires(has(kAlpha)) { return static_cast<float>(this->opacity()); }
};

}  // namespace vyr
