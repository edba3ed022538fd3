// A look at every scene transition: plays the game headless, drawn by the OpenGL ES backend
// in an offscreen EGL context, changes between the salon and the spa through each
// transition kind in turn and saves a screenshot mid-way through each into a folder (at
// 40 %: half-way a flip is edge-on).
//
//   build/desktop/tobbelmere-transitions DIR
// writes DIR/transition-NN.png (NN the kind, 00 to 33) and prints one line per picture.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/AppDelegate.h"
#include "Classes/CAT_hair_salon.h"
#include "Classes/Spa.h"
#include "Classes/VYRNavigation.h"
#include "hosted/NativeEntry.h"
#include "linux/EglContext.h"
#include "runner/PngFile.h"
#include "desktop/Runner.h"
#include "desktop/Services.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/UserSettings.h"
#include "engine/transitions/TransitionScene.h"

namespace {

constexpr int kWidth = 768, kHeight = 1024;
constexpr float kStep = 1.0f / 60;
constexpr float kSeconds = 1.0f;  // each transition's length
constexpr float kShotAt = 0.4f;   // the share of it played when the picture is taken

void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::instance().mainLoop(kStep);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s DIR\n", argc > 0 ? argv[0] : "tobbelmere-transitions");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Stored settings in a fresh folder of this run's own: the user's are never touched.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tobbelmere-transitions-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a folder for the settings\n");
        return 1;
    }
    const std::filesystem::path data = pattern;

    engine::FileUtils::instance().setResourceRoot(runner::defaultResourceDir());
    engine::UserSettings::instance().open(data.string());
    engine::random::seed(1);
    desktop::installServices({.playSound = false});
    auto context = desktop::EglContext::create(kWidth, kHeight);
    auto gles = context ? engine::GlesRenderer::createForCurrentContext(kWidth, kHeight) : nullptr;
    if (!gles) {
        std::fprintf(stderr, "no OpenGL ES 2.0 context through EGL to draw the pictures with (see the log above)\n");
        return 1;
    }
    gles->setDrawEveryFrame(false);
    engine::GlesRenderer* renderer = gles.get();  // owned by the director
    std::printf("Renderer: %s\n", gles->description().c_str());
    engine::Director::instance().setRenderer(std::move(gles));
    AppDelegate::setDeviceLanguage("en");
    game::nativeInit(kWidth, kHeight);
    frames(10);

    int status = 0;
    for (int kind = 0; kind < engine::kTransitionKinds; ++kind) {
        // Back and forth between the salon and the spa, each settled in before it leaves.
        VYRNavigation::presentView(kind % 2 == 0 ? CAT_hair_salon::scene() : Spa::scene());
        frames(90);
        VYRNavigation::presentView(kind % 2 == 0 ? Spa::scene() : CAT_hair_salon::scene(), kind, kSeconds);
        frames(1 + static_cast<int>(kSeconds * kShotAt / kStep));
        char name[32];
        std::snprintf(name, sizeof name, "transition-%02d.png", kind);
        const std::string path = (out / name).string();
        if (!runner::writePngFile(path, renderer->capture(engine::Director::instance().drawList()))) status = 1;
        std::printf("%s  %s\n", path.c_str(), engine::TransitionScene::nameOf(kind));
        frames(60);
    }
    engine::Director::destroy();  // the renderer, in its context
    engine::TextureCache::instance().removeAllTextures();
    context.reset();
    engine::AudioEngine::setInstance(nullptr);
    std::filesystem::remove_all(data, ec);
    return status;
}
