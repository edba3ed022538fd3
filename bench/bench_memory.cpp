// Entering a scene, as the director does on a scene change: the scene made and its first frame
// run, with its images decoded (pixels, not just sizes).
//   BM_SceneEnterCold/<scene>: nothing held, every image decoded from its file (the first
//     entry; goal: the heaviest scene under 60 ms).
//   BM_SceneEnterWarm/<scene>: back into a scene whose images are all still held, as the
//     chrome and the cat stay from scene to scene (goal: under 10 ms).
// Each reports the images decoded per entry ("decodes") and the bytes of the scene's stored
// pixels ("pixel_MB"). These run on the null renderer: the engine's own work. The same with
// the OpenGL ES 2.0 backend drawing each frame into an offscreen EGL context, the pages
// placed and uploaded as on a device, are BM_SceneEnterColdGles and BM_SceneEnterWarmGles
// (on this machine the rasteriser is Mesa's software one: its drawing is in the wall time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CAT_hair_salon.h"
#include "DressUp.h"
#include "Globals.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "MakeUp.h"
#include "Spa.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture2D.h"
#include "linux/EglContext.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

struct SceneEntry {
    const char* name;
    engine::Scene* (*make)();
};
constexpr SceneEntry kScenes[] = {
    {"title", &HelloWorld::scene},   {"selection", &LavelScreen::scene}, {"salon", &CAT_hair_salon::scene},
    {"spa", &Spa::scene},            {"dressup", &DressUp::scene},       {"makeup", &MakeUp::scene},
};

std::size_t heldPixelBytes() {
    std::size_t bytes = 0;
    for (const engine::TextureMemory& t : engine::TextureCache::instance().livingTextures())
        bytes += std::max(t.pixelBytes, t.gpuBytes);  // the GL backend lets the decoded pixels go
    return bytes;
}

// The engine with the real resources, decoding pixels, on an empty scene.
class EnterBench {
public:
    explicit EnterBench(bool gles) : h_({768, 1024}, TB_RESOURCE_DIR), gles_(gles) {
        if (gles) {
            static std::unique_ptr<desktop::EglContext> context = desktop::EglContext::create(768, 1024);
            if (context && context->makeCurrent())
                engine::Director::instance().setRenderer(engine::GlesRenderer::createForCurrentContext(768, 1024));
        }
        game::resetGlobals();
        // The process's one recording backend (as a game run has one) stays from benchmark to
        // benchmark: the first sound it meets reads every sound's length, once.
        engine::TextureCache::instance().setLoadPixels(true);
        h_.run(engine::Scene::create());
    }
    ~EnterBench() {
        engine::TextureCache::instance().setLoadPixels(false);
    }
    EnterBench(const EnterBench&) = delete;
    EnterBench& operator=(const EnterBench&) = delete;

    /// Makes the scene and runs its first frame. The GL backend decodes the images as it
    /// places them; on the null renderer they are decoded here as the backend would (the
    /// images whose files state what they store are left undecoded until then).
    void enter(const SceneEntry& scene) const {
        engine::Director::instance().replaceScene(scene.make());
        engine::Director::instance().mainLoop(Harness::dt);
        if (gles_) return;
        std::vector<const engine::Texture2D*> loaded;
        engine::TextureCache& cache = engine::TextureCache::instance();
        for (const engine::TextureMemory& t : cache.livingTextures())
            if (const engine::Texture2D* texture = cache.textureForKey(t.name)) loaded.push_back(texture);
        engine::Texture2D::decodeTogether(loaded);
    }
    /// Back to an empty scene; `keepImages` false lets every image go.
    void leave(bool keepImages) {
        engine::Director::instance().replaceScene(engine::Scene::create());
        h_.frames(2);
        if (!keepImages) engine::TextureCache::instance().removeAllTextures();
    }

private:
    Harness h_;
    bool gles_;
};

// Enters the scene again and again, going back to an empty scene in between (untimed), with or
// without its images still held.
void enterRepeatedly(benchmark::State& state, const SceneEntry& scene, EnterBench& b, bool keepImages) {
    const std::size_t decodes = engine::TextureCache::instance().decodeCount();
    std::size_t held = 0;
    for (auto _ : state) {
        b.enter(scene);
        state.PauseTiming();
        held = heldPixelBytes();
        b.leave(keepImages);
        state.ResumeTiming();
    }
    state.counters["decodes"] = benchmark::Counter(
        static_cast<double>(engine::TextureCache::instance().decodeCount() - decodes), benchmark::Counter::kAvgIterations);
    state.counters["pixel_MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
}

void BM_SceneEnterCold(benchmark::State& state, const SceneEntry& scene, bool gles) {
    EnterBench b(gles);
    enterRepeatedly(state, scene, b, false);
}

// The images stay held by another instance of the scene, kept beside the empty one, as a
// scene's images are while another scene that shows them lives.
void BM_SceneEnterWarm(benchmark::State& state, const SceneEntry& scene, bool gles) {
    EnterBench b(gles);
    engine::RefPtr<engine::Scene> holder = scene.make();
    enterRepeatedly(state, scene, b, true);
    holder->cleanup();
}

const bool registered = [] {
    for (bool gles : {false, true}) {
        const std::string suffix = gles ? "Gles/" : "/";
        for (const SceneEntry& scene : kScenes) {
            benchmark::RegisterBenchmark(("BM_SceneEnterCold" + suffix + scene.name).c_str(), BM_SceneEnterCold, scene, gles)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_SceneEnterWarm" + suffix + scene.name).c_str(), BM_SceneEnterWarm, scene, gles)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
