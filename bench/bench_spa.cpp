// The spa's creation: about 200 sprites, layers and particle systems made up front in
// one go when the child taps the spa, on the real resource pack. The texture cache is
// warm (a first creation loaded every image), as it is on a second visit, so this is
// the scene's own cost: the nodes, their placement and the five particle systems.
// Goal: under 30 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "Globals.h"
#include "Spa.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Ref.h"
#include "engine/jni/CallRecord.h"
#include "tests/support/Harness.h"

namespace {

void BM_SpaCreate(benchmark::State& state) {
    engine::testing::Harness h({768, 1024}, TB_RESOURCE_DIR);
    game::resetGlobals();
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    h.run(Spa::scene());  // warms the texture cache
    for (auto _ : state) {
        engine::Scene* scene = Spa::scene();
        benchmark::DoNotOptimize(scene->childrenCount());
        state.PauseTiming();
        engine::AutoreleasePool::current().drain();  // the scene goes again
        engine::jni::clearCallRecord();
        state.ResumeTiming();
    }
    engine::AudioEngine::setInstance(nullptr);
}
BENCHMARK(BM_SpaCreate)->Unit(benchmark::kMillisecond);

}  // namespace
