#include "linux/SdlSoundOutput.h"

#include <SDL.h>

#include "engine/audio/Pcm.h"
#include "engine/base/Log.h"

namespace desktop {

namespace {
// 512 frames: 11.6 ms a buffer, short enough for a tap's click to feel immediate.
constexpr Uint16 kBufferFrames = 512;
}  // namespace

void SdlSoundOutput::renderCallback(void* self, Uint8* stream, int bytes) {
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * engine::PcmFormat::channels);
    static_cast<SdlSoundOutput*>(self)->source_->render(reinterpret_cast<float*>(stream), frames);
}

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log("AudioEngine: SDL audio unavailable: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlSoundOutput> output(new SdlSoundOutput());
    SDL_AudioSpec want{};
    want.freq = engine::PcmFormat::rate;
    want.format = AUDIO_F32SYS;
    want.channels = engine::PcmFormat::channels;
    want.samples = kBufferFrames;
    want.callback = renderCallback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to whatever the hardware takes.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->device_ == 0) {
        engine::log("AudioEngine: cannot open an SDL audio device: %s", SDL_GetError());
        return nullptr;  // the destructor balances SDL_InitSubSystem
    }
    output->bufferFrames_ = have.samples;
    return output;
}

bool SdlSoundOutput::start(engine::SoundSource& source) {
    // The device is opened paused, so nothing calls back before the source is set.
    source_ = &source;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSoundOutput::stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a callback that is running
    device_ = 0;
}

SdlSoundOutput::~SdlSoundOutput() {
    stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlSoundOutput::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace desktop
