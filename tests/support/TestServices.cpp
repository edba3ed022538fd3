// Every test process decodes images and sound as the desktop does: the libpng and FFmpeg
// decoders are installed before the first test, so textures load, the recording backend
// knows the sounds' lengths and the playing backend decodes them. A test that needs the
// engine's default puts it back.
#include <memory>

#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"

namespace {
const bool installed = [] {
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>());
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    return true;
}();
}  // namespace
