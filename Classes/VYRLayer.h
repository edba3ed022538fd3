#pragma once
// VYRLayer: the kit's layer, a colour layer as large as the window unless sized. The
// plain form (`layerAdd(parent)`) is a fully transparent colour layer, which draws
// nothing: it behaves as a plain layer (a container that can take touches).
// Shared members (VYRNodeOps.h): position, rotation, scale, hidden, tag, anchor, action
// and reorder.
//
// Ownership: created layers are autoreleased and kept by their parent.
#include "VYRNodeOps.h"
#include "engine/nodes/Layer.h"

class VYRLayer : public vyr::NodeOps<engine::LayerColor, vyr::kPlace | vyr::kRotate | vyr::kScale | vyr::kHide |
                                                             vyr::kTag | vyr::kAnchor | vyr::kAct | vyr::kReorder> {
public:
    /// A plain (fully transparent) window-sized layer added to `parent` with z-order 0.
    static VYRLayer* layerAdd(engine::Node* parent);
    /// A window-sized layer of colour (r, g, b) and opacity a (each 0 to 255, truncated to 8 bits), added to `parent`.
    static VYRLayer* layerAdd(engine::Node* parent, int r, int g, int b, int a);
    /// The same, then sized to w x h.
    static VYRLayer* layerAdd(engine::Node* parent, int r, int g, int b, int a, float w, float h);

    /// Sets the layer's size.
    void applyContentSize(float w, float h) { setContentSize({w, h}); }
    /// True when the layer is visible.
    bool checkHidden() const { return isVisible(); }
    /// Whether the layer receives touches.
    bool checkTouchEnabled() const { return isTouchEnabled(); }
    /// `point` converted from world coordinates into the layer's own.
    engine::Vec2 VYRconvertToNodeSpace(engine::Vec2 point) const { return convertToNodeSpace(point); }

    /// Draws the colour, or nothing when it is fully transparent.
    void draw(engine::DrawList& list, engine::PackedColor shown) override;
};
