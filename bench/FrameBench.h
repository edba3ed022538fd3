#pragma once
// What the frame benchmarks share: an offscreen OpenGL ES 2.0 context through EGL (Mesa's
// software rasteriser here, no display), the director drawing into it through the OpenGL ES
// backend, whole frames waited for, and the floor they are measured against: the same
// frame's vertices drawn in one draw call with one texture page. Header-only: every
// bench_*.cpp is an executable of its own.
//
// A frame drawn through offscreen targets draws in several passes: the output, a target, the
// output again. Each pass has a cost of its own, whatever it draws (Mesa's rasteriser starts
// and joins its threads for it); the floor in as many passes (the same single call, after
// that many near-empty passes) shows what the frame costs beyond that.
//
// Google Benchmark's CPU time is the calling thread's: the engine's work and the GL
// driver's share on that thread; the rasteriser's threads show only in the wall time.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture2D.h"
#include "linux/EglContext.h"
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

/// A 768 x 1024 offscreen context and a fresh director drawing into it through the OpenGL ES
/// backend, with pixels kept on loaded textures. Owns the context and the harness; the
/// renderer belongs to the director and goes with the harness, in the context.
class FrameBench {
public:
    static constexpr int kWidth = 768, kHeight = 1024;

    /// `resourceRoot` empty: a fresh temporary folder (see Harness).
    explicit FrameBench(const std::string& resourceRoot)
        : context_(desktop::EglContext::create(kWidth, kHeight)),
          harness_(std::make_unique<engine::testing::Harness>(engine::Size{kWidth, kHeight}, resourceRoot)) {
        auto renderer = context_ ? engine::GlesRenderer::createForCurrentContext(kWidth, kHeight) : nullptr;
        renderer_ = renderer.get();
        if (renderer) engine::Director::instance().setRenderer(std::move(renderer));
        engine::TextureCache::instance().setLoadPixels(true);
    }
    ~FrameBench() {
        if (context_) context_->makeCurrent();
        harness_.reset();  // the director, and with it the renderer
        if (passFramebuffer_) glDeleteFramebuffers(1, &passFramebuffer_);
        if (passTexture_) glDeleteTextures(1, &passTexture_);
    }
    FrameBench(const FrameBench&) = delete;
    FrameBench& operator=(const FrameBench&) = delete;

    /// False (and the benchmark skipped) without an OpenGL ES context.
    bool ready(benchmark::State& state) const {
        if (!renderer_) state.SkipWithError("no OpenGL ES 2.0 context through EGL");
        return renderer_ != nullptr;
    }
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
        glFinish();
    }
    /// The last frame's vertices in one draw call, waited for.
    void oneCall() {
        renderer_->drawLastFrameInOneCall();
        glFinish();
    }

    /// Passes the last frame drew in: the output, and each offscreen target with the return
    /// from it to the framebuffer it was opened in.
    int passes() const {
        int opened = 0;
        for (const engine::TargetMark& m : engine::Director::instance().drawList().marks()) opened += m.mesh < 0 ? 1 : 0;
        return 1 + 2 * opened;
    }
    /// The floor after `passes() - 1` near-empty passes (one pixel cleared), waited for. They
    /// take turns between the output and a framebuffer of its size, the last on the other one,
    /// so that none runs into the next or into the floor's own pass.
    void oneCallInAsManyPasses() {
        const int extra = passes() - 1;
        if (extra > 0 && !passFramebuffer_) makePassFramebuffer();
        GLint output = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &output);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        for (int i = 0; i < extra; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, (extra - i) % 2 == 1 ? passFramebuffer_ : static_cast<GLuint>(output));
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
        oneCall();
    }

    int drawCalls() const { return renderer_->lastDrawCalls(); }
    double walkSeconds() const { return renderer_->lastWalkSeconds(); }
    std::size_t pageBytes() const { return renderer_->pageBytes(); }
    std::string description() const { return renderer_->description(); }

private:
    void makePassFramebuffer() {
        glGenTextures(1, &passTexture_);
        glBindTexture(GL_TEXTURE_2D, passTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &passFramebuffer_);
        GLint output = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &output);
        glBindFramebuffer(GL_FRAMEBUFFER, passFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, passTexture_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
    }

    std::unique_ptr<desktop::EglContext> context_;
    std::unique_ptr<engine::testing::Harness> harness_;
    engine::GlesRenderer* renderer_ = nullptr;  // owned by the director
    GLuint passFramebuffer_ = 0, passTexture_ = 0;  // the near-empty passes' framebuffer
};

/// Times whole frames and, between them with the benchmark's timer paused so both see the same
/// load on the machine, the one-call floor; `alsoPaused` runs after the floor, paused too.
/// Sets the counters draw_calls, ratio_to_one_call (the median frame over the median floor),
/// passes and, for a frame of more than one pass, ratio_to_as_many_passes (over the floor in
/// as many passes).
template <class F>
void measureFrames(benchmark::State& state, FrameBench& bench, F alsoPaused) {
    for (int i = 0; i < 10; ++i) bench.frame(), bench.oneCall(), bench.oneCallInAsManyPasses();  // warm: uploads, targets, shader compiles
    std::vector<double> frames, floors, passFloors, walks;
    const bool severalPasses = bench.passes() > 1;
    for (auto _ : state) {
        frames.push_back(secondsOf([&] { bench.frame(); }));
        walks.push_back(bench.walkSeconds());
        state.PauseTiming();
        floors.push_back(secondsOf([&] { bench.oneCall(); }));
        if (severalPasses) passFloors.push_back(secondsOf([&] { bench.oneCallInAsManyPasses(); }));
        alsoPaused();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = bench.drawCalls();
    state.counters["passes"] = bench.passes();
    if (severalPasses) state.counters["ratio_to_as_many_passes"] = median(frames) / median(passFloors);
    state.counters["walk_ms"] = median(walks) * 1000;
    state.counters["page_mb"] = static_cast<double>(bench.pageBytes()) / (1 << 20);
    state.counters["ratio_to_one_call"] = median(frames) / median(floors);
}

/// The time the running scene's visit takes to fill a draw list, measured while paused: once
/// straight after the backend has drawn (visit_ms), and once more at once (visit_warm_ms). On
/// this machine the rasteriser runs on the CPU's own cores, so the first visit finds the caches
/// the rasteriser filled; the second is the engine's cost with its own data at hand, as on a
/// device whose GPU is not the CPU. With the backend's walk of the list (walk_ms) it is the
/// engine's own work of a frame.
class VisitTimer {
public:
    void operator()() {
        engine::Scene* running = engine::Director::instance().runningScene();
        auto visit = [&] {
            scratch_.clear();
            running->visit(scratch_, 255, {});
        };
        visits_.push_back(secondsOf(visit));
        warmVisits_.push_back(secondsOf(visit));
    }
    /// Sets visit_ms and visit_warm_ms.
    void report(benchmark::State& state) const {
        state.counters["visit_ms"] = median(visits_) * 1000;
        state.counters["visit_warm_ms"] = median(warmVisits_) * 1000;
    }

private:
    std::vector<double> visits_, warmVisits_;
    engine::DrawList scratch_;
};

}  // namespace bench
