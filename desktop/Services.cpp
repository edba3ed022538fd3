#include "desktop/Services.h"

#include <memory>

#include "desktop/SdlSoundOutput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/MixingAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"

namespace desktop {

void installServices(const ServiceChoice& choice) {
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>());
    engine::HttpClient::setTransportMaker([] { return std::make_unique<engine::CurlTransport>(); });
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    if (choice.playSound) engine::AudioEngine::setInstance(engine::playingAudio(SdlSoundOutput::open()));
    else engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
}

void removeServices() {
    engine::AudioEngine::setInstance(nullptr);
    engine::SoundDecoder::setInstance(nullptr);
    engine::ImageDecoder::setInstance(nullptr);
}

}  // namespace desktop
