#include "VYRImage.h"

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace {

VYRImage* withTexture(engine::Texture2D* texture, engine::Rect rect) {
    if (!texture) return nullptr;
    auto* image = new VYRImage();
    image->initWithTexture(texture, rect);
    return engine::autoreleased(image);
}

// With a null parent the image stays unattached and autoreleased, so the caller must add or retain
// it.
VYRImage* addTo(engine::Node* parent, VYRImage* image) {
    if (parent && image) parent->addChild(image, 0);
    return image;
}

}  // namespace

VYRImage* VYRImage::imageAdd(const std::string& file) {
    engine::Texture2D* t = engine::TextureCache::instance().addImage(file);
    if (t) return withTexture(t, {0, 0, t->contentSize().width, t->contentSize().height});
    // The cache named the file in the log; an empty sprite of the size the file states (or
    // none) stands in, so the scene is made and what is tapped there still answers.
    auto* standIn = engine::createNode<VYRImage>();
    const engine::Size stated = engine::TextureCache::instance().statedSize(file);
    standIn->setTextureRect({0, 0, stated.width, stated.height});
    return standIn;
}

VYRImage* VYRImage::imageAdd(engine::Node* parent, const std::string& file) { return addTo(parent, imageAdd(file)); }

VYRImage* VYRImage::imageAdd(engine::Node* parent, const std::string& file, float x, float y) {
    VYRImage* image = imageAdd(file);
    if (image) image->setPosition(x, y);
    return addTo(parent, image);
}

VYRImage* VYRImage::imageAddWithSpriteFrame(engine::SpriteFrame* frame) {
    return frame ? withTexture(frame->texture(), frame->rect()) : nullptr;
}

VYRImage* VYRImage::imageAddWithSpriteFrameName(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(name);
    // The assertion does not stop the call: a null frame goes on to imageAddWithSpriteFrame, which
    // turns it into a null result.
    engine::engineAssert(frame != nullptr, "Invalid spriteFrameName: %s", name.c_str());
    return imageAddWithSpriteFrame(frame);
}

void VYRImage::imageChange(const std::string& file) {
    // A failed load skips setTexture, so the current picture stays.
    if (engine::Texture2D* t = engine::TextureCache::instance().addImage(file)) setTexture(t);
}

// Values wrap, not clamp: 256 gives 0.
void VYRImage::applyColor(int r, int g, int b) { setColor({vyr::lowByte(r), vyr::lowByte(g), vyr::lowByte(b)}); }
