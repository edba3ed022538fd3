/*
 * Checks the geometry and draw order of the node tree and the loading and lifetime rules of the
 * texture cache. Each test makes a Harness, builds nodes, puts image files into the resource
 * folder where it needs them, and reads the results back through getters, a DrawList or the log
 * record. Objects from create() are left to the autorelease pool, so one that must survive a drain
 * is held in a RefPtr. The texture cache and the log record are single instances, so tests that
 * depend on their contents clear them first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;

// Children are kept sorted by z, and those with equal z by arrival. That is why c with z 0 leads
// although it was added last.
TEST(Nodes, ZOrderChangeMakesTheChildTheLatestArrival) {
    Harness h;
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 0);
    EXPECT_EQ(parent->children(), (std::vector<Node*>{c, a, b}));
    parent->reorderChild(a, 1);  // same z, but a new arrival: now after b
    EXPECT_EQ(parent->children(), (std::vector<Node*>{c, b, a}));
    c->setZOrder(2);
    b->setZOrder(-1);
    // After the two changes the z values are b -1, a 1 and c 2.
    EXPECT_EQ(parent->children(), (std::vector<Node*>{b, a, c}));
}

TEST(Nodes, BoundingBoxesThroughScaleRotationAndAnchor) {
    Harness h;
    h.addImage("box.png", 100, 50);
    struct Case {
        const char* what;
        float scaleX, scaleY, rotation;
        Vec2 anchor;
        Rect expected;
    };
    // The image is 100 by 50 at position (200, 200). Centred, its corner is (200 - 50, 200 - 25) =
    // (150, 175); scaled by 2 and 0.5 it measures 200 by 25 and starts at (100, 187.5). A quarter
    // turn swaps width and height. Anchored at the top it would hang below y = 200, and the
    // negative scale flips it above, so it starts at 200 with a positive height.
    const Case cases[] = {
        {"plain, centred", 1, 1, 0, {0.5f, 0.5f}, {150, 175, 100, 50}},
        {"scaled", 2, 0.5f, 0, {0.5f, 0.5f}, {100, 187.5f, 200, 25}},
        {"rotated 90 clockwise", 1, 1, 90, {0.5f, 0.5f}, {175, 150, 50, 100}},
        {"anchored bottom-left", 1, 1, 0, {0, 0}, {200, 200, 100, 50}},
        {"anchored top, flipped by scale", 1, -1, 0, {0.5f, 1}, {150, 200, 100, 50}},
        {"zero scale", 0, 0, 0, {0.5f, 0.5f}, {200, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = Sprite::create("box.png");
        s->setPosition(200, 200);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        s->setAnchorPoint(c.anchor);
        const Rect r = s->boundingBox();
        // The tolerance allows for rounding in the sine and cosine of the rotation.
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-3);
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-3);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
    }
    // A zero scale gives no NaN anywhere.
    Sprite* flat = Sprite::create("box.png");
    flat->setScale(0);
    // Converting into the node needs the inverse of its transform, which does not exist at scale
    // 0; a plain division would give NaN here.
    const Vec2 p = flat->convertToNodeSpace({10, 10});
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
}

TEST(Nodes, WorldTransformFollowsAncestorsAndConvertsBothWays) {
    Harness h;
    Node* outer = Node::create();
    Node* inner = Node::create();
    outer->addChild(inner);
    outer->setPosition(100, 0);
    inner->setPosition(10, 10);
    EXPECT_EQ(inner->convertToWorldSpace({0, 0}), Vec2(110, 10));
    outer->setScale(2);  // invalidates the child's cached world transform
    // The outer scale applies to the inner position as well: x is 100 + 2 * (10 + 1) = 122 and y
    // is 2 * (10 + 1) = 22. A stale cached transform would miss the factor.
    EXPECT_EQ(inner->convertToWorldSpace({1, 1}), Vec2(122, 22));
    const Vec2 back = inner->convertToNodeSpace({122, 22});
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
    // Layers place their corner at their position but scale about their anchor.
    Layer* layer = Layer::create();
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.5f);
    // The layer is 1024 high and anchored at its top, so y becomes 1024 + (y - 1024) * 0.5. The
    // top edge stays at 1024 and the bottom edge moves from 0 to 512.
    EXPECT_NEAR(layer->convertToWorldSpace({0, 1024}).y, 1024, 1e-3);
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).y, 512, 1e-3);
}

TEST(Nodes, AScaleOnOneAxisLeavesTheOtherExactOnTheWayBack) {
    Harness h;
    // The host's view scaling: 0.91 high, pivoting on the top edge. Distances in x measured
    // in the layer must be the distances the finger went.
    Layer* layer = Layer::create();
    layer->setAnchorPoint({0.5f, 1.0f});
    layer->setScaleY(0.91f);
    // Compared exactly, without a tolerance. An inverse that takes x through the determinant would
    // multiply by 0.91 and divide by it again, which can change the last digit.
    for (float x : {150.0f, 300.0f, 449.5f, 600.0f, 700.0f}) EXPECT_EQ(layer->convertToNodeSpace({x, 40}).x, x) << x;
}

TEST(Nodes, AFlattenedNodeHasNoHitAreaButFiniteConversions) {
    Harness h;  // drains the autorelease pool at the end
    Node* parent = Node::create();
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setPosition(100, 100);
    parent->addChild(child);
    parent->setPosition(50, 50);
    EXPECT_TRUE(child->hitTest({170, 160}));
    ASSERT_TRUE(child->hitPoint({170, 160}).has_value());
    // The child's corner lies at 50 + 100 = 150 on both axes, so (170, 160) is (20, 10) inside its
    // 40 by 20 area.
    EXPECT_EQ(*child->hitPoint({170, 160}), Vec2(20, 10));

    parent->setScale(0);  // the child collapses to a point at the parent's position
    // This is the very point the child collapsed to. Even there it must not be hit, since no
    // single local point belongs to it.
    EXPECT_FALSE(child->hitPoint({50, 50}).has_value());
    EXPECT_FALSE(child->hitTest({50, 50}));
    const Vec2 converted = child->convertToNodeSpace({50, 50});
    // The conversion still has to return numbers, though with no inverse they say nothing about a
    // place in the child. Code that needs a real answer asks hitPoint(), which can return nothing.
    EXPECT_TRUE(std::isfinite(converted.x) && std::isfinite(converted.y));

    parent->setScale(1);
    child->setScaleY(0);  // its box in the parent is a line: empty, so nothing falls in it
    const Rect box = child->boundingBox();
    EXPECT_TRUE(box.isEmpty());
    EXPECT_FALSE(box.containsPoint(child->position()));
    // The point lies on the line the child has shrunk to, at y = 50 + 100 = 150.
    EXPECT_FALSE(child->hitTest({170, 150}));
}

// The colour a drawn quad gets: the node's own, times its parent's shown colour and opacity
// only where the parent cascades them.
TEST(Drawing, ShownColourAndOpacityCascadeOnlyWhereTheParentSaysSo) {
    struct Case {
        const char* name;
        bool opacity, color;
        Color4B expected;
    };
    // Colour and opacity are switched separately. With opacity alone, 200 * 128 / 255 = 100.4 is
    // cut to 100 while the colour stays as it was; with colour alone the alpha stays 200.
    const Case cases[] = {
        {"neither", false, false, {255, 102, 0, 200}},
        {"opacity", true, false, {255, 102, 0, 100}},  // 200 * 128 / 255
        {"colour", false, true, {200, 40, 0, 200}},    // 255 * 200 / 255, 102 * 100 / 255
        {"both", true, true, {200, 40, 0, 100}},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setColor({200, 100, 50});
        parent->setOpacity(128);
        parent->setCascadeOpacity(c.opacity);
        parent->setCascadeColor(c.color);
        parent->addChild(LayerColor::create({255, 102, 0, 200}, 10, 10));
        DrawList list;
        // Full opacity and white are the neutral start values, so any change in the quad comes
        // from the parent.
        parent->visit(list, 255, {255, 255, 255});
        // The plain parent node draws no quad of its own.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.quads()[0].color, c.expected);
    }
}

// Children below z 0 come before the node, the rest after it; a hidden child and all under it
// draw nothing.
TEST(Drawing, OrderFollowsZAndAHiddenSubtreeDrawsNothing) {
    Harness h;
    // The red value serves as a label for the quad, numbered in the order the layers would be
    // drawn if nothing were hidden.
    auto layer = [](std::uint8_t red) { return LayerColor::create({red, 0, 0, 255}, 10, 10); };
    LayerColor* root = layer(1);
    root->addChild(layer(4), 2);
    Node* hidden = Node::create();
    hidden->addChild(layer(3));
    // Set on the parent only. The layer labelled 3 is itself still visible and must be left out
    // because of its ancestor.
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    root->addChild(layer(2), -1);
    DrawList list;
    root->visit(list, 255, {255, 255, 255});
    std::vector<int> reds;
    for (const DrawQuad& q : list.quads()) reds.push_back(q.color.r);
    // The child at z -1 comes before the root's own quad, the one at z 2 after it.
    EXPECT_EQ(reds, (std::vector<int>{2, 1, 4}));
}

TEST(Sprites, NewTextureKeepsTheRectAndSizeWhileAFrameSetsBoth) {
    Harness h;
    h.addImage("small.png", 100, 100);
    h.addImage("big.png", 200, 200);
    Sprite* s = Sprite::create("small.png");
    s->setTexture(TextureCache::instance().addImage("big.png"));
    // Swapping the texture leaves the sprite showing a 100 by 100 part of the 200 by 200 image.
    // Only the display frame further down brings its own rectangle and size.
    EXPECT_EQ(s->textureRect(), Rect(0, 0, 100, 100));
    EXPECT_EQ(s->contentSize(), Size(100, 100));
    EXPECT_EQ(s->imageFile(), "big.png");
    s->setDisplayFrame(SpriteFrame::createWithFile("big.png"));
    EXPECT_EQ(s->contentSize(), Size(200, 200));
}

TEST(Textures, MissingOrCorruptImagesAreLoggedByNameAndGiveAnEmptySprite) {
    Harness h;
    h.addImage("good.png", 8, 8);
    {
        std::ofstream(h.resourceRoot() + "/garbage.png") << "not an image at all";
        std::ifstream in(h.resourceRoot() + "/good.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A PNG states its size in the header at the start, so the first half of the file still
        // gives 8 by 8 while the pixel data is cut short.
        std::ofstream(h.resourceRoot() + "/truncated.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // Runs with pixel loading off and on, because a damaged file has to be noticed and reported
    // the same way in both modes.
    for (bool pixels : {false, true}) {
        TextureCache::instance().setLoadPixels(pixels);
        // A failure is remembered and logged once, so the second pass has to start from an empty
        // cache to see the messages again.
        TextureCache::instance().removeAllTextures();
        // What stands in has the size the damaged file still states, else none.
        const struct {
            const char* file;
            Size size;
        } cases[] = {{"missing.png", {0, 0}}, {"garbage.png", {0, 0}}, {"truncated.png", {8, 8}}};
        for (const auto& [file, size] : cases) {
            SCOPED_TRACE(file);
            LogRecord::instance().clear();
            Sprite* standIn = Sprite::create(file);
            ASSERT_NE(standIn, nullptr);
            // A failed load gives a usable sprite without a texture, not a null pointer, so code
            // that uses texture() must allow for null.
            EXPECT_EQ(standIn->texture(), nullptr);
            EXPECT_EQ(standIn->contentSize(), size);
            ASSERT_FALSE(LogRecord::instance().lines().empty());
            EXPECT_NE(LogRecord::instance().lines().back().find(file), std::string::npos);
            // Asked for again (a frame animation does, every frame): failed once, said once.
            LogRecord::instance().clear();
            EXPECT_EQ(Sprite::create(file)->contentSize(), size);
            EXPECT_TRUE(LogRecord::instance().lines().empty());
        }
        EXPECT_NE(Sprite::create("good.png"), nullptr);
    }
}

TEST(Textures, AnImageClaimingMoreThanAnImageMayBeIsRefusedBeforeItIsDecoded) {
    Harness h;
    TextureCache& cache = TextureCache::instance();
    cache.setLoadPixels(true);
    // Read from the cache, so that "wide.png" is just one pixel over the limit whatever the limit
    // is.
    const int side = cache.largestImageSide();
    struct Case {
        const char* file;
        std::uint32_t w, h;
        const char* says;  // null: loaded
    };
    // Two limits apply. 4096 by 4096 is refused for its total of 16777216 pixels and not for its
    // sides, as the different message shows, while 2048 by 2048, or 4194304 pixels, is accepted.
    const Case cases[] = {
        {"huge.png", 16384, 16384, "longer than"},
        {"wide.png", static_cast<std::uint32_t>(side) + 1, 1, "longer than"},
        {"many.png", 4096, 4096, "more than the"},
        {"allowed.png", 2048, 2048, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(h.resourceRoot() + "/" + c.file, std::ios::binary) << engine::testing::pngClaiming(c.w, c.h);
        LogRecord::instance().clear();
        Texture2D* t = cache.addImage(c.file);
        if (c.says) {
            EXPECT_EQ(t, nullptr);
            // Exactly one line: a refusal that went on to decoding would add a second message.
            ASSERT_EQ(LogRecord::instance().lines().size(), 1u);
            EXPECT_NE(LogRecord::instance().lines()[0].find(c.says), std::string::npos) << LogRecord::instance().lines()[0];
            EXPECT_NE(LogRecord::instance().lines()[0].find(c.file), std::string::npos);
        } else {
            // Loaded by its header; its missing pixels fail once, and then it shows nothing.
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->storedRect(), PixelRect{});
            // Asked for twice on purpose. The second call must return empty again without trying,
            // and logging, once more.
            EXPECT_TRUE(t->storedPixels().empty());
            EXPECT_TRUE(t->storedPixels().empty());
            EXPECT_EQ(LogRecord::instance().lines().size(), 1u);
            EXPECT_NE(LogRecord::instance().lines()[0].find("could not be decoded"), std::string::npos);
        }
    }
    // The cache outlives this test, so the setting is switched back for those that follow.
    cache.setLoadPixels(false);
}

TEST(Textures, CacheRemovalNeverFreesATextureInUse) {
    Harness h;
    h.addImage("a.png", 4, 4);
    h.addImage("b.png", 4, 4);
    // The RefPtr carries the sprite over the drain below, and the sprite holds a.png. Nothing but
    // the cache and the pool refers to b.png.
    RefPtr<Sprite> s = Sprite::create("a.png");
    TextureCache::instance().addImage("b.png");
    // Drops the pool's references first; with them still counted, b.png could look as if it were
    // in use.
    AutoreleasePool::current().drain();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_NE(TextureCache::instance().textureForKey("a.png"), nullptr);
    EXPECT_EQ(TextureCache::instance().textureForKey("b.png"), nullptr);
    TextureCache::instance().removeAllTextures();
    // removeAllTextures() takes even a used texture out of the cache, but the sprite's own
    // reference keeps it alive.
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_EQ(s->texture()->pixelsWide(), 4);
}

// Emptying the cache while textures are in use: each holder keeps its texture alive, and the
// next load of that file takes the same texture back instead of decoding it again; a texture
// nobody holds is freed and decoded afresh.
TEST(Textures, EmptiedCacheTakesBackTexturesStillInUseWithoutDecoding) {
    Harness h;
    h.addImage("held.png", 6, 4);
    struct Holder {
        const char* name;
        std::function<RefPtr<Ref>(Texture2D*)> hold;
    };
    // Three ways of holding a texture: through a sprite, through a particle system, and by a
    // direct reference.
    const Holder holders[] = {
        {"sprite", [](Texture2D*) { return RefPtr<Ref>(Sprite::create("held.png")); }},
        {"particle system",
         [](Texture2D* t) { return RefPtr<Ref>(ParticleSystem::createWithDefinition(ParticleDefinition{}, t)); }},
        {"texture slot", [](Texture2D* t) { return RefPtr<Ref>(t); }},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        TextureCache& cache = TextureCache::instance();
        cache.removeAllTextures();
        AutoreleasePool::current().drain();
        Texture2D* first = cache.addImage("held.png");
        ASSERT_NE(first, nullptr);
        RefPtr<Ref> user = holder.hold(first);
        // From here on the holder's reference is what keeps the texture alive, not a leftover in
        // the pool.
        AutoreleasePool::current().drain();
        const std::size_t decoded = cache.decodeCount();
        // Repeated so that a texture taken back once is shown to be found again after the next
        // emptying too.
        for (int purge = 0; purge < 3; ++purge) {
            cache.removeAllTextures();
            EXPECT_EQ(first->pixelsWide(), 6);  // still alive: the holder keeps it
            EXPECT_EQ(cache.addImage("held.png"), first);
        }
        EXPECT_EQ(cache.decodeCount(), decoded);
        // The last holder lets go before the cache is emptied and the pool drained, so no
        // reference is left and the texture is freed.
        user.reset();
        cache.removeAllTextures();
        AutoreleasePool::current().drain();
        Texture2D* again = cache.addImage("held.png");
        ASSERT_NE(again, nullptr);
        // The decode count is compared and not the pointer, because a new texture may be given the
        // address of the freed one.
        EXPECT_EQ(cache.decodeCount(), decoded + 1);
    }
}

}  // namespace
}  // namespace engine
