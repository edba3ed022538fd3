#pragma once
// What the salon tests share: the salon running on the real resource pack at 768 x 1024 with
// every sound recorded and the host's call record cleared, and a printer for points.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CAT_hair_salon.h"
#include "Globals.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/Harness.h"

namespace engine {
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine

namespace salontest {

class Salon : public ::testing::Test {
protected:
    engine::testing::Harness h{{768, 1024}, TB_RESOURCE_DIR};
    engine::RecordingAudio* audio = nullptr;

    void SetUp() override {
        game::resetGlobals();
        auto rec = std::make_unique<engine::RecordingAudio>();
        audio = rec.get();
        engine::AudioEngine::setInstance(std::move(rec));
        engine::jni::clearCallRecord();
    }
    void TearDown() override {
        engine::AudioEngine::setInstance(nullptr);
        game::resetGlobals();
    }

    /// Runs a new salon scene (one frame) and returns its layer.
    CAT_hair_salon* open() {
        h.run(CAT_hair_salon::scene());
        auto found = engine::testing::findByClass<CAT_hair_salon>(engine::Director::instance().runningScene());
        return found.empty() ? nullptr : found.front();
    }
};

/// The image file a sprite shows ("" for other nodes).
inline std::string imageOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->imageFile() : std::string();
}

}  // namespace salontest
