// Engine core under the loads the game puts on it: the hair dryer re-layering hundreds of
// strands per touch event, the comb's hit tests against every strand, and one whole frame
// of a busy scene. Each runs at the game's size and at twice that size, to show growth.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// The hair: `count` rotated, scaled strands of one image under one parent.
std::vector<engine::Sprite*> addStrands(engine::Node* parent, int count) {
    std::vector<engine::Sprite*> strands;
    for (int i = 0; i < count; ++i) {
        engine::Sprite* s = engine::Sprite::create("strand.png");
        s->setPosition(200 + static_cast<float>(i % 40) * 9, 500 + static_cast<float>(i / 40) * 11);
        s->setAnchorPoint({0.5f, 0.05f});
        s->setRotation(180 + static_cast<float>(i % 30) - 15);
        s->setScale(0.8f + static_cast<float>(i % 5) * 0.05f);
        parent->addChild(s, i % 6);
        strands.push_back(s);
    }
    return strands;
}

// A running scene whose layer holds `count` strands.
struct StrandStage {
    engine::testing::Harness h;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    std::vector<engine::Sprite*> strands;
    explicit StrandStage(int count) {
        h.addImage("strand.png", 24, 200);
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        strands = addStrands(layer, count);
    }
};

void BM_RelayerDryerWorstCase(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    StrandStage stage(420 * scale);
    auto& [h, scene, layer, strands] = stage;
    h.run(scene);
    const int changes = 356 * scale;
    for (auto _ : state) {
        for (int round = 0; round < 178; ++round)
            for (int i = 0; i < changes; ++i)
                layer->reorderChild(strands[static_cast<std::size_t>(i)], (i + round) % 6);
        engine::DrawList list;
        scene->visit(list, 255, {255, 255, 255});
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["siblings"] = 420.0 * scale;
}
BENCHMARK(BM_RelayerDryerWorstCase)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_CombHitTests(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    engine::testing::Harness h;
    h.addImage("strand.png", 24, 200);
    engine::Scene* scene = engine::Scene::create();
    auto strands = addStrands(scene, 178 * scale);
    const int tests = 17444 * scale;
    const engine::Rect probe(300, 550, 30, 30);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < tests; ++i)
            hits += strands[static_cast<std::size_t>(i) % strands.size()]->boundingBox().intersectsRect(probe) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_CombHitTests)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdate600(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    StrandStage stage(600 * scale);
    auto& [h, scene, layer, strands] = stage;
    for (int i = 0; i < 400 * scale; ++i) {
        auto* swing = engine::Sequence::create(engine::RotateBy::create(0.5f, 10), engine::RotateBy::create(0.5f, -10));
        strands[static_cast<std::size_t>(i)]->runAction(engine::RepeatForever::create(swing));
    }
    h.run(scene);
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) director.mainLoop(Harness::dt);
    state.counters["quads"] = static_cast<double>(director.drawList().size());
}
BENCHMARK(BM_FrameUpdate600)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
