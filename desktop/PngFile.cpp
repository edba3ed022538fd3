/*
 * Turns an RGBA image held in memory into a PNG on disk through libpng, and works out where a
 * screenshot should go and under what name. The functions share no state: a caller can take the
 * folder, build a free path in it and then write there. Neither path function creates a folder or
 * a file.
 */
#include "desktop/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"

namespace desktop {

bool writePngFile(const std::string& path, const engine::Image& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    // Four bytes a pixel: a 2x3 image has rows of 8 bytes and must hold exactly 24. A shorter
    // buffer would send the row pointers below past its end.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != rowBytes * static_cast<std::size_t>(image.height)) {
        engine::log("tobbelmere: no picture to write to %s", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        engine::log("tobbelmere: cannot write %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    // The rows point into the image's own pixels, uncopied; the cast is there because libpng's row
    // type is not const.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(image.rgba.data() + y * rowBytes);
    // libpng reports errors by longjmp: nothing with a destructor is made after setjmp.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    } else {
        ok = false;
    }
    // Reached after success and after a longjmp alike, so the structs are freed either way.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may reach the disk only here, so a full disk can first show as a failed
    // close.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) engine::log("tobbelmere: cannot write %s", path.c_str());
    return ok;
}

std::string picturesFolder() {
    // A variable set to an empty string counts as unset.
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
    // Stamps resolve to one second, so a second shot within it finds the plain name taken and
    // tries -2.
    for (int n = 2; std::filesystem::exists(path); ++n) path = base.string() + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace desktop
