// Grid effects and scene transitions drawn by the SDL renderer on the offscreen video driver.
//
// BM_GridEffectFrame: one whole frame (actions, the visit, the renderer, waited for) of a
// scene drawn through a full-screen 24 x 32 ripple. BM_TransitionFrame/0 and /14: one
// frame half-way through a cross-fade and a page turn (the director paused there, so
// the frame is the two scenes' visit, the offscreen targets and the grid). Both run on
// the hair salon when the game is linked and the resource pack is there, else on a
// stand-in of a full-screen background and 40 sprites. Goals: CPU under 1 ms a frame,
// and the counter "ratio_to_one_call" (the frame over one SDL_RenderGeometry call that
// draws the same vertices with one texture, as bench_render measures) at most 1.5.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/SdlFrameBench.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/grid/GridEffects.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"
#ifdef TB_BENCH_GAME
#include "Classes/CAT_hair_salon.h"
#include "Classes/Globals.h"
#endif

namespace {

bool resourcePackHasTheSalon() { return std::filesystem::exists(std::filesystem::path(TB_RESOURCE_DIR) / "hairsalon_dryer.png"); }

// The offscreen frame with silent audio, and the scene to draw.
class GridFrame : public bench::SdlFrameBench {
public:
    GridFrame() : SdlFrameBench(TB_RESOURCE_DIR) { engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>()); }
    ~GridFrame() { engine::AudioEngine::setInstance(nullptr); }
    GridFrame(const GridFrame&) = delete;
    GridFrame& operator=(const GridFrame&) = delete;

    // The salon, or a stand-in of the same kind of load.
    engine::Scene* makeScene() {
#ifdef TB_BENCH_GAME
        if (resourcePackHasTheSalon()) {
            game::resetGlobals();
            game_ = true;
            return CAT_hair_salon::scene();
        }
#endif
        if (!standInImages_) {
            engine::testing::writePng(harness().resourceRoot() + "/bench_bg.png", 768, 1024, 120, 180, 200);
            engine::testing::writePng(harness().resourceRoot() + "/bench_item.png", 96, 96, 230, 120, 90, 200);
            standInImages_ = true;
        }
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* bg = engine::Sprite::create("bench_bg.png");
        bg->setPosition(384, 512);
        scene->addChild(bg);
        for (int i = 0; i < 40; ++i) {
            engine::Sprite* s = engine::Sprite::create("bench_item.png");
            s->setPosition(static_cast<float>(60 + (i % 8) * 90), static_cast<float>(150 + (i / 8) * 160));
            scene->addChild(s);
        }
        return scene;
    }
    void run(engine::Scene* scene) { settle(scene, 1); }

    std::size_t triangles() const {
        const engine::DrawList& list = engine::Director::instance().drawList();
        std::size_t n = list.size() * 2;
        for (std::size_t m = 0; m < list.meshCount(); ++m) n += list.mesh(m).indices.size() / 3;
        return n;
    }
    std::string label() const { return driverName() + (game_ ? ", salon" : ", stand-in"); }

private:
    bool game_ = false;
    bool standInImages_ = false;
};

// Frames against the one-call floor, drawn between them so both see the same load. The
// engine's own share of a frame (the visit, the grids and the draw list, without the
// driver) is timed apart as "engine_ms".
void measure(benchmark::State& state, GridFrame& f) {
    for (int i = 0; i < 10; ++i) f.oneCall(), f.frame();  // warm: uploads, targets, shader compiles
    std::vector<double> visits;
    engine::DrawList scratch;
    engine::Scene* running = engine::Director::instance().runningScene();
    const double ratio = bench::frameRatioToOneCall(state, f, [&] {
        visits.push_back(bench::secondsOf([&] {
            scratch.clear();
            running->visit(scratch, 255, {});
        }));
    });
    state.counters["engine_ms"] = bench::median(visits) * 1000;
    state.counters["triangles"] = static_cast<double>(f.triangles());
    state.counters["geometry_calls"] = static_cast<double>(f.batches());
    state.counters["ratio_to_one_call"] = ratio;
    state.SetLabel(f.label());
}

void BM_GridEffectFrame(benchmark::State& state) {
    GridFrame f;
    engine::Scene* scene = f.makeScene();
    f.run(scene);
    // Long enough never to end while measured; the rings move every frame.
    scene->runAction(engine::GridEffects::ripple3D(1e6f, {24, 32}, {384, 512}, 600, 200000, 40));
    measure(state, f);
}
BENCHMARK(BM_GridEffectFrame)->Unit(benchmark::kMillisecond);

// The finest grids the engine makes (kMaxGridCells a side): a vertex grid (waves) and a
// tile grid (shaking tiles, new offsets every frame). Goal: the whole frame well under the
// longest frame the runner steps (0.1 s), so no grid an effect asks for can stall a frame.
void BM_FinestGridFrame(benchmark::State& state) {
    GridFrame f;
    engine::Scene* scene = f.makeScene();
    f.run(scene);
    constexpr engine::GridSize kFinest{engine::kMaxGridCells, engine::kMaxGridCells};
    if (state.range(0) == 0) scene->runAction(engine::GridEffects::waves3D(1e6f, kFinest, 200000, 20));
    else scene->runAction(engine::GridEffects::shakyTiles3D(1e6f, kFinest, 4, true));
    measure(state, f);
    state.SetLabel(f.label() + (state.range(0) == 0 ? ", vertex grid" : ", tile grid"));
}
BENCHMARK(BM_FinestGridFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TransitionFrame(benchmark::State& state) {
    GridFrame f;
    f.run(f.makeScene());
    const int kind = static_cast<int>(state.range(0));
    engine::Director& director = engine::Director::instance();
    director.replaceScene(engine::TransitionScene::create(kind, 1, f.makeScene()));
    f.harness().wait(0.5f);
    director.pause();  // held half-way
    measure(state, f);
    state.SetLabel(f.label() + ", " + engine::TransitionScene::nameOf(kind));
}
BENCHMARK(BM_TransitionFrame)->Arg(static_cast<int>(engine::TransitionKind::CrossFade))
    ->Arg(static_cast<int>(engine::TransitionKind::PageTurnForwards))->Unit(benchmark::kMillisecond);

}  // namespace
