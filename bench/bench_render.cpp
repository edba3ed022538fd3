// Whole frames of the game's scenes drawn by the OpenGL ES backend into an offscreen EGL
// context (the headless screenshots' path, and a device's).
//
// BM_RenderFrame/<scene>: one whole frame (timers, actions, particles, the visit and the
// backend, waited for) of the title, the hair salon, the spa and the dress-up wardrobe,
// settled for three seconds first. Counters: draw_calls (goal: at most 4 for the salon, the
// spa and the dress-up), ratio_to_one_call (the frame over the same vertices drawn in one
// draw call with one texture page; goal: at most 1.2) and engine_ms (the scene's visit into
// the draw list; goal, with the backend's own walk, under 0.1 ms). Needs the game and its
// resource pack; skipped otherwise.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/FrameBench.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#ifdef TB_BENCH_TITLE_SCENE
#include "Classes/CAT_hair_salon.h"
#include "Classes/DressUp.h"
#include "Classes/Globals.h"
#include "Classes/HelloWorld.h"
#include "Classes/Spa.h"
#endif

namespace {

struct SceneCase {
    const char* name;
    engine::Scene* (*make)();
};
#ifdef TB_BENCH_TITLE_SCENE
constexpr SceneCase kScenes[] = {
    {"title", [] { return HelloWorld::scene(); }},
    {"salon", [] { return CAT_hair_salon::scene(); }},
    {"spa", [] { return Spa::scene(); }},
    {"dressup", [] { return DressUp::scene(); }},
};
#else
constexpr SceneCase kScenes[] = {{"title", nullptr}, {"salon", nullptr}, {"spa", nullptr}, {"dressup", nullptr}};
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
    bench::VisitTimer visit;
    bench::measureFrames(state, f, [&] { visit(); });
    state.counters["engine_ms"] = visit.medianMs();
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

}  // namespace
