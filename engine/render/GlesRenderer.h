#pragma once
// The OpenGL ES 2.0 backend: draws the director's draw list into the context current on the
// calling thread, the one a device's GL view (or the desktop runner's window, or an
// offscreen EGL context) made current. It owns no window and no context.
//
// Design space (origin bottom-left) is stretched over the whole output, as the exact-fit
// design resolution asks. The output is the framebuffer bound when the backend was made
// (the default framebuffer of a window or pbuffer, or an offscreen context's own).
//
// Batching: every image is placed on a texture page (an atlas, see TexturePages) when it is
// first drawn or when the texture cache loads it, all of a scene's images together; a run
// of quads on one page with one blend function is one draw call, colour fills included (each
// page holds a white patch). A frame's vertices go to the GPU in one buffer upload.
//
// Offscreen targets: the quads between a draw list's target marks are drawn into a
// framebuffer object the size of the output (one per nesting depth, kept from frame to
// frame), which is then drawn into what encloses it through the mark's mesh. Targets hold
// premultiplied colour.
//
// Colour: textures are premultiplied, as the engine holds them; a quad whose source factor
// is One gets its tint multiplied by its opacity, every other quad straight colour, and each
// blend function is the GL one with the same factors for colour and alpha.
//
// Only what OpenGL ES 2.0 and WebGL 1 share is used: vertex data in buffer objects, 16-bit
// indices, clamp-to-edge on pages of any size, no extension.
//
// Ownership: the backend owns its GL objects (program, buffers, pages, targets); they are
// made in, and must be freed in, the context current when it was made. A texture's place on
// a page is freed when the texture dies, and a page left empty goes before the next images
// are decoded or placed (the director's backend frees it, and its offscreen targets, as the
// director is about to decode a new scene's images). resetState forgets every GL object (a
// lost context) and uploads the pages again, from the textures' pixels or, when they hold
// none, from their files. Rendering thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

class TexturePages;
class TextureListener;
class Texture2D;

class GlesRenderer final : public Renderer {
public:
    /// A backend that draws into the OpenGL ES 2.0 context current on the calling thread, onto
    /// an output of width x height pixels (the framebuffer bound now, usually the default one).
    /// Null (logged) when no context is current or it lacks what the backend needs.
    static std::unique_ptr<GlesRenderer> createForCurrentContext(int width, int height);
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    /// Clears to black and draws every quad, then calls the present hook. Does nothing while
    /// drawing is off.
    void render(const DrawList& list) override;
    /// Forgets every GL object (the context was lost and a new one is current) and makes
    /// them again: the program, the buffers, the pages with their images.
    void resetState() override;

    /// The surface changed size; false (logged) for a size of no pixels or one larger than the
    /// context can draw (its viewport and texture limits), which leaves the output as it was.
    bool setOutputSize(int width, int height) override;
    /// The last frame drawn: RGBA, top row first, opaque. Empty (logged) when nothing was drawn.
    Image readPixels() const;
    /// `count` rows of the last frame drawn from row `top` (the top row is 0) into `rows`: RGBA,
    /// top row first, opaque. False (logged) when they cannot be read. Reading a frame a band
    /// at a time holds no whole copy of it.
    bool readRows(int top, int count, std::vector<std::uint8_t>& rows) const override;
    /// Draws `list` to be read back (screenshots), whether or not drawing every frame is on.
    bool drawToRead(const DrawList& list) override {
        draw(list);
        return true;
    }
    /// Draws `list` and reads it back whole.
    Image capture(const DrawList& list);
    /// "OpenGL ES 2.0 backend on <GL_RENDERER>, <GL_VERSION>".
    std::string description() const override { return description_; }
    /// Draw calls of the latest frame drawn.
    int lastDrawCalls() const { return lastDrawCalls_; }
    /// Seconds the latest frame's walk of the draw list took (its vertices and steps, before GL).
    double lastWalkSeconds() const { return lastWalkSeconds_; }
    /// The most decoded bytes the last frame held at once, not yet on their page.
    std::size_t lastDecodeHeld() const { return lastDecodeHeld_; }

    /// Turns drawing in render() on or off (headless runs draw only what they capture).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    /// Whether render() draws (see setDrawEveryFrame).
    bool drawsEveryFrame() const { return drawEveryFrame_; }
    /// Called after each frame render() draws (a window swaps its buffers here).
    void setPresent(std::function<void()> present) override { present_ = std::move(present); }
    /// The design size mapped onto the output; {0, 0} (default) takes the draw list's.
    void setDesignSize(Size design) { design_ = design; }
    /// The output size in pixels.
    Size outputSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// Texture pages in use now.
    std::size_t pageCount() const;
    /// Bytes of GPU memory the pages take now.
    std::size_t pageBytes() const;
    /// The floor the frame benchmarks measure against: the last frame's vertices drawn again
    /// onto the output in a single draw call (one per 65536 vertices, what 16-bit indices
    /// reach), with one page and one blend function; nothing when the frame had no page.
    void drawLastFrameInOneCall();
    /// The pages' bytes, for memory reports.
    std::size_t textureMemoryBytes() const override { return pageBytes(); }

private:
    struct Gl;  // the GL objects and the frame's scratch
    GlesRenderer(int width, int height, unsigned outputFramebuffer);
    bool makeGlObjects();
    void draw(const DrawList& list);
    // Deletes the GL textures of the pages that went (their images died or moved); whether any went.
    bool freeDeadPages();
    // Makes the GL drop its hold on what the last draw sampled.
    void letGoOfWhatWasSampled();
    // Before a batch of images is decoded (a scene entered): the dead pages and the offscreen
    // targets go, so that the memory they took is free for the new scene's images.
    void beforeDecoding() override;
    // Places the images loaded or drawn since the last frame and uploads what waits.
    void placeAndUpload(const DrawList& list);
    // The placed images `list` draws right before or after one of `batch` (see TexturePages).
    std::vector<const Texture2D*> drawnAmong(const DrawList& list, const std::vector<const Texture2D*>& batch) const;
    // Walks the list into the frame's vertices, indices and steps.
    void gather(const DrawList& list);
    // The design space the output shows: the set design size, else the director's window, else the output's.
    Size designSize(const DrawList& list) const;
    // The framebuffer of the target at `depth`, made (or remade for a new output size) on demand; 0 when refused.
    unsigned targetAt(std::size_t depth);

    std::unique_ptr<Gl> gl_;
    std::unique_ptr<TexturePages> pages_;
    std::unique_ptr<TextureListener> listener_;  // keeps pages_ and loaded_ up with the textures
    std::vector<const Texture2D*> loaded_;       // loaded by the cache since the last frame
    std::vector<unsigned> framebufferStack_;
    int width_ = 0, height_ = 0;
    unsigned outputFramebuffer_ = 0;  // where frames go: the framebuffer bound at creation
    bool drawEveryFrame_ = true;
    Size design_;
    std::function<void()> present_;
    std::string description_;
    int lastDrawCalls_ = 0;
    double lastWalkSeconds_ = 0;
    std::size_t lastDecodeHeld_ = 0;
};

}  // namespace engine
