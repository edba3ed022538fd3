#pragma once
// What the wardrobe tests share: a clean game per test with the recording audio backend,
// the real resources at 768 x 1024, and touches on the scenes' strips through real
// dispatch (an item out of view is first brought in with slow drags along its strip).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DressUp.h"
#include "Globals.h"
#include "MakeUp.h"
#include "VYRImage.h"
#include "VYRScrollview.h"
#include "Wardrobe.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace wardrobetest {

using engine::Vec2;
using engine::testing::Harness;

/// A file name from a numbered pattern ("Drees_%d.png", 3).
inline std::string numbered(const char* pattern, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

/// One of the two scenes, for tables of cases over both.
struct SceneKind {
    const char* name;
    engine::Scene* (*make)();
    const WardrobeTable& (*table)();
};
inline const SceneKind kDressUp{"DressUp", &DressUp::scene, &DressUp::wardrobeTable};
inline const SceneKind kMakeUp{"MakeUp", &MakeUp::scene, &MakeUp::wardrobeTable};
inline const SceneKind kBothScenes[] = {kDressUp, kMakeUp};

class WardrobeTest : public gametest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::LogRecord::instance().clear();
    }

    static engine::Scene* running() { return engine::Director::instance().runningScene(); }

    /// Makes `scene` the running scene (first or in place of the one running) and lets
    /// the category strip slide in; the scene's wardrobe layer.
    Wardrobe* show(engine::Scene* scene) {
        if (!running()) h.run(scene);
        else {
            engine::Director::instance().replaceScene(scene);
            h.frames(1);
        }
        h.wait(1.05f);
        w = wardrobe();
        return w;
    }
    Wardrobe* open(const SceneKind& kind) { return show(kind.make()); }

    /// The running scene's wardrobe layer, or null.
    static Wardrobe* wardrobe() {
        auto found = engine::testing::findByClass<Wardrobe>(running());
        return found.empty() ? nullptr : found.front();
    }

    /// Design position of the item tagged `tag` in the pager's strip.
    static Vec2 itemAt(VYRScroll* pager, int tag) {
        for (engine::Node* item : pager->scrollingMenu()->children())
            if (item->tag() == tag) return item->convertToWorldSpaceAR({});
        ADD_FAILURE() << "no item " << tag;
        return {-1000, -1000};
    }

    /// A finger down at `from`, moved in steps of at most `step` units to `to`, lifted there.
    void drag(Vec2 from, Vec2 to, float step = 8) {
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(to.x - from.x) / step)));
        h.down(from);
        h.frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            h.move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            h.frames(1);
        }
        h.up(to);
        h.frames(1);
    }

    /// Slow drags along the strip's band until the item lies well inside the window (a
    /// slow drag leaves the strip where it is released; past either bound it snaps back).
    void bringIntoView(VYRScroll* pager, int tag) {
        for (int round = 0; round < 8; ++round) {
            const Vec2 p = itemAt(pager, tag);
            if (p.x > 70 && p.x < 698) return;
            const float dx = std::clamp(384 - p.x, -560.0f, 560.0f);
            const float x0 = dx < 0 ? 664 : 104;
            drag({x0, p.y}, {x0 + dx, p.y});
            h.wait(0.25f);
        }
        ADD_FAILURE() << "item " << tag << " stays out of view";
    }

    /// A tap on the item, brought into view first.
    void tapItem(VYRScroll* pager, int tag) {
        if (!pager) {
            ADD_FAILURE() << "no such strip";
            return;
        }
        bringIntoView(pager, tag);
        h.tap(itemAt(pager, tag));
    }
    void openCategory(int category) { tapItem(w ? w->categoryPager : nullptr, category); }
    void tapThumb(int category, int item) { tapItem(w ? w->thumbPager(category) : nullptr, item); }

    /// The files of the effects played so far, oldest first.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const engine::AudioRecord& r : audio->records())
            if (r.op == "playEffect") out.push_back(r.file);
        return out;
    }
    long played(const std::string& file) const {
        const auto all = effects();
        return std::count(all.begin(), all.end(), file);
    }
    void forgetSounds() { audio->clearRecords(); }

    /// The sparkles in the scene now.
    std::vector<engine::ParticleSystem*> sparkles() const {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* n : w->children())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) out.push_back(p);
        return out;
    }

    /// The worn sprite's image file.
    std::string wornImage(int category) const { return w->wornSprite(category)->imageFile(); }
    int wornZ(int category) const { return w->wornSprite(category)->zOrder(); }

    Wardrobe* w = nullptr;
};

}  // namespace wardrobetest
