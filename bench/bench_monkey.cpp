// What the monkey adds to every event: the health checks over a scene the size of the
// busiest one (400 nodes, 5 of them moving) and again at twice that, and one transcript
// line written and read back. An event runs some 25 frames of about 10 microseconds each
// (headless), so the checks, one frame included here, should cost less than those frames.
// The checks that follow every frame cost most while a finger moves (every node's place is
// kept for the next frame): that frame, on the same scenes with a tool panel, should cost
// no more than the game's own frame.
#include <benchmark/benchmark.h>

#include "runner/Invariants.h"
#include "runner/Script.h"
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
    runner::Invariants checks;
    for (auto _ : state) {
        h.frames(1);  // the moving nodes make their world transforms stale, as play does
        benchmark::DoNotOptimize(checks.check());
    }
    state.counters["nodes"] = static_cast<double>(checks.nodeCount());
}
BENCHMARK(BM_HealthChecks)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_FrameChecksWhileAFingerMoves(benchmark::State& state) {
    engine::testing::Harness h;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    engine::Layer* strip = engine::Layer::create();
    for (int p = 0; p < 5; ++p) {
        engine::Layer* page = engine::Layer::create();
        page->setContentSize({768, 300});
        page->setPosition(static_cast<float>(p * 768), 0);
        for (int t = 0; t < 2; ++t) {
            engine::Node* tool = engine::Node::create();
            tool->setPosition(static_cast<float>(200 + 350 * t), 150);
            page->addChild(tool);
        }
        strip->addChild(page);
    }
    layer->addChild(strip);
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* n = engine::Node::create();
        n->setPosition(static_cast<float>(i % 40) * 19, static_cast<float>(i / 40) * 25);
        if (i % 80 == 0) n->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
        layer->addChild(n);
    }
    h.run(scene);
    runner::Invariants checks;
    checks.noteTouch(0, engine::TouchPhase::Began, {384, 700});
    float x = 384;
    for (auto _ : state) {
        x = x > 500 ? 384 : x + 2;
        checks.noteTouch(0, engine::TouchPhase::Moved, {x, 700});
        h.frames(1);
        if (state.range(1)) checks.frameEnded();
    }
    benchmark::DoNotOptimize(checks.check());
}
// checks:0 is the game's frame alone, checks:1 with the checks that follow it.
BENCHMARK(BM_FrameChecksWhileAFingerMoves)
    ->ArgNames({"nodes", "checks"})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Args({800, 0})
    ->Args({800, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_TranscriptLine(benchmark::State& state) {
    for (auto _ : state) {
        runner::ScriptError error;
        auto script = runner::parseScript("touch 2 move 384.5 363.25", "m.script", &error);
        benchmark::DoNotOptimize(runner::formatCommand(script->commands.front()));
    }
}
BENCHMARK(BM_TranscriptLine);

}  // namespace
