// The host's start-up on its drawing surface, as a device's GL view (and the Java stand-in's
// renderer thread) sees it: from nativeInit to the first frame drawn.
//
// BM_HostFirstFrame: an offscreen EGL context of 1080 x 1920 pixels stands for the view's
// surface, current on this thread, as the host makes it before nativeInit. Each iteration
// starts the game on it (the engine's services, the OpenGL ES 2.0 backend on that context,
// the application and the splash scene with its images decoded and put on texture pages),
// draws the first frame and waits until it is on the surface (glFinish); the game then ends
// outside the timing, so that the next start is a fresh one. Goal: under 150 ms. Time is wall
// time, mostly Mesa's software rasteriser on this machine; CPU is this thread's.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "hosted/HostedGame.h"
#include "linux/EglContext.h"
#include "tests/support/Harness.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

void BM_HostFirstFrame(benchmark::State& state) {
    const std::string data = engine::testing::makeTempFolder("tb-bench-host-");
    // The host's configuration, as the launcher hands it; no sound output (recorded).
    game::hosted::setOption("language", "en");
    game::hosted::setOption("resource-folder", TB_RESOURCE_DIR);
    game::hosted::setOption("settings-folder", data);
    std::unique_ptr<desktop::EglContext> surface = desktop::EglContext::create(kWidth, kHeight);
    if (!surface) {
        state.SkipWithError("no EGL context to stand for the host's surface");
        return;
    }
    for (auto _ : state) {
        if (!game::hosted::start(kWidth, kHeight) || !game::hosted::frame()) {
            state.SkipWithError("the game did not start");
            break;
        }
        glFinish();
        state.PauseTiming();
        game::hosted::stop();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_HostFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
