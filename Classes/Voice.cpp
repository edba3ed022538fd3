#include "Voice.h"

#include <algorithm>
#include <iterator>

#include "Globals.h"
#include "VYRSound.h"
#include "engine/audio/AudioEngine.h"

namespace voice {

namespace {
// The last voice started (it may have ended since), and the audio service it was started on:
// an id means nothing to another one.
unsigned lastVoice = 0;
const engine::AudioEngine* lastService = nullptr;
}  // namespace

bool isVoice(std::string_view file) {
    return std::find(std::begin(kFiles), std::end(kFiles), file) != std::end(kFiles);
}

unsigned speak(const char* file) {
    if (music != 1) return 0;
    const engine::AudioEngine* service = &engine::AudioEngine::instance();
    if (lastVoice && service == lastService) VYRSound::stopEffect(lastVoice);
    lastVoice = VYRSound::playEffect(file);
    lastService = service;
    return lastVoice;
}

}  // namespace voice
