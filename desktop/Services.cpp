/*
 * Plugs the desktop's implementations into the engine's static service slots, so game code reaches
 * them through the engine's interfaces. Installing fills the slots one after another, with the
 * caller's choice deciding the audio backend alone. Removal empties them in reverse, starting with
 * audio.
 */
#include "desktop/Services.h"

#include <memory>

#include <SDL.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/MixingAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FrameClock.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"
#include "linux/SdlSoundOutput.h"
#include "runner/Locale.h"

namespace desktop {

namespace {

// SDL's high-resolution counter.
class SdlFrameClock final : public engine::FrameClock {
public:
    double seconds() const override {
        // Both counts become doubles before the division, which keeps the fraction: 1,500 ticks at
        // 1,000 per second give 1.5, where integer division would give 1. The counter's zero point
        // is arbitrary, so only differences between readings mean anything.
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
};

// The language of the POSIX locale variables in force.
class LocaleLanguage final : public engine::DeviceLanguage {
public:
    std::string code() const override { return runner::languageFromEnvironment(); }
};

}  // namespace

void installServices(const ServiceChoice& choice) {
    engine::FrameClock::setInstance(std::make_unique<SdlFrameClock>());
    engine::DeviceLanguage::setInstance(std::make_unique<LocaleLanguage>());
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>());
    // A maker, not an instance: each call builds a new transport. The lambda captures nothing, so
    // it can outlive this function.
    engine::HttpClient::setTransportMaker([] { return std::make_unique<engine::CurlTransport>(); });
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    // The sound device is opened in this branch alone, so silent runs need none.
    if (choice.playSound) engine::AudioEngine::setInstance(engine::playingAudio(SdlSoundOutput::open()));
    else engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
}

void removeServices() {
    engine::AudioEngine::setInstance(nullptr);
    engine::SoundDecoder::setInstance(nullptr);
    engine::ImageDecoder::setInstance(nullptr);
    engine::DeviceLanguage::setInstance(nullptr);
    engine::FrameClock::setInstance(nullptr);
}

}  // namespace desktop
