// The hair salon on the real resource pack: creating the scene with its 356 hair sprites once
// the textures are cached (goal: under 30 ms), and one frame with every strand's blow loop
// running, its update and its draw list (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "CAT_hair_salon.h"
#include "Globals.h"
#include "VYRImage.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

void BM_SalonCreate(benchmark::State& state) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    game::resetGlobals();
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    h.run(CAT_hair_salon::scene());  // warms the texture cache
    for (auto _ : state) {
        engine::Scene* scene = CAT_hair_salon::scene();
        benchmark::DoNotOptimize(scene);
        if (scene->childrenCount() != 1) {
            state.SkipWithError("the salon was not created");
            break;
        }
        state.PauseTiming();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    engine::AudioEngine::setInstance(nullptr);
}
BENCHMARK(BM_SalonCreate)->Unit(benchmark::kMillisecond);

void BM_SalonFrame(benchmark::State& state) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    game::resetGlobals();
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    h.run(CAT_hair_salon::scene());
    auto* salon = engine::testing::findByClass<CAT_hair_salon>(engine::Director::instance().runningScene()).front();
    h.wait(3);  // the panel has arrived
    salon->dryerMode = 1;
    salon->Curly_Stright_Blow_Animation();
    for (int i = 0; i < CAT_hair_salon::kStrands; ++i)
        salon->strands[static_cast<std::size_t>(i)]->runAction(salon->blowLoops[static_cast<std::size_t>(i)].get());
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) director.mainLoop(Harness::dt);
    state.counters["quads"] = static_cast<double>(director.drawList().size());
    engine::AudioEngine::setInstance(nullptr);
}
BENCHMARK(BM_SalonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
