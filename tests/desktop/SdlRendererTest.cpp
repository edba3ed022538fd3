// The SDL renderer backend, drawn headless on the offscreen video driver and read back:
// placement, premultiplied textures with tint and opacity, blend functions, flips and
// rotations, batching and the lifetime of the SDL texture copies. Every case runs on
// the accelerated renderer of a window, the software renderer of a window and the
// software renderer of a bare surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/PngFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

enum class Target { WindowAccelerated, WindowSoftware, Surface };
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
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = fn(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::move(px), "test texture"));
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

class SdlRendererTest : public ::testing::TestWithParam<Target> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    void SetUp() override {
        if (GetParam() == Target::Surface) {
            renderer = SdlRenderer::createOffscreen(kOut, kOut);
        } else {
            window = SDL_CreateWindow("test", 0, 0, kOut, kOut, SDL_WINDOW_HIDDEN);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            renderer = SdlRenderer::createForWindow(window, GetParam() == Target::WindowSoftware, false);
        }
        ASSERT_NE(renderer, nullptr);
        if (GetParam() != Target::WindowAccelerated) {
            EXPECT_EQ(renderer->kind(), SdlRenderer::Kind::Software);
        }
        RecordProperty("driver", renderer->driverName());
        renderer->setDesignSize({kOut, kOut});  // one design unit is one pixel
    }
    void TearDown() override {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        AutoreleasePool::current().drain();
    }

    Pixel at(int x, int yFromTop) {
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }
    void draw() {
        image = renderer->capture(list);
        ASSERT_EQ(image.width, kOut);
        ASSERT_EQ(image.height, kOut);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    DrawList list;
    Image image;
};

TEST_P(SdlRendererTest, DesignSpaceIsStretchedOverTheOutputFromTheBottomLeft) {
    renderer->setDesignSize({32, 32});  // two pixels a unit
    list.add(quad(0, 0, 16, 8, nullptr, {0, 255, 0, 255}, BlendFunc::alpha()));
    draw();
    EXPECT_TRUE(near(at(2, 62), {0, 255, 0}));   // bottom-left corner
    EXPECT_TRUE(near(at(30, 50), {0, 255, 0}));  // 16 units wide, 8 high: 32 x 16 pixels
    EXPECT_TRUE(near(at(34, 62), {0, 0, 0}));
    EXPECT_TRUE(near(at(2, 44), {0, 0, 0}));
    EXPECT_TRUE(near(at(2, 2), {0, 0, 0}));
}

TEST_P(SdlRendererTest, ColourFillsBlendWithStraightAlpha) {
    list.add(quad(0, 0, 64, 64, nullptr, {255, 0, 0, 255}, BlendFunc::alpha()));
    list.add(quad(32, 0, 32, 64, nullptr, {0, 0, 255, 128}, BlendFunc::alpha()));
    draw();
    EXPECT_TRUE(near(at(8, 32), {255, 0, 0}));
    EXPECT_TRUE(near(at(56, 32), {127, 0, 128}));
}

TEST_P(SdlRendererTest, PremultipliedTexturesWithTintAndOpacity) {
    // Left half opaque red, right half white at half alpha (premultiplied: 128 grey).
    auto tex = texture(16, 16, [](int x, int) { return x < 8 ? Color4B{255, 0, 0, 255} : Color4B{128, 128, 128, 128}; });
    list.add(quad(0, 32, 64, 32, tex.get(), {255, 255, 255, 255}, BlendFunc::premultiplied()));  // top half
    list.add(quad(0, 0, 64, 32, tex.get(), {255, 255, 0, 128}, BlendFunc::premultiplied()));     // bottom: yellow tint, half opacity
    draw();
    EXPECT_TRUE(near(at(8, 16), {255, 0, 0}));
    EXPECT_TRUE(near(at(56, 16), {128, 128, 128}));
    EXPECT_TRUE(near(at(8, 48), {128, 0, 0}));
    EXPECT_TRUE(near(at(56, 48), {64, 64, 0}));
}

TEST_P(SdlRendererTest, AdditiveBlendAddsToWhatIsBelow) {
    auto tex = texture(4, 4, [](int, int) { return Color4B{50, 60, 70, 255}; });
    list.add(quad(0, 0, 64, 64, nullptr, {100, 100, 100, 255}, BlendFunc::alpha()));
    list.add(quad(0, 0, 32, 64, tex.get(), {255, 255, 255, 255}, BlendFunc::additive()));
    list.add(quad(32, 0, 32, 64, tex.get(), {255, 255, 255, 255}, {BlendFactor::One, BlendFactor::One}));
    draw();
    EXPECT_TRUE(near(at(16, 32), {150, 160, 170}));
    EXPECT_TRUE(near(at(48, 32), {150, 160, 170}));
}

TEST_P(SdlRendererTest, FlipsAndRotationsFollowTheCornersAndUvs) {
    // Top rows red, bottom rows blue; left columns green in a third of the image's width.
    auto tex = texture(24, 24, [](int x, int y) {
        if (x < 8) return Color4B{0, 255, 0, 255};
        return y < 12 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
    });
    DrawQuad flipped = quad(0, 0, 64, 64, tex.get(), {255, 255, 255, 255}, BlendFunc::premultiplied());
    for (Vec2& uv : flipped.uv) uv.x = 1 - uv.x;  // flipX
    list.add(flipped);
    draw();
    EXPECT_TRUE(near(at(60, 32), {0, 255, 0}));  // green now on the right
    EXPECT_TRUE(near(at(20, 8), {255, 0, 0}));   // top still red
    EXPECT_TRUE(near(at(20, 56), {0, 0, 255}));

    // Turned 90 degrees clockwise: the image's top edge on the right, its left edge on top.
    list.clear();
    DrawQuad turned = quad(0, 0, 64, 64, tex.get(), {255, 255, 255, 255}, BlendFunc::premultiplied());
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

TEST_P(SdlRendererTest, QuadsSharingTextureAndBlendGoInOneCall) {
    auto a = texture(2, 2, [](int, int) { return Color4B{255, 255, 255, 255}; });
    auto b = texture(2, 2, [](int, int) { return Color4B{255, 255, 255, 255}; });
    for (int i = 0; i < 50; ++i) list.add(quad(static_cast<float>(i), 0, 4, 4, a.get(), {255, 255, 255, 255}, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->lastBatchCount(), 1u);
    list.clear();
    for (int i = 0; i < 50; ++i)
        list.add(quad(static_cast<float>(i), 0, 4, 4, i % 2 ? a.get() : b.get(), {255, 255, 255, 255}, BlendFunc::premultiplied()));
    list.add(quad(0, 0, 4, 4, nullptr, {1, 2, 3, 255}, BlendFunc::alpha()));
    list.add(quad(0, 0, 4, 4, nullptr, {1, 2, 3, 255}, BlendFunc::alpha()));
    list.add(quad(0, 0, 4, 4, nullptr, {1, 2, 3, 255}, BlendFunc::additive()));
    draw();
    EXPECT_EQ(renderer->lastBatchCount(), 52u);
}

TEST_P(SdlRendererTest, TextureCopiesGoWithTheirTextures) {
    auto tex = texture(8, 8, [](int, int) { return Color4B{255, 255, 255, 255}; });
    auto other = texture(8, 8, [](int, int) { return Color4B{0, 0, 255, 255}; });
    list.add(quad(0, 0, 32, 32, tex.get(), {255, 255, 255, 255}, BlendFunc::premultiplied()));
    list.add(quad(32, 0, 32, 32, other.get(), {255, 255, 255, 255}, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->uploadedTextureCount(), 2u);
    list.clear();
    tex.reset();
    AutoreleasePool::current().drain();  // the last reference goes: the texture dies
    EXPECT_EQ(renderer->uploadedTextureCount(), 1u);
    renderer->resetState();  // a lost context: every copy goes and comes back on use
    EXPECT_EQ(renderer->uploadedTextureCount(), 0u);
    list.add(quad(32, 0, 32, 32, other.get(), {255, 255, 255, 255}, BlendFunc::premultiplied()));
    draw();
    EXPECT_EQ(renderer->uploadedTextureCount(), 1u);
    EXPECT_TRUE(near(at(48, 48), {0, 0, 255}));
    // The render() path draws too, and does nothing while drawing is off.
    renderer->render(list);
    renderer->setDrawEveryFrame(false);
    list.add(quad(0, 0, 64, 64, nullptr, {255, 0, 0, 255}, BlendFunc::alpha()));
    renderer->render(list);
    EXPECT_EQ(renderer->lastBatchCount(), 1u);
}

// An image file with transparent margins is stored trimmed: drawn at one to one it is the whole
// image, margins and all; scaled up (filtering reaching across the trimmed edges) and after a
// lost context, which decodes it again from the file once its pixels were let go, it looks
// exactly as the same pixels made in memory.
TEST_P(SdlRendererTest, TrimmedImagesDrawAsTheWholeImageAndComeBackFromTheirFile) {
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
    const std::string folder = testing::TempDir() + "tb-trim-" + std::to_string(static_cast<int>(GetParam()));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(desktop::writePngFile(folder + "/trim.png", file));
    const std::string root = FileUtils::instance().resourceRoot();
    FileUtils::instance().setResourceRoot(folder);
    TextureCache& cache = TextureCache::instance();
    const bool loadPixels = cache.loadPixels();
    cache.setLoadPixels(true);
    RefPtr<Texture2D> trimmed = cache.addImage("trim.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->storedRect(), (PixelRect{3, 2, 7, 6}));
    auto whole = texture(12, 10, [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(x)) * 4;
        return Color4B{premultiplied[i], premultiplied[i + 1], premultiplied[i + 2], premultiplied[i + 3]};
    });
    auto picture = [&](const Texture2D* t) {
        list.clear();
        list.add(quad(0, 0, 64, 64, nullptr, {30, 60, 90, 255}, BlendFunc::alpha()));
        appendClippedToStoredPixels(list, quad(2, 3, 12, 10, t, {255, 255, 255, 255}, BlendFunc::premultiplied()));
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
    EXPECT_EQ(picture(trimmed.get()), want) << "the image from its file looks as the same pixels made in memory";
    EXPECT_TRUE(trimmed->pixelsReleased());
    EXPECT_FALSE(trimmed->hasPixels());
    EXPECT_EQ(trimmed->backendBytes, 7u * 6 * 4);
    renderer->resetState();
    EXPECT_EQ(picture(trimmed.get()), want) << "decoded again from the file";
    FileUtils::instance().setResourceRoot(root);
    cache.setLoadPixels(loadPixels);
    cache.removeAllTextures();
    std::filesystem::remove_all(folder);
}

std::string targetName(const ::testing::TestParamInfo<Target>& target) {
    static constexpr const char* kNames[] = {"WindowAccelerated", "WindowSoftware", "Surface"};
    return kNames[static_cast<int>(target.param)];
}

INSTANTIATE_TEST_SUITE_P(Targets, SdlRendererTest,
                         ::testing::Values(Target::WindowAccelerated, Target::WindowSoftware, Target::Surface), targetName);

}  // namespace
}  // namespace engine
