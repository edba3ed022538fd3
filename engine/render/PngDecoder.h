#pragma once
// The image decoder on libpng: PNG files, with the trim record the resource generator writes
// (a private chunk "tbTR" before the image data: the stored rectangle, so that an image's
// place on a texture page is known without decoding it). Images whose file states the stored
// rectangle are decoded row by row, that part only. Safe on several threads at once; a
// platform with threads lets four images decode together. A platform with libpng installs it
// at start: ImageDecoder::setInstance(std::make_unique<PngDecoder>()). It holds no state.
#include "engine/render/ImageDecoder.h"

namespace engine {

class PngDecoder final : public ImageDecoder {
public:
    /// `concurrency`: images decoded at once when a scene loads (1: on the calling thread).
    explicit PngDecoder(int concurrency = kDecodeThreads) : concurrency_(concurrency) {}

    bool readHeader(const std::vector<unsigned char>& file, ImageHeader& header) const override;
    bool readStatedSize(const std::vector<unsigned char>& file, int& w, int& h) const override;
    bool decode(const std::vector<unsigned char>& file, int w, int h, std::vector<std::uint8_t>& rgba,
                std::string& error) const override;
    bool decodePart(const std::vector<unsigned char>& file, int w, int h, PixelRect rect, std::vector<std::uint8_t>& rgba,
                    bool& outside, std::string& error) const override;
    /// The concurrency asked for, at most the machine's hardware threads.
    int concurrency() const override;
    std::unique_ptr<Workers> startWorkers(std::size_t count, const std::function<void()>& work) const override;

    /// Images decoded at once on a platform with threads.
    static constexpr int kDecodeThreads = 4;

private:
    int concurrency_;
};

}  // namespace engine
