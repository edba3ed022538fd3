#pragma once
// What the frame benchmarks on the SDL renderer share: a hidden window on the offscreen video
// driver, the director drawing into it through the SDL renderer, whole frames waited for, and
// the floor they are measured against, the same draw list drawn in one SDL_RenderGeometry call
// with one texture. Header-only: every bench_*.cpp is an executable of its own.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace bench {

/// Wall-clock seconds that `fn` takes.
template <class F>
double secondsOf(F fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The middle value (0 for none): a stray slow sample does not move it.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// A 768 x 1024 offscreen window and a fresh director drawing into it through the SDL renderer,
/// with pixels kept on loaded textures (the one-call floor uploads them itself). Owns the window
/// and the harness; the renderer belongs to the director and goes with the harness.
class SdlFrameBench {
public:
    static constexpr int kWidth = 768, kHeight = 1024;

    /// `resourceRoot` empty: a fresh temporary folder (see Harness).
    explicit SdlFrameBench(const std::string& resourceRoot)
        : harness_(std::make_unique<engine::testing::Harness>(engine::Size{kWidth, kHeight}, resourceRoot)) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        auto renderer = engine::SdlRenderer::createForWindow(window_, false, false);
        renderer_ = renderer.get();
        engine::Director::instance().setRenderer(std::move(renderer));
        engine::TextureCache::instance().setLoadPixels(true);
    }
    ~SdlFrameBench() {
        harness_.reset();  // the director, and with it the renderer and the floor's texture
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlFrameBench(const SdlFrameBench&) = delete;
    SdlFrameBench& operator=(const SdlFrameBench&) = delete;

    engine::testing::Harness& harness() { return *harness_; }

    /// Runs `scene` and steps `seconds` of game time without drawing, then draws every frame.
    void settle(engine::Scene* scene, float seconds) {
        renderer_->setDrawEveryFrame(false);
        harness_->run(scene);
        harness_->wait(seconds);
        renderer_->setDrawEveryFrame(true);
    }

    /// One whole frame, waited for.
    void frame() {
        engine::Director::instance().mainLoop(1.0f / 60);
        sync();
    }

    /// The last frame's quads and meshes as triangles in one geometry call, with the texture of
    /// the first quad that has pixels (uploaded on the first call), presented and waited for.
    /// Draws nothing while no quad has a texture with pixels.
    void oneCall() {
        const engine::DrawList& list = engine::Director::instance().drawList();
        if (!oneCallTexture_ && !uploadOneCallTexture(list)) return;
        vertices_.clear();
        indices_.clear();
        for (const engine::DrawQuad& q : list.quads()) {
            const int base = static_cast<int>(vertices_.size());
            for (int i = 0; i < 4; ++i)
                vertices_.push_back({{q.corners[i].x, kHeight - q.corners[i].y}, {q.color.r, q.color.g, q.color.b, q.color.a}, {q.uv[i].x, q.uv[i].y}});
            for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
        }
        for (std::size_t m = 0; m < list.meshCount(); ++m) {
            const engine::DrawMesh& mesh = list.mesh(m);
            const int base = static_cast<int>(vertices_.size());
            for (std::size_t i = 0; i < mesh.positions.size(); ++i)
                vertices_.push_back({{mesh.positions[i].x, kHeight - mesh.positions[i].y}, {255, 255, 255, 255}, {mesh.uv[i].x, mesh.uv[i].y}});
            for (int i : mesh.indices) indices_.push_back(base + i);
        }
        SDL_SetRenderDrawColor(sdl(), 0, 0, 0, 255);
        SDL_RenderClear(sdl());
        SDL_RenderGeometry(sdl(), oneCallTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        SDL_RenderPresent(sdl());
        sync();
    }

    /// The renderer's geometry calls in the last frame.
    std::size_t batches() const { return renderer_->lastBatchCount(); }
    /// The SDL render driver's name, for the benchmark's label.
    std::string driverName() const { return renderer_->driverName(); }

private:
    SDL_Renderer* sdl() const { return renderer_->sdlRenderer(); }

    bool uploadOneCallTexture(const engine::DrawList& list) {
        const engine::Texture2D* t = nullptr;
        for (const auto& q : list.quads())
            if (q.texture && q.texture->hasPixels()) t = t ? t : q.texture;
        if (!t) return false;
        oneCallTexture_ = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->pixelsWide(), t->pixelsHigh());
        SDL_UpdateTexture(oneCallTexture_, nullptr, t->pixels().data(), t->pixelsWide() * 4);
        SDL_SetTextureBlendMode(oneCallTexture_, SDL_BLENDMODE_BLEND);
        return true;
    }

    // Reading a pixel back waits until the GPU has drawn.
    void sync() {
        std::uint8_t px[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl(), &one, SDL_PIXELFORMAT_RGBA32, px, 4);
        benchmark::DoNotOptimize(px[0]);
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    SDL_Window* window_ = nullptr;
    engine::SdlRenderer* renderer_ = nullptr;  // owned by the director
    SDL_Texture* oneCallTexture_ = nullptr;    // freed with the renderer
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

/// Times whole frames and, between them with the benchmark's timer paused so both see the same
/// load on the machine, the one-call floor; `alsoPaused` runs after the floor, paused too.
/// Returns the median frame over the median floor.
template <class F>
double frameRatioToOneCall(benchmark::State& state, SdlFrameBench& bench, F alsoPaused) {
    std::vector<double> frames, floors;
    for (auto _ : state) {
        frames.push_back(secondsOf([&] { bench.frame(); }));
        state.PauseTiming();
        floors.push_back(secondsOf([&] { bench.oneCall(); }));
        alsoPaused();
        state.ResumeTiming();
    }
    return median(frames) / median(floors);
}
inline double frameRatioToOneCall(benchmark::State& state, SdlFrameBench& bench) {
    return frameRatioToOneCall(state, bench, [] {});
}

}  // namespace bench
