// Every test process has the desktop's services: the libpng and FFmpeg decoders are
// installed and libcurl named as the HTTP client's transport before the first test, so
// textures load, the recording backend knows the sounds' lengths, the playing backend
// decodes them and reports go out as the runner's do. A test that needs the engine's
// default puts it back.
#include <memory>

#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"

namespace {
const bool installed = [] {
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>());
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    engine::HttpClient::setTransportMaker([] { return std::make_unique<engine::CurlTransport>(); });
    return true;
}();
}  // namespace
