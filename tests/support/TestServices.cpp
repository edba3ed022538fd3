// Every test process decodes sound as the desktop does: the FFmpeg decoder is installed
// before the first test, so the recording backend knows the sounds' lengths and the
// playing backend decodes them. A test that needs the engine's default puts it back.
#include <memory>

#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/SoundDecoder.h"

namespace {
const bool installed = [] {
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    return true;
}();
}  // namespace
