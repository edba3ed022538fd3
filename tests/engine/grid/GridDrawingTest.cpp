// A node drawn through its grid: the draw list's targets and meshes, the grid taken away
// when the effect ends, and the pixels the OpenGL ES backend makes of it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/director/Director.h"
#include "engine/grid/GridEffects.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture2D.h"
#include "linux/EglContext.h"
#include "tests/engine/grid/GridStage.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;
using engine::testing::GridStage;

const DrawList& drawn() { return Director::instance().drawList(); }

// A scene with a backdrop sprite and a node holding two sprites, the effect's target.
struct Stage : GridStage {
    Stage()
        : GridStage([](GridStage& g) {
              g.h.addImage("back.png", 768, 1024);
              g.h.addImage("a.png", 40, 40);
              Sprite* back = Sprite::create("back.png");
              back->setPosition(384, 512);
              g.scene->addChild(back);
              for (float x : {100.0f, 300.0f}) {
                  Sprite* s = Sprite::create("a.png");
                  s->setPosition(x, 200);
                  g.node->addChild(s);
              }
          }) {}
};

TEST(GridDrawing, TheNodeGoesThroughItsGridUntilTheEffectEnds) {
    struct Case {
        const char* name;
        GridEffect* (*make)();
        std::size_t vertices;
    };
    const Case cases[] = {
        {"vertex grid", []() -> GridEffect* { return GridEffects::waves3D(0.5f, {4, 3}, 1, 10); }, 5 * 4},
        {"tile grid", []() -> GridEffect* { return GridEffects::turnOffTiles(0.5f, {4, 3}); }, 4 * 3 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.node->runAction(c.make());
        s.h.frames(1);
        // The backdrop is drawn directly; the node's two sprites go into one target.
        ASSERT_EQ(drawn().marks().size(), 2u);
        EXPECT_EQ(drawn().marks()[0].atQuad, 1u);
        EXPECT_LT(drawn().marks()[0].mesh, 0);
        EXPECT_EQ(drawn().marks()[1].atQuad, 3u);
        ASSERT_EQ(drawn().meshCount(), 1u);
        const DrawMesh& mesh = drawn().mesh(0);
        EXPECT_EQ(mesh.positions.size(), c.vertices);
        EXPECT_EQ(mesh.uv.size(), c.vertices);
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        // Half way, the tiles turned off (shrunk to a point) take no triangles; a vertex grid keeps all.
        s.h.wait(0.25f);
        ASSERT_EQ(drawn().meshCount(), 1u);
        const std::size_t halfWay = drawn().mesh(0).positions.size();
        if (c.vertices == 4 * 3 * 4) EXPECT_TRUE(halfWay > 0 && halfWay < c.vertices) << halfWay;
        else EXPECT_EQ(halfWay, c.vertices);
        s.h.wait(0.35f);
        EXPECT_EQ(s.node->grid(), nullptr);  // restored: drawn directly again
        EXPECT_TRUE(drawn().marks().empty());
        EXPECT_EQ(drawn().size(), 3u);
    }
}

TEST(GridDrawing, StoppingOrRemovingTheNodeTakesTheGridAway) {
    Stage s;
    s.node->runAction(GridEffects::ripple3D(5, {8, 8}, {384, 512}, 300, 2, 30));
    s.h.frames(2);
    ASSERT_NE(s.node->grid(), nullptr);
    s.node->stopAllActions();
    EXPECT_EQ(s.node->grid(), nullptr);

    // Removed mid-way (its actions stop with it) and gone: nothing dangles.
    s.node->runAction(GridEffects::shakyTiles3D(5, {8, 8}, 4, true));
    s.h.frames(1);
    s.node->removeFromParent();
    s.h.frames(2);
    EXPECT_TRUE(drawn().marks().empty());
}

TEST(GridDrawing, TargetsNestAndAnUnclosedOneIsHarmless) {
    DrawList list;
    list.add({});
    list.beginTarget();
    list.add({});
    list.beginTarget();
    list.add({});
    DrawMesh& inner = list.endTarget();
    inner.positions = {{0, 0}};
    list.endTarget();
    EXPECT_EQ(list.meshCount(), 2u);
    ASSERT_EQ(list.marks().size(), 4u);
    EXPECT_EQ(list.marks()[2].mesh, 0);  // the inner target ends first
    EXPECT_EQ(list.marks()[3].mesh, 1);
    list.endTarget();  // nothing open: a mesh to fill, but no mark
    EXPECT_EQ(list.marks().size(), 4u);
    list.clear();
    EXPECT_EQ(list.meshCount(), 0u);
    EXPECT_TRUE(list.marks().empty());
    EXPECT_TRUE(list.endTarget().positions.empty());  // reused storage comes back empty
}

// Pixels: a picture red on the left half and blue on the right, drawn by the OpenGL ES
// backend (in an offscreen EGL context) through its grid.
struct Pixels {
    // Made first and gone last: the backend's GL objects are freed in it.
    std::unique_ptr<desktop::EglContext> context = desktop::EglContext::create(96, 128);
    GlesRenderer* renderer = nullptr;  // owned by the director
    GridStage stage{[this](GridStage& g) {
        TextureCache::instance().setLoadPixels(true);
        engine::testing::writePng(g.h.resourceRoot() + "/red.png", 384, 1024, 255, 0, 0);
        engine::testing::writePng(g.h.resourceRoot() + "/blue.png", 384, 1024, 0, 0, 255);
        auto r = context ? GlesRenderer::createForCurrentContext(96, 128) : nullptr;
        renderer = r.get();
        Director::instance().setRenderer(std::move(r));
        for (auto [file, x] : {std::pair{"red.png", 192.0f}, std::pair{"blue.png", 576.0f}}) {
            Sprite* s = Sprite::create(file);
            s->setPosition(x, 512);
            g.node->addChild(s);
        }
    }};
    Node* node = stage.node;
    // The colour at a design point, of the scene as it is now.
    Color4B at(float x, float y) {
        DrawList list;
        list.setDesignSize(Director::instance().winSize());
        Director::instance().runningScene()->visit(list, 255, {});
        const Image img = renderer->capture(list);
        const int px = static_cast<int>(x / 768 * static_cast<float>(img.width));
        const int py = static_cast<int>((1 - y / 1024) * static_cast<float>(img.height));
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(px)) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
};

TEST(GridDrawing, TheRendererDrawsTheTargetThroughTheGrid) {
    struct Case {
        const char* name;
        GridEffect* (*make)();
        float t;
        Color4B left, right;  // seen at x = 100 and x = 668, half-way up
    };
    constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};
    const Case cases[] = {
        {"flat at the start", []() -> GridEffect* { return GridEffects::flipX3D(1); }, 0, kRed, kBlue},
        {"a half turn mirrors it", []() -> GridEffect* { return GridEffects::flipX3D(1); }, 1, kBlue, kRed},
        {"edge-on shows nothing at the sides", []() -> GridEffect* { return GridEffects::flipX3D(1); }, 0.5f, kBlack, kBlack},
        {"faded tiles are gone", []() -> GridEffect* { return GridEffects::fadeOutTiles(1, {4, 4}, TileFade::Upwards); }, 1, kBlack, kBlack},
        {"split rows leave the window", []() -> GridEffect* { return GridEffects::splitRows(1, 1); }, 1, kBlack, kBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels p;
        ASSERT_NE(p.renderer, nullptr) << "no OpenGL ES 2.0 context through EGL";
        GridEffect* e = c.make();
        p.node->runAction(e);
        e->update(c.t);
        EXPECT_EQ(p.at(100, 512), c.left);
        EXPECT_EQ(p.at(668, 512), c.right);
    }
}

}  // namespace
