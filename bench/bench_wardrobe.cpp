// Creation of the two wardrobe scenes with a warm texture cache, as when a child goes back
// and forth between the selection scene and a wardrobe: about a hundred sprites and image
// buttons, nine pagers and the chrome. Goal: well under 20 ms a scene.
#include <benchmark/benchmark.h>

#include "DressUp.h"
#include "MakeUp.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "tests/support/Harness.h"

namespace {

template <class Scene>
void createScenes(benchmark::State& state) {
    engine::testing::Harness h({768, 1024}, TB_RESOURCE_DIR);
    // One creation first, so that every image is in the texture cache.
    const bool created = Scene::scene()->children().size() == 1;
    engine::AutoreleasePool::current().drain();
    if (!created) {
        state.SkipWithError("the scene could not be created");
        return;
    }
    for (auto _ : state) {
        engine::Scene* scene = Scene::scene();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::AutoreleasePool::current().drain();  // the scene goes
        state.ResumeTiming();
    }
}

void BM_WardrobeCreate(benchmark::State& state) {
    if (state.range(0) == 0) createScenes<DressUp>(state);
    else createScenes<MakeUp>(state);
    state.SetLabel(state.range(0) == 0 ? "DressUp" : "MakeUp");
}
BENCHMARK(BM_WardrobeCreate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
