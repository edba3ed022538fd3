// The spa on the real resource pack, through the headless harness and real touch dispatch.
//
// BM_SpaCreate: about 200 sprites, layers and particle systems made up front in one go
// when the child taps the spa. The texture cache is warm (a first creation loaded every
// image), as it is on a second visit, so this is the scene's own cost. Goal: under 30 ms.
//
// The moves: one touch-move event while a tool is held, with the scene at its busiest
// for that tool: the shower over page 2 with all 40 bubbles on the face, the dryer on
// page 8 with all 30 sweat drops waiting, the shampoo sponge rubbing foam into the hair.
// Goal: each under 0.1 ms.
//
// BM_SpaFrame: one frame of the spa (actions, particles, the draw list) with 30 sweat
// drops animating and two reward bursts in their first second. Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Globals.h"
#include "Spa.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;

/// A running spa, its panel at rest on page 1, every sound recorded (and dropped).
class SpaBench {
public:
    Harness h{{768, 1024}, TB_RESOURCE_DIR};
    Spa* spa = nullptr;

    SpaBench() {
        game::resetGlobals();
        engine::random::seed(1);
        auto recording = std::make_unique<engine::RecordingAudio>();
        audio_ = recording.get();
        engine::AudioEngine::setInstance(std::move(recording));
        h.run(Spa::scene());
        auto found = engine::testing::findByClass<Spa>(engine::Director::instance().runningScene());
        spa = found.empty() ? nullptr : found.front();
        h.wait(1.6f);
    }
    ~SpaBench() {
        engine::AudioEngine::setInstance(nullptr);
        engine::random::unseed();
    }
    SpaBench(const SpaBench&) = delete;
    SpaBench& operator=(const SpaBench&) = delete;

    void stroke(Vec2 from, const std::vector<Vec2>& path) {
        h.down(from);
        h.frames(1);
        for (Vec2 p : path) {
            h.move(p);
            h.frames(1);
        }
        h.up(path.empty() ? from : path.back());
        h.frames(1);
    }
    void toPage(int page) {
        while (spa->panel.page() < page) {
            stroke({420, 30}, {{320, 30}, {220, 30}});
            h.wait(0.3f);
        }
    }
    /// Page 1 or 2: the bottle docked at its spot and poured; the sponge may be taken.
    void pour(Vec2 spot) {
        stroke({195, 245}, {{200, 400}, spot, spot});
        h.tap(spot);
        h.wait(1.6f);
    }
    /// Moves the finger that holds `tool` back and forth between a and b, one event per iteration.
    void measureMoves(benchmark::State& state, int tool, Vec2 a, Vec2 b) {
        h.move(a);
        if (spa->heldTool != tool) state.SkipWithError("the finger holds another tool");
        bool flip = false;
        for (auto _ : state) {
            h.move((flip = !flip) ? a : b);
            if (audio_->records().size() > 10000) {  // keep the recording from growing
                state.PauseTiming();
                audio_->clearRecords();
                state.ResumeTiming();
            }
        }
    }

private:
    engine::RecordingAudio* audio_ = nullptr;
};

void BM_SpaCreate(benchmark::State& state) {
    SpaBench b;  // the first creation warms the texture cache
    for (auto _ : state) {
        engine::Scene* scene = Spa::scene();
        benchmark::DoNotOptimize(scene->childrenCount());
        state.PauseTiming();
        engine::AutoreleasePool::current().drain();  // the scene goes again
        engine::jni::clearCallRecord();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpaCreate)->Unit(benchmark::kMillisecond);

void BM_SpaShowerMove(benchmark::State& state) {
    SpaBench b;
    b.toPage(2);
    b.pour({279, 572});
    std::vector<Vec2> dabs;
    for (float y = 470; y <= 720; y += 50)
        for (float x = 170; x <= 540; x += 40) dabs.push_back({x, y});
    b.stroke({571, 177}, dabs);
    if (b.spa->bubblesOnFace != 40) state.SkipWithError("the bubbles are not all on the face");
    // The shower above the face: every bubble is tested, none is rinsed off.
    b.h.down({645, 900});
    b.measureMoves(state, spa::kShower, {600, 960}, {620, 960});
    state.counters["bubbles"] = b.spa->bubblesOnFace;
    b.h.up({620, 960});
}
BENCHMARK(BM_SpaShowerMove)->Unit(benchmark::kMicrosecond);

void BM_SpaDryerMove(benchmark::State& state) {
    SpaBench b;
    b.toPage(7);
    b.stroke({120, 245}, {{300, 500}});
    b.toPage(8);
    if (b.spa->dropsLeft != 30) state.SkipWithError("the sweat drops are not on the face");
    // The dryer low on the right: every drop is tested, none is blown away.
    b.h.down({188, 150});
    b.measureMoves(state, spa::kDryer, {600, 200}, {620, 220});
    state.counters["drops"] = b.spa->dropsLeft;
    b.h.up({620, 220});
}
BENCHMARK(BM_SpaDryerMove)->Unit(benchmark::kMicrosecond);

void BM_SpaSpongeMove(benchmark::State& state) {
    SpaBench b;
    b.pour({213, 735});
    b.h.down({571, 177});
    b.measureMoves(state, spa::kShampooSponge, {300, 760}, {440, 780});
    b.h.up({440, 780});
}
BENCHMARK(BM_SpaSpongeMove)->Unit(benchmark::kMicrosecond);

void BM_SpaFrame(benchmark::State& state) {
    SpaBench b;
    b.toPage(7);
    b.stroke({120, 245}, {{300, 500}});
    b.h.wait(4.2f);  // every drop loops its animation
    engine::Director& director = engine::Director::instance();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {  // two fresh bursts every second
            state.PauseTiming();
            for (auto* p : engine::testing::findByClass<engine::ParticleSystem>(b.spa))
                if (p->plistFile() == spa::kRewardParticles) p->removeFromParent();
            b.spa->Partical();
            b.spa->Partical();
            state.ResumeTiming();
        }
        director.mainLoop(Harness::dt);
    }
    state.counters["quads"] = static_cast<double>(director.drawList().size());
}
BENCHMARK(BM_SpaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
