#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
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

}  // namespace
}  // namespace engine
