#pragma once
// Sprite frames (a texture and a rectangle of it), the frame cache keyed by name, and
// frame animations (frames with a delay each).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A rectangle of a texture, in pixels (origin at the image's top-left). Holds its texture.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, Rect rect);
    /// The whole image of a file (through the texture cache); null when it cannot be loaded.
    static SpriteFrame* createWithFile(const std::string& file);
    Texture2D* texture() const { return texture_.get(); }
    Rect rect() const { return rect_; }

private:
    SpriteFrame(Texture2D* t, Rect r) : texture_(t), rect_(r) {}
    RefPtr<Texture2D> texture_;
    Rect rect_;
};

/// Sprite frames by name.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name, or null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

/// Frames shown in turn, `delayPerFrame` seconds each.
class Animation : public Ref {
public:
    static Animation* create(std::vector<SpriteFrame*> frames, float delayPerFrame);
    /// One frame per image file; files that cannot be loaded are left out (and logged).
    static Animation* createWithFiles(const std::vector<std::string>& files, float delayPerFrame);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
};

}  // namespace engine
