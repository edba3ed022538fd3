#include "Png.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace gen {

namespace {

struct Rows {
    int width = 0, height = 0;
    bool opaque = true;
    std::vector<std::uint8_t> data;  // RGBA or RGB, row after row
};

// Converts cairo's native-endian premultiplied ARGB words to straight RGBA bytes.
Rows unpremultiply(cairo_surface_t* surface) {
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
            const unsigned a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
            std::uint8_t* d = &rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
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

void appendBytes(png_structp png, png_bytep bytes, png_size_t n) {
    auto* sink = static_cast<std::string*>(png_get_io_ptr(png));
    sink->append(reinterpret_cast<const char*>(bytes), n);
}
void noFlush(png_structp) {}

// Encodes rows into sink; false when libpng reports an error.
bool encode(const Rows& rows, std::string& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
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
    if (!encode(unpremultiply(surface), bytes)) bytes.clear();
    return bytes;
}

bool writePng(cairo_surface_t* surface, const std::string& path) {
    const std::string bytes = encodePng(surface);
    std::FILE* f = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tbgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace gen
