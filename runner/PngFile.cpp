/*
 * Writes RGBA pictures as PNG files through libpng and chooses where screenshots go. The overload
 * for a whole image checks its buffer and calls the one for a row source, which alone owns the
 * file, libpng's structures and the cleanup. Any failure once the file is open reaches the same
 * end: structures freed, file closed, failure logged, file removed.
 */
#include "runner/PngFile.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"

namespace runner {

namespace {

// Bounds the memory used while writing: a 768-pixel-wide picture needs 64 x 3072 = 196608 bytes
// per band.
constexpr int kBandRows = 64;  // rows taken from a source at a time

}  // namespace

bool writePngFile(const std::string& path, const engine::Image& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    // The size must match exactly, since the lambda below copies rows by offset without checking
    // again.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != rowBytes * static_cast<std::size_t>(image.height)) {
        engine::log("tobbelmere: no picture to write to %s", path.c_str());
        return false;
    }
    return writePngFile(path, image.width, image.height, [&](int top, int count, std::vector<std::uint8_t>& rows) {
        const auto from = image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * rowBytes);
        rows.assign(from, from + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) * rowBytes));
        return true;
    });
}

bool writePngFile(const std::string& path, int width, int height, const RowSource& source) {
    // Tested before fopen, which would truncate a file already at this path.
    if (width <= 0 || height <= 0) {
        engine::log("tobbelmere: no picture to write to %s", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        engine::log("tobbelmere: cannot write %s", path.c_str());
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // With no handlers given, libpng uses its own, which jump back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<std::uint8_t> band;
    // libpng reports errors by longjmp: nothing with a destructor is made after setjmp, and the
    // source runs between libpng's calls, never under one.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int top = 0; ok && top < height; top += kBandRows) {
            const int count = std::min(kBandRows, height - top);
            // The size is checked because png_write_row reads a full row from a bare pointer. The
            // last band may be shorter: 1000 rows make 15 bands of 64 and one of 40.
            ok = source(top, count, band) && band.size() == rowBytes * static_cast<std::size_t>(count);
            for (int y = 0; ok && y < count; ++y) png_write_row(png, band.data() + static_cast<std::size_t>(y) * rowBytes);
        }
        if (ok) png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    // Null is passed for whatever was never created.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Closing writes out buffered bytes, so a full disk may show only here; that is why ok is
    // tested after it.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        engine::log("tobbelmere: cannot write %s", path.c_str());
        std::remove(path.c_str());  // no half-written picture left behind
    }
    return ok;
}

std::string picturesFolder() {
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return {};
}

std::string screenshotPath(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path base = std::filesystem::path(folder) / ("tobbelmere-" + std::string(stamp));
    std::string path = base.string() + ".png";
    // The stamp counts whole seconds, so a second shot within one second needs the counter, which
    // starts at 2.
    for (int n = 2; std::filesystem::exists(path); ++n) path = base.string() + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace runner
