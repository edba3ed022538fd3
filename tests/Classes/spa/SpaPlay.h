#pragma once
// A spa scene played through real touch dispatch: the panel at rest on page 1, swipes
// between pages, strokes of a finger over the cat, and the readings the treatment tests
// share (sounds played, reward bursts on the scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Spa.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace spatest {

using engine::Vec2;

class SpaPlay : public gametest::SceneTest {
public:  // the steps are shared with free helpers of the suites
    Spa* spa = nullptr;

    void SetUp() override {
        SceneTest::SetUp();
        engine::random::seed(1);
    }
    void TearDown() override {
        engine::random::unseed();
        SceneTest::TearDown();
    }

    /// A new spa (in place of the running scene, if any) with its panel at rest on page 1,
    /// and no sound recorded yet.
    Spa* start() {
        audio->clearRecords();
        present(Spa::scene());
        spa = running<Spa>();
        h.wait(1.6f);
        return spa;
    }
    /// Game time goes on for `seconds`.
    void wait(float seconds) { h.wait(seconds); }
    /// Where the child sees a point of the spa layer (the same point unless the view is scaled).
    Vec2 seen(Vec2 p) const { return spa->convertToWorldSpace(p); }

    /// A finger down at `from`, moved through `path` (a frame after each), and lifted at
    /// the last point (or at `from` when the path is empty).
    void stroke(Vec2 from, const std::vector<Vec2>& path, int id = 0) {
        h.down(seen(from), id);
        h.frames(1);
        for (Vec2 p : path) {
            h.move(seen(p), id);
            h.frames(1);
        }
        h.up(seen(path.empty() ? from : path.back()), id);
        h.frames(1);
    }
    /// The phases of one finger at a point of the spa layer, with no frame after them (several
    /// fingers can reach the same frame).
    void down(Vec2 p, int id) { h.down(seen(p), id); }
    void move(Vec2 p, int id) { h.move(seen(p), id); }
    void up(Vec2 p, int id) { h.up(seen(p), id); }
    /// The system takes the finger back (a call comes in, a system gesture).
    void cancel(Vec2 p, int id) {
        engine::Director::instance().handleTouch(engine::TouchPhase::Cancelled, id,
                                                 engine::testing::Harness::toView(seen(p)));
    }
    /// The device's back key, then a frame.
    void backKey() { h.back(); }
    /// `n` points back and forth between a and b.
    static std::vector<Vec2> rub(Vec2 a, Vec2 b, int n) {
        std::vector<Vec2> out;
        for (int i = 0; i < n; ++i) out.push_back(i % 2 ? b : a);
        return out;
    }
    /// A swipe along the bottom of the panel band by `dx` (negative: to the left, the next page).
    void swipe(float dx) {
        const float x0 = dx < 0 ? 420 : 340;  // clear of every tool, the dryer included
        stroke({x0, 30}, {{x0 + dx / 2, 30}, {x0 + dx, 30}});
        h.wait(0.3f);
    }
    /// Swipes forward until `page` shows.
    void toPage(int page) {
        while (spa->panel.page() < page) swipe(-200);
    }

    int played(const std::string& file) const {
        return static_cast<int>(std::count_if(audio->records().begin(), audio->records().end(),
                                              [&](const auto& r) { return r.op == "playEffect" && r.file == file; }));
    }
    int compliments() const {
        int n = 0;
        for (const char* file : spa::kCompliments) n += played(file);
        return n;
    }
    /// The reward bursts on the scene.
    std::vector<engine::ParticleSystem*> bursts() const {
        std::vector<engine::ParticleSystem*> out;
        for (auto* p : engine::testing::findByClass<engine::ParticleSystem>(spa))
            if (p->plistFile() == spa::kRewardParticles) out.push_back(p);
        return out;
    }

    // --- the treatments as a child does them -------------------------------------------------

    /// Page 1 or 2: the bottle to its pouring spot, a tap to pour, and the wait for the sponge.
    void pour(Vec2 spot) {
        stroke({195, 245}, {{200, 400}, spot, spot});  // the second move at the spot docks it
        h.tap(seen(spot));
        h.wait(1.6f);
    }
    /// Page 1: pour, then `moves` sponge strokes over the hair.
    void lather(int moves) {
        pour({213, 735});
        stroke({571, 177}, rub({300, 760}, {440, 780}, moves));
    }
    /// The shower moved through `path` from its resting place.
    void shower(const std::vector<Vec2>& path) { stroke({645, 900}, path); }
};

}  // namespace spatest
