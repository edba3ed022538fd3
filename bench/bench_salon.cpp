// The hair salon on the real resource pack: creating the scene with its 356 hair sprites once
// the textures are cached (goal: under 30 ms), and one frame with every strand's blow loop
// running, its update and its draw list (goal: under 1 ms). The tools through the harness's
// real touch dispatch, each at its worst place: the comb's touch begin and move, the dryer's
// fan and its worst zone, the scissors and the oil over the densest hair, and a one-second
// scissors scrub there with the frames between its moves (goal: each under 0.2 ms a move), and
// one frame with every blow loop running and 50 cut pieces falling, the most that fall at once
// (goal: under 0.5 ms). The comb and scissors report how many image files the texture cache decoded per
// touch event ("decodes"): the comb's cache purge must not make the cut pieces decode again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAT_hair_salon.h"
#include "Globals.h"
#include "VYRImage.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

void BM_SalonCreate(benchmark::State& state) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    game::resetGlobals();
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    h.run(CAT_hair_salon::scene());  // warms the texture cache
    for (auto _ : state) {
        engine::Scene* scene = CAT_hair_salon::scene();
        benchmark::DoNotOptimize(scene);
        if (scene->childrenCount() != 1) {
            state.SkipWithError("the salon was not created");
            break;
        }
        state.PauseTiming();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    engine::AudioEngine::setInstance(nullptr);
}
BENCHMARK(BM_SalonCreate)->Unit(benchmark::kMillisecond);

void BM_SalonFrame(benchmark::State& state) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    game::resetGlobals();
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    h.run(CAT_hair_salon::scene());
    auto* salon = engine::testing::findByClass<CAT_hair_salon>(engine::Director::instance().runningScene()).front();
    h.wait(3);  // the panel has arrived
    salon->dryerMode = 1;
    salon->Curly_Stright_Blow_Animation();
    for (int i = 0; i < CAT_hair_salon::kStrands; ++i)
        salon->strands[static_cast<std::size_t>(i)]->runAction(salon->blowLoops[static_cast<std::size_t>(i)].get());
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) director.mainLoop(Harness::dt);
    state.counters["quads"] = static_cast<double>(director.drawList().size());
    engine::AudioEngine::setInstance(nullptr);
}
BENCHMARK(BM_SalonFrame)->Unit(benchmark::kMicrosecond);

// The salon ready for touches, with its tools at hand.
class SalonBench {
public:
    SalonBench() : h_({768, 1024}, TB_RESOURCE_DIR) {
        game::resetGlobals();
        engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
        h_.run(CAT_hair_salon::scene());
        salon = engine::testing::findByClass<CAT_hair_salon>(engine::Director::instance().runningScene()).front();
        h_.wait(3);
    }
    ~SalonBench() { engine::AudioEngine::setInstance(nullptr); }
    SalonBench(const SalonBench&) = delete;
    SalonBench& operator=(const SalonBench&) = delete;

    Harness& h() { return h_; }
    /// Turns the panel to `page` and taps `tool` there.
    void pick(int page, VYRImage* CAT_hair_salon::*tool) {
        while (salon->panel.page() < page) {
            h_.down({720, 40});
            h_.move({400, 40});
            h_.up({400, 40});
            h_.wait(0.3f);
        }
        const engine::Rect box = (salon->*tool)->boundingBox();
        h_.tap((salon->*tool)->parent()->convertToWorldSpace(
            {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}));
    }
    /// Where the tool tip lies over the most strands.
    engine::Vec2 densest() const {
        const engine::Size tip = salon->smallProbe->boundingBox().size;
        engine::Vec2 best;
        int most = -1;
        for (float y = 320; y <= 820; y += 5)
            for (float x = 140; x <= 620; x += 5) {
                const engine::Rect probe{x - tip.width / 2, y - tip.height / 2, tip.width, tip.height};
                int n = 0;
                for (const VYRImage* strand : salon->strands) n += strand->boundingBox().intersectsRect(probe);
                if (n > most) most = n, best = {x, y};
            }
        return best;
    }
    /// Keeps the strands' lengths, to grow them back to later.
    void keepLengths() {
        lengths_.clear();
        for (const VYRImage* strand : salon->strands) lengths_.push_back(strand->scaleY());
    }
    /// The strands back at the lengths kept.
    void growBack() {
        for (std::size_t i = 0; i < lengths_.size(); ++i) salon->strands[i]->setScaleY(lengths_[i]);
    }
    /// Drops the falling pieces (a long run would otherwise pile them up between frames).
    void clearPieces() {
        for (auto& piece : salon->fallingPieces) piece->removeFromParent();
        salon->fallingPieces.clear();
        salon->cutPiece = nullptr;
    }

    CAT_hair_salon* salon = nullptr;

private:
    Harness h_;
    std::vector<float> lengths_;
};

void reportDecodes(benchmark::State& state, std::size_t before) {
    state.counters["decodes"] = benchmark::Counter(
        static_cast<double>(engine::TextureCache::instance().decodeCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_SalonCombBegin(benchmark::State& state) {
    SalonBench b;
    b.pick(1, &CAT_hair_salon::comb);
    const engine::Vec2 p = b.densest();
    for (auto _ : state) {
        b.h().down(p);
        state.PauseTiming();
        b.h().up(p);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SalonCombBegin)->Unit(benchmark::kMicrosecond);

// Moves by one unit back and forth at `p` with the selected tool down; `between` runs untimed
// after each move.
void movesAt(benchmark::State& state, SalonBench& b, engine::Vec2 p, const std::function<void()>& between = {}) {
    b.h().down(p);
    const std::size_t decodes = engine::TextureCache::instance().decodeCount();
    int n = 0;
    for (auto _ : state) {
        b.h().move({p.x + static_cast<float>(n++ % 2), p.y});
        if (!between) continue;
        state.PauseTiming();
        between();
        state.ResumeTiming();
    }
    reportDecodes(state, decodes);
    b.h().up(p);
}

// The comb down on the densest hair: every caught strand turns, and the texture cache is
// emptied after each.
void BM_SalonCombMove(benchmark::State& state) {
    SalonBench b;
    b.pick(1, &CAT_hair_salon::comb);
    movesAt(state, b, b.densest());
}
BENCHMARK(BM_SalonCombMove)->Unit(benchmark::kMicrosecond);

// The dryer over the crown: the fan, with the groups laid over each other below the nozzle.
void BM_SalonDryerFanMove(benchmark::State& state) {
    SalonBench b;
    b.pick(1, &CAT_hair_salon::dryer);
    movesAt(state, b, {363, 749});
}
BENCHMARK(BM_SalonDryerFanMove)->Unit(benchmark::kMicrosecond);

// The moving zone that lays the most strands and stubs (zone 4: three ranges), then turns all.
void BM_SalonDryerZoneMove(benchmark::State& state) {
    SalonBench b;
    b.pick(1, &CAT_hair_salon::dryer);
    movesAt(state, b, {650, 650});
}
BENCHMARK(BM_SalonDryerZoneMove)->Unit(benchmark::kMicrosecond);

// The scissors over the densest hair, moving by a unit back and forth: the cutting rule for
// each strand under them and a falling piece for each strand that gets shorter, each move
// finding the texture cache emptied as the comb leaves it.
void BM_SalonScissorsMove(benchmark::State& state) {
    SalonBench b;
    b.pick(3, &CAT_hair_salon::scissors);
    movesAt(state, b, b.densest(), [&] {
        b.clearPieces();
        engine::TextureCache::instance().removeAllTextures();
    });
}
BENCHMARK(BM_SalonScissorsMove)->Unit(benchmark::kMicrosecond);

// A child's scrub with the scissors at the densest point: for one second (60 frames) the finger
// goes back and forth over 20 units, one move a frame, with the frames run between the moves;
// then the hair grows back for the next second. Each iteration is one such second; its time is
// that of its moves alone, per move. "pieces": the most falling at once.
void BM_SalonScissorsScrub(benchmark::State& state) {
    constexpr int kMovesASecond = 60;
    SalonBench b;
    b.pick(3, &CAT_hair_salon::scissors);
    CAT_hair_salon* salon = b.salon;
    const engine::Vec2 p = b.densest();
    b.keepLengths();
    engine::Director& director = engine::Director::instance();
    std::size_t most = 0;
    for (auto _ : state) {
        b.h().down(p);
        std::chrono::duration<double> moving{};
        for (int n = 0; n < kMovesASecond; ++n) {
            const float dx = static_cast<float>(n % 20 < 10 ? n % 10 : 10 - n % 10) * 2 - 10;
            const auto before = std::chrono::steady_clock::now();
            b.h().move({p.x + dx, p.y});
            moving += std::chrono::steady_clock::now() - before;
            most = std::max(most, salon->fallingPieces.size());
            director.mainLoop(Harness::dt);
        }
        b.h().up(p);
        state.SetIterationTime(moving.count() / kMovesASecond);
        b.clearPieces();
        b.growBack();
    }
    state.counters["pieces"] = static_cast<double>(most);
}
BENCHMARK(BM_SalonScissorsScrub)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

// The oil over the densest hair, every strand under it still growing.
void BM_SalonOilMove(benchmark::State& state) {
    SalonBench b;
    b.pick(4, &CAT_hair_salon::hairOil);
    movesAt(state, b, b.densest(), [&] {
        for (VYRImage* strand : b.salon->strands) strand->setScaleY(0.8f);
    });
}
BENCHMARK(BM_SalonOilMove)->Unit(benchmark::kMicrosecond);

// One frame with every strand's blow loop running and 50 cut pieces falling (kept at 50).
void BM_SalonFrameWithFallingPieces(benchmark::State& state) {
    constexpr std::size_t kPieces = 50;
    SalonBench b;
    b.pick(3, &CAT_hair_salon::scissors);
    CAT_hair_salon* salon = b.salon;
    const engine::Vec2 p = b.densest();
    b.keepLengths();
    b.h().down(p);
    // Pieces fall only from strands that get shorter: the hair grows back before each move.
    auto refill = [&] {
        for (int n = 0; salon->fallingPieces.size() < kPieces; ++n) {
            b.growBack();
            b.h().move({p.x + static_cast<float>(n % 2), p.y});
        }
        while (salon->fallingPieces.size() > kPieces) {
            if (salon->cutPiece == salon->fallingPieces.back().get()) salon->cutPiece = nullptr;
            salon->fallingPieces.back()->removeFromParent();
            salon->fallingPieces.pop_back();
        }
    };
    refill();
    salon->dryerMode = 1;
    salon->Curly_Stright_Blow_Animation();
    salon->dryerMode = 0;
    for (std::size_t i = 0; i < salon->strands.size(); ++i) salon->strands[i]->runAction(salon->blowLoops[i].get());
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        director.mainLoop(Harness::dt);
        if (salon->fallingPieces.size() < kPieces) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
    }
    state.counters["pieces"] = static_cast<double>(salon->fallingPieces.size());
    b.h().up(p);
}
BENCHMARK(BM_SalonFrameWithFallingPieces)->Unit(benchmark::kMicrosecond);

}  // namespace
