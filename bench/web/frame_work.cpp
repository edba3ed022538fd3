// The engine's own work per frame (the scheduler, the actions, the particles and the draw
// list; no GL: the director's null renderer) on the real resource pack, in the scenes the
// frame benchmarks measure: the title, the activity selection, the hair salon with every
// strand's blow loop running, the spa, the wardrobe and the make-up table. The same source
// builds natively and as WebAssembly (run under node), so that bench/web/compare measures
// both side by side. Prints one JSON object a line: {"scene", "microsPerFrame", "quads",
// "nodesShown", "nodes"}, the median over several batches of frames after a warm-up.
//
//   frame_work [RESOURCE_DIR] [FRAMES_PER_BATCH] [SCENE]   (SCENE: that scene alone, for a profile)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAT_hair_salon.h"
#include "DressUp.h"
#include "Globals.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "MakeUp.h"
#include "Spa.h"
#include "VYRImage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"
#include "tests/support/Harness.h"

#ifndef TB_RESOURCE_DIR
#define TB_RESOURCE_DIR "Resources"
#endif

namespace {

using engine::testing::Harness;

struct SceneCase {
    const char* name;
    engine::Scene* (*make)();
    std::function<void(engine::Scene*)> prepare;  // after the scene settled, before frames are timed
};

void blowEveryStrand(engine::Scene* scene) {
    auto* salon = engine::testing::findByClass<CAT_hair_salon>(scene).front();
    salon->dryerMode = 1;
    salon->Curly_Stright_Blow_Animation();
    for (int i = 0; i < CAT_hair_salon::kStrands; ++i)
        salon->strands[static_cast<std::size_t>(i)]->runAction(salon->blowLoops[static_cast<std::size_t>(i)].get());
}

const SceneCase kScenes[] = {
    {"title", &HelloWorld::scene, {}},
    {"selection", &LavelScreen::scene, {}},
    {"salon-blowing", &CAT_hair_salon::scene, blowEveryStrand},
    {"spa", &Spa::scene, {}},
    {"dress-up", &DressUp::scene, {}},
    {"make-up", &MakeUp::scene, {}},
};

constexpr int kBatches = 7;
constexpr std::chrono::milliseconds kWarmUp{500};
constexpr float kSettleSeconds = 3;  // entry animations and panels have arrived

// The nodes a visit reaches (visible, under visible parents) and all the nodes of the tree.
void countNodes(const engine::Node& n, bool shown, std::size_t& reached, std::size_t& all) {
    ++all;
    shown = shown && n.isVisible();
    if (shown) ++reached;
    for (const engine::Node* k : n.children()) countNodes(*k, shown, reached, all);
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string resources = argc > 1 ? argv[1] : TB_RESOURCE_DIR;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    const std::string only = argc > 3 ? argv[3] : "";
    // Images decode one at a time on both builds (the WebAssembly one has no threads); the
    // frames timed decode nothing.
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>(1));
    for (const SceneCase& c : kScenes) {
        if (!only.empty() && only != c.name) continue;
        Harness h({768, 1024}, resources);
        game::resetGlobals();
        engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
        h.run(c.make());
        h.wait(kSettleSeconds);
        engine::Scene* scene = engine::Director::instance().runningScene();
        if (c.prepare) c.prepare(scene);
        engine::Director& director = engine::Director::instance();
        // Half a second of frames untimed first: a WebAssembly engine runs new code through a
        // baseline compiler until its optimised code is ready (in the background, later for
        // larger functions), and a scene timed from the start would count that.
        for (const auto warm = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - warm < kWarmUp;)
            for (int i = 0; i < 100; ++i) director.mainLoop(Harness::dt);
        std::vector<double> perFrame;
        for (int b = 0; b < kBatches; ++b) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i) director.mainLoop(Harness::dt);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            perFrame.push_back(seconds * 1e6 / frames);
        }
        std::size_t reached = 0, all = 0;
        countNodes(*scene, true, reached, all);
        std::printf("{\"scene\": \"%s\", \"microsPerFrame\": %.2f, \"quads\": %zu, \"nodesShown\": %zu, \"nodes\": %zu}\n", c.name,
                    medianOf(perFrame), director.drawList().size(), reached, all);
        std::fflush(stdout);
        engine::AudioEngine::setInstance(nullptr);
    }
    return 0;
}
