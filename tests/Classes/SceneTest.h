#pragma once
// What every scene test starts from: a fresh engine on the real resource pack at
// 768 x 1024, every sound recorded, an empty host-call record, the game's globals at
// their initial values (as in a new process) and empty stored settings in the harness's
// temporary folder (never the user's own, which other runs may have changed).
#include <gtest/gtest.h>

#include <memory>

#include "Globals.h"
#include "Voice.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "tests/support/Harness.h"

namespace gametest {

class SceneTest : public ::testing::Test {
protected:
    engine::testing::Harness h{{768, 1024}, TB_RESOURCE_DIR};
    engine::RecordingAudio* audio = nullptr;

    void SetUp() override {
        game::resetGlobals();
        engine::jni::clearCallRecord();
        auto recording = std::make_unique<engine::RecordingAudio>();
        audio = recording.get();
        engine::AudioEngine::setInstance(std::move(recording));
    }
    void TearDown() override {
        engine::AudioEngine::setInstance(nullptr);
        game::resetGlobals();
    }

    /// Shows `scene`: runs it as the first scene, or replaces the running one, and steps the
    /// frame in which it starts.
    void present(engine::Scene* scene) {
        engine::Director& director = engine::Director::instance();
        if (director.runningScene()) {
            director.replaceScene(scene);
            h.frames(1);
        } else {
            h.run(scene);
        }
    }

    /// How many spoken sounds (Voice.h) play now: one voice at a time, never more than one.
    int liveVoices() const {
        int n = 0;
        for (const engine::AudioRecord& r : audio->records())
            if (r.op == "playEffect" && voice::isVoice(r.file) && audio->isEffectLive(r.id)) ++n;
        return n;
    }

    /// The running scene's first layer of class T, or null.
    template <class T>
    static T* running() {
        auto found = engine::testing::findByClass<T>(engine::Director::instance().runningScene());
        return found.empty() ? nullptr : found.front();
    }
};

}  // namespace gametest
