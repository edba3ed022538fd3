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

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/grid/GridEffects.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"
#ifdef TB_BENCH_GAME
#include "Classes/CAT_hair_salon.h"
#include "Classes/Globals.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

bool resourcePackHasTheSalon() { return std::filesystem::exists(std::filesystem::path(TB_RESOURCE_DIR) / "hairsalon_dryer.png"); }

// The offscreen window, the director with the SDL renderer, and the scene to draw.
class GridFrame {
public:
    GridFrame()
        : harness_(std::make_unique<engine::testing::Harness>(engine::Size{768, 1024}, TB_RESOURCE_DIR)) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, 768, 1024, SDL_WINDOW_HIDDEN);
        auto renderer = engine::SdlRenderer::createForWindow(window_, false, false);
        renderer_ = renderer.get();
        engine::Director::instance().setRenderer(std::move(renderer));
        engine::TextureCache::instance().setLoadPixels(true);
        engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    }
    ~GridFrame() {
        harness_.reset();  // the director, and with it the renderer
        engine::AudioEngine::setInstance(nullptr);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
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
            engine::testing::writePng(harness_->resourceRoot() + "/bench_bg.png", 768, 1024, 120, 180, 200);
            engine::testing::writePng(harness_->resourceRoot() + "/bench_item.png", 96, 96, 230, 120, 90, 200);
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
    void run(engine::Scene* scene) {
        renderer_->setDrawEveryFrame(false);
        harness_->run(scene);
        harness_->wait(1);
        renderer_->setDrawEveryFrame(true);
    }
    engine::testing::Harness& harness() { return *harness_; }

    // One frame, waited for: reading a pixel back waits until the GPU has drawn.
    void frame() {
        engine::Director::instance().mainLoop(1.0f / 60);
        sync();
    }
    // The frame's quads and meshes as triangles in one geometry call with the first texture.
    void oneCall() {
        const engine::DrawList& list = engine::Director::instance().drawList();
        if (!oneCallTexture_) {
            const engine::Texture2D* t = nullptr;
            for (const auto& q : list.quads())
                if (q.texture && q.texture->hasPixels()) t = t ? t : q.texture;
            if (!t) return;
            oneCallTexture_ = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->pixelsWide(), t->pixelsHigh());
            SDL_UpdateTexture(oneCallTexture_, nullptr, t->pixels().data(), t->pixelsWide() * 4);
            SDL_SetTextureBlendMode(oneCallTexture_, SDL_BLENDMODE_BLEND);
        }
        vertices_.clear();
        indices_.clear();
        for (const engine::DrawQuad& q : list.quads()) {
            const int base = static_cast<int>(vertices_.size());
            for (int i = 0; i < 4; ++i)
                vertices_.push_back({{q.corners[i].x, 1024 - q.corners[i].y}, {q.color.r, q.color.g, q.color.b, q.color.a}, {q.uv[i].x, q.uv[i].y}});
            for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
        }
        for (std::size_t m = 0; m < list.meshCount(); ++m) {
            const engine::DrawMesh& mesh = list.mesh(m);
            const int base = static_cast<int>(vertices_.size());
            for (std::size_t i = 0; i < mesh.positions.size(); ++i)
                vertices_.push_back({{mesh.positions[i].x, 1024 - mesh.positions[i].y}, {255, 255, 255, 255}, {mesh.uv[i].x, mesh.uv[i].y}});
            for (int i : mesh.indices) indices_.push_back(base + i);
        }
        SDL_SetRenderDrawColor(sdl(), 0, 0, 0, 255);
        SDL_RenderClear(sdl());
        SDL_RenderGeometry(sdl(), oneCallTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        SDL_RenderPresent(sdl());
        sync();
    }
    std::size_t triangles() const {
        const engine::DrawList& list = engine::Director::instance().drawList();
        std::size_t n = list.size() * 2;
        for (std::size_t m = 0; m < list.meshCount(); ++m) n += list.mesh(m).indices.size() / 3;
        return n;
    }
    std::size_t batches() const { return renderer_->lastBatchCount(); }
    std::string label() const { return renderer_->driverName() + (game_ ? ", salon" : ", stand-in"); }

private:
    SDL_Renderer* sdl() const { return renderer_->sdlRenderer(); }
    void sync() {
        std::uint8_t px[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl(), &one, SDL_PIXELFORMAT_RGBA32, px, 4);
        benchmark::DoNotOptimize(px[0]);
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    SDL_Window* window_ = nullptr;
    engine::SdlRenderer* renderer_ = nullptr;
    SDL_Texture* oneCallTexture_ = nullptr;  // freed with the renderer
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool game_ = false;
    bool standInImages_ = false;
};

template <class F>
double secondsOf(F fn) {
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Frames against the one-call floor, drawn between them so both see the same load. The
// engine's own share of a frame (the visit, the grids and the draw list, without the
// driver) is timed apart as "engine_ms".
void measure(benchmark::State& state, GridFrame& f) {
    for (int i = 0; i < 10; ++i) f.oneCall(), f.frame();  // warm: uploads, targets, shader compiles
    std::vector<double> frames, floors, visits;
    engine::DrawList scratch;
    engine::Scene* running = engine::Director::instance().runningScene();
    for (auto _ : state) {
        frames.push_back(secondsOf([&] { f.frame(); }));
        state.PauseTiming();
        floors.push_back(secondsOf([&] { f.oneCall(); }));
        visits.push_back(secondsOf([&] {
            scratch.clear();
            running->visit(scratch, 255, {});
        }));
        state.ResumeTiming();
    }
    state.counters["engine_ms"] = median(visits) * 1000;
    state.counters["triangles"] = static_cast<double>(f.triangles());
    state.counters["geometry_calls"] = static_cast<double>(f.batches());
    state.counters["ratio_to_one_call"] = median(frames) / median(floors);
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
