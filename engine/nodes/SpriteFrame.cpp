/*
 * Builds frames and animations from textures or image files, and keeps frames by name in one
 * shared table. The factories return autoreleased objects, so a caller that keeps one must retain
 * it, as the table and the animations do.
 */
#include "engine/nodes/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rect) {
    return texture ? autoreleased(new SpriteFrame(texture, rect)) : nullptr;
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    if (!t) return nullptr;
    return create(t, {0, 0, t->contentSize().width, t->contentSize().height});
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A repeated name replaces the earlier frame; a null frame leaves the existing entry as it is.
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
void SpriteFrameCache::removeAll() { frames_.clear(); }

Animation* Animation::create(std::vector<SpriteFrame*> frames, float delayPerFrame) {
    auto* a = new Animation();
    // Null entries are dropped and shorten duration(): three frames, one of them null, at 0.5 s
    // last 1.0 s.
    for (SpriteFrame* f : frames)
        if (f) a->frames_.emplace_back(f);
    a->delay_ = delayPerFrame;
    return autoreleased(a);
}

Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delayPerFrame) {
    std::vector<SpriteFrame*> frames;
    for (const std::string& f : files)
        if (SpriteFrame* frame = SpriteFrame::createWithFile(f)) frames.push_back(frame);
    return create(std::move(frames), delayPerFrame);
}

}  // namespace engine
