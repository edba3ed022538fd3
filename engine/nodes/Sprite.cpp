#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (t) return createWithTexture(t);
    // The cache named the file in the log; an empty sprite of the size the file states (or
    // none) stands in, so the scene is made and a button there can still be pressed.
    Sprite* standIn = create();
    const Size stated = TextureCache::instance().statedSize(file);
    standIn->setTextureRect({0, 0, stated.width, stated.height});
    return standIn;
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

void Sprite::draw(DrawList& list, PackedColor shown) {
    if (texture_) appendQuad(list, *this, texture_.get(), rect_, flipX_, flipY_, shown, blend_);
}

namespace {

// The part of a sprite's texture rectangle that the texture stores, found in texture space
// before any corner is transformed (the same clip appendClippedToStoredPixels makes of the
// finished quad, for the common case alone: a rectangle that overlaps the stored pixels,
// under a blend for which the clear rest leaves what is below as it is).
struct SpriteClip {
    Rect pixels;                  // the texture pixels drawn, rows from the top
    float x0 = 0, x1 = 1;         // their share of the content box's width, from its left
    float y0 = 0, y1 = 1;         // and of its height, from its bottom
};

std::optional<SpriteClip> clipToStoredPixels(const Texture2D& texture, Rect r, bool flipX, bool flipY, BlendFunc blend) {
    const PixelRect stored = texture.storedRect();
    if (stored == PixelRect{0, 0, texture.pixelsWide(), texture.pixelsHigh()}) return SpriteClip{r};
    if (r.isEmpty() || !transparentLeavesBelow(blend)) return std::nullopt;
    const float sx0 = std::max(r.minX(), static_cast<float>(stored.x));
    const float sx1 = std::min(r.maxX(), static_cast<float>(stored.x + stored.width));
    const float sy0 = std::max(r.minY(), static_cast<float>(stored.y));
    const float sy1 = std::min(r.maxY(), static_cast<float>(stored.y + stored.height));
    if (!(sx1 > sx0 && sy1 > sy0)) return std::nullopt;  // nothing stored shows: the general clip decides
    SpriteClip c{{sx0, sy0, sx1 - sx0, sy1 - sy0}};
    const float left = (sx0 - r.minX()) / r.size.width, right = (sx1 - r.minX()) / r.size.width;
    // Texture rows run top to bottom, the content box bottom to top.
    const float top = (sy0 - r.minY()) / r.size.height, bottom = (sy1 - r.minY()) / r.size.height;
    c.x0 = flipX ? 1 - right : left;
    c.x1 = flipX ? 1 - left : right;
    c.y0 = flipY ? top : 1 - bottom;
    c.y1 = flipY ? bottom : 1 - top;
    return c;
}

}  // namespace

void appendQuad(DrawList& list, const Node& node, const Texture2D* texture, const Rect& r, bool flipX, bool flipY,
                PackedColor packed, BlendFunc blend) {
    const AffineTransform& m = node.nodeToWorldTransform();
    const Size s = node.contentSize();
    const bool sized = texture && texture->pixelsWide() > 0 && texture->pixelsHigh() > 0;
    // Clipped in texture space where it can be, so the corners are transformed once.
    const std::optional<SpriteClip> clip = sized ? clipToStoredPixels(*texture, r, flipX, flipY, blend) : SpriteClip{};
    const SpriteClip c = clip.value_or(SpriteClip{r});
    const float x0 = c.x0 * s.width, x1 = c.x1 * s.width, y0 = c.y0 * s.height, y1 = c.y1 * s.height;
    const Vec2 corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sized) {
        const auto tw = static_cast<float>(texture->pixelsWide());
        const auto th = static_cast<float>(texture->pixelsHigh());
        u0 = c.pixels.minX() / tw;
        u1 = c.pixels.maxX() / tw;
        v0 = c.pixels.minY() / th;  // image rows run top to bottom
        v1 = c.pixels.maxY() / th;
    }
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
    // Made in place from its fields: the list's storage is reused from frame to frame, and
    // the quad is written once.
    const Color4B color = packed.unpacked();
    if (clip) list.emplace(corners, uv, texture, color, blend);
    else appendClippedToStoredPixels(list, DrawQuad(corners, uv, texture, color, blend));
}

}  // namespace engine
