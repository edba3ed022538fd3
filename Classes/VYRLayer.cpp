/*
 * Creates colour layers and skips drawing those with no opacity left. The layerAdd forms differ
 * only in the colour and size they pass to make, which attaches the layer to its parent.
 */
#include "VYRLayer.h"

#include "VYRCallback.h"
#include "engine/director/Director.h"

namespace {

VYRLayer* make(engine::Node* parent, engine::Color4B color, engine::Size size) {
    auto* layer = new VYRLayer();
    if (!layer->initWithColor(color, size.width, size.height)) {
        // The new object is not autoreleased yet, so a failed init must release it here.
        layer->release();
        return nullptr;
    }
    engine::autoreleased(layer);
    if (parent) parent->addChild(layer, 0);
    return layer;
}

// Components wrap, not clamp: an opacity of 256 becomes 0 and the layer draws nothing.
engine::Color4B colorOf(int r, int g, int b, int a) {
    return {vyr::lowByte(r), vyr::lowByte(g), vyr::lowByte(b), vyr::lowByte(a)};
}

}  // namespace

VYRLayer* VYRLayer::layerAdd(engine::Node* parent) {
    return make(parent, {0, 0, 0, 0}, engine::Director::instance().winSize());
}

VYRLayer* VYRLayer::layerAdd(engine::Node* parent, int r, int g, int b, int a) {
    return make(parent, colorOf(r, g, b, a), engine::Director::instance().winSize());
}

VYRLayer* VYRLayer::layerAdd(engine::Node* parent, int r, int g, int b, int a, float w, float h) {
    return make(parent, colorOf(r, g, b, a), {w, h});
}

void VYRLayer::draw(engine::DrawList& list, engine::PackedColor shown) {
    if (shown.opacity() == 0) return;
    LayerColor::draw(list, shown);
}
