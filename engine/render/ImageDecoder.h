#pragma once
// The image-decoding service: an image file's bytes turned into straight (not premultiplied)
// RGBA rows, top row first, with what the file states before decoding (its size and, where
// it has one, its trim record: the rectangle of it that shows). The texture cache reads
// files, batches them and prepares the pixels; the decoder only decodes. The platform
// installs its decoder at start (setInstance); until then no file is a readable image. The
// process-wide decoder is owned by ImageDecoder itself; it holds no state of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

/// What an image file tells before its pixels are decoded.
struct ImageHeader {
    int width = 0, height = 0;
    /// Whether the file states the stored rectangle: an opaque file (no alpha, no
    /// transparency) stores all of itself; others may carry a trim record.
    bool storedKnown = false;
    PixelRect stored;
    /// Whether the file holds no pixel that is not opaque.
    bool opaque = false;
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    /// The process-wide decoder (one that reads no file until setInstance).
    static const ImageDecoder& instance();
    /// Replaces the process-wide decoder; null puts back the one that reads no file.
    static void setInstance(std::unique_ptr<ImageDecoder> decoder);

    /// Reads the size and what states the stored rectangle, checking enough to reject
    /// truncated and foreign files without decoding; false when the file is not one it reads.
    /// A damaged trim record is passed over (the image is then trimmed when decoded).
    virtual bool readHeader(const std::vector<unsigned char>& file, ImageHeader& header) const = 0;
    /// The size a damaged file still claims (its first chunk whole, the rest maybe not), so a
    /// stand-in can keep it; false when the file states none. Checks nothing beyond that.
    virtual bool readStatedSize(const std::vector<unsigned char>& /*file*/, int& /*w*/, int& /*h*/) const { return false; }
    /// Decodes the whole image, whose header said w x h, into `rgba`; false (and why, in
    /// `error`) on failure. Logs nothing.
    virtual bool decode(const std::vector<unsigned char>& file, int w, int h, std::vector<std::uint8_t>& rgba,
                        std::string& error) const = 0;
    /// Decodes only the `rect` part (rect.width x rect.height) of a w x h image, holding no
    /// more of it than that part and a row; `outside` tells whether a pixel outside the part
    /// shows (alpha above zero). False when it cannot (the whole image is decoded instead).
    /// Logs nothing.
    virtual bool decodePart(const std::vector<unsigned char>& file, int w, int h, PixelRect rect,
                            std::vector<std::uint8_t>& rgba, bool& outside, std::string& error) const;
    /// How many images may be decoded at once, each on a thread of its own; 1 decodes one
    /// at a time on the calling thread (a platform without threads).
    virtual int concurrency() const { return 1; }

    /// Threads of the decoder's, joined when the handle goes.
    class Workers {
    public:
        virtual ~Workers() = default;
    };
    /// Starts `count` threads that each run `work` once (asked only when concurrency() is
    /// above 1); null when the decoder has none, and this thread then decodes.
    virtual std::unique_ptr<Workers> startWorkers(std::size_t count, const std::function<void()>& work) const;

protected:
    ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;
};

}  // namespace engine
