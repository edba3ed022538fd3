#include "engine/render/GlesRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/TexturePages.h"

namespace engine {

struct GlesRenderer::Gl {};

GlesRenderer::GlesRenderer(int width, int height, unsigned outputFramebuffer)
    : width_(width), height_(height), outputFramebuffer_(outputFramebuffer) {}
GlesRenderer::~GlesRenderer() = default;

std::unique_ptr<GlesRenderer> GlesRenderer::createForCurrentContext(int width, int height) {
    (void)width;
    (void)height;
    log("GlesRenderer: not built yet");
    return nullptr;
}

bool GlesRenderer::makeGlObjects() { return false; }
void GlesRenderer::draw(const DrawList& list) { (void)list; }
void GlesRenderer::render(const DrawList& list) {
    if (!drawEveryFrame_) return;
    draw(list);
    if (present_) present_();
}
void GlesRenderer::forgetTexture(const Texture2D* texture) { (void)texture; }
void GlesRenderer::resetState() {}
void GlesRenderer::setOutputSize(int width, int height) {
    width_ = width;
    height_ = height;
}
Image GlesRenderer::readPixels() const { return {}; }
Image GlesRenderer::capture(const DrawList& list) {
    draw(list);
    return readPixels();
}
std::size_t GlesRenderer::pageCount() const { return pages_ ? pages_->liveCount() : 0; }

}  // namespace engine
