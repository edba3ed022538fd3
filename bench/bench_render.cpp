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

#include <filesystem>

#include "bench/SdlFrameBench.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"
#ifdef TB_BENCH_TITLE_SCENE
#include "Classes/HelloWorld.h"
#endif

namespace {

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

// The offscreen frame showing the title scene or its stand-in. The one-call floor draws the
// quads with the background's texture, the first in the draw list.
class TitleFrame : public bench::SdlFrameBench {
public:
    TitleFrame() : TitleFrame(resourcePackHasTheTitle()) {}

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

    std::size_t quadCount() const { return engine::Director::instance().drawList().size(); }
    std::string label() const {
        return driverName() + (game_ ? ", HelloWorld" : real_ ? ", stand-in, resource pack" : ", stand-in, generated images");
    }

private:
    explicit TitleFrame(bool real) : SdlFrameBench(real ? TB_RESOURCE_DIR : ""), real_(real) {
        if (!real_)
            for (const Picture& p : kPictures) harness().addImage(p.file, p.width, p.height);
        engine::Scene* scene = nullptr;
#ifdef TB_BENCH_TITLE_SCENE
        if (real_) scene = HelloWorld::scene();
        game_ = scene != nullptr;
#endif
        if (!scene) scene = standIn();
        settle(scene, 3);  // the spray fills up, the buttons have dropped in
    }

    bool real_;
    bool game_ = false;
};

void BM_RenderTitleFrame(benchmark::State& state) {
    TitleFrame title;
    for (int i = 0; i < 10; ++i) title.oneCall(), title.frame();  // warm: uploads, shader compiles
    // The floor is drawn between the frames, so both see the same load on the machine;
    // the ratio is of the medians, which a stray slow frame does not move.
    const double ratio = bench::frameRatioToOneCall(state, title);
    state.counters["quads"] = static_cast<double>(title.quadCount());
    state.counters["geometry_calls"] = static_cast<double>(title.batches());
    state.counters["ratio_to_one_call"] = ratio;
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
