// Particle systems at the load of a busy scene: 20 systems of 200 live particles each
// (steady state), one whole frame (their updates, the visit into the draw list, the
// null renderer).
#include <benchmark/benchmark.h>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace {

void BM_ParticlesUpdate(benchmark::State& state) {
    engine::testing::Harness h;
    h.addImage("puff.png", 16, 16);
    engine::Texture2D* texture = engine::TextureCache::instance().addImage("puff.png");
    engine::Scene* scene = engine::Scene::create();
    h.run(scene);

    engine::ParticleDefinition def;
    def.maxParticles = 200;
    def.lifespan = 2;
    def.lifespanVariance = 0.5f;
    def.emissionRate = 200;  // more than the pool's turnover: the pool stays full
    def.angleVariance = 180;
    def.speed = 80;
    def.speedVariance = 30;
    def.gravity = {0, -50};
    def.radialAccel = 10;
    def.tangentialAccelVariance = 20;
    def.startColorVariance = {0.2f, 0.2f, 0.2f, 0.1f};
    def.rotationEndVariance = 180;  // every particle spins
    def.sourceVariance = {20, 20};
    for (int i = 0; i < 20; ++i) {
        engine::ParticleSystem* ps = engine::ParticleSystem::createWithDefinition(def, texture);
        ps->setPosition(40 + static_cast<float>(i % 5) * 170, 150 + static_cast<float>(i / 5) * 230);
        scene->addChild(ps);
    }
    h.wait(3.0f);  // to the steady state

    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        director.mainLoop(engine::testing::Harness::dt);
        benchmark::DoNotOptimize(director.drawList().size());
    }
    state.counters["quads"] = static_cast<double>(director.drawList().size());
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
