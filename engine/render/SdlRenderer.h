#pragma once
// The SDL2 renderer backend: draws the director's draw list with SDL_RenderGeometry.
//
// Design space (origin bottom-left) is stretched over the whole output (origin top-left),
// as the exact-fit design resolution asks. Consecutive quads with the same texture and
// blend function go to SDL in one geometry call.
//
// Two ways of drawing, chosen when the renderer is made:
//   - accelerated (an OpenGL renderer, in a window or on the offscreen video driver):
//     textures are uploaded premultiplied as the engine holds them, and every blend
//     function becomes an SDL custom blend mode with the same GL factors;
//   - software (SDL's software renderer, always available): SDL's software renderer only
//     knows its built-in blend modes, so textures are uploaded with straight alpha and
//     each blend function maps to the nearest built-in mode (kSoftwareBlends).
// Vertex colours: a quad whose source factor is One expects premultiplied colour, so when
// drawing accelerated its tint is multiplied by its opacity; every other quad (and every
// quad in software) gets straight colour.
//
// Offscreen targets: quads between a draw list's target marks are drawn into a target
// texture the size of the output (one per nesting depth, kept from frame to frame), which
// is then drawn into what encloses it through the mark's mesh, textured with the target.
// Targets hold premultiplied colour when drawing accelerated; the software renderer
// blends them as straight colour (edges of see-through content come out a little darker).
//
// Ownership: the renderer owns its SDL_Renderer (not the window) and the SDL copies of
// the textures it drew; a texture's copy is freed when the texture dies (it listens to
// textures dying), on resetState, and when the renderer goes. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

class SdlRenderer final : public Renderer, private TextureListener {
public:
    enum class Kind { Accelerated, Software };

    /// A renderer for `window` (which must outlive it): the accelerated one unless
    /// `software` is asked for or none can be made, else SDL's software renderer. Null
    /// (logged) when neither works.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool software, bool vsync);
    /// A software renderer into a surface of its own, w x h pixels (needs no video driver).
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Clears to black, draws every quad, presents. Does nothing while drawing is off.
    void render(const DrawList& list) override;
    /// Frees the SDL copy of `texture`.
    void forgetTexture(const Texture2D* texture) override;
    /// Frees every SDL copy; textures are uploaded again when next drawn.
    void resetState() override;

    /// Draws `list` and reads the output back before presenting it (screenshots).
    /// An empty image (logged) when SDL cannot read the pixels.
    Image capture(const DrawList& list);
    /// Turns drawing in render() on or off (headless runs draw only what they capture).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    /// The design size mapped onto the output; {0, 0} (default) takes the director's window size.
    void setDesignSize(Size design) { design_ = design; }

    Kind kind() const { return kind_; }
    /// SDL's name of the renderer in use ("opengl", "software", ...).
    std::string driverName() const;
    /// The output size in pixels.
    Size outputSize() const;
    /// The SDL renderer (owned here).
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// Geometry calls made for the latest frame drawn.
    std::size_t lastBatchCount() const { return lastBatches_; }
    /// Textures with an SDL copy now.
    std::size_t uploadedTextureCount() const { return textures_.size(); }
    /// Bytes of the SDL copies.
    std::size_t textureMemoryBytes() const override;

private:
    SdlRenderer(SDL_Renderer* renderer, Kind kind, SDL_Surface* ownSurface);
    void textureDying(const Texture2D* texture) override { forgetTexture(texture); }
    void draw(const DrawList& list);
    // Output pixels per design unit on x and y, for an output of `out` pixels.
    Vec2 designScale(Size out) const;
    // The SDL copy of `texture`, uploaded on first use; null when it has no pixels or SDL
    // refused it (logged once).
    SDL_Texture* textureFor(const Texture2D* texture);
    void flush(const Texture2D* texture, BlendFunc blend);
    // Starts drawing into the target of the next depth.
    void beginTarget();
    // Ends the innermost target and draws it through `mesh` into what encloses it.
    void endTarget(const DrawMesh& mesh);
    // The target texture of `depth`, made (or remade for a new output size) on demand; null when SDL refuses.
    SDL_Texture* targetAt(std::size_t depth);
    void freeTargets();
    void applyBlend(SDL_Texture* texture, BlendFunc blend);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* ownSurface_ = nullptr;  // the target of an offscreen renderer
    Kind kind_;
    bool drawEveryFrame_ = true;
    Size design_;
    std::size_t lastBatches_ = 0;
    std::unordered_map<const Texture2D*, SDL_Texture*> textures_;  // null: could not upload
    std::vector<SDL_Texture*> targets_;  // by depth; null: not made yet or refused
    Size targetSize_;                    // the output size the targets were made for
    std::size_t depth_ = 0;              // targets open now
    // Scratch of the batch being gathered, reused from frame to frame.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
