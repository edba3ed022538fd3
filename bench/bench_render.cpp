// The SDL renderer backend on the offscreen video driver (the headless screenshots' path).
//
// BM_RenderTitleFrame: one whole frame (timers, actions, particles, the visit and the
// renderer, presented and waited for) of the title scene, HelloWorld, when the game is
// linked and the resource pack is there; otherwise of a stand-in of the same shape: the
// full-screen background, 8 sprites and a spray of 110 particles. BM_OneGeometryCall
// draws the same quads, with one texture, in a single SDL_RenderGeometry call: the floor
// any renderer pays for the same pixels. The counter "ratio_to_one_call" of
// BM_RenderTitleFrame is the one over the other (goal: at most 1.5). The label says
// which scene was drawn.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"
#ifdef TB_BENCH_TITLE_SCENE
#include "Classes/HelloWorld.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Picture {
    const char* file;
    int width, height;  // of the stand-in image when the resource pack lacks the file
    float x, y, scale;
};

// The title's pictures where its scene places them; the sprites past the first five repeat
// the buttons at the places their animations take them through.
constexpr Picture kPictures[] = {
    {"main_bg.png", 768, 1024, 384, 512, 1},      {"title_eng.png", 600, 260, 384, 743, 1},
    {"PLAY.png", 260, 260, 384, 363, 1},          {"main_SOUND-ON.png", 130, 130, 600, 166, 1},
    {"main_SHOWER.png", 220, 160, 384, 964, 1},   {"PLAY.png", 260, 260, 384, 600, 0.5f},
    {"main_SOUND-ON.png", 130, 130, 400, 300, 0.8f}, {"title_eng.png", 600, 260, 384, 760, 0.9f},
    {"main_SHOWER.png", 220, 160, 700, 964, 1},
};
constexpr const char* kSpray = "shower_view1_particle.plist";

bool resourcePackHasTheTitle() {
    for (const Picture& p : kPictures)
        if (!std::filesystem::exists(std::filesystem::path(TB_RESOURCE_DIR) / p.file)) return false;
    return std::filesystem::exists(std::filesystem::path(TB_RESOURCE_DIR) / kSpray);
}

// The offscreen window, the director with the SDL renderer and the stand-in title scene.
class TitleFrame {
public:
    TitleFrame()
        : real_(resourcePackHasTheTitle()),
          harness_(std::make_unique<engine::testing::Harness>(engine::Size{768, 1024}, real_ ? TB_RESOURCE_DIR : "")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, 768, 1024, SDL_WINDOW_HIDDEN);
        auto renderer = engine::SdlRenderer::createForWindow(window_, false, false);
        renderer_ = renderer.get();
        engine::Director::instance().setRenderer(std::move(renderer));
        engine::TextureCache::instance().setLoadPixels(true);
        if (!real_)
            for (const Picture& p : kPictures) harness_->addImage(p.file, p.width, p.height);

        engine::Scene* scene = nullptr;
#ifdef TB_BENCH_TITLE_SCENE
        if (real_) scene = HelloWorld::scene();
        game_ = scene != nullptr;
#endif
        if (!scene) scene = standIn();
        harness_->run(scene);
        renderer_->setDrawEveryFrame(false);
        harness_->wait(3);  // the spray fills up, the buttons have dropped in
        renderer_->setDrawEveryFrame(true);
    }
    ~TitleFrame() {
        harness_.reset();  // the director, and with it the renderer
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    TitleFrame(const TitleFrame&) = delete;
    TitleFrame& operator=(const TitleFrame&) = delete;

    // The title's pictures where its scene places them, and the shower's spray.
    engine::Scene* standIn() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        for (const Picture& p : kPictures) {
            engine::Sprite* s = engine::Sprite::create(p.file);
            s->setPosition(p.x, p.y);
            s->setScale(p.scale);
            layer->addChild(s);
        }
        engine::ParticleSystem* spray = nullptr;
        if (real_) spray = engine::ParticleSystem::create(kSpray);
        if (!spray) {
            engine::ParticleDefinition def;
            def.maxParticles = 110;
            def.angle = 270;
            def.speed = 300;
            def.lifespan = 1.5f;
            def.sourceVariance = {60, 0};
            spray = engine::ParticleSystem::createWithDefinition(def, engine::TextureCache::instance().addImage("PLAY.png"));
        }
        spray->setPosition(384, 911);
        layer->addChild(spray);
        return scene;
    }

    // One frame, waited for: reading a pixel back waits until the GPU has drawn.
    void frame() {
        engine::Director::instance().mainLoop(1.0f / 60);
        sync();
    }
    // The same quads in one geometry call with the background's texture.
    void oneCall() {
        const auto& quads = engine::Director::instance().drawList().quads();
        if (!oneCallTexture_) {
            const engine::Texture2D* bg = quads.front().texture;
            oneCallTexture_ = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bg->pixelsWide(), bg->pixelsHigh());
            SDL_UpdateTexture(oneCallTexture_, nullptr, bg->pixels().data(), bg->pixelsWide() * 4);
            SDL_SetTextureBlendMode(oneCallTexture_, SDL_BLENDMODE_BLEND);
        }
        vertices_.clear();
        indices_.clear();
        for (const engine::DrawQuad& q : quads) {
            const int base = static_cast<int>(vertices_.size());
            for (int i = 0; i < 4; ++i)
                vertices_.push_back({{q.corners[i].x, 1024 - q.corners[i].y}, {q.color.r, q.color.g, q.color.b, q.color.a}, {q.uv[i].x, q.uv[i].y}});
            for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
        }
        SDL_SetRenderDrawColor(sdl(), 0, 0, 0, 255);
        SDL_RenderClear(sdl());
        SDL_RenderGeometry(sdl(), oneCallTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        SDL_RenderPresent(sdl());
        sync();
    }
    std::size_t quadCount() const { return engine::Director::instance().drawList().size(); }
    std::size_t batches() const { return renderer_->lastBatchCount(); }
    std::string label() const {
        return renderer_->driverName() + (game_ ? ", HelloWorld" : real_ ? ", stand-in, resource pack" : ", stand-in, generated images");
    }

private:
    SDL_Renderer* sdl() const { return renderer_->sdlRenderer(); }
    void sync() {
        std::uint8_t px[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl(), &one, SDL_PIXELFORMAT_RGBA32, px, 4);
        benchmark::DoNotOptimize(px[0]);
    }

    bool real_;
    bool game_ = false;
    std::unique_ptr<engine::testing::Harness> harness_;
    SDL_Window* window_ = nullptr;
    engine::SdlRenderer* renderer_ = nullptr;
    SDL_Texture* oneCallTexture_ = nullptr;  // freed with the renderer
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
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

void BM_RenderTitleFrame(benchmark::State& state) {
    TitleFrame title;
    for (int i = 0; i < 10; ++i) title.oneCall(), title.frame();  // warm: uploads, shader compiles
    // The floor is drawn between the frames, so both see the same load on the machine;
    // the ratio is of the medians, which a stray slow frame does not move.
    std::vector<double> frames, floors;
    for (auto _ : state) {
        frames.push_back(secondsOf([&] { title.frame(); }));
        state.PauseTiming();
        floors.push_back(secondsOf([&] { title.oneCall(); }));
        state.ResumeTiming();
    }
    state.counters["quads"] = static_cast<double>(title.quadCount());
    state.counters["geometry_calls"] = static_cast<double>(title.batches());
    state.counters["ratio_to_one_call"] = median(frames) / median(floors);
    state.SetLabel(title.label());
}
BENCHMARK(BM_RenderTitleFrame)->Unit(benchmark::kMillisecond);

void BM_OneGeometryCall(benchmark::State& state) {
    TitleFrame title;
    for (int i = 0; i < 10; ++i) title.oneCall();
    for (auto _ : state) title.oneCall();
    state.counters["quads"] = static_cast<double>(title.quadCount());
    state.SetLabel(title.label());
}
BENCHMARK(BM_OneGeometryCall)->Unit(benchmark::kMillisecond);

}  // namespace
