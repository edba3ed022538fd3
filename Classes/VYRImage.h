#pragma once
// VYRImage: the kit's sprite. Its creators make VYRImage sprites from image files or
// sprite frames; its members set and read the sprite's properties under the kit's
// vocabulary (the shared ones are listed in VYRNodeOps.h: position, rotation, scale,
// hidden, tag, anchor, action, reorder, addObject, size, alpha).
//
// Ownership: every created sprite is autoreleased; the parent it is added to keeps it.
#include <string>

#include "VYRNodeOps.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class SpriteFrame;
}

class VYRImage : public vyr::NodeOps<engine::Sprite, vyr::kAllOps> {
public:
    /// A sprite of `file` at (x, y), added to `parent` with z-order 0. A file that cannot be
    /// loaded (logged with its name) gives an empty sprite that draws nothing, of the size
    /// its header states, else zero.
    static VYRImage* imageAdd(engine::Node* parent, const std::string& file, float x, float y);
    /// A sprite of `file` at (0, 0), added to `parent` with z-order 0.
    static VYRImage* imageAdd(engine::Node* parent, const std::string& file);
    /// A sprite of `file`, not added anywhere.
    static VYRImage* imageAdd(const std::string& file);
    /// A sprite showing `frame`; null for a null frame.
    static VYRImage* imageAddWithSpriteFrame(engine::SpriteFrame* frame);
    /// A sprite showing the named frame of the sprite-frame cache; an unknown name logs
    /// "Invalid spriteFrameName: <name>" as an assertion failure and gives null.
    static VYRImage* imageAddWithSpriteFrameName(const std::string& name);

    /// Makes the image of `file` (through the texture cache) the texture; the texture
    /// rectangle and content size stay, so a larger image shows its top-left part.
    void imageChange(const std::string& file);
    /// Sets the colour tint; each value is truncated to 8 bits.
    void applyColor(int r, int g, int b);
    /// Mirrors the image horizontally.
    void applyFlipX(bool flip) { setFlipX(flip); }
    /// Mirrors the image vertically.
    void applyFlipY(bool flip) { setFlipY(flip); }
    /// True when the sprite is visible (the visibility, not its negation).
    bool fetchHidden() const { return isVisible(); }
};
