#include "VYRButtonImage.h"

#include "engine/nodes/Sprite.h"

namespace {
// A sprite of the file, or null for no file or one that cannot be loaded (logged by the cache).
engine::Sprite* spriteOf(const char* file) {
    engine::Sprite* s = file && *file ? engine::Sprite::create(file) : nullptr;
    return s && s->texture() ? s : nullptr;
}
}  // namespace

VYRButtonImage* VYRButtonImage::make(const char* normal, const char* selected, const char* disabled,
                                     std::function<void(engine::Ref*)> callback) {
    // A normal image that cannot be loaded leaves an empty button in its place, of the size
    // its damaged file states (so it can still be pressed there), else zero.
    engine::Sprite* n = spriteOf(normal);
    if (!n) n = normal && *normal ? engine::Sprite::create(normal) : engine::Sprite::create();
    auto* item = new VYRButtonImage();
    if (!item->initWithImages(n, spriteOf(selected), spriteOf(disabled), std::move(callback))) {
        item->release();
        return nullptr;
    }
    return engine::autoreleased(item);
}

VYRButtonImage* VYRButtonImage::imageAdd(const char* normal, const char* selected) {
    return make(normal, selected, nullptr, {});
}

VYRButtonImage* VYRButtonImage::imageAdd(const char* normal, const char* selected, const char* disabled) {
    return make(normal, selected, disabled, {});
}

void VYRButtonImage::changeNormalImage(const char* file) {
    if (engine::Sprite* s = spriteOf(file)) setNormalImage(s);
}

void VYRButtonImage::changeSelectedImage(const char* file) {
    if (engine::Sprite* s = spriteOf(file)) setSelectedImage(s);
}

void VYRButtonImage::applyColor(float r, float g, float b) {
    // Values above 255 wrap instead of clamping: 256 becomes 0 and 257 becomes 1.
    setColor({vyr::lowByte(r), vyr::lowByte(g), vyr::lowByte(b)});
}
