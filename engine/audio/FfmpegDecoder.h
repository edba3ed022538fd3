#pragma once
// The sound decoder on FFmpeg: MP3 and AAC (.m4a) files (and plain WAV), turned into the
// PcmFormat (resampled and mixed to stereo as needed). Files are read through our own file
// I/O, never through FFmpeg's URL handling, and only a short list of containers and codecs
// is accepted. FFmpeg is loaded while a stream lives, a probe runs or a hold is kept (see
// FfmpegLibrary). A platform with FFmpeg installs it at start:
// SoundDecoder::setInstance(std::make_unique<FfmpegDecoder>()). It owns nothing itself.
#include <memory>
#include <string>

#include "engine/audio/SoundDecoder.h"

namespace engine {

class FfmpegDecoder final : public SoundDecoder {
public:
    FfmpegDecoder() = default;
    std::unique_ptr<SoundStream> open(const std::string& path) override;
    double probeDuration(const std::string& path) override;
    std::shared_ptr<const void> hold() override;
};

}  // namespace engine
