// A game hosted on a thread where the host has made its surface's OpenGL ES context current:
// the runner opens no window and no context of its own, and the frames land on the host's
// surface.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/EglContext.h"
#include "desktop/Runner.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/render/GlesRenderer.h"
#include "tests/support/Harness.h"

namespace desktop {
namespace {

TEST(HostedGame, DrawsIntoTheHostsCurrentContext) {
    const std::string data = engine::testing::makeTempFolder();
    ASSERT_FALSE(data.empty());
    setenv("TOBBELMERE_OPTIONS", ("--headless --data " + data).c_str(), 1);
    auto surface = EglContext::create(96, 128);  // the host's surface, current on this thread
    ASSERT_NE(surface, nullptr);
    GameEntry game;
    game.init = [](int w, int h) {
        engine::Director::instance().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({255, 0, 0, 255}));
        engine::Director::instance().runWithScene(scene);
    };
    ASSERT_TRUE(startHostedGame(96, 128, game));
    EXPECT_NE(dynamic_cast<engine::GlesRenderer*>(&engine::Director::instance().renderer()), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepHostedGame());
    ASSERT_TRUE(surface->makeCurrent());  // the host's surface, whatever the runner made current
    std::uint8_t px[4] = {};
    glReadPixels(48, 64, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);  // drawn every frame, though the options say headless
    EXPECT_EQ(px[1], 0);
    stopHostedGame();
    unsetenv("TOBBELMERE_OPTIONS");
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace
}  // namespace desktop
