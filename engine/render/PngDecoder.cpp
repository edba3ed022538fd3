#include "engine/render/PngDecoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace engine {

namespace {

std::uint32_t readBigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
constexpr std::uint32_t kMaxSide = 16384;

// The trim record: a private ancillary chunk the resource generator writes before the image
// data, holding the stored rectangle (x, y, width, height; big-endian) of an image with alpha,
// so that its place on a texture page can be found without decoding it. "Unsafe to copy"
// (the fourth letter's case), so an editor that changes the pixels drops it.
constexpr unsigned char kTrimChunk[4] = {'t', 'b', 'T', 'R'};
constexpr std::uint32_t kTrimChunkLength = 16;

/// Reads the trim record in chunk data `p` of an image w x h; false when it does not fit the image.
bool readTrimRecord(const unsigned char* p, std::uint32_t w, std::uint32_t h, PixelRect& rect) {
    const std::uint32_t x = readBigEndian32(p), y = readBigEndian32(p + 4);
    const std::uint32_t rw = readBigEndian32(p + 8), rh = readBigEndian32(p + 12);
    if ((rw == 0) != (rh == 0)) return false;
    if (rw == 0) {
        rect = {};  // nothing in the image shows
        return x == 0 && y == 0;
    }
    if (x >= w || y >= h || rw > w - x || rh > h - y) return false;
    rect = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(rw), static_cast<int>(rh)};
    return true;
}

/// Checks the signature, the header chunk (with its CRC) and the end chunk, and reads the
/// size; then walks the chunks before the image data for what states the stored rectangle.
/// Enough to reject truncated and foreign files without decoding. A damaged trim record is
/// passed over (the image is then trimmed when decoded).
bool readPngHeader(const std::vector<unsigned char>& d, ImageHeader& header) {
    if (d.size() < 8 + 25 + 12) return false;
    if (std::memcmp(d.data(), kPngSignature, 8) != 0) return false;
    const unsigned char* ihdr = d.data() + 8;
    if (readBigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    const uLong crc = crc32(0L, ihdr + 4, 17);
    if (crc != readBigEndian32(ihdr + 21)) return false;
    if (std::memcmp(d.data() + d.size() - 12, kPngEnd, 12) != 0) return false;
    const std::uint32_t w = readBigEndian32(ihdr + 8), h = readBigEndian32(ihdr + 12);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    header = {};
    header.width = static_cast<int>(w);
    header.height = static_cast<int>(h);
    const unsigned colourType = ihdr[17];
    bool transparency = false, trimmed = false;
    PixelRect trim;
    for (std::size_t at = 8 + 25; d.size() - at >= 12;) {
        const std::uint32_t length = readBigEndian32(d.data() + at);
        if (length > d.size() - at - 12) break;
        const unsigned char* type = d.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "tRNS", 4) == 0) transparency = true;
        if (std::memcmp(type, kTrimChunk, 4) == 0 && length == kTrimChunkLength &&
            crc32(0L, type, 4 + length) == readBigEndian32(type + 4 + length))
            trimmed = readTrimRecord(type + 4, w, h, trim);
        at += 12 + std::size_t{length};
    }
    // Grey, RGB and palette images without a transparency chunk have no pixel that is not opaque.
    const bool opaque = (colourType == 0 || colourType == 2 || colourType == 3) && !transparency;
    if (opaque) {
        header.storedKnown = true;
        header.opaque = true;
        header.stored = {0, 0, static_cast<int>(w), static_cast<int>(h)};
    } else if (trimmed) {
        header.storedKnown = true;
        header.stored = trim;
    }
    return true;
}

/// Decodes a PNG whose header said w x h into straight RGBA; false (and why, in `error`) on
/// failure. Logs nothing, so that it may run on any thread.
bool decodePngQuietly(const std::vector<unsigned char>& data, std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t>& rgba,
                      std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_memory(&image, data.data(), data.size()) != 0;
    if (ok) {
        image.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(image));
        ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0 && image.width == w && image.height == h;
    }
    if (!ok) {
        error = image.message;
        png_image_free(&image);
        rgba.clear();
        return false;
    }
    return true;
}

/// Reads PNG bytes from memory for libpng's row decoder.
struct MemoryReader {
    const std::vector<unsigned char>* data;
    std::size_t at = 0;
};
void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->data->size() - r->at) png_error(png, "truncated image data");
    std::memcpy(out, r->data->data() + r->at, n);
    r->at += n;
}
void quietWarning(png_structp, png_const_charp) {}
void throwingError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

/// Whether a pixel of `row` from `from` to `to` shows (alpha above zero).
bool showsIn(const std::uint8_t* row, std::size_t from, std::size_t to) {
    for (std::size_t x = from; x < to; ++x)
        if (row[x * 4 + 3] != 0) return true;
    return false;
}

/// What the row decoder reads and writes: every buffer is made by the caller, so that nothing
/// with a destructor lives in the frame libpng may longjmp back to.
struct PartDecode {
    const std::vector<unsigned char>* data;
    std::uint32_t w, h;
    PixelRect rect;
    std::uint8_t* row;   // one row of w RGBA pixels
    std::vector<std::uint8_t>* part;  // rect.width x rect.height RGBA pixels once read, room made for all of them
    bool outside;        // a pixel outside the part shows
    bool wholeNeeded;    // a file the whole-image decoder must handle
};

bool readPart(PartDecode& d, std::string& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, throwingError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{d.data};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    // The whole-image decoder turns a file gamma other than sRGB's (about 1/2.2) into sRGB.
    png_fixed_point gamma = 0;
    const bool sRgb = png_get_gAMA_fixed(png, info, &gamma) == 0 || (gamma >= 43200 && gamma <= 47700);
    if (png_get_image_width(png, info) != d.w || png_get_image_height(png, info) != d.h || png_get_bit_depth(png, info) > 8 ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || !sRgb) {
        d.wholeNeeded = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png);  // palette and low-bit grey to 8 bits, a transparency chunk to alpha
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{d.w} * 4) png_error(png, "unexpected row layout");
    const std::size_t partRow = static_cast<std::size_t>(d.rect.width) * 4;
    const auto x0 = static_cast<std::size_t>(d.rect.x), x1 = static_cast<std::size_t>(d.rect.x + d.rect.width);
    for (std::uint32_t y = 0; y < d.h; ++y) {
        png_read_row(png, d.row, nullptr);
        const int iy = static_cast<int>(y);
        if (iy < d.rect.y || iy >= d.rect.y + d.rect.height) {
            d.outside = d.outside || showsIn(d.row, 0, d.w);
            continue;
        }
        d.outside = d.outside || showsIn(d.row, 0, x0) || showsIn(d.row, x1, d.w);
        // Appended into the room made beforehand (nothing is allocated here): the part's memory
        // is taken up row by row as the decoder gets there, not all at once before it starts.
        d.part->insert(d.part->end(), d.row + x0 * 4, d.row + x0 * 4 + partRow);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

/// Decodes the `rect` part of a w x h PNG row by row into straight RGBA (rect.width x rect.height),
/// never holding more of the image than that part and one row: the way to decode an image whose
/// stored rectangle its file states. `outside` tells whether a pixel outside the part shows
/// (alpha above zero), in which case the part is not all that shows. False (and why, in `error`)
/// on failure, and for files the whole-image decoder must handle: interlaced ones, 16-bit ones
/// and ones whose gamma it converts. Logs nothing.
bool decodePngPart(const std::vector<unsigned char>& data, std::uint32_t w, std::uint32_t h, PixelRect rect,
                   std::vector<std::uint8_t>& rgba, bool& outside, std::string& error) {
    std::vector<std::uint8_t> row(std::size_t{w} * 4);
    rgba.clear();
    rgba.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4);
    PartDecode d{&data, w, h, rect, row.data(), &rgba, false, false};
    const bool ok = readPart(d, error);
    outside = d.outside;
    if (!ok) {
        if (d.wholeNeeded) error = "needs the whole-image decoder";
        rgba.clear();
    }
    return ok;
}

// Threads that each run the work once, joined when they go.
class Threads final : public ImageDecoder::Workers {
public:
    Threads(std::size_t count, const std::function<void()>& work) {
        for (std::size_t i = 0; i < count; ++i) threads_.emplace_back(work);
    }
    ~Threads() override {
        for (std::thread& t : threads_) t.join();
    }

private:
    std::vector<std::thread> threads_;
};

}  // namespace

int PngDecoder::concurrency() const {
    return std::min(concurrency_, std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
}

std::unique_ptr<ImageDecoder::Workers> PngDecoder::startWorkers(std::size_t count, const std::function<void()>& work) const {
    return std::make_unique<Threads>(count, work);
}

bool PngDecoder::readHeader(const std::vector<unsigned char>& file, ImageHeader& header) const {
    return readPngHeader(file, header);
}

bool PngDecoder::readStatedSize(const std::vector<unsigned char>& file, int& w, int& h) const {
    // The signature, then IHDR's length (13) and type, then its width and height.
    static constexpr unsigned char kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (file.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin()) ||
        !std::equal(std::begin(kIhdr), std::end(kIhdr), file.begin() + 8))
        return false;
    w = static_cast<int>(readBigEndian32(file.data() + 16));
    h = static_cast<int>(readBigEndian32(file.data() + 20));
    return true;
}

bool PngDecoder::decode(const std::vector<unsigned char>& file, int w, int h, std::vector<std::uint8_t>& rgba,
                        std::string& error) const {
    return decodePngQuietly(file, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), rgba, error);
}

bool PngDecoder::decodePart(const std::vector<unsigned char>& file, int w, int h, PixelRect rect,
                            std::vector<std::uint8_t>& rgba, bool& outside, std::string& error) const {
    return decodePngPart(file, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), rect, rgba, outside, error);
}

}  // namespace engine
