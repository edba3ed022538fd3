#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;

std::set<std::string> livingNames() {
    std::set<std::string> names;
    for (const TextureMemory& t : TextureCache::instance().livingTextures()) names.insert(t.name);
    return names;
}

bool cached(const std::string& file) { return TextureCache::instance().textureForKey(file) != nullptr; }

// A scene of one layer showing a sprite of each file.
Scene* sceneShowing(const std::vector<std::string>& files) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (const std::string& f : files) layer->addChild(Sprite::create(f));
    return scene;
}

void addImages(const Harness& h) {
    for (const char* f : {"a.png", "b.png", "chrome.png", "cat.png"}) h.addImage(f, 8, 4);
}

struct ImagesFixture : ::testing::Test {
    Harness h;
    void SetUp() override { addImages(h); }
};

// How the game leaves a scene: straight away, through a transition, or by popping a scene
// pushed over it. Each way frees what only the scene left showed and keeps what the next one
// shows too, without decoding it again.
struct SceneChange {
    const char* name;
    void (*leave)(Scene* next);
    int frames;  // enough for the change to be over
};
constexpr SceneChange kChanges[] = {
    {"replace", [](Scene* next) { Director::instance().replaceScene(next); }, 2},
    {"transition", [](Scene* next) { Director::instance().replaceScene(TransitionScene::create(0, 0.2f, next)); }, 30},
};

TEST(SceneImages, LeavingASceneFreesTheImagesOnlyItShowedAndKeepsTheSharedOnes) {
    for (const SceneChange& change : kChanges) {
        SCOPED_TRACE(change.name);
        Harness h;
        addImages(h);
        h.run(sceneShowing({"a.png", "chrome.png", "cat.png"}));
        h.frames(2);
        ASSERT_TRUE(cached("a.png"));
        const std::size_t decoded = TextureCache::instance().decodeCount();
        Texture2D* chrome = TextureCache::instance().textureForKey("chrome.png");

        change.leave(sceneShowing({"b.png", "chrome.png", "cat.png"}));
        h.frames(change.frames);

        EXPECT_FALSE(cached("a.png"));
        EXPECT_EQ(livingNames(), (std::set<std::string>{"b.png", "chrome.png", "cat.png"}));
        EXPECT_EQ(TextureCache::instance().textureForKey("chrome.png"), chrome) << "the shared image stays as it was";
        EXPECT_EQ(TextureCache::instance().decodeCount(), decoded + 1) << "only the new scene's own image is decoded";

        // Back again: the first scene's own image is decoded anew, the shared ones are not.
        Director::instance().replaceScene(sceneShowing({"a.png", "chrome.png", "cat.png"}));
        h.frames(2);
        EXPECT_EQ(livingNames(), (std::set<std::string>{"a.png", "chrome.png", "cat.png"}));
        EXPECT_EQ(TextureCache::instance().decodeCount(), decoded + 2);
    }
}

// A scene replaced straight away: the images only it showed go before the new scene's own
// images are decoded, so that the two scenes' pixels are never held at once.
TEST_F(ImagesFixture, ReplacedSceneImagesGoBeforeTheNewOnesAreDecoded) {
    struct Watch final : TextureListener {
        const Texture2D* incoming = nullptr;
        std::size_t incomingBytesWhenOldDied = 1;
        void textureDying(const Texture2D* texture) override {
            if (texture->name() == "a.png" && incoming) incomingBytesWhenOldDied = incoming->memoryBytes();
        }
    } watch;
    TextureCache::instance().setLoadPixels(true);
    h.run(sceneShowing({"a.png", "chrome.png"}));
    h.frames(2);
    Texture2D::addListener(&watch);
    Scene* next = sceneShowing({"b.png", "chrome.png"});
    watch.incoming = TextureCache::instance().textureForKey("b.png");
    ASSERT_NE(watch.incoming, nullptr);
    EXPECT_EQ(watch.incoming->memoryBytes(), 0u) << "not decoded before the frame";
    Director::instance().replaceScene(next);
    h.frames(1);
    Texture2D::removeListener(&watch);
    TextureCache::instance().setLoadPixels(false);
    EXPECT_FALSE(cached("a.png"));
    EXPECT_EQ(watch.incomingBytesWhenOldDied, 0u) << "the old scene's image outlived the new one's decoding";
    EXPECT_GT(TextureCache::instance().textureForKey("b.png")->memoryBytes(), 0u);
}

// A scene pushed over another: the one underneath waits and keeps its images; popping back
// frees what only the pushed scene showed.
TEST_F(ImagesFixture, AWaitingSceneKeepsItsImagesAndPoppingFreesThePushedOnes) {
    h.run(sceneShowing({"a.png", "chrome.png"}));
    Director::instance().pushScene(sceneShowing({"b.png", "chrome.png"}));
    h.frames(2);
    EXPECT_EQ(livingNames(), (std::set<std::string>{"a.png", "b.png", "chrome.png"}));
    Director::instance().popScene();
    h.frames(2);
    EXPECT_EQ(livingNames(), (std::set<std::string>{"a.png", "chrome.png"}));
}

// The images the running scene still draws are held by what draws them, not by the cache
// alone: a frame animation's frames not shown yet, a particle system's texture, a texture a
// layer keeps for pieces it makes later (as the salon keeps its cut piece's), and a sprite
// whose image was dropped from the cache on purpose. A scene change frees none of them, and
// they are drawn after it.
TEST_F(ImagesFixture, ASceneChangeFreesNothingTheNewSceneStillDraws) {
    for (const char* f : {"frame1.png", "frame2.png", "frame3.png", "spark.png", "piece.png", "dropped.png"})
        h.addImage(f, 6, 6);
    h.run(sceneShowing({"a.png"}));

    Scene* next = Scene::create();
    Layer* layer = Layer::create();
    next->addChild(layer);
    Sprite* animated = Sprite::create("frame1.png");
    layer->addChild(animated);
    animated->runAction(RepeatForever::create(
        Animate::create(Animation::createWithFiles({"frame1.png", "frame2.png", "frame3.png"}, 0.1f))));
    layer->addChild(ParticleSystem::createWithDefinition(ParticleSystem::snowDefinition(),
                                                         TextureCache::instance().addImage("spark.png")));
    RefPtr<Texture2D> pieceImage = TextureCache::instance().addImage("piece.png");
    layer->addChild(Sprite::create("dropped.png"));
    TextureCache::instance().removeTextureForKey("dropped.png");
    Director::instance().replaceScene(next);
    h.frames(2);

    const std::set<std::string> living = livingNames();
    for (const char* f : {"frame1.png", "frame2.png", "frame3.png", "spark.png", "piece.png", "dropped.png"})
        EXPECT_TRUE(living.contains(f)) << f;
    EXPECT_FALSE(living.contains("a.png"));

    // Each animation frame is drawn in its turn, and the particles and the sprite go on drawing.
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        h.frames(1);
        for (const DrawQuad& q : Director::instance().drawList().quads())
            if (q.texture) drawn.insert(q.texture->name());
    }
    for (const char* f : {"frame1.png", "frame2.png", "frame3.png", "spark.png", "dropped.png"})
        EXPECT_TRUE(drawn.contains(f)) << f;
    EXPECT_EQ(pieceImage->name(), "piece.png");
    ParticleSystem* piece = ParticleSystem::createWithDefinition(ParticleSystem::snowDefinition(), pieceImage.get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->texture()->pixelsWide(), 6);
}

// The memory report's figures: every living texture once, the cache's and the others, with
// its decoded bytes; a texture made from pixels counts as well.
TEST_F(ImagesFixture, LivingTexturesListEveryTextureWithItsBytes) {
    TextureCache::instance().setLoadPixels(true);
    RefPtr<Sprite> shown = Sprite::create("a.png");
    RefPtr<Texture2D> made = Texture2D::createWithPixels(2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 255), "<made>");
    TextureCache::instance().setLoadPixels(false);
    RefPtr<Sprite> sizeOnly = Sprite::create("b.png");
    AutoreleasePool::current().drain();
    TextureCache::instance().decodePending();  // as the director does before a frame's visit

    const std::vector<TextureMemory> living = TextureCache::instance().livingTextures();
    ASSERT_EQ(living.size(), 3u);
    auto find = [&](const std::string& name) {
        return *std::find_if(living.begin(), living.end(), [&](const TextureMemory& t) { return t.name == name; });
    };
    const TextureMemory a = find("a.png"), m = find("<made>"), b = find("b.png");
    EXPECT_EQ(a.pixelBytes, 8u * 4 * 4);
    EXPECT_TRUE(a.cached);
    EXPECT_EQ(a.refs, 2u);  // the cache's and the sprite's
    EXPECT_EQ(m.pixelBytes, 2u * 3 * 4);
    EXPECT_FALSE(m.cached);
    EXPECT_EQ(b.pixelBytes, 0u);
    EXPECT_EQ(b.width, 8);
    EXPECT_EQ(b.height, 4);

    made.reset();
    shown.reset();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(livingNames(), (std::set<std::string>{"b.png"}));
}

// --- what backends store ---------------------------------------------------------------

// A w x h texture made from premultiplied pixels: opaque grey where `shows(x, y)`, clear elsewhere.
template <class F>
RefPtr<Texture2D> madeTexture(int w, int h, F shows) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = shows(x, y) ? 255 : 0;
            px.insert(px.end(), {a, a, a, a});
        }
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::move(px), "made"));
}

TEST(StoredPixels, TheStoredRectangleIsWhatShowsWithOneClearPixelAround) {
    struct Case {
        const char* name;
        int w, h;
        bool (*shows)(int x, int y);
        PixelRect want;
        bool opaque;
    };
    const Case cases[] = {
        {"opaque", 4, 3, [](int, int) { return true; }, {0, 0, 4, 3}, true},
        {"one pixel inside", 6, 5, [](int x, int y) { return x == 2 && y == 1; }, {1, 0, 3, 3}, false},
        {"a block in the middle", 10, 8, [](int x, int y) { return x >= 3 && x < 7 && y >= 2 && y < 5; }, {2, 1, 6, 5}, false},
        {"touching the corner", 5, 5, [](int x, int y) { return x == 0 && y == 0; }, {0, 0, 2, 2}, false},
        {"touching the far corner", 5, 5, [](int x, int y) { return x == 4 && y == 4; }, {3, 3, 2, 2}, false},
        {"nothing shows", 4, 4, [](int, int) { return false; }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> t = madeTexture(c.w, c.h, c.shows);
        EXPECT_EQ(t->storedRect(), c.want);
        EXPECT_EQ(t->isOpaque(), c.opaque);
    }
    // A texture whose pixels were never decoded stores its whole image.
    Harness h;
    h.addImage("sizes.png", 7, 5);
    EXPECT_EQ(TextureCache::instance().addImage("sizes.png")->storedRect(), (PixelRect{0, 0, 7, 5}));
}

// The area of a quad with axis-aligned corners.
float area(const DrawQuad& q) { return (q.corners[1].x - q.corners[0].x) * (q.corners[2].y - q.corners[0].y); }

// The texture fraction the unclipped quad `full` shows at world point p.
Vec2 uvAt(const DrawQuad& full, Vec2 p) {
    const float s = (p.x - full.corners[0].x) / (full.corners[1].x - full.corners[0].x);
    const float t = (p.y - full.corners[0].y) / (full.corners[2].y - full.corners[0].y);
    return {full.uv[0].x + s * (full.uv[1].x - full.uv[0].x), full.uv[0].y + t * (full.uv[2].y - full.uv[0].y)};
}

// A sprite of a trimmed texture keeps the size, box and place of the whole image; its quad
// shrinks to the stored rectangle, and at each corner it shows what the whole quad showed
// there. Flips and a texture rectangle reaching past the stored pixels clip the same way.
TEST(StoredPixels, SpritesKeepTheWholeImageAndDrawOnlyWhatIsStored) {
    Harness h;
    RefPtr<Texture2D> t = madeTexture(20, 10, [](int x, int y) { return x >= 5 && x < 12 && y >= 2 && y < 6; });
    ASSERT_EQ(t->storedRect(), (PixelRect{4, 1, 9, 6}));
    struct Case {
        const char* name;
        Rect rect;
        bool flipX, flipY;
        Rect wantUv;  // of the clipped quad, in image pixels (origin top-left)
    };
    const Case cases[] = {
        {"whole", {0, 0, 20, 10}, false, false, {4, 1, 9, 6}},
        {"flipped", {0, 0, 20, 10}, true, true, {4, 1, 9, 6}},
        {"a rectangle past the stored pixels", {8, 0, 12, 10}, false, false, {8, 1, 5, 6}},
        {"flipped across, past the stored pixels", {8, 0, 12, 10}, true, false, {8, 1, 5, 6}},
        {"flipped up and down, the top rows", {2, 0, 16, 4}, false, true, {4, 1, 9, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(t.get());
        s->setTextureRect(c.rect);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setPosition({100, 50});
        s->setScale(2);
        EXPECT_EQ(s->contentSize(), c.rect.size);
        DrawList full, clipped;
        DrawQuad whole;
        {
            // The unclipped quad, from a texture of the same size that stores all of itself.
            RefPtr<Texture2D> opaque = madeTexture(20, 10, [](int, int) { return true; });
            s->setTexture(opaque.get());
            s->visit(full, 255, {255, 255, 255});
            s->setTexture(t.get());
            ASSERT_EQ(full.size(), 1u);
            whole = full.quads()[0];
        }
        s->visit(clipped, 255, {255, 255, 255});
        ASSERT_EQ(clipped.size(), 1u);
        const DrawQuad& q = clipped.quads()[0];
        for (int i = 0; i < 4; ++i) {
            const Vec2 want = uvAt(whole, q.corners[i]);
            EXPECT_NEAR(q.uv[i].x, want.x, 1e-5) << i;
            EXPECT_NEAR(q.uv[i].y, want.y, 1e-5) << i;
        }
        float u0 = std::min(q.uv[0].x, q.uv[1].x), u1 = std::max(q.uv[0].x, q.uv[1].x);
        float v0 = std::min(q.uv[0].y, q.uv[2].y), v1 = std::max(q.uv[0].y, q.uv[2].y);
        EXPECT_NEAR(u0 * 20, c.wantUv.minX(), 1e-4);
        EXPECT_NEAR(u1 * 20, c.wantUv.maxX(), 1e-4);
        EXPECT_NEAR(v0 * 10, c.wantUv.minY(), 1e-4);
        EXPECT_NEAR(v1 * 10, c.wantUv.maxY(), 1e-4);
        EXPECT_NEAR(std::abs(area(q)), c.wantUv.size.width * c.wantUv.size.height * 4, 1e-3);  // scale 2
    }
}

// Under a blend function for which clear pixels still change what is below (a multiply),
// the part outside the stored pixels is drawn as clear fills: together the pieces cover the
// whole quad. A texture with nothing to show gives an empty quad (and, so, nothing drawn).
TEST(StoredPixels, BlendsThatClearPixelsChangeGetTheRestAsClearFills) {
    Harness h;
    RefPtr<Texture2D> t = madeTexture(20, 10, [](int x, int y) { return x >= 5 && x < 12 && y >= 2 && y < 6; });
    DrawQuad q;
    q.corners[0] = {0, 0}, q.corners[1] = {20, 0}, q.corners[2] = {0, 10}, q.corners[3] = {20, 10};
    q.uv[0] = {0, 1}, q.uv[1] = {1, 1}, q.uv[2] = {0, 0}, q.uv[3] = {1, 0};
    q.texture = t.get();
    q.color = {255, 255, 255, 255};
    q.blend = {BlendFactor::DstColor, BlendFactor::Zero};
    DrawList list;
    appendClippedToStoredPixels(list, q);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.quads()[0].texture, t.get());
    float covered = 0;
    for (const DrawQuad& piece : list.quads()) {
        covered += area(piece);
        if (piece.texture) continue;
        EXPECT_EQ(piece.color.a, 0);
        EXPECT_EQ(piece.blend, q.blend);
    }
    EXPECT_FLOAT_EQ(covered, 200);

    RefPtr<Texture2D> clear = madeTexture(4, 4, [](int, int) { return false; });
    q.texture = clear.get();
    q.blend = BlendFunc::premultiplied();
    list.clear();
    appendClippedToStoredPixels(list, q);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(area(list.quads()[0]), 0);
}

// Once a backend holds its copy the decoded pixels go; the stored ones come back from the
// file. Pixels made in memory have no file and stay.
TEST(StoredPixels, ReleasedPixelsAreDecodedAgainFromTheFile) {
    Harness h;
    ASSERT_TRUE(testing::writePng(h.resourceRoot() + "/flat.png", 6, 4, 10, 20, 30, 255));
    TextureCache::instance().setLoadPixels(true);
    RefPtr<Texture2D> t = TextureCache::instance().addImage("flat.png");
    ASSERT_TRUE(t->hasPixels());
    const std::vector<std::uint8_t> before = t->storedPixels();
    EXPECT_EQ(before, t->pixels());
    t->releasePixels();
    EXPECT_TRUE(t->pixelsReleased());
    EXPECT_EQ(t->memoryBytes(), 0u);
    EXPECT_EQ(t->pixelsWide(), 6);
    EXPECT_EQ(t->storedPixels(), before);

    RefPtr<Texture2D> made = madeTexture(3, 3, [](int, int) { return true; });
    made->releasePixels();
    EXPECT_FALSE(made->pixelsReleased());
    EXPECT_TRUE(made->hasPixels());
}

// Images the cache loads are decoded together before the next frame is visited (on a few
// threads), or at once when their pixels are asked for first; a file whose header reads but
// whose data does not decode is logged by name and shows nothing.
TEST(StoredPixels, LoadedImagesDecodeTogetherBeforeTheFrameOrWhenAskedFor) {
    Harness h;
    TextureCache& cache = TextureCache::instance();
    cache.setLoadPixels(true);
    std::vector<RefPtr<Texture2D>> images;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "img" + std::to_string(i) + ".png";
        ASSERT_TRUE(testing::writePng(h.resourceRoot() + "/" + name, 10 + i, 6, 10, 20, static_cast<unsigned char>(i * 20), 255));
        images.emplace_back(cache.addImage(name));
        ASSERT_NE(images.back(), nullptr);
    }
    EXPECT_EQ(images[0]->memoryBytes(), 0u) << "not decoded while the scene is made";
    EXPECT_EQ(images[1]->pixels().size(), 11u * 6 * 4) << "asked for: decoded at once";
    {
        // The same header and end, damaged data in between.
        std::ifstream in(h.resourceRoot() + "/img8.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 40; i + 12 < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5a);
        std::ofstream(h.resourceRoot() + "/broken.png", std::ios::binary) << bytes;
    }
    RefPtr<Texture2D> broken = cache.addImage("broken.png");
    ASSERT_NE(broken, nullptr);
    LogRecord::instance().clear();
    Director::instance().mainLoop(Harness::dt);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[static_cast<std::size_t>(i)]->memoryBytes(), static_cast<std::size_t>(10 + i) * 6 * 4);
        EXPECT_EQ(images[static_cast<std::size_t>(i)]->pixels()[2], static_cast<std::uint8_t>(i * 20));
    }
    EXPECT_FALSE(broken->hasPixels());
    ASSERT_FALSE(LogRecord::instance().lines().empty());
    EXPECT_NE(LogRecord::instance().lines().back().find("broken.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
