/*
 * Keeps the process-wide decoder in one lazily filled slot, and gives the base-class answers for
 * decoders that lack part decoding or threads.
 */
#include "engine/render/ImageDecoder.h"

namespace engine {

namespace {

// The decoder before the platform installs one: no file is a readable image.
class NoImageDecoder final : public ImageDecoder {
public:
    bool readHeader(const std::vector<unsigned char>&, ImageHeader&) const override { return false; }
    bool decode(const std::vector<unsigned char>&, int, int, std::vector<std::uint8_t>& rgba,
                std::string& error) const override {
        rgba.clear();
        error = "no image decoder";
        return false;
    }
};

std::unique_ptr<ImageDecoder>& slot() {
    static std::unique_ptr<ImageDecoder> decoder;
    return decoder;
}

}  // namespace

const ImageDecoder& ImageDecoder::instance() {
    auto& decoder = slot();
    // Also refills the slot after setInstance(nullptr), so the dereference below always has an
    // object.
    if (!decoder) decoder = std::make_unique<NoImageDecoder>();
    return *decoder;
}

// The previous decoder is destroyed here, so no reference from an earlier instance() may still be
// in use.
void ImageDecoder::setInstance(std::unique_ptr<ImageDecoder> decoder) { slot() = std::move(decoder); }

bool ImageDecoder::decodePart(const std::vector<unsigned char>&, int, int, PixelRect, std::vector<std::uint8_t>& rgba,
                              bool& outside, std::string& error) const {
    rgba.clear();
    outside = false;
    error = "decodes whole images only";
    // On false, decodeToStore drops this error and decodes the whole image.
    return false;
}

std::unique_ptr<ImageDecoder::Workers> ImageDecoder::startWorkers(std::size_t, const std::function<void()>&) const {
    // Null makes Texture2D::decodeEach decode one image at a time on its own thread.
    return nullptr;
}

}  // namespace engine
