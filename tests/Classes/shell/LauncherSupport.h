#pragma once
// Running the launcher on the built game library with a scripted console, and reading the
// pictures it saves: what the launcher tests share.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace launchertest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<int, 3> at(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {p[0], p[1], p[2]};
    }
};

inline Picture readPicture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::RefPtr<engine::Texture2D> t = engine::adopt(engine::Texture2D::createWithPngData(data, file.string(), true));
    if (!t) return {};
    return {t->pixelsWide(), t->pixelsHigh(), t->pixels()};
}

/// The tour's picture `name` (tests/desktop/fixtures/tour).
inline Picture tourPicture(const char* name) {
    return readPicture(std::filesystem::path(TB_TEST_SOURCE_DIR) / "desktop/fixtures/tour" / name);
}

/// `p` stretched (nearest pixel) to width x height, as the exact-fit design space is stretched
/// over a surface of another shape.
inline Picture stretched(const Picture& p, int width, int height) {
    Picture out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = x * p.width / width, sy = y * p.height / height;
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                    p.rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(sx)) * 4 + static_cast<std::size_t>(c)];
        }
    return out;
}

// A rectangle of pixels, [x0, x1) x [y0, y1); all zero: the whole picture.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// How far apart two pictures of one size are: the share of pixels whose channels all lie
/// within `tolerance` levels, in a rectangle (the whole picture when empty).
inline double shareWithin(const Picture& a, const Picture& b, int tolerance, Rect r = {}) {
    if (r.x1 == 0) r = {0, 0, a.width, a.height};
    long close = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const auto p = a.at(x, y), q = b.at(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[static_cast<std::size_t>(c)] - q[static_cast<std::size_t>(c)]) <= tolerance;
            close += near ? 1 : 0;
        }
    }
    return static_cast<double>(close) / (static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0));
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// What a launcher run printed, and how it ended.
struct Run {
    int status = -1;
    std::string out, err;
};

/// Runs the launcher in the resource folder with `console` as its standard input (@ in a
/// line stands for `folder`), the game's settings in `folder`/data, the options
/// TOBBELMERE_OPTIONS=`options` and the launcher's own `arguments`.
inline Run runLauncher(const std::string& folder, const std::vector<std::string>& console, const std::string& options,
                       const std::string& arguments) {
    const std::filesystem::path dir(folder);
    {
        std::ofstream in(dir / "console.txt");
        for (std::string text : console) {
            if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, folder);
            in << text << "\n";
        }
    }
    std::filesystem::create_directories(dir / "data");
    const std::string command = std::string("cd '") + TB_RESOURCE_DIR + "' && env " + TB_LAUNCHER_ENV + " XDG_DATA_HOME='" +
                                (dir / "data").string() + "' TOBBELMERE_OPTIONS='" + options + " --data " +
                                (dir / "data").string() + "' '" + TB_LAUNCHER_JAVA +
                                "' -Xrs -XX:-UsePerfData -XX:+UseSerialGC -cp '" + TB_LAUNCHER_CLASSES +
                                "' com.marrowfen.tobbelmere.Launcher --library '" + TB_LAUNCHER_LIBRARY + "' --surface '" +
                                TB_LAUNCHER_SURFACE + "' " + arguments + " < '" + (dir / "console.txt").string() + "' > '" +
                                (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    Run run;
    run.status = std::system(command.c_str());
    run.out = readText(dir / "out.txt");
    run.err = readText(dir / "err.txt");
    return run;
}

}  // namespace launchertest
