#pragma once
// A textured rectangle. The sprite holds its texture; the texture rectangle (in pixels)
// decides both what part of the image shows and the content size.
#include <string>

#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    /// A sprite showing a whole image file. When the file cannot be loaded (its name is
    /// logged) an empty sprite stands in: no texture, it draws nothing, and it has the size
    /// the damaged file's header states (TextureCache::statedSize), else zero.
    static Sprite* create(const std::string& file);
    /// A sprite with no texture (draws nothing until it gets one).
    static Sprite* create();
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite showing a frame; null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite showing the named frame of the frame cache; null when there is none.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    /// Uses `texture` with `rect` (pixels) as texture rectangle and content size.
    bool initWithTexture(Texture2D* texture, Rect rect);

    /// Changes only the texture: the texture rectangle and the content size stay.
    void setTexture(Texture2D* texture);
    Texture2D* texture() const { return texture_.get(); }
    /// Sets the shown part of the texture, and the content size to its size.
    void setTextureRect(Rect rect);
    Rect textureRect() const { return rect_; }
    /// Shows a frame: its texture and its rectangle.
    void setDisplayFrame(SpriteFrame* frame);
    /// Whether the sprite shows exactly this frame now.
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc blendFunc() const { return blend_; }
    /// The file name of the texture shown ("" without a texture).
    std::string imageFile() const;

    void draw(DrawList& list, PackedColor shown) override;
    const char* kind() const override { return "Sprite"; }
    Sprite* asSprite() override { return this; }

    Sprite();

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
};

/// Appends one quad for the content rectangle of `node` in world space, clipped to what the
/// texture stores (appendClippedToStoredPixels).
void appendQuad(DrawList& list, const Node& node, const Texture2D* texture, const Rect& texRect, bool flipX, bool flipY,
                PackedColor color, BlendFunc blend);

}  // namespace engine
