#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudio.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine& AudioEngine::instance() {
    auto& engine = slot();
    if (!engine) engine = std::make_unique<RecordingAudio>();
    return *engine;
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    // The old service goes first, so a device is closed before a new one opens.
    slot().reset();
    slot() = std::move(engine);
}

}  // namespace engine
