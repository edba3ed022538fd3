#include "engine/audio/SdlAudio.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
// 512 frames: 11.6 ms a buffer, short enough for a tap's click to feel immediate.
constexpr Uint16 kBufferFrames = 512;

void renderCallback(void* self, Uint8* stream, int bytes) {
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * PcmFormat::channels);
    static_cast<SdlAudio*>(self)->render(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("AudioEngine: SDL audio unavailable: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{};
    want.freq = PcmFormat::rate;
    want.format = AUDIO_F32SYS;
    want.channels = PcmFormat::channels;
    want.samples = kBufferFrames;
    want.callback = renderCallback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to whatever the hardware takes.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio->device_ == 0) {
        engine::log("AudioEngine: cannot open an SDL audio device: %s", SDL_GetError());
        return nullptr;  // the destructor balances SDL_InitSubSystem
    }
    audio->bufferFrames_ = have.samples;
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudio::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace engine
