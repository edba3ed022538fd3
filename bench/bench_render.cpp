// Whole frames of the game's scenes drawn by the OpenGL ES backend into an offscreen EGL
// context (the headless screenshots' path, and a device's).
//
// BM_RenderFrame/<scene>: one whole frame (timers, actions, particles, the visit and the
// backend, waited for) of the title, the hair salon, the spa and the dress-up wardrobe,
// settled for three seconds first. Counters: draw_calls (goal: at most 4 for the salon, the
// spa and the dress-up), ratio_to_one_call (the frame over the same vertices drawn in one
// draw call with one texture page; goal: at most 1.2), visit_ms (the scene's visit into the
// draw list; visit_warm_ms the same again with its data in the caches, see VisitTimer) and
// walk_ms (the backend's walk of it into vertices and draw steps): the engine's own work,
// together under 0.1 ms. Needs the game and its resource pack; skipped
// otherwise.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/FrameBench.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#ifdef TB_BENCH_TITLE_SCENE
#include "Classes/CAT_hair_salon.h"
#include "Classes/DressUp.h"
#include "Classes/Globals.h"
#include "Classes/HelloWorld.h"
#include "Classes/AppDelegate.h"
#include "Classes/Spa.h"
#include "hosted/NativeEntry.h"
#include "engine/base/FileUtils.h"
#include "engine/storage/UserSettings.h"
#endif

namespace {

struct SceneCase {
    const char* name;
    engine::Scene* (*make)();
    std::vector<engine::Vec2> taps;  // played after settling, as the tour does before its picture
};
#ifdef TB_BENCH_TITLE_SCENE
const SceneCase kScenes[] = {
    {"title", [] { return HelloWorld::scene(); }, {}},
    {"salon", [] { return CAT_hair_salon::scene(); }, {}},
    {"spa", [] { return Spa::scene(); }, {}},
    // The tour's dress-up: hair style, eye colour, necklace, dress and shoes chosen, the
    // shoes' strip left open.
    {"dressup", [] { return DressUp::scene(); },
     {{135, 135}, {390, 270}, {63, 135}, {425, 270}, {363, 135}, {605, 270}, {513, 135}, {445, 270}, {663, 135}, {305, 270}}},
};
#else
const SceneCase kScenes[] = {{"title", nullptr, {}}, {"salon", nullptr, {}}, {"spa", nullptr, {}}, {"dressup", nullptr, {}}};
#endif

void renderFrame(benchmark::State& state, const SceneCase& c) {
    bench::FrameBench f(TB_RESOURCE_DIR);
    if (!f.ready(state)) return;
    if (!c.make) {
        state.SkipWithError("built without the game");
        return;
    }
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
#ifdef TB_BENCH_TITLE_SCENE
    game::resetGlobals();
#endif
    f.settle(c.make(), 3);
    for (engine::Vec2 p : c.taps) f.harness().tap(p);
    f.harness().wait(0.3f);
    bench::VisitTimer visit;
    bench::measureFrames(state, f, [&] { visit(); });
    visit.report(state);
    state.counters["quads"] = static_cast<double>(engine::Director::instance().drawList().size());
    state.SetLabel(std::string(c.name) + ", " + f.description());
    engine::AudioEngine::setInstance(nullptr);
}
// BM_RenderFrame/title, /salon, /spa, /dressup.
const bool kRegistered = [] {
    for (const SceneCase& c : kScenes)
        benchmark::RegisterBenchmark((std::string("BM_RenderFrame/") + c.name).c_str(), [&c](benchmark::State& s) { renderFrame(s, c); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// BM_FirstFrame: from the host's nativeInit (on a cold start: nothing decoded, nothing on the
// GPU) to the first frame drawn and waited for: the backend made in the current context, the
// game started, its first scene's images decoded, packed and uploaded, the frame drawn.
// Goal: under 150 ms.
void BM_FirstFrame(benchmark::State& state) {
#ifdef TB_BENCH_TITLE_SCENE
    auto context = desktop::EglContext::create(bench::FrameBench::kWidth, bench::FrameBench::kHeight);
    if (!context) {
        state.SkipWithError("no OpenGL ES 2.0 context through EGL");
        return;
    }
    const std::string data = engine::testing::makeTempFolder();
    engine::FileUtils::instance().setResourceRoot(TB_RESOURCE_DIR);
    engine::UserSettings::instance().open(data);
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    engine::TextureCache::instance().setLoadPixels(true);
    AppDelegate::setDeviceLanguage("en");
    for (auto _ : state) {
        auto renderer = engine::GlesRenderer::createForCurrentContext(bench::FrameBench::kWidth, bench::FrameBench::kHeight);
        engine::Director::instance().setRenderer(std::move(renderer));
        game::nativeInit(bench::FrameBench::kWidth, bench::FrameBench::kHeight);
        game::nativeRender(1.0f / 60);
        glFinish();
        state.PauseTiming();  // a cold start again: no director, no textures
        engine::Director::destroy();
        engine::TextureCache::instance().removeAllTextures();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    engine::AudioEngine::setInstance(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
#else
    state.SkipWithError("built without the game");
#endif
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
