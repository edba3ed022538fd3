/*
 * Turns a draw list into SDL geometry calls. The walk in draw gathers quads into the shared vertex
 * and index scratch, and flush sends that scratch to SDL, uploading the texture through textureFor
 * on its first use. Target marks are met between quads, where beginTarget and endTarget redirect
 * the output and move the open depth up and down. The same scratch also carries a target's mesh,
 * so a pending batch has to be flushed before any target begins or ends. The kind fixed at
 * construction decides pixel format, tint and blend mode together; these three must agree or
 * see-through edges come out too dark or too bright.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    // Reached only by a value outside the listed factors; it then counts as One.
    return SDL_BLENDFACTOR_ONE;
}

// The GL blend function as an SDL custom mode: the same factors for colour and alpha.
SDL_BlendMode customMode(BlendFunc b) {
    return SDL_ComposeCustomBlendMode(toSdl(b.src), toSdl(b.dst), SDL_BLENDOPERATION_ADD, toSdl(b.src), toSdl(b.dst),
                                      SDL_BLENDOPERATION_ADD);
}

// The software renderer's nearest built-in mode for a blend function over straight
// colour. A function not listed blends normally.
struct SoftwareBlend {
    BlendFunc func;
    SDL_BlendMode mode;
};
constexpr SoftwareBlend kSoftwareBlends[] = {
    {{BlendFactor::One, BlendFactor::OneMinusSrcAlpha}, SDL_BLENDMODE_BLEND},       // premultiplied normal
    {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha}, SDL_BLENDMODE_BLEND},  // straight normal
    {{BlendFactor::SrcAlpha, BlendFactor::One}, SDL_BLENDMODE_ADD},                 // additive glow
    {{BlendFactor::One, BlendFactor::One}, SDL_BLENDMODE_ADD},
    {{BlendFactor::DstColor, BlendFactor::Zero}, SDL_BLENDMODE_MOD},
    {{BlendFactor::Zero, BlendFactor::SrcColor}, SDL_BLENDMODE_MOD},
    {{BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha}, SDL_BLENDMODE_MUL},
    {{BlendFactor::One, BlendFactor::Zero}, SDL_BLENDMODE_NONE},
};

// The first entry with the same pair of factors wins. For example One with One gives ADD, while
// DstAlpha with Zero is not in the table and falls through to BLEND.
SDL_BlendMode softwareMode(BlendFunc b) {
    for (const auto& entry : kSoftwareBlends)
        if (entry.func == b) return entry.mode;
    return SDL_BLENDMODE_BLEND;
}

// Multiplies two bytes read as fractions of 255, rounding to nearest. With c = 200 and a = 128 it
// is (25600 + 127) / 255 = 100; with a = 255 it gives c back unchanged. The product is computed as
// int, so it cannot overflow a byte before the division.
std::uint8_t scale255(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

// Premultiplied RGBA to straight RGBA, for the software renderer.
std::vector<std::uint8_t> unpremultiplied(const std::vector<std::uint8_t>& px) {
    std::vector<std::uint8_t> out(px);
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        // Alpha 0 would divide by zero, and alpha 255 already has its straight colour.
        if (a == 0 || a == 255) continue;
        // Divides the opacity back out with rounding: a stored 100 at alpha 128 gives (25500 + 64)
        // / 128 = 199. The cap at 255 matters for a channel larger than its alpha, which would
        // otherwise wrap around in the byte.
        for (std::size_t k = 0; k < 3; ++k)
            out[i + k] = static_cast<std::uint8_t>(std::min(255u, (out[i + k] * 255u + a / 2) / a));
    }
    return out;
}

// Whether the renderer takes custom blend modes (SDL's software renderer does not).
bool takesCustomBlends(SDL_Renderer* r) {
    // Composing a custom mode does not tell whether a renderer supports it; setting it does,
    // through a nonzero result. The draw blend mode is changed by this trial, so it is put back to
    // an ordinary one afterwards.
    const bool ok = SDL_SetRenderDrawBlendMode(r, customMode(BlendFunc::premultiplied())) == 0;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return ok;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Kind kind, SDL_Surface* ownSurface)
    : renderer_(renderer), ownSurface_(ownSurface), kind_(kind) {
    // From here on a dying texture reaches forgetTexture, so no entry of the map outlives the
    // texture it is keyed by.
    Texture2D::addListener(this);
}

// The order matters: stop listening, free the textures and targets while their SDL renderer still
// exists, then the renderer, and last the surface it draws into.
SdlRenderer::~SdlRenderer() {
    Texture2D::removeListener(this);
    resetState();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool software, bool vsync) {
    if (!window) return nullptr;
    SDL_Renderer* r = nullptr;
    if (!software) {
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!r) log("SdlRenderer: no accelerated renderer (%s), drawing with the software renderer", SDL_GetError());
    }
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log("SdlRenderer: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    // The kind follows what the renderer can do, not which flag created it: an accelerated
    // renderer that refuses custom modes is driven the software way, with straight colour and
    // built-in modes.
    const Kind kind = takesCustomBlends(r) ? Kind::Accelerated : Kind::Software;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, kind, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("SdlRenderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log("SdlRenderer: cannot create a software renderer: %s", SDL_GetError());
        // No SdlRenderer exists yet to own the surface, so it is freed by hand on this path.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, Kind::Software, surface));
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Falls back from the set design size to the director's window, then to the output itself, which
// gives a scale of 1. The axes are independent: a 960x640 design on a 1920x1080 output scales by 2
// on x and 1.6875 on y.
Vec2 SdlRenderer::designScale(Size out) const {
    Size design = design_;
    if (design.width <= 0 || design.height <= 0) design = Director::instance().winSize();
    if (design.width <= 0 || design.height <= 0) design = out;
    return {out.width / design.width, out.height / design.height};
}

// Also runs from the texture's destructor by way of textureDying. The texture's fields still exist
// at that point, so its byte count can be written; the pointer must not be kept afterwards.
void SdlRenderer::forgetTexture(const Texture2D* texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    if (it->second) SDL_DestroyTexture(it->second);
    texture->backendBytes = 0;
    textures_.erase(it);
}

std::size_t SdlRenderer::textureMemoryBytes() const {
    std::size_t bytes = 0;
    // Entries without a copy are failed uploads and take no memory.
    for (const auto& [texture, copy] : textures_)
        if (copy) bytes += texture->backendBytes;
    return bytes;
}

// Clearing the map also drops the remembered failures, so those textures get another upload
// attempt. Textures whose pixels were released are decoded from their files again when next drawn.
void SdlRenderer::resetState() {
    for (auto& [texture, copy] : textures_) {
        if (copy) SDL_DestroyTexture(copy);
        texture->backendBytes = 0;
    }
    textures_.clear();
    freeTargets();
}

void SdlRenderer::freeTargets() {
    for (SDL_Texture* t : targets_)
        if (t) SDL_DestroyTexture(t);
    targets_.clear();
}

SDL_Texture* SdlRenderer::targetAt(std::size_t depth) {
    const Size out = outputSize();
    // All depths share one size, so a change of output size drops every target. Targets are as
    // large as the output, so the comparison also holds while one of them is being drawn into.
    if (!(out == targetSize_)) {
        freeTargets();
        targetSize_ = out;
    }
    // New slots start null and are filled only when asked for: asking for depth 1 first makes room
    // for two slots but creates one texture.
    if (targets_.size() <= depth) targets_.resize(depth + 1, nullptr);
    if (!targets_[depth]) {
        targets_[depth] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                            static_cast<int>(out.width), static_cast<int>(out.height));
        if (!targets_[depth]) log("SdlRenderer: cannot make an offscreen target: %s", SDL_GetError());
        else SDL_SetTextureScaleMode(targets_[depth], SDL_ScaleModeLinear);
    }
    return targets_[depth];
}

void SdlRenderer::beginTarget() {
    SDL_Texture* target = targetAt(depth_);
    // Counted even when SDL refused the target, so that the matching endTarget still closes this
    // level and not the one around it.
    ++depth_;
    // Without a target (SDL refused) the content is drawn straight where it would have gone.
    if (!target) return;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Cleared to transparent black, so places no quad touches leave what lies below unchanged when
    // the target is drawn.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endTarget(const DrawMesh& mesh) {
    // An end without a begin is ignored, which keeps the unsigned depth from wrapping below zero.
    if (depth_ == 0) return;
    --depth_;
    SDL_Texture* target = depth_ < targets_.size() ? targets_[depth_] : nullptr;
    if (!target) return;
    // Back to the enclosing target, or to the output (null) at the outermost level. This comes
    // before the mesh is checked, so that an unusable mesh still ends the redirection.
    SDL_SetRenderTarget(renderer_, depth_ > 0 && depth_ - 1 < targets_.size() ? targets_[depth_ - 1] : nullptr);
    if (mesh.indices.empty() || mesh.positions.size() != mesh.uv.size()) return;
    const Size out = outputSize();
    const Vec2 scale = designScale(out);
    const float sx = scale.x, sy = scale.y;
    // The target holds premultiplied colour when accelerated, so the tint is premultiplied too.
    const Color4B k = mesh.color;
    const SDL_Color c = kind_ == Kind::Accelerated ? SDL_Color{scale255(k.r, k.a), scale255(k.g, k.a), scale255(k.b, k.a), k.a}
                                                   : SDL_Color{k.r, k.g, k.b, k.a};
    vertices_.clear();
    indices_.clear();
    // Mesh positions are in design units with y up, and SDL's y runs down: with an output 1280
    // high and a scale of 2, y = 100 lands at 1280 - 200 = 1080. The texture coordinates pass
    // through unchanged.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        vertices_.push_back({{mesh.positions[i].x * sx, out.height - mesh.positions[i].y * sy}, c, {mesh.uv[i].x, mesh.uv[i].y}});
    const int count = static_cast<int>(vertices_.size());
    for (int i : mesh.indices)
        if (i >= 0 && i < count) indices_.push_back(i);
    applyBlend(target, BlendFunc::premultiplied());
    SDL_RenderGeometry(renderer_, target, vertices_.data(), count, indices_.data(), static_cast<int>(indices_.size()));
    ++lastBatches_;
    vertices_.clear();
    indices_.clear();
}

// A null entry found in the map counts as an answer too: it stands for an upload that failed
// before, and the caller then draws nothing for that texture.
SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    auto it = textures_.find(texture);
    if (it != textures_.end()) return it->second;
    SDL_Texture* copy = nullptr;
    // Only the stored rectangle goes to SDL (from memory, or from the file of a texture that
    // holds none); once it is there the decoded pixels go.
    const PixelRect stored = texture->storedRect();
    const std::vector<std::uint8_t> rgba = stored.empty() ? std::vector<std::uint8_t>() : texture->storedPixels();
    if (!rgba.empty()) {
        const int w = stored.width, h = stored.height;
        copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (copy) {
            // Rows are tightly packed, so the pitch is the width times 4 bytes. The straight-alpha
            // copy for software is a temporary that lives until the upload call returns.
            const int status = kind_ == Kind::Software ? SDL_UpdateTexture(copy, nullptr, unpremultiplied(rgba).data(), w * 4)
                                                       : SDL_UpdateTexture(copy, nullptr, rgba.data(), w * 4);
            if (status != 0) {
                SDL_DestroyTexture(copy);
                copy = nullptr;
            } else {
                SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
                texture->backendBytes = rgba.size();
                // Done only after the upload succeeded. The call has no effect on textures made
                // from memory, which have no file to be decoded from again.
                texture->releasePixels();
            }
        }
        if (!copy) log("SdlRenderer: cannot upload texture %s: %s", texture->name().c_str(), SDL_GetError());
    }
    textures_.emplace(texture, copy);  // a failed upload is not tried again every frame
    return copy;
}

void SdlRenderer::applyBlend(SDL_Texture* texture, BlendFunc blend) {
    const SDL_BlendMode mode = kind_ == Kind::Software ? softwareMode(blend) : customMode(blend);
    // Geometry without a texture takes its blend mode from the renderer's draw state, textured
    // geometry from the texture, so the mode goes wherever SDL will look for it.
    if (texture) SDL_SetTextureBlendMode(texture, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
}

void SdlRenderer::flush(const Texture2D* texture, BlendFunc blend) {
    if (vertices_.empty()) return;
    SDL_Texture* copy = texture ? textureFor(texture) : nullptr;
    // A quad with no texture is a colour fill and is drawn; one whose texture could not be
    // uploaded is skipped, as it would otherwise show as a solid block. The scratch is emptied in
    // both cases.
    if (!texture || copy) {
        applyBlend(copy, blend);
        SDL_RenderGeometry(renderer_, copy, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++lastBatches_;
    }
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::draw(const DrawList& list) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    lastBatches_ = 0;

    const Size out = outputSize();
    const Vec2 scale = designScale(out);
    const float sx = scale.x, sy = scale.y;

    const Texture2D* batchTexture = nullptr;
    BlendFunc batchBlend;
    const std::vector<TargetMark>& marks = list.marks();
    std::size_t nextMark = 0, index = 0;
    // Targets begin and end between quads, where the marks say.
    auto passMarks = [&](std::size_t upTo) {
        // A mark at quad 3 is handled just before the quad with index 3 is gathered. Several marks
        // at one place are handled in list order.
        for (; nextMark < marks.size() && marks[nextMark].atQuad <= upTo; ++nextMark) {
            // Quads gathered so far belong to the output in force before the mark, so they must be
            // drawn before it changes.
            flush(batchTexture, batchBlend);
            const TargetMark& m = marks[nextMark];
            // A negative mesh index begins a target; any other names the mesh that ends one.
            if (m.mesh < 0) beginTarget();
            else if (static_cast<std::size_t>(m.mesh) < list.meshCount()) endTarget(list.mesh(static_cast<std::size_t>(m.mesh)));
        }
    };
    depth_ = 0;
    for (const DrawQuad& q : list.quads()) {
        passMarks(index++);
        // Only neighbouring quads are joined, never reordered, because blending depends on the
        // order of drawing.
        if (!vertices_.empty() && (q.texture != batchTexture || !(q.blend == batchBlend))) flush(batchTexture, batchBlend);
        batchTexture = q.texture;
        batchBlend = q.blend;
        // A source factor of One expects premultiplied colour (straight textures in software).
        const bool premultiply = kind_ == Kind::Accelerated && q.blend.src == BlendFactor::One;
        const SDL_Color c = premultiply ? SDL_Color{scale255(q.color.r, q.color.a), scale255(q.color.g, q.color.a),
                                                    scale255(q.color.b, q.color.a), q.color.a}
                                        : SDL_Color{q.color.r, q.color.g, q.color.b, q.color.a};
        // Indices count from the start of the batch: the second quad has base 4 and adds 4, 5, 6,
        // 6, 5, 7.
        const int base = static_cast<int>(vertices_.size());
        // Texture fractions of the whole image, mapped onto the stored rectangle SDL holds.
        float ku = 1, kv = 1, ou = 0, ov = 0;
        if (q.texture) {
            const PixelRect st = q.texture->storedRect();
            if (!st.empty()) {
                // The copy holds only the stored rectangle, so whole-image fractions are rescaled
                // and shifted. For an image 100 wide with its stored part at x = 20, 50 wide, ku
                // is 2 and ou is 0.4: u = 0.2 becomes 0 and u = 0.7 becomes 1.
                ku = static_cast<float>(q.texture->pixelsWide()) / static_cast<float>(st.width);
                kv = static_cast<float>(q.texture->pixelsHigh()) / static_cast<float>(st.height);
                ou = static_cast<float>(st.x) / static_cast<float>(st.width);
                ov = static_cast<float>(st.y) / static_cast<float>(st.height);
            }
        }
        for (int i = 0; i < 4; ++i) {
            SDL_Vertex v;
            v.position = {q.corners[i].x * sx, out.height - q.corners[i].y * sy};
            v.color = c;
            // SDL refuses coordinates outside [0, 1]; clipped quads reach past them by rounding alone.
            v.tex_coord = {std::clamp(q.uv[i].x * ku - ou, 0.0f, 1.0f), std::clamp(q.uv[i].y * kv - ov, 0.0f, 1.0f)};
            vertices_.push_back(v);
        }
        // Corners go bl, br, tl, tr: two triangles.
        for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
    }
    flush(batchTexture, batchBlend);
    // Marks placed after the last quad are not reached inside the loop, such as the end of a
    // target that holds the final quads.
    passMarks(list.size());
    // A target left open draws nothing more; the output is the screen again.
    if (depth_ > 0) SDL_SetRenderTarget(renderer_, nullptr);
    depth_ = 0;
}

void SdlRenderer::render(const DrawList& list) {
    if (!drawEveryFrame_) return;
    draw(list);
    SDL_RenderPresent(renderer_);
}

// Draws even when drawing in render is off. The pixels are read before presenting, because the
// back buffer's content is not dependable afterwards.
Image SdlRenderer::capture(const DrawList& list) {
    draw(list);
    Image image;
    const Size out = outputSize();
    image.width = static_cast<int>(out.width);
    image.height = static_cast<int>(out.height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    if (image.rgba.empty() ||
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
        log("SdlRenderer: cannot read the output back: %s", SDL_GetError());
        return {};
    }
    // Blending leaves varying alpha in the output; every fourth byte is set to 255 so that the
    // picture is opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    // An offscreen renderer has no window to show the frame in, so only a window's renderer
    // presents.
    if (!ownSurface_) SDL_RenderPresent(renderer_);
    return image;
}

}  // namespace engine
