// Grid effects and scene transitions drawn by the OpenGL ES backend into an offscreen EGL
// context.
//
// BM_GridEffectFrame: one whole frame (actions, the visit, the backend, waited for) of a
// scene drawn through a full-screen 24 x 32 ripple. BM_TransitionFrame/<kind>: one frame
// 40 % of the way through each transition kind (the director paused there, so the frame is
// the two scenes' visit, the offscreen targets and the grid). Both run on the hair salon
// and the spa when the game is linked and the resource pack is there, else on a stand-in of
// a full-screen background and 40 sprites. Counters: draw_calls (goal for a transition: at
// most 12), ratio_to_one_call (the frame over the same vertices in one draw call with one
// texture page; goal: at most 1.2), passes and ratio_to_as_many_passes (see FrameBench.h),
// visit_ms and walk_ms (the visit into the draw list and the backend's walk of it: the
// engine's own work, together under 0.1 ms; visit_warm_ms is the visit again with its data in
// the caches, see VisitTimer) and triangles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/FrameBench.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/grid/GridEffects.h"
#include "engine/nodes/Sprite.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"
#ifdef TB_BENCH_GAME
#include "Classes/CAT_hair_salon.h"
#include "Classes/Globals.h"
#include "Classes/Spa.h"
#endif

namespace {

bool resourcePackHasTheSalon() { return std::filesystem::exists(std::filesystem::path(TB_RESOURCE_DIR) / "hairsalon_dryer.png"); }

// The offscreen frame with silent audio, and the scenes to draw.
class GridFrame : public bench::FrameBench {
public:
    GridFrame() : FrameBench(TB_RESOURCE_DIR) { engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>()); }
    ~GridFrame() { engine::AudioEngine::setInstance(nullptr); }
    GridFrame(const GridFrame&) = delete;
    GridFrame& operator=(const GridFrame&) = delete;

    // The salon (or the spa, `second`), or a stand-in of the same kind of load.
    engine::Scene* makeScene(bool second) {
#ifdef TB_BENCH_GAME
        if (resourcePackHasTheSalon()) {
            if (!game_) game::resetGlobals();
            game_ = true;
            return second ? Spa::scene() : CAT_hair_salon::scene();
        }
#endif
        (void)second;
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

    std::size_t triangles() const {
        const engine::DrawList& list = engine::Director::instance().drawList();
        std::size_t n = list.size() * 2;
        for (std::size_t m = 0; m < list.meshCount(); ++m) n += list.mesh(m).indices.size() / 3;
        return n;
    }
    std::string label(const std::string& what) const { return what + (game_ ? ", salon and spa, " : ", stand-in, ") + description(); }

private:
    bool game_ = false;
    bool standInImages_ = false;
};

void measure(benchmark::State& state, GridFrame& f) {
    bench::VisitTimer visit;
    bench::measureFrames(state, f, [&] { visit(); });
    visit.report(state);
    state.counters["triangles"] = static_cast<double>(f.triangles());
}

void BM_GridEffectFrame(benchmark::State& state) {
    GridFrame f;
    if (!f.ready(state)) return;
    engine::Scene* scene = f.makeScene(false);
    f.settle(scene, 1);
    // Long enough never to end while measured; the rings move every frame.
    scene->runAction(engine::GridEffects::ripple3D(1e6f, {24, 32}, {384, 512}, 600, 200000, 40));
    measure(state, f);
    state.SetLabel(f.label("ripple"));
}
BENCHMARK(BM_GridEffectFrame)->Unit(benchmark::kMillisecond);

// The finest grids the engine makes (kMaxGridCells a side): a vertex grid (waves) and a
// tile grid (shaking tiles, new offsets every frame). Goal: the whole frame well under the
// longest frame the runner steps (0.1 s), so no grid an effect asks for can stall a frame.
void BM_FinestGridFrame(benchmark::State& state) {
    GridFrame f;
    if (!f.ready(state)) return;
    engine::Scene* scene = f.makeScene(false);
    f.settle(scene, 1);
    constexpr engine::GridSize kFinest{engine::kMaxGridCells, engine::kMaxGridCells};
    if (state.range(0) == 0) scene->runAction(engine::GridEffects::waves3D(1e6f, kFinest, 200000, 20));
    else scene->runAction(engine::GridEffects::shakyTiles3D(1e6f, kFinest, 4, true));
    measure(state, f);
    state.SetLabel(f.label(state.range(0) == 0 ? "vertex grid" : "tile grid"));
}
BENCHMARK(BM_FinestGridFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void transitionFrame(benchmark::State& state, int kind) {
    GridFrame f;
    if (!f.ready(state)) return;
    f.settle(f.makeScene(false), 1);
    engine::Director& director = engine::Director::instance();
    director.replaceScene(engine::TransitionScene::create(kind, 1, f.makeScene(true)));
    f.harness().wait(0.4f);
    director.pause();  // held there
    measure(state, f);
    state.SetLabel(f.label(engine::TransitionScene::nameOf(kind)));
}

// BM_TransitionFrame/<kind>: every kind, named as the transition is, dashes for spaces.
const bool kRegistered = [] {
    for (int kind = 0; kind < engine::kTransitionKinds; ++kind) {
        std::string name = engine::TransitionScene::nameOf(kind);
        for (char& ch : name)
            if (ch == ' ' || ch == ',') ch = '-';
        benchmark::RegisterBenchmark(("BM_TransitionFrame/" + std::to_string(kind) + "-" + name).c_str(),
                                     [kind](benchmark::State& s) { transitionFrame(s, kind); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
