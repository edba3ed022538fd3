// What the monkey adds to every event: the health checks over a scene the size of the
// busiest one (400 nodes, 5 of them moving) and again at twice that, and one transcript
// line written and read back. An event runs some 25 frames of about 10 microseconds each
// (headless), so the checks, one frame included here, should cost less than those frames.
#include <benchmark/benchmark.h>

#include "desktop/Invariants.h"
#include "desktop/Script.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace {

void BM_HealthChecks(benchmark::State& state) {
    engine::testing::Harness h;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* n = engine::Node::create();
        n->setPosition(static_cast<float>(i % 40) * 19, static_cast<float>(i / 40) * 25);
        n->setRotation(static_cast<float>(i % 30));
        if (i % 80 == 0) n->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
        layer->addChild(n);
    }
    h.run(scene);
    desktop::Invariants checks;
    for (auto _ : state) {
        h.frames(1);  // the moving nodes make their world transforms stale, as play does
        benchmark::DoNotOptimize(checks.check());
    }
    state.counters["nodes"] = static_cast<double>(checks.nodeCount());
}
BENCHMARK(BM_HealthChecks)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_TranscriptLine(benchmark::State& state) {
    for (auto _ : state) {
        desktop::ScriptError error;
        auto script = desktop::parseScript("touch 2 move 384.5 363.25", "m.script", &error);
        benchmark::DoNotOptimize(desktop::formatCommand(script->commands.front()));
    }
}
BENCHMARK(BM_TranscriptLine);

}  // namespace
