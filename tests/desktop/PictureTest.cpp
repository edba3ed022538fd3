// The game's pictures as the OpenGL ES backend draws them, headless, held against the
// reference pictures of tests/desktop/fixtures (see its README): every tour screenshot and
// every transition caught mid-way, within a mean difference of 2 levels a channel and with
// 99 % of the pixels within 8 on every channel.
//
// When a scene's look changes on purpose, TB_REMAKE_PICTURES=1 makes these tests write the
// pictures they draw into the fixtures instead (the transitions halved as before), to be
// looked at and committed with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "runner/PngFile.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMostMeanDifference = 2;
constexpr double kLeastShareWithin8 = 0.99;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Picture readPicture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture picture;
    if (engine::Texture2D* t = engine::Texture2D::createWithPngData(data, file.string(), true))
        picture = {t->pixelsWide(), t->pixelsHigh(), t->pixels()};  // opaque: premultiplying changed nothing
    engine::AutoreleasePool::current().drain();  // the texture goes
    return picture;
}

// Each pixel the mean of four, as the smaller reference pictures were made.
Picture halved(const Picture& p) {
    Picture h{p.width / 2, p.height / 2, {}};
    h.rgba.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) * 4);
    auto at = [&](int x, int y, int c) { return int{p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)]}; };
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            for (int c = 0; c < 4; ++c)
                h.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
    return h;
}

::testing::AssertionResult matches(const fs::path& reference, const fs::path& drawn) {
    const Picture want = readPicture(reference);
    Picture got = readPicture(drawn);
    if (got.width == 2 * want.width && got.height == 2 * want.height) got = halved(got);
    if (want.rgba.empty() || got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure() << drawn << " is missing, unreadable or not the reference's size";
    double total = 0;
    std::size_t within = 0;
    const std::size_t pixels = want.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int{want.rgba[i * 4 + c]} - int{got.rgba[i * 4 + c]});
            total += d;
            worst = std::max(worst, d);
        }
        within += worst <= 8;
    }
    const double mean = total / static_cast<double>(pixels * 3), share = static_cast<double>(within) / static_cast<double>(pixels);
    if (mean <= kMostMeanDifference && share >= kLeastShareWithin8) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << drawn.filename() << ": mean difference " << mean << ", " << share * 100
                                         << " % of the pixels within 8";
}

// Runs `command` with no display (a child's environment as CI has it) and says whether it succeeded.
bool runHeadless(const std::string& command) {
    return std::system(("env -u DISPLAY -u WAYLAND_DISPLAY " + command + " > /dev/null 2>&1").c_str()) == 0;
}

std::set<std::string> pngsIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
}

// The drawn pictures become the references, at the size of the ones they replace.
void remake(const fs::path& fixtures, const fs::path& drawn) {
    for (const std::string& name : pngsIn(drawn)) {
        Picture p = readPicture(drawn / name);
        const Picture old = readPicture(fixtures / name);
        if (old.width * 2 == p.width) p = halved(p);
        ASSERT_TRUE(runner::writePngFile((fixtures / name).string(), engine::Image{p.width, p.height, p.rgba}));
    }
}

// Every reference picture of `fixtures` has its drawn one in `drawn` and matches it, and
// nothing was drawn that has no reference.
void expectAllMatch(const fs::path& fixtures, const fs::path& drawn) {
    if (std::getenv("TB_REMAKE_PICTURES")) return remake(fixtures, drawn);
    const std::set<std::string> want = pngsIn(fixtures);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(pngsIn(drawn), want);
    for (const std::string& name : want) EXPECT_TRUE(matches(fixtures / name, drawn / name));
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    const fs::path dir = engine::testing::makeTempFolder("tb-pictures-");
    const fs::path fixtures = fs::path(TB_TEST_SOURCE_DIR) / "desktop" / "fixtures";
};

TEST_F(Pictures, TheTourLooksAsItDid) {
    ASSERT_TRUE(runHeadless(std::string(TB_TOBBELMERE) + " --tour " + (dir / "tour").string()));
    expectAllMatch(fixtures / "tour", dir / "tour");
}

TEST_F(Pictures, TransitionsMidWayLookAsTheyDid) {
    ASSERT_TRUE(runHeadless(std::string(TB_TRANSITIONS) + " " + (dir / "transitions").string()));
    expectAllMatch(fixtures / "transitions", dir / "transitions");
}

}  // namespace
