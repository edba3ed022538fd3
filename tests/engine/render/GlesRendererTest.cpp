// The OpenGL ES 2.0 backend, drawn into an offscreen EGL context and read back: placement,
// premultiplied textures with tint and opacity, blend functions, flips and rotations,
// batching over texture pages, offscreen targets, and the pages' lifetime through dying
// textures and a lost context, trimmed images drawn as the whole image.
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "linux/EglContext.h"
#include "runner/PngFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

// Splices a trim record (x, y, width, height: the rectangle the image stores) into the PNG file
// at `path`, after its header chunk, as the resource generator writes it.
void addTrimRecord(const std::string& path, const std::array<std::uint32_t, 4>& record) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string chunk;
    auto put = [&](std::uint32_t v) {
        for (int b = 0; b < 4; ++b) chunk.push_back(static_cast<char>((v >> (24 - 8 * b)) & 0xff));
    };
    put(16);
    chunk += "tbTR";
    for (std::uint32_t v : record) put(v);
    put(static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(chunk.data() + 4), 20)));
    bytes.insert(8 + 25, chunk);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

constexpr int kOut = 64;

struct Pixel {
    int r, g, b;
};

::testing::AssertionResult near(Pixel got, Pixel want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
                                         << want.g << ", " << want.b << ")";
}

// A texture of w x h premultiplied pixels made by `fn(x, y)` (y from the top row).
template <class F>
RefPtr<Texture2D> texture(int w, int h, F fn) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::size_t i = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = fn(x, y);
            for (const std::uint8_t v : {c.r, c.g, c.b, c.a}) px[i++] = v;
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::move(px), "test texture"));
}
// A folder of image files the texture cache loads from while it lives, decoding what it
// loads; then the cache forgets them and the folder goes.
struct ImageFolder {
    explicit ImageFolder(const std::string& name)
        : path(::testing::TempDir() + name), root(FileUtils::instance().resourceRoot()), loadPixels(TextureCache::instance().loadPixels()) {
        std::filesystem::create_directories(path);
        FileUtils::instance().setResourceRoot(path);
        TextureCache::instance().setLoadPixels(true);
    }
    ~ImageFolder() {
        FileUtils::instance().setResourceRoot(root);
        TextureCache::instance().setLoadPixels(loadPixels);
        TextureCache::instance().removeAllTextures();
        std::filesystem::remove_all(path);
    }
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;
    const std::string path;
    const std::string root;
    const bool loadPixels;
};

RefPtr<Texture2D> plain(Color4B c, int side = 4) {
    return texture(side, side, [c](int, int) { return c; });
}

DrawQuad quad(float x, float y, float w, float h, const Texture2D* tex, Color4B color, BlendFunc blend) {
    DrawQuad q;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x, y + h};
    q.corners[3] = {x + w, y + h};
    q.uv[0] = {0, 1};
    q.uv[1] = {1, 1};
    q.uv[2] = {0, 0};
    q.uv[3] = {1, 0};
    q.texture = tex;
    q.color = color;
    q.blend = blend;
    return q;
}
constexpr Color4B kWhite{255, 255, 255, 255};

class GlesRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = desktop::EglContext::create(kOut, kOut).release(); }
    static void TearDownTestSuite() {
        delete context;
        context = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(context, nullptr) << "no OpenGL ES 2.0 context through EGL";
        ASSERT_TRUE(context->makeCurrent());
        renderer = GlesRenderer::createForCurrentContext(kOut, kOut);
        ASSERT_NE(renderer, nullptr);
        RecordProperty("renderer", renderer->description());
        renderer->setDesignSize({kOut, kOut});  // one design unit is one pixel
    }
    void TearDown() override {
        renderer.reset();
        AutoreleasePool::current().drain();
    }

    Pixel at(int x, int yFromTop) const {
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }
    void draw() {
        image = renderer->capture(list);
        ASSERT_EQ(image.width, kOut);
        ASSERT_EQ(image.height, kOut);
    }

    static inline desktop::EglContext* context = nullptr;
    std::unique_ptr<GlesRenderer> renderer;
    DrawList list;
    Image image;
};

TEST_F(GlesRendererTest, NamesItsGlRendererAndVersion) {
    EXPECT_EQ(renderer->description().rfind("OpenGL ES 2.0 backend on ", 0), 0u) << renderer->description();
    EXPECT_NE(renderer->description().find("OpenGL ES"), std::string::npos);
}

TEST_F(GlesRendererTest, DesignSpaceIsStretchedOverTheOutputFromTheBottomLeft) {
    renderer->setDesignSize({32, 32});  // two pixels a unit
    list.add(quad(0, 0, 16, 8, nullptr, {0, 255, 0, 255}, BlendFunc::alpha()));
    draw();
    EXPECT_TRUE(near(at(2, 62), {0, 255, 0}));   // bottom-left corner
    EXPECT_TRUE(near(at(30, 50), {0, 255, 0}));  // 16 units wide, 8 high: 32 x 16 pixels
    EXPECT_TRUE(near(at(34, 62), {0, 0, 0}));
    EXPECT_TRUE(near(at(2, 44), {0, 0, 0}));
    EXPECT_TRUE(near(at(2, 2), {0, 0, 0}));
}

// An output larger than the context can draw (its viewport and texture limits) would fail
// deep in the driver: it is refused, when made and when the surface changes size, and the
// output stays as it was; a size within the limits is taken.
TEST_F(GlesRendererTest, AnOutputLargerThanTheContextDrawsIsRefused) {
    EXPECT_EQ(GlesRenderer::createForCurrentContext(100000, 100000), nullptr);
    struct Case {
        int width, height;
        bool taken;
        Size output;
    };
    const Case cases[] = {
        {100000, 10, false, {kOut, kOut}},
        {10, 100000, false, {kOut, kOut}},
        {0, 10, false, {kOut, kOut}},
        {32, 16, true, {32, 16}},
        {kOut, kOut, true, {kOut, kOut}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(renderer->setOutputSize(c.width, c.height), c.taken);
        EXPECT_EQ(renderer->outputSize(), c.output);
    }
    list.add(quad(0, 0, 64, 64, nullptr, {0, 255, 0, 255}, BlendFunc::alpha()));
    draw();
    EXPECT_TRUE(near(at(32, 32), {0, 255, 0})) << "the renderer draws on after a refusal";
}

// Read back a band at a time (screenshots written as they are read), the frame is the same,
// top row first; rows outside the output are refused.
TEST_F(GlesRendererTest, BandsReadBackMakeTheWholeFrame) {
    list.add(quad(0, 0, 64, 64, nullptr, {10, 20, 30, 255}, BlendFunc::alpha()));
    list.add(quad(0, 40, 64, 24, nullptr, {200, 0, 0, 255}, BlendFunc::alpha()));  // the top 24 rows
    draw();
    std::vector<std::uint8_t> bands, band;
    for (int top = 0; top < kOut; top += 24) {
        ASSERT_TRUE(renderer->readRows(top, std::min(24, kOut - top), band));
        bands.insert(bands.end(), band.begin(), band.end());
    }
    EXPECT_EQ(bands, image.rgba);
    EXPECT_TRUE(near(at(5, 5), {200, 0, 0}));
    EXPECT_FALSE(renderer->readRows(60, 5, band));
    EXPECT_FALSE(renderer->readRows(-1, 2, band));
    EXPECT_TRUE(band.empty());
}

TEST_F(GlesRendererTest, ColoursTexturesAndBlendFunctions) {
    // Left half opaque red, right half white at half alpha (premultiplied: 128 grey).
    auto halves = texture(16, 16, [](int x, int) { return x < 8 ? Color4B{255, 0, 0, 255} : Color4B{128, 128, 128, 128}; });
    auto dim = plain({50, 60, 70, 255});
    struct Case {
        const char* name;
        std::vector<DrawQuad> quads;
        std::vector<std::pair<std::pair<int, int>, Pixel>> expected;  // (x, y from the top) -> colour
    };
    const Case cases[] = {
        {"colour fills blend with straight alpha",
         {quad(0, 0, 64, 64, nullptr, {255, 0, 0, 255}, BlendFunc::alpha()), quad(32, 0, 32, 64, nullptr, {0, 0, 255, 128}, BlendFunc::alpha())},
         {{{8, 32}, {255, 0, 0}}, {{56, 32}, {127, 0, 128}}}},
        {"premultiplied textures with tint and opacity",
         {quad(0, 32, 64, 32, halves.get(), kWhite, BlendFunc::premultiplied()),
          quad(0, 0, 64, 32, halves.get(), {255, 255, 0, 128}, BlendFunc::premultiplied())},
         {{{8, 16}, {255, 0, 0}}, {{56, 16}, {128, 128, 128}}, {{8, 48}, {128, 0, 0}}, {{56, 48}, {64, 64, 0}}}},
        {"additive blends add to what is below",
         {quad(0, 0, 64, 64, nullptr, {100, 100, 100, 255}, BlendFunc::alpha()), quad(0, 0, 32, 64, dim.get(), kWhite, BlendFunc::additive()),
          quad(32, 0, 32, 64, dim.get(), kWhite, {BlendFactor::One, BlendFactor::One})},
         {{{16, 32}, {150, 160, 170}}, {{48, 32}, {150, 160, 170}}}},
        {"multiplying blends darken what is below",
         {quad(0, 0, 64, 64, nullptr, {200, 100, 50, 255}, BlendFunc::alpha()),
          quad(0, 0, 32, 64, nullptr, {128, 128, 128, 255}, {BlendFactor::DstColor, BlendFactor::Zero}),
          quad(32, 0, 32, 64, nullptr, {128, 128, 128, 255}, {BlendFactor::Zero, BlendFactor::SrcColor})},
         {{{16, 32}, {100, 50, 25}}, {{48, 32}, {100, 50, 25}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        for (const DrawQuad& q : c.quads) list.add(q);
        draw();
        for (const auto& [where, colour] : c.expected) EXPECT_TRUE(near(at(where.first, where.second), colour));
    }
}

TEST_F(GlesRendererTest, FoldedBlendFunctionsGiveTheColoursOfTheirOwn) {
    // Straight alpha over a half see-through texture, and black-out, drawn onto the output
    // (where they join the premultiplied runs) and through a target (where they keep their
    // own functions): the same colours.
    auto halfWhite = plain({128, 128, 128, 128});
    auto draws = [&](DrawList& l) {
        l.add(quad(0, 0, 64, 64, nullptr, {0, 0, 200, 255}, BlendFunc::alpha()));
        l.add(quad(0, 0, 32, 64, halfWhite.get(), {255, 0, 0, 255}, BlendFunc::alpha()));
        l.add(quad(32, 0, 32, 64, halfWhite.get(), kWhite, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}));
    };
    draws(list);
    draw();
    const Pixel left = at(16, 32), right = at(48, 32);
    EXPECT_TRUE(near(left, {64, 0, 100}));  // red through the texture's half grey and half alpha, over blue
    EXPECT_TRUE(near(right, {0, 0, 100}));
    list.clear();
    list.beginTarget();
    draws(list);
    DrawMesh& m = list.endTarget();
    m.positions = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    m.uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    m.indices = {0, 1, 2, 2, 1, 3};
    draw();
    EXPECT_TRUE(near(at(16, 32), left));
    EXPECT_TRUE(near(at(48, 32), right));
}

TEST_F(GlesRendererTest, FlipsAndRotationsFollowTheCornersAndUvs) {
    // Top rows red, bottom rows blue; left columns green in a third of the image's width.
    auto tex = texture(24, 24, [](int x, int y) {
        if (x < 8) return Color4B{0, 255, 0, 255};
        return y < 12 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
    });
    DrawQuad flipped = quad(0, 0, 64, 64, tex.get(), kWhite, BlendFunc::premultiplied());
    for (Vec2& uv : flipped.uv) uv.x = 1 - uv.x;  // flipX
    list.add(flipped);
    draw();
    EXPECT_TRUE(near(at(60, 32), {0, 255, 0}));  // green now on the right
    EXPECT_TRUE(near(at(20, 8), {255, 0, 0}));   // top still red
    EXPECT_TRUE(near(at(20, 56), {0, 0, 255}));

    // Turned 90 degrees clockwise: the image's top edge on the right, its left edge on top.
    list.clear();
    DrawQuad turned = quad(0, 0, 64, 64, tex.get(), kWhite, BlendFunc::premultiplied());
    turned.corners[0] = {0, 64};
    turned.corners[1] = {0, 0};
    turned.corners[2] = {64, 64};
    turned.corners[3] = {64, 0};
    list.add(turned);
    draw();
    EXPECT_TRUE(near(at(32, 4), {0, 255, 0}));
    EXPECT_TRUE(near(at(56, 40), {255, 0, 0}));
    EXPECT_TRUE(near(at(8, 40), {0, 0, 255}));
}

TEST_F(GlesRendererTest, ImageEdgesOnAPageSampleOnlyTheImage) {
    // Two images side by side on one page: an opaque one stretched over the output shows no
    // trace of its neighbour at its edges, even scaled up.
    auto red = plain({255, 0, 0, 255}, 2);
    auto green = plain({0, 255, 0, 255}, 2);
    list.add(quad(0, 0, 64, 64, red.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(0, 0, 0, 0, green.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}, std::pair{32, 32}})
        EXPECT_TRUE(near(at(x, y), {255, 0, 0}, 0)) << x << ", " << y;
    EXPECT_EQ(renderer->pageCount(), 1u);
}

TEST_F(GlesRendererTest, OneDrawCallPerRunOfOnePageAndOneBlend) {
    // Translucent images, so that no run is an opaque backdrop (drawn apart, below).
    auto a = plain({128, 128, 128, 128}, 2);
    auto b = plain({128, 128, 128, 128}, 2);
    // Two images on one page, and colour fills between them: one call.
    for (int i = 0; i < 50; ++i) {
        list.add(quad(static_cast<float>(i), 0, 4, 4, i % 2 ? a.get() : b.get(), kWhite, BlendFunc::premultiplied()));
        if (i % 10 == 0) list.add(quad(0, 0, 4, 4, nullptr, {1, 2, 3, 255}, BlendFunc::premultiplied()));
    }
    draw();
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
    // Each change of blend function starts a new call; on the output, straight alpha and
    // "Zero, one minus source alpha" join the premultiplied runs (the output's alpha is not
    // seen), in a target they keep their own.
    list.add(quad(0, 0, 4, 4, nullptr, {1, 2, 3, 255}, BlendFunc::alpha()));
    list.add(quad(0, 0, 4, 4, a.get(), {1, 2, 3, 255}, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}));
    list.add(quad(0, 0, 4, 4, nullptr, {1, 2, 3, 255}, BlendFunc::additive()));
    list.add(quad(0, 0, 4, 4, b.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->lastDrawCalls(), 3);
    list.clear();
    list.beginTarget();
    list.add(quad(0, 0, 4, 4, a.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(0, 0, 4, 4, a.get(), kWhite, BlendFunc::alpha()));
    list.add(quad(0, 0, 4, 4, a.get(), kWhite, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}));
    list.endTarget();
    draw();
    EXPECT_EQ(renderer->lastDrawCalls(), 3);  // no mesh: the target is not shown
    // A frame of colour fills alone still draws.
    list.clear();
    list.add(quad(0, 0, 64, 64, nullptr, {0, 0, 255, 255}, BlendFunc::alpha()));
    draw();
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
    EXPECT_TRUE(near(at(32, 32), {0, 0, 255}));
}

TEST_F(GlesRendererTest, AnOpaqueBackdropIsDrawnWithoutBlendingAndShowsTheSame) {
    // What leads the output or a target and is opaque at full opacity (an opaque image, a
    // fill, ordinary blending) is drawn with blending off: one call more, the same pixels.
    auto sky = plain({40, 80, 160, 255}, 2);
    auto glass = plain({100, 0, 0, 128}, 2);  // premultiplied half red
    struct Case {
        const char* what;
        Color4B backdropTint;
        BlendFunc backdropBlend;
        int calls;
        Pixel seen;
    };
    const Case cases[] = {
        {"opaque image", kWhite, BlendFunc::premultiplied(), 2, {120, 40, 80}},
        {"straight alpha on the output", kWhite, BlendFunc::alpha(), 2, {120, 40, 80}},
        {"faded: blended with the rest", {255, 255, 255, 128}, BlendFunc::premultiplied(), 1, {110, 20, 40}},
        {"additive: its own run", kWhite, BlendFunc::additive(), 2, {120, 40, 80}},
    };
    for (const Case& c : cases) {
        list.clear();
        list.add(quad(0, 0, 64, 64, sky.get(), c.backdropTint, c.backdropBlend));
        list.add(quad(0, 0, 32, 64, glass.get(), kWhite, BlendFunc::premultiplied()));
        // An opaque image after a blended one stays in the blended run.
        list.add(quad(48, 0, 16, 16, sky.get(), kWhite, BlendFunc::premultiplied()));
        draw();
        EXPECT_EQ(renderer->lastDrawCalls(), c.calls) << c.what;
        EXPECT_TRUE(near(at(16, 32), c.seen)) << c.what;
        EXPECT_TRUE(near(at(56, 56), {40, 80, 160})) << c.what;
    }
    // Through a target: a backdrop over half of it leaves the rest clear, showing what is
    // below; one over all of it, shown through a mesh over half the output, hides what is
    // below at full opacity and lets it through faded.
    struct Shown {
        float backdropWidth, meshWidth;
        std::uint8_t opacity;
    };
    for (const Shown& c : {Shown{32, 64, 255}, Shown{64, 32, 255}, Shown{64, 32, 128}}) {
        list.clear();
        list.add(quad(0, 0, 64, 64, nullptr, {0, 255, 0, 255}, BlendFunc::premultiplied()));
        list.beginTarget();
        list.add(quad(0, 0, c.backdropWidth, 64, sky.get(), kWhite, BlendFunc::premultiplied()));
        list.add(quad(0, 0, 16, 64, glass.get(), kWhite, BlendFunc::premultiplied()));
        DrawMesh& m = list.endTarget();
        const float u = c.meshWidth / 64;
        m.positions = {{0, 0}, {c.meshWidth, 0}, {0, 64}, {c.meshWidth, 64}};
        m.uv = {{0, 1}, {u, 1}, {0, 0}, {u, 0}};
        m.indices = {0, 1, 2, 2, 1, 3};
        m.color = {255, 255, 255, c.opacity};
        draw();
        const auto mix = [&](int over, int under) { return (over * c.opacity + 127) / 255 + under * (255 - c.opacity) / 255; };
        const std::string what = std::to_string(c.backdropWidth) + " " + std::to_string(c.meshWidth) + " " + std::to_string(c.opacity);
        EXPECT_TRUE(near(at(8, 32), {mix(120, 0), mix(40, 255), mix(80, 0)})) << what;
        EXPECT_TRUE(near(at(24, 32), {mix(40, 0), mix(80, 255), mix(160, 0)})) << what;
        EXPECT_TRUE(near(at(48, 32), {0, 255, 0})) << what;  // the target's clear part, or no mesh
    }
}

TEST_F(GlesRendererTest, AMeshThatMovesNothingShowsTheTargetAsDrawnAndAStretchedOneFilters) {
    // A target of red columns left of x = 32 and blue ones right of it. A mesh that puts it
    // back where it was drawn shows the edge as drawn; one that stretches its middle half over
    // the output blends the two columns at the edge, each time it is drawn.
    auto split = texture(64, 64, [](int x, int) { return x < 32 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255}; });
    auto frame = [&](float u0, float u1) {
        list.clear();
        list.beginTarget();
        list.add(quad(0, 0, 64, 64, split.get(), kWhite, BlendFunc::premultiplied()));
        DrawMesh& m = list.endTarget();
        m.positions = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
        m.uv = {{u0, 1}, {u1, 1}, {u0, 0}, {u1, 0}};
        m.indices = {0, 1, 2, 2, 1, 3};
        draw();
    };
    for (int round = 0; round < 2; ++round) {
        frame(0, 1);
        EXPECT_TRUE(near(at(31, 32), {255, 0, 0}, 0));
        EXPECT_TRUE(near(at(32, 32), {0, 0, 255}, 0));
        frame(0.25f, 0.75f);
        const Pixel edge = at(32, 32);
        EXPECT_GT(edge.r, 40) << round;
        EXPECT_GT(edge.b, 40) << round;
    }
}

TEST_F(GlesRendererTest, ATargetIsDrawnAfreshAsFarAsItsMeshSamplesIt) {
    // Only the part of a target that its mesh samples is drawn, and what lies outside keeps
    // the frame before. A frame leaves the target blue; the next draws it green and magnifies
    // one quarter of it (each corner in turn) over the whole output. Filtering at the edges of
    // that quarter reaches one texel beyond it, which must be green too, not last frame's blue.
    auto blue = plain({0, 0, 255, 255});
    auto frame = [&](const Texture2D* content, float u0, float v0, float side) {
        list.clear();
        list.beginTarget();
        list.add(quad(0, 0, kOut, kOut, content, kWhite, BlendFunc::premultiplied()));
        DrawMesh& m = list.endTarget();
        m.positions = {{0, 0}, {kOut, 0}, {0, kOut}, {kOut, kOut}};
        m.uv = {{u0, v0 + side}, {u0 + side, v0 + side}, {u0, v0}, {u0 + side, v0}};
        m.indices = {0, 1, 2, 2, 1, 3};
        draw();
    };
    auto green = plain({0, 255, 0, 255});
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{0.5f, 0}, Vec2{0, 0.5f}, Vec2{0.5f, 0.5f}}) {
        frame(blue.get(), 0, 0, 1);
        frame(green.get(), corner.x, corner.y, 0.5f);
        int stale = 0;
        for (int y = 0; y < kOut; ++y)
            for (int x = 0; x < kOut; ++x) stale += near(at(x, y), {0, 255, 0}, 0) ? 0 : 1;
        EXPECT_EQ(stale, 0) << corner.x << " " << corner.y;
    }
}

// A new scene's images go onto a page of their own; an image it shares with the scene before
// (a button) sits on that scene's page. While both are drawn (a transition), the shared image
// gets a second place beside the new images, so the new scene draws from one page; when the
// old scene's images go, so does their page, and the second place is the image's own.
TEST_F(GlesRendererTest, AnImageSharedWithTheSceneBeforeDrawsFromTheNewScenesPage) {
    auto old = plain({255, 255, 0, 255}, 200);
    auto shared = plain({255, 0, 0, 255}, 8);
    list.add(quad(0, 0, 32, 32, old.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(0, 32, 8, 8, shared.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    ASSERT_EQ(renderer->pageCount(), 1u);

    auto green = plain({0, 255, 0, 255}, 220);
    auto blue = plain({0, 0, 255, 255}, 30);
    list.add(quad(32, 0, 32, 32, green.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(32, 32, 8, 8, shared.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(48, 32, 16, 16, blue.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(40, 32, 8, 8, shared.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(32, 48, 8, 8, green.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->pageCount(), 2u);
    EXPECT_EQ(renderer->lastDrawCalls(), 2);  // the old part, then the new part from its own page
    // (Design y runs up from the bottom row.)
    for (const auto& [x, y] : {std::pair{4, 28}, {36, 28}, {44, 28}}) EXPECT_TRUE(near(at(x, y), {255, 0, 0})) << x << "," << y;
    EXPECT_TRUE(near(at(16, 48), {255, 255, 0}));
    EXPECT_TRUE(near(at(56, 24), {0, 0, 255}));
    EXPECT_TRUE(near(at(36, 12), {0, 255, 0}));

    // The old scene's image goes: its page goes with it, and the shared one draws on.
    list.clear();
    old.reset();
    AutoreleasePool::current().drain();
    list.add(quad(32, 0, 32, 32, green.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(32, 32, 8, 8, shared.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(48, 32, 16, 16, blue.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->pageCount(), 1u);
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
    EXPECT_TRUE(near(at(36, 28), {255, 0, 0}));
    EXPECT_TRUE(near(at(40, 48), {0, 255, 0}));
}

// An item put on mid-scene between the scene's images takes second places only for those
// that cost no more than itself: the scene's big picture stays once, drawn from its own page.
TEST_F(GlesRendererTest, AnItemPutOnMidSceneTakesNoCopyOfTheBigPictureAroundIt) {
    auto picture = plain({255, 255, 0, 255}, 256);
    auto button = plain({255, 0, 0, 255}, 8);
    auto filler = plain({0, 0, 0, 255}, 256);  // the first page is full: the item needs a page of its own
    list.add(quad(0, 0, 64, 64, picture.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(0, 0, 0, 0, filler.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(56, 56, 8, 8, button.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    ASSERT_EQ(renderer->pageCount(), 1u);
    const std::size_t before = renderer->pageBytes();

    auto item = plain({0, 0, 255, 255}, 150);
    list.clear();
    list.add(quad(0, 0, 64, 64, picture.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(16, 16, 16, 16, item.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(56, 56, 8, 8, button.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->pageCount(), 2u);
    EXPECT_LT(renderer->pageBytes() - before, std::size_t{256} * 256 * 4) << "the picture was copied";
    EXPECT_EQ(renderer->lastDrawCalls(), 2);  // the backdrop from its page, then the item and the button's copy
    EXPECT_TRUE(near(at(8, 8), {255, 255, 0}));
    EXPECT_TRUE(near(at(24, 40), {0, 0, 255}));
    EXPECT_TRUE(near(at(60, 4), {255, 0, 0}));
}

// A clip shows only what falls inside its rectangle, up to its end; a target begun inside
// one still starts clear all over, and its mesh is clipped as the quads around it are.
TEST_F(GlesRendererTest, AClipShowsOnlyWhatFallsInsideIt) {
    list.add(quad(0, 0, 64, 64, nullptr, {255, 0, 0, 255}, BlendFunc::alpha()));
    list.beginClip({16, 16, 32, 32});
    list.add(quad(0, 0, 64, 64, nullptr, {0, 0, 255, 255}, BlendFunc::alpha()));
    list.beginTarget();
    list.add(quad(0, 0, 8, 64, nullptr, {0, 255, 0, 255}, BlendFunc::alpha()));
    DrawMesh& mesh = list.endTarget();
    mesh.positions = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    mesh.uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    mesh.indices = {0, 1, 2, 2, 1, 3};
    mesh.color = kWhite;
    mesh.blend = BlendFunc::premultiplied();
    list.endClip();
    list.add(quad(0, 0, 8, 8, nullptr, {255, 255, 255, 255}, BlendFunc::alpha()));
    draw();
    // (Design y runs up from the bottom row.)
    EXPECT_TRUE(near(at(32, 32), {0, 0, 255}));      // inside: the clipped fill
    EXPECT_TRUE(near(at(60, 60), {255, 0, 0}));      // outside: only the first fill
    EXPECT_TRUE(near(at(20, 4), {255, 0, 0}));
    EXPECT_TRUE(near(at(4, 32), {255, 0, 0}));       // the target's green, but outside the clip
    EXPECT_TRUE(near(at(4, 60), {255, 255, 255}));   // after the clip's end
    // A target begun under a clip that ends inside it starts clear all over: what an earlier
    // frame drew into it, outside the clip, does not show through its unclipped mesh.
    auto wholeMesh = [](DrawMesh& m) {
        m.positions = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
        m.uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        m.indices = {0, 1, 2, 2, 1, 3};
        m.color = kWhite;
        m.blend = BlendFunc::premultiplied();
    };
    list.clear();
    list.beginTarget();
    list.add(quad(0, 0, 64, 64, nullptr, {0, 255, 0, 255}, BlendFunc::alpha()));
    wholeMesh(list.endTarget());
    draw();
    EXPECT_TRUE(near(at(4, 4), {0, 255, 0}));
    list.clear();
    list.beginClip({16, 16, 32, 32});
    list.add(quad(20, 20, 1, 1, nullptr, {0, 0, 255, 255}, BlendFunc::alpha()));  // the clip in force on the GL
    list.beginTarget();
    list.endClip();
    list.add(quad(0, 0, 1, 1, nullptr, {0, 0, 255, 255}, BlendFunc::alpha()));
    wholeMesh(list.endTarget());
    draw();
    EXPECT_TRUE(near(at(4, 4), {0, 0, 0}));
    EXPECT_TRUE(near(at(32, 32), {0, 0, 0}));
}

TEST_F(GlesRendererTest, NestedTargetsAreDrawnThroughTheirMeshes) {
    auto red = plain({255, 0, 0, 255});
    auto blue = plain({0, 0, 255, 255});
    // The mesh of a target: the whole output, or its left half squeezed into the left quarter.
    auto fill = [](DrawMesh& m, float width, Color4B colour) {
        m.positions = {{0, 0}, {width, 0}, {0, 64}, {width, 64}};
        m.uv = {{0, 1}, {width / 64 * 2 > 1 ? 1 : 0.5f, 1}, {0, 0}, {width / 64 * 2 > 1 ? 1 : 0.5f, 0}};
        m.indices = {0, 1, 2, 2, 1, 3};
        m.color = colour;
    };
    list.add(quad(0, 0, 64, 64, blue.get(), kWhite, BlendFunc::premultiplied()));  // the screen below
    list.beginTarget();
    list.add(quad(0, 0, 64, 64, nullptr, {0, 255, 0, 255}, BlendFunc::alpha()));
    list.beginTarget();
    list.add(quad(0, 0, 64, 64, red.get(), kWhite, BlendFunc::premultiplied()));
    fill(list.endTarget(), 16, kWhite);  // red, squeezed into x 0..16 of the outer target
    fill(list.endTarget(), 64, {255, 255, 255, 128});  // the outer one at half opacity over blue
    draw();
    EXPECT_TRUE(near(at(8, 32), {128, 0, 127}));   // red over blue, half
    EXPECT_TRUE(near(at(40, 32), {0, 128, 127}));  // green over blue, half
    // Below, the screen; in the targets: quads, then the meshes: at most one call each.
    EXPECT_EQ(renderer->lastDrawCalls(), 5);
}

TEST_F(GlesRendererTest, TargetsShowInTheirPlaceAmongTheOutputsQuads) {
    // A frame draws its one target before the output, and two targets side by side (which
    // share an offscreen framebuffer) in order; either way what each mesh shows covers what was
    // drawn before it and lies under what comes after.
    auto red = plain({255, 0, 0, 255});
    auto green = plain({0, 255, 0, 255});
    auto white = plain({255, 255, 255, 255});
    auto yellow = plain({255, 255, 0, 255});
    auto shown = [&](const Texture2D* content, float x0) {
        list.beginTarget();
        list.add(quad(0, 0, kOut, kOut, content, kWhite, BlendFunc::premultiplied()));
        DrawMesh& m = list.endTarget();  // all of the target, squeezed into one half
        m.positions = {{x0, 0}, {x0 + kOut / 2, 0}, {x0, kOut}, {x0 + kOut / 2, kOut}};
        m.uv = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        m.indices = {0, 1, 2, 2, 1, 3};
    };
    for (const bool two : {false, true}) {
        list.clear();
        list.add(quad(0, 0, kOut, kOut, nullptr, {0, 0, 255, 255}, BlendFunc::premultiplied()));
        list.add(quad(4, 4, 4, 4, white.get(), kWhite, BlendFunc::premultiplied()));    // under the left mesh
        shown(red.get(), 0);
        list.add(quad(40, 4, 4, 4, white.get(), kWhite, BlendFunc::premultiplied()));   // under the right mesh, or not
        if (two) shown(green.get(), kOut / 2);
        list.add(quad(30, 30, 4, 4, yellow.get(), kWhite, BlendFunc::premultiplied()));  // over both
        draw();
        EXPECT_TRUE(near(at(5, 58), {255, 0, 0})) << two;
        EXPECT_TRUE(near(at(20, 20), {255, 0, 0})) << two;
        EXPECT_TRUE(near(at(41, 58), two ? Pixel{0, 255, 0} : Pixel{255, 255, 255})) << two;
        EXPECT_TRUE(near(at(50, 20), two ? Pixel{0, 255, 0} : Pixel{0, 0, 255})) << two;
        EXPECT_TRUE(near(at(31, 32), {255, 255, 0})) << two;
        EXPECT_TRUE(near(at(33, 32), {255, 255, 0})) << two;
    }
}

TEST_F(GlesRendererTest, PagesGoWithTheirTexturesAndComeBackAfterALostContext) {
    engine::testing::Harness harness({kOut, kOut});
    // A texture that holds no pixels of its own: its page is filled from its file.
    TextureCache::instance().setLoadPixels(false);
    engine::testing::writePng(harness.resourceRoot() + "/yellow.png", 8, 8, 255, 255, 0);
    RefPtr<Texture2D> fromFile(TextureCache::instance().addImage("yellow.png"));
    TextureCache::instance().setLoadPixels(true);
    ASSERT_FALSE(fromFile->hasPixels());
    TextureCache::instance().removeAllTextures();
    auto mine = plain({0, 0, 255, 255}, 8);
    auto green = plain({0, 255, 0, 255}, 300);
    list.add(quad(0, 0, 32, 64, fromFile.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(32, 0, 32, 64, mine.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(0, 0, 0, 0, green.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_TRUE(near(at(16, 32), {255, 255, 0}));
    EXPECT_EQ(renderer->pageCount(), 1u);
    EXPECT_FALSE(green->pixelsReleased()) << "pixels made in memory have no file to come back from";
    green.reset();
    AutoreleasePool::current().drain();  // the last reference goes: the texture dies, its place is freed
    EXPECT_EQ(renderer->pageCount(), 1u);
    list.clear();
    list.add(quad(0, 0, 32, 64, fromFile.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(32, 0, 32, 64, mine.get(), kWhite, BlendFunc::premultiplied()));

    // A context lost and made anew: everything is made again, the file's image from its file.
    renderer.reset();
    context->makeCurrent();
    auto other = desktop::EglContext::create(kOut, kOut);
    ASSERT_NE(other, nullptr);
    renderer = GlesRenderer::createForCurrentContext(kOut, kOut);
    renderer->setDesignSize({kOut, kOut});
    draw();
    other.reset();  // the first context again, where nothing of the new renderer exists
    ASSERT_TRUE(context->makeCurrent());
    renderer->resetState();
    draw();
    EXPECT_TRUE(near(at(16, 32), {255, 255, 0}));
    EXPECT_TRUE(near(at(48, 32), {0, 0, 255}));
    EXPECT_EQ(renderer->lastDrawCalls(), 1);

    // render() draws and presents; nothing while drawing is off.
    int presented = 0;
    renderer->setPresent([&] { ++presented; });
    renderer->render(list);
    renderer->setDrawEveryFrame(false);
    renderer->render(list);
    EXPECT_EQ(presented, 1);
}

// An image file with transparent margins is stored trimmed: drawn at one to one it is the whole
// image, margins and all; scaled up (filtering reaching across the trimmed edges) and after a
// lost context, which decodes it again from the file once its pixels were let go, it looks
// exactly as the same pixels made in memory. So it does whatever its file states of what it
// stores: nothing, the trim record the resource generator writes (placed before decoding,
// decoded as the page fills), or a record that leaves out pixels that show (caught as it
// decodes, and placed again at its true size from the next frame on).
TEST_F(GlesRendererTest, TrimmedImagesDrawAsTheWholeImageAndComeBackFromTheirFile) {
    // 12 x 10 straight RGBA: a 5 x 4 block of colour with a half-transparent rim, the rest clear.
    Image file{12, 10, std::vector<std::uint8_t>(12 * 10 * 4, 0)};
    std::vector<std::uint8_t> premultiplied(file.rgba.size(), 0);
    for (int y = 3; y < 7; ++y)
        for (int x = 4; x < 9; ++x) {
            const bool rim = y == 3 || y == 6 || x == 4 || x == 8;
            const std::uint8_t c[4] = {static_cast<std::uint8_t>(40 * x), 200, static_cast<std::uint8_t>(25 * y),
                                       static_cast<std::uint8_t>(rim ? 128 : 255)};
            const std::size_t i = (static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(x)) * 4;
            for (std::size_t k = 0; k < 4; ++k) {
                file.rgba[i + k] = c[k];
                premultiplied[i + k] = k == 3 ? c[3] : static_cast<std::uint8_t>((c[k] * c[3] + 127) / 255);
            }
        }
    struct Case {
        const char* name;
        std::optional<std::array<std::uint32_t, 4>> record;
        int framesToSettle;  // a record that does not hold costs a frame
    };
    const Case cases[] = {
        {"no record", std::nullopt, 1},
        {"the generator's record", std::array<std::uint32_t, 4>{3, 2, 7, 6}, 1},
        {"a record leaving out the right column", std::array<std::uint32_t, 4>{3, 2, 5, 6}, 2},
    };
    const ImageFolder files("tb-trim");
    const std::string& folder = files.path;
    TextureCache& cache = TextureCache::instance();
    auto whole = texture(12, 10, [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(x)) * 4;
        return Color4B{premultiplied[i], premultiplied[i + 1], premultiplied[i + 2], premultiplied[i + 3]};
    });
    auto picture = [&](const Texture2D* t) {
        list.clear();
        list.add(quad(0, 0, 64, 64, nullptr, {30, 60, 90, 255}, BlendFunc::alpha()));
        appendClippedToStoredPixels(list, quad(2, 3, 12, 10, t, kWhite, BlendFunc::premultiplied()));
        appendClippedToStoredPixels(list, quad(20, 14, 30, 25, t, {255, 255, 255, 200}, BlendFunc::premultiplied()));
        draw();
        return image.rgba;
    };
    const std::vector<std::uint8_t> want = picture(whole.get());
    // At one to one, the whole image over the background, margins included, as it was before.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(x)) * 4;
            const int a = premultiplied[i + 3];
            const int bg[3] = {30, 60, 90};
            Pixel expected{};
            int* out[3] = {&expected.r, &expected.g, &expected.b};
            for (std::size_t k = 0; k < 3; ++k) *out[k] = premultiplied[i + k] + bg[k] * (255 - a) / 255;
            EXPECT_TRUE(near(at(2 + x, kOut - 13 + y), expected, 2)) << x << ", " << y;
        }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "trim" + std::to_string(n++) + ".png";
        ASSERT_TRUE(runner::writePngFile(folder + "/" + name, file));
        if (c.record) addTrimRecord(folder + "/" + name, *c.record);
        RefPtr<Texture2D> trimmed = cache.addImage(name);
        ASSERT_NE(trimmed, nullptr);
        EXPECT_EQ(trimmed->storedRectFromFile(), c.record.has_value());
        for (int frame = 1; frame < c.framesToSettle; ++frame) picture(trimmed.get());
        EXPECT_EQ(picture(trimmed.get()), want) << "the image from its file looks as the same pixels made in memory";
        EXPECT_EQ(trimmed->storedRect(), (PixelRect{3, 2, 7, 6}));
        EXPECT_TRUE(trimmed->pixelsReleased());
        EXPECT_FALSE(trimmed->hasPixels());
        renderer->resetState();
        EXPECT_EQ(picture(trimmed.get()), want) << "decoded again from the file";
    }
}

// Images whose files state their stored rectangle decode as their page fills. What is decoded
// and not yet on the page stays within a third of the batch's bytes (one image at a time when
// it is larger), so a few images put on mid-scene go nearly one by one.
TEST_F(GlesRendererTest, APageFillsHoldingAThirdOfItsImagesDecodedAtMost) {
    const ImageFolder files("tb-budget");
    const std::string& folder = files.path;
    TextureCache& cache = TextureCache::instance();
    constexpr int kSide = 64, kImages = 6;
    constexpr std::size_t kBytes = std::size_t{kSide} * kSide * 4;
    std::vector<RefPtr<Texture2D>> images;
    for (int i = 0; i < kImages; ++i) {
        const std::string name = "item" + std::to_string(i) + ".png";
        Image px{kSide, kSide, std::vector<std::uint8_t>(kBytes, 0)};
        for (std::size_t k = 0; k < kBytes; k += 4) px.rgba[k] = static_cast<std::uint8_t>(40 * i), px.rgba[k + 3] = 255;
        ASSERT_TRUE(runner::writePngFile(folder + "/" + name, px));
        addTrimRecord(folder + "/" + name, {0, 0, kSide, kSide});
        images.emplace_back(cache.addImage(name));
        ASSERT_NE(images.back(), nullptr);
        ASSERT_TRUE(images.back()->storedRectFromFile());
        list.add(quad(static_cast<float>(8 * i), 0, 8, 8, images.back().get(), kWhite, BlendFunc::premultiplied()));
    }
    draw();
    EXPECT_GT(renderer->lastDecodeHeld(), 0u);
    EXPECT_LE(renderer->lastDecodeHeld(), kImages * kBytes / 3);
    for (int i = 0; i < kImages; ++i) EXPECT_TRUE(near(at(8 * i + 4, kOut - 4), {40 * i, 0, 0})) << i;
    list.clear();
}

// Textures tell the backend when they die (the only way it hears of it): the place goes, and
// a page left with nothing on it goes too.
TEST_F(GlesRendererTest, ADyingTextureTakesItsPlaceAndAnEmptyPageWithIt) {
    auto only = plain({255, 0, 0, 255}, 8);
    list.add(quad(0, 0, 64, 64, only.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_TRUE(near(at(32, 32), {255, 0, 0}));
    EXPECT_EQ(renderer->pageCount(), 1u);
    list.clear();
    only.reset();
    AutoreleasePool::current().drain();
    EXPECT_EQ(renderer->pageCount(), 0u);
    EXPECT_EQ(renderer->pageBytes(), 0u);
}

// An image placed where one that died was (a hole on a page that lives) draws only itself:
// scaled up, its edges sample its own border, never what the one before left there; the page
// is not made again.
TEST_F(GlesRendererTest, AnImageInTheRoomOfOneThatWentDrawsOnlyItself) {
    auto red = plain({255, 0, 0, 255}, 30), blue = plain({0, 0, 255, 255}, 8);
    list.add(quad(0, 0, 30, 30, red.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(40, 0, 8, 8, blue.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    const std::size_t bytes = renderer->pageBytes();
    red.reset();
    list.clear();
    AutoreleasePool::current().drain();
    auto green = plain({0, 255, 0, 255}, 20);
    list.add(quad(0, 0, 40, 40, green.get(), kWhite, BlendFunc::premultiplied()));
    list.add(quad(40, 0, 8, 8, blue.get(), kWhite, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->pageCount(), 1u);
    EXPECT_EQ(renderer->pageBytes(), bytes);
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}, {20, 20}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(near(at(x, kOut - 1 - y), {0, 255, 0}));
    }
    EXPECT_TRUE(near(at(44, kOut - 5), {0, 0, 255}));
}

TEST_F(GlesRendererTest, ANewOutputSizeStretchesTheDesignOverIt) {
    ASSERT_TRUE(context->resize(32, 16));
    renderer->setOutputSize(32, 16);
    list.add(quad(0, 0, 32, 64, nullptr, {255, 0, 0, 255}, BlendFunc::alpha()));
    image = renderer->capture(list);
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 16);
    EXPECT_TRUE(near(at(4, 8), {255, 0, 0}));
    EXPECT_TRUE(near(at(28, 8), {0, 0, 0}));
    ASSERT_TRUE(context->resize(kOut, kOut));
}

}  // namespace
}  // namespace engine
