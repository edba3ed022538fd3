/*
 * Turns cairo image surfaces into PNG data and puts the tbTR trim chunk into PNG files.
 * unpremultiply copies the pixels into Rows, and encode has libpng append the result to a string,
 * which encodePng returns without the chunk and writePng saves with it. addTrimRecord handles a
 * file that already exists: it decodes the image only to find the rectangle, then splices the
 * chunk into the original bytes. Both routes get the rectangle from trimRecord, so they agree for
 * the same alpha values.
 */
#include "Png.h"

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace gen {

namespace {

// opaque also tells the layout of data: three bytes per pixel when set, four when not, with no
// padding between rows.
struct Rows {
    int width = 0, height = 0;
    bool opaque = true;
    std::vector<std::uint8_t> data;  // RGBA or RGB, row after row
};

// Converts cairo's native-endian premultiplied ARGB words to straight RGBA bytes.
Rows unpremultiply(cairo_surface_t* surface) {
    // Finishes any pending drawing, which must happen before the pixel memory is read directly.
    cairo_surface_flush(surface);
    Rows out;
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t px = row[x];
            // Shifting the whole word gives the right channels on either byte order.
            const unsigned a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
            std::uint8_t* d = &rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            // The division below needs a non-zero alpha.
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Adding a / 2 rounds to the nearest value: r = 64 at a = 128 gives (16320 + 64) / 128
            // = 128.
            d[0] = static_cast<std::uint8_t>((r * 255 + a / 2) / a);
            d[1] = static_cast<std::uint8_t>((g * 255 + a / 2) / a);
            d[2] = static_cast<std::uint8_t>((b * 255 + a / 2) / a);
            d[3] = static_cast<std::uint8_t>(a);
            if (a != 255) out.opaque = false;
        }
    }
    if (!out.opaque) {
        out.data = std::move(rgba);
        return out;
    }
    out.data.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(out.width) * out.height; i < n; ++i)
        for (int c = 0; c < 3; ++c) out.data[i * 3 + c] = rgba[i * 4 + c];
    return out;
}

// The trim record the game reads before decoding an image with alpha: the rectangle a texture
// page stores of it (what shows, alpha above zero, with one clear pixel around it, within the
// image; all zero when nothing shows) as four big-endian words x, y, width, height. The game
// computes the same rectangle when it decodes the image and falls back to it if they differ.
constexpr png_byte kTrimChunk[5] = "tbTR";

// Needs four bytes per pixel. With visible pixels at x 10 to 19 and y 0 to 4 in a 100 by 80 image,
// the record is 9, 0, 12, 6: the clear border is cut off at the top edge.
std::array<png_byte, 16> trimRecord(int width, int height, const std::uint8_t* rgba) {
    // Starting values no pixel can have; maxX still at -1 afterwards means nothing shows.
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    std::uint32_t v[4] = {0, 0, 0, 0};
    if (maxX >= 0) {
        const int x0 = std::max(0, minX - 1), y0 = std::max(0, minY - 1);
        // One step for the exclusive edge and one for the clear pixel.
        const int x1 = std::min(width, maxX + 2), y1 = std::min(height, maxY + 2);
        v[0] = static_cast<std::uint32_t>(x0);
        v[1] = static_cast<std::uint32_t>(y0);
        v[2] = static_cast<std::uint32_t>(x1 - x0);
        v[3] = static_cast<std::uint32_t>(y1 - y0);
    }
    std::array<png_byte, 16> out{};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) out[static_cast<size_t>(i * 4 + b)] = static_cast<png_byte>(v[i] >> (24 - 8 * b));
    return out;
}

// Widening each byte first keeps the shift by 24 out of a signed int's sign bit.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void appendBytes(png_structp png, png_bytep bytes, png_size_t n) {
    auto* sink = static_cast<std::string*>(png_get_io_ptr(png));
    sink->append(reinterpret_cast<const char*>(bytes), n);
}
// The sink is a string, so there is nothing to flush; with a null callback libpng would use its
// own stdio one.
void noFlush(png_structp) {}

// Encodes rows into sink; false when libpng reports an error.
bool encode(const Rows& rows, std::string& sink, bool withTrimRecord) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back to here, past any destructors, so locals declared
    // below must not need one. The sink may then hold part of an image, which is why the callers
    // clear it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, appendBytes, noFlush);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    const int channels = rows.opaque ? 3 : 4;
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
                 rows.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Between the header and the first row, so a reader finds the record before the image data.
    // trimRecord needs the four-byte layout.
    if (withTrimRecord && !rows.opaque) {
        const auto record = trimRecord(rows.width, rows.height, rows.data.data());
        // The lower-case first letter marks the chunk as ancillary, so PNG readers that do not
        // know it can skip it.
        png_write_chunk(png, kTrimChunk, record.data(), record.size());
    }
    for (int y = 0; y < rows.height; ++y) {
        auto* row = const_cast<png_bytep>(&rows.data[static_cast<size_t>(y) * rows.width * channels]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string encodePng(cairo_surface_t* surface) {
    std::string bytes;
    if (!encode(unpremultiply(surface), bytes, false)) bytes.clear();
    return bytes;
}

bool writePng(cairo_surface_t* surface, const std::string& path) {
    std::string bytes;
    if (!encode(unpremultiply(surface), bytes, true)) bytes.clear();
    // The file is opened only after encoding has worked, so a failed encode leaves an existing
    // file as it was.
    std::FILE* f = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tbgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that it also happens after a short write; it can fail too, when the
    // last buffered bytes are written.
    return std::fclose(f) == 0 && ok;
}

// True with added false means the file was left as it is, either marked already or of another
// colour type; false means an error was printed.
bool addTrimRecord(const std::string& path, bool& added) {
    added = false;
    std::string bytes;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
        std::fclose(in);
    }
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    // Signature (8) and IHDR (25) come first in every PNG.
    if (bytes.size() < 8 + 25 || std::memcmp(d + 12, "IHDR", 4) != 0) {
        std::fprintf(stderr, "tbgen: %s is not a PNG file\n", path.c_str());
        return false;
    }
    // Signature, then chunk length and type, then nine bytes of width, height and bit depth lead
    // to the colour type at offset 25.
    if (d[8 + 8 + 9] != PNG_COLOR_TYPE_RGBA) return true;  // no alpha channel: nothing to trim
    // A chunk is 12 bytes of length, type and checksum plus its data. The length test below keeps
    // at within the file, so the unsigned subtraction cannot wrap.
    for (size_t at = 8 + 25; bytes.size() - at >= 12;) {
        const std::uint32_t length = bigEndian32(d + at);
        if (std::memcmp(d + at + 4, kTrimChunk, 4) == 0) return true;  // marked already
        if (std::memcmp(d + at + 4, "IDAT", 4) == 0 || length > bytes.size() - at - 12) break;
        at += 12 + size_t{length};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgba;
    bool ok = png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0;
    if (ok) {
        // Must be set between the two read calls, because PNG_IMAGE_SIZE and the decoded layout
        // depend on it.
        image.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(image));
        ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    }
    if (!ok) {
        std::fprintf(stderr, "tbgen: cannot decode %s (%s)\n", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    const auto record = trimRecord(static_cast<int>(image.width), static_cast<int>(image.height), rgba.data());
    // The chunk goes right after IHDR, where the writer puts it; the image data stays as it is.
    std::string chunk(12 + record.size(), '\0');
    auto* c = reinterpret_cast<unsigned char*>(chunk.data());
    // The length counts the data alone, and 16 fits in the last of its four big-endian bytes; the
    // others are zero already.
    c[3] = static_cast<unsigned char>(record.size());
    std::memcpy(c + 4, kTrimChunk, 4);
    std::memcpy(c + 8, record.data(), record.size());
    // A PNG checksum covers type and data but not the length: 4 + 16 = 20 bytes.
    const uLong crc = crc32(0L, c + 4, static_cast<uInt>(4 + record.size()));
    for (int b = 0; b < 4; ++b) c[8 + record.size() + static_cast<size_t>(b)] = static_cast<unsigned char>(crc >> (24 - 8 * b));
    bytes.insert(8 + 25, chunk);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "tbgen: cannot write %s\n", path.c_str());
        return false;
    }
    added = true;
    return true;
}

}  // namespace gen
