#include "engine/nodes/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    s->initWithTexture(texture, {0, 0, texture->contentSize().width, texture->contentSize().height});
    return autoreleased(s);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    s->initWithTexture(frame->texture(), frame->rect());
    return autoreleased(s);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

bool Sprite::initWithTexture(Texture2D* texture, Rect rect) {
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(Texture2D* texture) { texture_ = texture; }

void Sprite::setTextureRect(Rect rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->texture();
    setTextureRect(frame->rect());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_;
}

std::string Sprite::imageFile() const { return texture_ ? texture_->name() : std::string(); }

void Sprite::draw(DrawList& list, std::uint8_t displayedOpacity, Color3B displayedColor) {
    if (!texture_) return;
    appendQuad(list, *this, texture_.get(), rect_, flipX_, flipY_,
               {displayedColor.r, displayedColor.g, displayedColor.b, displayedOpacity}, blend_);
}

void appendQuad(DrawList& list, const Node& node, const Texture2D* texture, Rect r, bool flipX, bool flipY,
                Color4B color, BlendFunc blend) {
    const AffineTransform& m = node.nodeToWorldTransform();
    const Size s = node.contentSize();
    DrawQuad q;
    q.corners[0] = m.apply({0, 0});
    q.corners[1] = m.apply({s.width, 0});
    q.corners[2] = m.apply({0, s.height});
    q.corners[3] = m.apply({s.width, s.height});
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (texture && texture->pixelsWide() > 0 && texture->pixelsHigh() > 0) {
        const auto tw = static_cast<float>(texture->pixelsWide());
        const auto th = static_cast<float>(texture->pixelsHigh());
        u0 = r.minX() / tw;
        u1 = r.maxX() / tw;
        v0 = r.minY() / th;  // image rows run top to bottom
        v1 = r.maxY() / th;
    }
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    q.uv[0] = {u0, v1};
    q.uv[1] = {u1, v1};
    q.uv[2] = {u0, v0};
    q.uv[3] = {u1, v0};
    q.texture = texture;
    q.color = color;
    q.blend = blend;
    appendClippedToStoredPixels(list, q);
}

}  // namespace engine
