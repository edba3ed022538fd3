#include "engine/render/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturePages.h"

namespace engine {

namespace {

// Decoded bytes held at once while a page fills: a third of what the batch decodes, so that
// its pixels on the way cost little beside what they cost on the page, and at most 4 MB. A
// scene's entry decodes several images at once; a few images put on mid-scene go nearly one
// by one, on top of the scene's pages.
constexpr std::size_t kDecodeBudget = 4u << 20;
constexpr std::size_t kDecodeShare = 3;
constexpr int kPageSide = 4096;  // a page holds a scene's images (twenty full-screen ones), where the GPU takes it
constexpr std::size_t kMostVertices = 65536;  // what 16-bit indices reach from a draw call's first vertex
constexpr int kNoPageYet = -1;   // a run of colour fills that has met no page yet
constexpr int kTargetPage = -2;  // a mesh: drawn with the target just ended
// Drawn with blending off: an opaque quad under ordinary blending gives the same pixels
// without reading what it covers.
constexpr BlendFunc kReplace{BlendFactor::One, BlendFactor::Zero};
// A box of a target's pixels, columns [x0, x1) and rows [y0, y1) from the bottom-left.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelBox&) const = default;
    PixelBox meet(const PixelBox& o) const {
        PixelBox b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        b.x1 = std::max(b.x0, b.x1), b.y1 = std::max(b.y0, b.y1);
        return b;
    }
};
// How far (in output pixels) a mesh may put a target's pixels from where they were drawn and
// still be sampled at the nearest texel: well under what filtering would show.
constexpr float kExactSampling = 1.0f / 64;

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_straight;
uniform vec4 u_map;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_straight;
void main() {
    gl_Position = vec4(a_position * u_map.xy + u_map.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
    v_straight = a_straight;
}
)";

// Page coordinates need more than mediump's 10 bits on a large page.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_straight;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    c.rgb *= mix(1.0, c.a, v_straight);
    gl_FragColor = c;
}
)";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2, kStraight = 3 };

struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
    std::uint8_t straight = 0;  // 255: the colour is straight, the shader multiplies it by its alpha
    std::uint8_t unused[3] = {};
};
static_assert(sizeof(Vertex) == 24);

// Drawing onto the output, whose alpha nobody sees, two blend functions give the colours of
// ordinary premultiplied blending from a changed source colour, so their quads join its runs:
// straight alpha (the shader multiplies the colour by its alpha) and "Zero, one minus source
// alpha" (black). In a target the alpha differs, and they keep their own functions.
struct BlendFold {
    BlendFunc func;
    bool straight;  // the shader multiplies by the alpha
    bool black;     // the colour becomes black
};
constexpr BlendFold kOutputFolds[] = {
    {BlendFunc::alpha(), true, false},
    {{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}, false, true},
};
const BlendFold* outputFold(BlendFunc b) {
    for (const BlendFold& f : kOutputFolds)
        if (f.func == b) return &f;
    return nullptr;
}

std::uint8_t scale255(std::uint8_t c, std::uint8_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

// The vertex colour of a tint: premultiplied where the source factor is One (it expects
// premultiplied colour), straight otherwise.
Color4B vertexColour(Color4B c, bool premultiply) {
    if (!premultiply) return c;
    return {scale255(c.r, c.a), scale255(c.g, c.a), scale255(c.b, c.a), c.a};
}

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("GlesRenderer: a shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Uploads an image's pixels to the bound texture at (x, y) with a border of its own edge
// pixels around them (the layout a page holds): the pixels as they are, then the border in
// four thin strips made in `edge`, so that no bordered copy of the whole image is made.
void uploadBordered(int x, int y, const std::uint8_t* px, int w, int h, std::vector<std::uint8_t>& edge) {
    constexpr int b = TexturePages::kBorder;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Above and below: the first and the last row, each with its corner pixels, b times.
    const int ow = w + 2 * b;
    edge.resize(static_cast<std::size_t>(std::max(ow * b, h * b)) * 4);
    for (const int sy : {0, h - 1}) {
        const std::uint8_t* row = px + static_cast<std::size_t>(sy) * rowBytes;
        for (int r = 0; r < b; ++r) {
            std::uint8_t* dst = edge.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(ow) * 4;
            for (int i = 0; i < b; ++i) std::memcpy(dst + i * 4, row, 4);
            std::memcpy(dst + b * 4, row, rowBytes);
            for (int i = 0; i < b; ++i) std::memcpy(dst + (b + w + i) * 4, row + (w - 1) * 4, 4);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x - b, sy == 0 ? y - b : y + h, ow, b, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    }
    // Left and right: the first and the last column, b times.
    for (const int sx : {0, w - 1}) {
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < b; ++i)
                std::memcpy(edge.data() + (static_cast<std::size_t>(r) * b + static_cast<std::size_t>(i)) * 4,
                            px + static_cast<std::size_t>(r) * rowBytes + static_cast<std::size_t>(sx) * 4, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, sx == 0 ? x - b : x + w, y, b, h, GL_RGBA, GL_UNSIGNED_BYTE, edge.data());
    }
}

}  // namespace

// What a frame's walk gathers: the vertices and indices of all of it and the steps that
// draw them, uploaded at once and then played.
struct GlesRenderer::Gl {
    enum class Op { Draw, BeginTarget, EndTarget };
    struct Step {
        Op op = Op::Draw;
        int page = kNoPageYet;  // Draw: the page, or kTargetPage
        BlendFunc blend;
        std::size_t firstVertex = 0;
        std::size_t firstIndex = 0, indexCount = 0;
        int clip = -1;  // Draw: the clip mark in force (an index into the list's clips), or none
        bool exact = false;  // Draw of a mesh: it shows each target pixel where it was drawn
        PixelBox sampled = {};  // BeginTarget: the target's pixels its mesh samples; the rest is never shown
    };
    struct Target {
        GLuint framebuffer = 0, texture = 0;
        bool refused = false;
        bool nearest = false;  // sampled at its texel centres only: the nearest texel is the filtered value
    };

    GLuint program = 0;
    GLint mapUniform = -1;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    std::vector<GLuint> pageTextures;  // by page slot; 0: none
    std::vector<Target> targets;       // by nesting depth
    int targetWidth = 0, targetHeight = 0;
    GLint largestTexture = 0;

    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Step> steps;
    std::vector<std::uint16_t> floorIndices;  // drawLastFrameInOneCall's
    std::vector<bool> opaqueTargets;  // gather's: per open target, whether an opaque backdrop covers it
    std::vector<std::size_t> openTargets;  // gather's: per open target, its BeginTarget step
    std::vector<PixelBox> boxes;  // draw's: per framebuffer bound, the pixels drawing may change
    std::vector<std::uint8_t> upload;  // scratch of an image's border strips, or the white patch

    void freeTargets() {
        for (Target& t : targets) {
            if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
            if (t.texture) glDeleteTextures(1, &t.texture);
        }
        targets.clear();
    }
    void freeAll() {
        freeTargets();
        for (GLuint& t : pageTextures)
            if (t) glDeleteTextures(1, &t);
        pageTextures.clear();
        if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
        if (program) glDeleteProgram(program);
        forget();
    }
    // The context that held the objects is gone: only the names are dropped.
    void forget() {
        targets.clear();
        pageTextures.clear();
        vertexBuffer = indexBuffer = program = 0;
        mapUniform = -1;
    }
};

namespace {

void setTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Those of `among` whose second places, taken in turn, cost no more than the batch's own images.
std::vector<const Texture2D*> worthCopying(std::vector<const Texture2D*> among, const std::vector<const Texture2D*>& batch) {
    // Second places cost their images' bytes once more for as long as both pages live. A new
    // scene's batch takes the few images it shares with the scene before (whose page goes
    // soon); an item put on mid-scene does not take copies of the scene's big pictures around
    // it, which would stay twice on the pages for the rest of the scene: it costs a call more.
    std::size_t room = 0;
    for (const Texture2D* t : batch) room += t->storedBytes();
    std::erase_if(among, [&](const Texture2D* t) {
        if (t->storedBytes() > room) return true;
        room -= t->storedBytes();
        return false;
    });
    return among;
}

// Hears the textures the cache loads and the ones that die, for one backend.
class PageKeeper final : public TextureListener {
public:
    PageKeeper(std::vector<const Texture2D*>& loaded, TexturePages& pages) : loaded_(loaded), pages_(pages) {}
    void textureLoaded(const Texture2D* texture) override { loaded_.push_back(texture); }
    void textureDying(const Texture2D* texture) override {
        std::erase(loaded_, texture);
        pages_.remove(texture);
    }

private:
    std::vector<const Texture2D*>& loaded_;
    TexturePages& pages_;
};

}  // namespace

GlesRenderer::GlesRenderer(int width, int height, unsigned outputFramebuffer)
    : gl_(std::make_unique<Gl>()), width_(width), height_(height), outputFramebuffer_(outputFramebuffer) {}

GlesRenderer::~GlesRenderer() {
    if (listener_) Texture2D::removeListener(listener_.get());
    if (gl_) gl_->freeAll();
}

namespace {
// Whether the current context can draw an output of width x height: its viewport, and the
// offscreen targets (textures of the output's size) must fit. A larger surface would fail
// deep inside the driver, or take the process down with it.
bool drawableSize(int width, int height) {
    GLint viewport[2] = {0, 0};
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    const int most[2] = {std::min(viewport[0], texture), std::min(viewport[1], texture)};
    if (width <= most[0] && height <= most[1]) return true;
    log("GlesRenderer: an output of %dx%d is larger than the context can draw (at most %dx%d)", width, height,
        most[0], most[1]);
    return false;
}
}  // namespace

std::unique_ptr<GlesRenderer> GlesRenderer::createForCurrentContext(int width, int height) {
    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* rendererName = glGetString(GL_RENDERER);
    if (!version || !rendererName) {
        log("GlesRenderer: no OpenGL ES context is current");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        log("GlesRenderer: no output of %dx%d", width, height);
        return nullptr;
    }
    if (!drawableSize(width, height)) return nullptr;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    std::unique_ptr<GlesRenderer> r(new GlesRenderer(width, height, static_cast<unsigned>(framebuffer)));
    if (!r->makeGlObjects()) return nullptr;
    r->pages_ = std::make_unique<TexturePages>(kPageSide, r->gl_->largestTexture);
    // An image that could never go onto a page is refused when it is loaded, before decoding.
    TextureCache::instance().setLargestImageSide(r->gl_->largestTexture - 2 * TexturePages::kBorder);
    r->listener_ = std::make_unique<PageKeeper>(r->loaded_, *r->pages_);
    Texture2D::addListener(r->listener_.get());
    r->description_ = std::string("OpenGL ES 2.0 backend on ") + reinterpret_cast<const char*>(rendererName) + ", " +
                      reinterpret_cast<const char*>(version);
    return r;
}

bool GlesRenderer::makeGlObjects() {
    Gl& gl = *gl_;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl.largestTexture);
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    gl.program = glCreateProgram();
    glAttachShader(gl.program, vs);
    glAttachShader(gl.program, fs);
    glBindAttribLocation(gl.program, kPosition, "a_position");
    glBindAttribLocation(gl.program, kTexCoord, "a_texCoord");
    glBindAttribLocation(gl.program, kColor, "a_color");
    glBindAttribLocation(gl.program, kStraight, "a_straight");
    glLinkProgram(gl.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The one program is made: the compiler's own tables (several megabytes in a software
    // GL) may go. A later compile, after a lost context, makes them again.
    glReleaseShaderCompiler();
    GLint ok = 0;
    glGetProgramiv(gl.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetProgramInfoLog(gl.program, sizeof info, nullptr, info);
        log("GlesRenderer: the program does not link: %s", info);
        glDeleteProgram(gl.program);
        gl.program = 0;
        return false;
    }
    gl.mapUniform = glGetUniformLocation(gl.program, "u_map");
    glUseProgram(gl.program);
    glUniform1i(glGetUniformLocation(gl.program, "u_texture"), 0);
    glGenBuffers(1, &gl.vertexBuffer);
    glGenBuffers(1, &gl.indexBuffer);
    return glGetError() == GL_NO_ERROR;
}

void GlesRenderer::resetState() {
    // The objects are deleted when the context still has them (a reset on a live context);
    // a context made anew knows none of them, and only the names are dropped.
    if (gl_->program && glIsProgram(gl_->program)) gl_->freeAll();
    else gl_->forget();
    if (!makeGlObjects()) log("GlesRenderer: cannot make its objects again after a lost context");
    pages_->markAllPending();
}

bool GlesRenderer::setOutputSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("GlesRenderer: no output of %dx%d; the output stays %dx%d", width, height, width_, height_);
        return false;
    }
    if (!drawableSize(width, height)) return false;
    width_ = width;
    height_ = height;
    return true;
}

std::size_t GlesRenderer::pageCount() const { return pages_->liveCount(); }

std::size_t GlesRenderer::pageBytes() const {
    std::size_t bytes = 0;
    for (std::size_t slot = 0; slot < pages_->slotCount(); ++slot) {
        if (!pages_->live(slot)) continue;
        const Size s = pages_->pageSize(slot);
        bytes += static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4;
    }
    return bytes;
}

bool GlesRenderer::freeDeadPages() {
    Gl& gl = *gl_;
    if (!gl.program) return false;  // no context to free them in
    bool freed = false;
    for (std::size_t slot = 0; slot < gl.pageTextures.size(); ++slot) {
        GLuint& texture = gl.pageTextures[slot];
        if (!texture || pages_->live(slot)) continue;
        glDeleteTextures(1, &texture);
        texture = 0;
        pages_->setStorage(slot, false);  // the slot may take a new page
        freed = true;
    }
    if (freed) letGoOfWhatWasSampled();
    return freed;
}

void GlesRenderer::letGoOfWhatWasSampled() {
    // The GL keeps what the last draw sampled (the pages of a scene left) until a draw binds
    // something else, which a headless run or a frame still to come may not do for a while:
    // an empty draw, clipped to nothing, with no texture bound, lets them go now.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kTexCoord);
    glDisableVertexAttribArray(kColor);
    glDisableVertexAttribArray(kStraight);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glUseProgram(gl_->program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    // Drawing every frame, the frame's own end hands this to the GL; not drawing (a headless
    // run between screenshots), nothing else would, and what it holds would pile up.
    if (!drawEveryFrame_) glFlush();
}

void GlesRenderer::beforeDecoding() {
    // Only the director's own backend hears this: the director decodes just before it renders,
    // in the context that backend draws into. Any other backend (its context may not be
    // current) frees its dead pages when it next draws.
    if (!gl_->program) return;
    // The offscreen targets are made again by the next frame that draws into one.
    const bool targets = !gl_->targets.empty();
    gl_->freeTargets();
    if (!freeDeadPages() && targets) letGoOfWhatWasSampled();
}

std::vector<const Texture2D*> GlesRenderer::drawnAmong(const DrawList& list, const std::vector<const Texture2D*>& batch) const {
    // Placed images drawn next to one of the batch's (a shared button between a new scene's
    // own images): a second place beside the batch keeps that scene's quads on one page.
    std::vector<const Texture2D*> sorted(batch);
    std::sort(sorted.begin(), sorted.end());
    auto inBatch = [&](const Texture2D* t) { return std::binary_search(sorted.begin(), sorted.end(), t); };
    std::vector<const Texture2D*> among;
    const Texture2D* previous = nullptr;
    const std::vector<TargetMark>& marks = list.marks();
    std::size_t index = 0, nextMark = 0;
    for (const DrawQuad& q : list.quads()) {
        // Quads on either side of a target's edge are drawn apart anyway (two scenes of a transition).
        for (; nextMark < marks.size() && marks[nextMark].atQuad <= index; ++nextMark) previous = nullptr;
        ++index;
        if (!q.texture || q.texture == previous) continue;
        if (previous && inBatch(previous) != inBatch(q.texture)) {
            const Texture2D* placed = inBatch(previous) ? q.texture : previous;
            if (pages_->find(placed) && std::find(among.begin(), among.end(), placed) == among.end()) among.push_back(placed);
        }
        previous = q.texture;
    }
    return among;
}

void GlesRenderer::placeAndUpload(const DrawList& list) {
    // The textures the cache loaded since the last frame and the ones drawn without a place
    // yet go onto the pages in one packing.
    std::vector<const Texture2D*>& batch = loaded_;
    lastDecodeHeld_ = 0;
    // The few images left on pages whose scenes are gone move to a page of their own size.
    for (const Texture2D* moved : pages_->evictSparsePages()) batch.push_back(moved);
    bool fills = false;
    for (const DrawQuad& q : list.quads()) {
        if (q.texture && !pages_->find(q.texture) && q.texture->pixelsWide() > 0 && !pages_->refused(q.texture))
            batch.push_back(q.texture);
        fills = fills || !q.texture;
    }
    // The pages that went are freed before any is made: the old and the new are not held at once.
    freeDeadPages();
    if (!batch.empty()) pages_->place(batch, worthCopying(drawnAmong(list, batch), batch));
    batch.clear();
    if (fills && pages_->firstLive() < 0) pages_->addWhitePage();  // colour fills need a white patch

    Gl& gl = *gl_;
    if (gl.pageTextures.size() < pages_->slotCount()) gl.pageTextures.resize(pages_->slotCount(), 0);
    for (std::size_t slot = 0; slot < pages_->slotCount(); ++slot) {
        GLuint& texture = gl.pageTextures[slot];
        if (!pages_->live(slot)) continue;
        if (pages_->needsStorage(slot)) {
            const Size size = pages_->pageSize(slot);
            if (!texture) glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            setTextureParameters();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            pages_->setStorage(slot, glGetError() == GL_NO_ERROR);
            if (pages_->needsStorage(slot)) {
                // Its images draw as nothing from now on; the page is not tried again.
                log("GlesRenderer: cannot make a %gx%g texture page; its images are not drawn", size.width, size.height);
                pages_->refusePage(slot);
                continue;
            }
        }
        bool white = false;
        const std::vector<const Texture2D*> pending = pages_->takePending(slot, white);
        if (pending.empty() && !white) continue;
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        constexpr int b = TexturePages::kBorder;
        if (white) {
            const PagePlace& w = pages_->whitePlace(slot);
            gl.upload.assign(static_cast<std::size_t>((w.width + 2 * b) * (w.height + 2 * b) * 4), 255);
            glTexSubImage2D(GL_TEXTURE_2D, 0, w.x - b, w.y - b, w.width + 2 * b, w.height + 2 * b, GL_RGBA, GL_UNSIGNED_BYTE,
                            gl.upload.data());
        }
        // Images placed before they were decoded (their files state what they store) decode
        // here, each going onto the page and out of memory as soon as it is ready: the page
        // and all of its images' pixels are never held at once.
        std::size_t batchBytes = 0;
        for (const Texture2D* t : pending) batchBytes += t->storedBytes();
        const std::size_t held = Texture2D::decodeEach(pending, std::min(kDecodeBudget, batchBytes / kDecodeShare), [&](const Texture2D* t) {
            const PagePlace* p = pages_->findOn(t, slot);
            if (!p) return;
            // Decoded, the image stores another rectangle than its file said: it is placed
            // again, at its true size, when it is next drawn.
            const PixelRect stored = t->storedRect();
            if (stored.width != p->width || stored.height != p->height) {
                pages_->remove(t);
                return;
            }
            // The texture's stored pixels, from memory or, once they went, from its file (after a
            // lost context); on the page the decoded ones are not needed any more.
            const std::vector<std::uint8_t> rgba = t->takeStoredPixels();
            if (rgba.empty()) return;
            uploadBordered(p->x, p->y, rgba.data(), p->width, p->height, gl.upload);
            if (p == pages_->find(t)) t->backendBytes = static_cast<std::size_t>((p->width + 2 * b) * (p->height + 2 * b)) * 4;
        });
        lastDecodeHeld_ = std::max(lastDecodeHeld_, held);
    }
}

void GlesRenderer::gather(const DrawList& list) {
    Gl& gl = *gl_;
    gl.vertices.clear();
    gl.indices.clear();
    gl.steps.clear();

    Gl::Step* run = nullptr;  // the draw step quads are added to (null after a mark; steps added only through startRun or after one)
    // The clip in force: set by the clip marks up to the quad at hand. A target's mesh takes
    // the clip of the quads before its mark, so a clip that begins or ends with it covers it.
    const std::vector<ClipMark>& clips = list.clips();
    std::size_t nextClip = 0;
    int clip = -1;
    auto startRun = [&](int page, BlendFunc blend) {
        gl.steps.push_back({Gl::Op::Draw, page, blend, gl.vertices.size(), gl.indices.size(), 0, clip});
        run = &gl.steps.back();
    };
    // A run of colour fills only has no page yet; when a textured quad gives it one, the
    // fills' uv go to that page's white patch.
    auto setWhite = [&](std::size_t from, int page) {
        const Vec2 w = pages_->whiteUv(static_cast<std::size_t>(page));
        for (std::size_t i = from; i < gl.vertices.size(); ++i) gl.vertices[i].u = w.x, gl.vertices[i].v = w.y;
    };

    const std::vector<TargetMark>& marks = list.marks();
    std::size_t nextMark = 0;
    int depth = 0;
    // Whether only opaque quads were drawn so far into the output or the open target: those
    // are drawn as kReplace. The first blended one ends it, so no run is split for it.
    bool leading = true;
    // A target whose first quad is a backdrop over all of it holds no transparent pixel: its
    // mesh at full opacity replaces what it covers too (the mesh is a call of its own anyway).
    std::vector<bool>& opaqueTargets = gl.opaqueTargets;
    opaqueTargets.clear();
    gl.openTargets.clear();
    bool firstInTarget = false;
    const Size design = designSize(list);
    auto coversTheTarget = [&](const DrawQuad& q) {
        const Vec2* c = q.corners;
        const bool upright = c[0].x == c[2].x && c[1].x == c[3].x && c[0].y == c[1].y && c[2].y == c[3].y;
        return upright && std::min(c[0].x, c[1].x) <= 0 && std::max(c[0].x, c[1].x) >= design.width &&
               std::min(c[0].y, c[2].y) <= 0 && std::max(c[0].y, c[2].y) >= design.height;
    };
    auto passMarks = [&](std::size_t upTo) {
        for (; nextMark < marks.size() && marks[nextMark].atQuad <= upTo; ++nextMark) {
            const TargetMark& m = marks[nextMark];
            run = nullptr;
            if (m.mesh < 0) {
                gl.openTargets.push_back(gl.steps.size());
                gl.steps.push_back({Gl::Op::BeginTarget, -1, {}, 0, 0, 0});
                ++depth;
                leading = true;
                opaqueTargets.push_back(false);
                firstInTarget = true;
                continue;
            }
            leading = firstInTarget = false;
            if (depth == 0 || static_cast<std::size_t>(m.mesh) >= list.meshCount()) continue;
            --depth;
            const bool opaque = !opaqueTargets.empty() && opaqueTargets.back();
            if (!opaqueTargets.empty()) opaqueTargets.pop_back();
            // What the mesh does not sample is never drawn: nothing, until a mesh is made.
            std::size_t begun = gl.steps.size();  // none
            if (!gl.openTargets.empty()) {
                begun = gl.openTargets.back();
                gl.openTargets.pop_back();
            }
            gl.steps.push_back({Gl::Op::EndTarget, -1, {}, 0, 0, 0});
            const DrawMesh& mesh = list.mesh(static_cast<std::size_t>(m.mesh));
            // The finest grid the engine makes (128 x 128 tiles, four corners each) has just the
            // vertices one call reaches.
            if (mesh.indices.empty() || mesh.positions.size() != mesh.uv.size() || mesh.positions.size() > kMostVertices) continue;
            // The target holds premultiplied colour, so the mesh's tint is premultiplied too.
            const BlendFunc meshBlend = opaque && mesh.color.a == 255 ? kReplace : BlendFunc::premultiplied();
            gl.steps.push_back({Gl::Op::Draw, kTargetPage, meshBlend, gl.vertices.size(), gl.indices.size(), 0, clip});
            const Color4B c = vertexColour(mesh.color, true);
            // A mesh that puts every point of the target back where it was drawn (a fade, a
            // wipe) samples texel centres alone: the nearest texel gives what filtering gives,
            // for a fraction of the work.
            bool exact = true;
            const float toPixels = static_cast<float>(width_) / design.width, toRows = static_cast<float>(height_) / design.height;
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                const Vec2 p = mesh.positions[i], uv = mesh.uv[i];
                exact = exact && std::abs(p.x - uv.x * design.width) * toPixels < kExactSampling &&
                        std::abs(p.y - (1 - uv.y) * design.height) * toRows < kExactSampling;
                gl.vertices.push_back({p.x, p.y, uv.x, 1 - uv.y, c.r, c.g, c.b, c.a});
            }
            gl.steps.back().exact = exact;
            const int count = static_cast<int>(mesh.positions.size());
            float lowU = 1, lowV = 1, highU = 0, highV = 0;
            const Vertex* shown = gl.vertices.data() + gl.steps.back().firstVertex;
            for (int i : mesh.indices) {
                if (i < 0 || i >= count) continue;
                gl.indices.push_back(static_cast<std::uint16_t>(i));
                const Vertex& v = shown[i];
                lowU = std::min(lowU, v.u), highU = std::max(highU, v.u);
                lowV = std::min(lowV, v.v), highV = std::max(highV, v.v);
            }
            gl.steps.back().indexCount = gl.indices.size() - gl.steps.back().firstIndex;
            // The texels filtering reaches from there: one more on each side, since a point
            // on a texel's edge blends the texels on both sides of it.
            if (begun < gl.steps.size() && highU >= lowU && highV >= lowV) {
                const auto w = static_cast<float>(width_), h = static_cast<float>(height_);
                auto at = [](float t, float side) { return static_cast<int>(std::clamp(t, 0.0f, 1.0f) * side); };
                const PixelBox reached{at(lowU, w) - 1, at(lowV, h) - 1, at(highU, w) + 2, at(highV, h) + 2};
                gl.steps[begun].sampled = reached.meet({0, 0, width_, height_});
            }
        }
    };

    std::size_t index = 0;
    const Texture2D* lastTexture = nullptr;
    const PagePlace* lastPlace = nullptr;
    for (const DrawQuad& q : list.quads()) {
        passMarks(index);
        for (; nextClip < clips.size() && clips[nextClip].atQuad <= index; ++nextClip) {
            clip = clips[nextClip].on ? static_cast<int>(nextClip) : -1;
            run = nullptr;
        }
        ++index;
        const PagePlace* place = nullptr;
        if (q.texture) {
            // The place on the page being drawn from, where the image has one there.
            const int preferred = run ? run->page : -1;
            place = q.texture == lastTexture && (!lastPlace || lastPlace->page == preferred) ? lastPlace
                                                                                              : pages_->find(q.texture, preferred);
            lastTexture = q.texture;
            lastPlace = place;
            if (!place || (static_cast<std::size_t>(place->page) < gl.pageTextures.size() && !gl.pageTextures[static_cast<std::size_t>(place->page)]))
                continue;  // nothing to show (no pixels, or no page)
        }
        const BlendFold* fold = depth == 0 ? outputFold(q.blend) : nullptr;
        BlendFunc blend = fold ? BlendFunc::premultiplied() : q.blend;
        // A backdrop (an opaque image or fill at full opacity) replaces what it covers: no read
        // of the target, and a rasteriser that bins by tiles drops what a covered tile held.
        leading = leading && blend == BlendFunc::premultiplied() && (!fold || !fold->black) && q.color.a == 255 &&
                  (!q.texture || q.texture->isOpaque());
        if (leading) blend = kReplace;
        if (firstInTarget) {
            firstInTarget = false;
            if (leading && clip < 0 && coversTheTarget(q)) opaqueTargets.back() = true;
        }
        const int page = place ? place->page : (run ? run->page : kNoPageYet);
        if (!run || !(run->blend == blend) || (place && run->page >= 0 && run->page != page) ||
            gl.vertices.size() - run->firstVertex + 4 > kMostVertices) {
            startRun(page, blend);
        } else if (place && run->page < 0) {
            run->page = page;
            setWhite(run->firstVertex, page);
        }
        const std::size_t base = gl.vertices.size() - run->firstVertex;
        Color4B c = vertexColour(q.color, q.blend.src == BlendFactor::One);
        if (fold && fold->black) c.r = c.g = c.b = 0;
        const std::uint8_t straight = fold && fold->straight ? 255 : 0;
        const std::size_t first = gl.vertices.size();
        if (place) {
            const Size ps = pages_->pageSize(static_cast<std::size_t>(place->page));
            const float sx = static_cast<float>(place->frameWidth) / ps.width, sy = static_cast<float>(place->frameHeight) / ps.height;
            const float ox = static_cast<float>(place->x - place->offsetX) / ps.width;
            const float oy = static_cast<float>(place->y - place->offsetY) / ps.height;
            for (int i = 0; i < 4; ++i)
                gl.vertices.push_back({q.corners[i].x, q.corners[i].y, ox + q.uv[i].x * sx, oy + q.uv[i].y * sy, c.r, c.g, c.b, c.a});
        } else {
            const Vec2 w = run->page >= 0 ? pages_->whiteUv(static_cast<std::size_t>(run->page)) : Vec2{};
            for (int i = 0; i < 4; ++i) gl.vertices.push_back({q.corners[i].x, q.corners[i].y, w.x, w.y, c.r, c.g, c.b, c.a});
        }
        for (std::size_t i = first; i < gl.vertices.size(); ++i) gl.vertices[i].straight = straight;
        // Corners go bl, br, tl, tr: two triangles.
        for (std::size_t i : {0u, 1u, 2u, 2u, 1u, 3u}) gl.indices.push_back(static_cast<std::uint16_t>(base + i));
        run->indexCount += 6;
    }
    passMarks(list.size());
    // Runs of colour fills that never met a page take the first live page's white patch.
    const int anyPage = pages_->firstLive();
    for (Gl::Step& step : gl.steps) {
        if (step.op != Gl::Op::Draw || step.page != kNoPageYet) continue;
        step.page = anyPage;
        if (anyPage < 0) continue;
        const Vec2 w = pages_->whiteUv(static_cast<std::size_t>(anyPage));
        const std::size_t end = step.firstVertex + step.indexCount / 6 * 4;
        for (std::size_t i = step.firstVertex; i < end; ++i) gl.vertices[i].u = w.x, gl.vertices[i].v = w.y;
    }
}

Size GlesRenderer::designSize(const DrawList& list) const {
    Size design = design_;
    if (design.width <= 0 || design.height <= 0) design = list.designSize();
    if (design.width <= 0 || design.height <= 0) design = outputSize();
    return design;
}

unsigned GlesRenderer::targetAt(std::size_t depth) {
    Gl& gl = *gl_;
    if (gl.targetWidth != width_ || gl.targetHeight != height_) {
        gl.freeTargets();
        gl.targetWidth = width_;
        gl.targetHeight = height_;
    }
    if (gl.targets.size() <= depth) gl.targets.resize(depth + 1);
    Gl::Target& t = gl.targets[depth];
    if (!t.framebuffer && !t.refused) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        setTextureParameters();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("GlesRenderer: cannot make an offscreen target of %dx%d", width_, height_);
            glDeleteFramebuffers(1, &t.framebuffer);
            glDeleteTextures(1, &t.texture);
            t = {0, 0, true};
        }
    }
    return t.framebuffer;
}

void GlesRenderer::draw(const DrawList& list) {
    Gl& gl = *gl_;
    lastDrawCalls_ = 0;
    if (!gl.program) return;
    placeAndUpload(list);
    const auto walkStart = std::chrono::steady_clock::now();
    gather(list);
    lastWalkSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStart).count();
    // Offscreen targets live while frames use them (a transition, a grid effect): a frame
    // without any lets their memory go.
    if (list.marks().empty() && !gl.targets.empty()) gl.freeTargets();

    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vertices.size() * sizeof(Vertex)), gl.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.indices.size() * sizeof(std::uint16_t)), gl.indices.data(),
                 GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glUseProgram(gl.program);
    const Size design = designSize(list);
    glUniform4f(gl.mapUniform, 2 / design.width, 2 / design.height, -1, -1);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kStraight);

    // Where drawing goes: the output, then each open target (the enclosing one where a
    // target was refused, so its content is drawn straight there).
    std::vector<GLuint>& bound = framebufferStack_;
    bound.assign(1, outputFramebuffer_);
    GLuint meshTexture = 0;  // the target just ended, for the mesh that shows it
    std::size_t meshDepth = 0;  // and its depth
    GLuint boundTexture = 0;
    bool blendSet = false;
    BlendFunc blend;
    // What drawing may change: the clip in force, within the pixels of the bound target that
    // its mesh samples. A clip's box is the output pixels whose centres its design rectangle
    // holds, as a quad of that rectangle would cover them.
    const std::vector<ClipMark>& clips = list.clips();
    const PixelBox whole{0, 0, width_, height_};
    std::vector<PixelBox>& boxes = gl.boxes;
    boxes.assign(1, whole);
    int clipped = -1;  // the clip in force
    bool scissoring = false;
    PixelBox scissor;
    auto applyClip = [&](int clip) {
        clipped = clip;
        PixelBox box = boxes.back();
        if (clip >= 0) {
            const Rect& r = clips[static_cast<std::size_t>(clip)].rect;
            const float sx = static_cast<float>(width_) / design.width, sy = static_cast<float>(height_) / design.height;
            box = box.meet({static_cast<int>(std::lround(r.minX() * sx)), static_cast<int>(std::lround(r.minY() * sy)),
                            static_cast<int>(std::lround(r.maxX() * sx)), static_cast<int>(std::lround(r.maxY() * sy))});
        }
        if (box == whole) {
            if (scissoring) glDisable(GL_SCISSOR_TEST);
            scissoring = false;
            return;
        }
        if (!scissoring) glEnable(GL_SCISSOR_TEST);
        if (!scissoring || !(box == scissor)) glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        scissoring = true;
        scissor = box;
    };
    for (const Gl::Step& step : gl.steps) {
        switch (step.op) {
        case Gl::Op::BeginTarget: {
            const std::size_t depth = bound.size() - 1;
            const GLuint fb = targetAt(depth);
            bound.push_back(fb ? fb : bound.back());
            // Outside what its mesh samples, a target keeps what an earlier frame left there;
            // nothing shows it. A refused target's content goes where the enclosing one's does.
            boxes.push_back(fb ? step.sampled : boxes.back());
            glBindFramebuffer(GL_FRAMEBUFFER, bound.back());
            boundTexture = 0;  // targetAt may have bound a texture of its own
            const int clip = clipped;
            if (fb) {
                glClearColor(0, 0, 0, 0);
                applyClip(-1);  // all of the target that is shown starts clear
                glClear(GL_COLOR_BUFFER_BIT);
            }
            applyClip(clip);
            break;
        }
        case Gl::Op::EndTarget: {
            const std::size_t depth = bound.size() - 2;
            const bool own = bound.back() != bound[bound.size() - 2];
            meshDepth = depth;
            meshTexture = own ? gl.targets[depth].texture : 0;
            bound.pop_back();
            boxes.pop_back();
            glBindFramebuffer(GL_FRAMEBUFFER, bound.back());
            applyClip(clipped);
            break;
        }
        case Gl::Op::Draw: {
            if (step.indexCount == 0) break;
            const GLuint texture = step.page == kTargetPage ? meshTexture
                                   : step.page >= 0          ? gl.pageTextures[static_cast<std::size_t>(step.page)]
                                                             : 0;
            if (!texture) break;
            applyClip(step.clip);
            if (texture != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = texture);
            if (step.page == kTargetPage && gl.targets[meshDepth].nearest != step.exact) {
                gl.targets[meshDepth].nearest = step.exact;
                const GLint filter = step.exact ? GL_NEAREST : GL_LINEAR;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            }
            if (!blendSet || !(blend == step.blend)) {
                if (step.blend == kReplace) {
                    glDisable(GL_BLEND);
                } else {
                    if (!blendSet || blend == kReplace) glEnable(GL_BLEND);
                    glBlendFunc(static_cast<GLenum>(step.blend.src), static_cast<GLenum>(step.blend.dst));
                }
                blend = step.blend;
                blendSet = true;
            }
            const auto* base = reinterpret_cast<const char*>(step.firstVertex * sizeof(Vertex));
            glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
            glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
            glVertexAttribPointer(kStraight, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, straight));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(step.indexCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(step.firstIndex * sizeof(std::uint16_t)));
            ++lastDrawCalls_;
            break;
        }
        }
    }
    applyClip(-1);
    // A target left open draws nothing more; the output is bound again.
    if (bound.size() > 1) glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
}

void GlesRenderer::drawLastFrameInOneCall() {
    Gl& gl = *gl_;
    const int page = pages_->firstLive();
    if (!gl.program || page < 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vertices.size() * sizeof(Vertex)), gl.vertices.data(), GL_STREAM_DRAW);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, gl.pageTextures[static_cast<std::size_t>(page)]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The frame's indices count from each step's first vertex; here from the first vertex of
    // the call. A frame of more vertices than 16-bit indices reach takes one call per 65536.
    std::vector<std::uint16_t>& all = gl.floorIndices;
    std::size_t base = 0;
    auto flush = [&] {
        if (all.empty()) return;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint16_t)), all.data(), GL_STREAM_DRAW);
        const auto* first = reinterpret_cast<const char*>(base * sizeof(Vertex));
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), first + offsetof(Vertex, x));
        glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), first + offsetof(Vertex, u));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), first + offsetof(Vertex, r));
        glVertexAttribPointer(kStraight, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), first + offsetof(Vertex, straight));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(all.size()), GL_UNSIGNED_SHORT, nullptr);
        all.clear();
    };
    for (std::size_t s = 0; s < gl.steps.size(); ++s) {
        const Gl::Step& step = gl.steps[s];
        if (step.op != Gl::Op::Draw || step.indexCount == 0) continue;
        std::size_t end = gl.vertices.size();  // the step's vertices end where the next draw's begin
        for (std::size_t n = s + 1; n < gl.steps.size(); ++n)
            if (gl.steps[n].op == Gl::Op::Draw) {
                end = gl.steps[n].firstVertex;
                break;
            }
        if (end - base > kMostVertices) {
            flush();
            base = step.firstVertex;
        }
        for (std::size_t i = step.firstIndex; i < step.firstIndex + step.indexCount; ++i)
            all.push_back(static_cast<std::uint16_t>(step.firstVertex - base + gl.indices[i]));
    }
    flush();
}

void GlesRenderer::render(const DrawList& list) {
    if (!drawEveryFrame_) {
        // Nothing is drawn (headless runs draw what they capture), but the images loaded go
        // to their pages all the same, so that their decoded pixels go too.
        if (gl_->program) placeAndUpload(list);
        return;
    }
    draw(list);
    if (present_) present_();
}

Image GlesRenderer::readPixels() const {
    Image image;
    if (!readRows(0, height_, image.rgba)) return {};
    image.width = width_;
    image.height = height_;
    return image;
}

bool GlesRenderer::readRows(int top, int count, std::vector<std::uint8_t>& rows) const {
    rows.clear();
    if (top < 0 || count <= 0 || top + count > height_) {
        log("GlesRenderer: no rows %d to %d in a %dx%d output", top, top + count - 1, width_, height_);
        return false;
    }
    rows.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(count) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, outputFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL's rows go bottom up: the band starts `top + count` rows from the top.
    glReadPixels(0, height_ - top - count, width_, count, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) {
        log("GlesRenderer: cannot read the output back");
        rows.clear();
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> row(stride);
    for (int y = 0; y < count / 2; ++y) {
        std::uint8_t* a = rows.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* b = rows.data() + static_cast<std::size_t>(count - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return true;
}

Image GlesRenderer::capture(const DrawList& list) {
    draw(list);
    return readPixels();
}

}  // namespace engine
