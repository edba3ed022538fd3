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
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace salontest {

class Salon : public gametest::SceneTest {
protected:
    /// Runs a new salon scene (one frame) and returns its layer.
    CAT_hair_salon* open() {
        h.run(CAT_hair_salon::scene());
        return running<CAT_hair_salon>();
    }
};

/// The image file a sprite shows ("" for other nodes).
inline std::string imageOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->imageFile() : std::string();
}

}  // namespace salontest
