// Screenshots on disk: the PNG holds exactly the pixels, top row first; F12's files go to
// the pictures folder under names that never overwrite an earlier one.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runner/PngFile.h"

namespace runner {
namespace {

namespace fs = std::filesystem;

// The RGBA pixels of a PNG file and its size; empty (a failed expectation) when it does not read.
std::vector<std::uint8_t> readPng(const fs::path& path, unsigned& width, unsigned& height) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&read, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    read.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(read));
    EXPECT_TRUE(png_image_finish_read(&read, nullptr, px.data(), 0, nullptr));
    width = read.width;
    height = read.height;
    return px;
}

class PngFileTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("tb-png-test-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PngFileTest, PixelsRoundTrip) {
    engine::Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(i * 40), 7, static_cast<std::uint8_t>(250 - i), 255});
    const fs::path path = dir / "shot.png";
    ASSERT_TRUE(writePngFile(path.string(), image));

    unsigned width = 0, height = 0;
    EXPECT_EQ(readPng(path, width, height), image.rgba);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);

    EXPECT_FALSE(writePngFile((dir / "no/such/folder/x.png").string(), image));
    EXPECT_FALSE(writePngFile((dir / "empty.png").string(), engine::Image{}));
}

// A picture taken from a source a band at a time (as a screenshot is read back) holds the same
// pixels, bands of every length included; a source that fails leaves no file behind.
TEST_F(PngFileTest, PicturesTakenBandByBandRoundTripAndAFailingSourceLeavesNoFile) {
    constexpr int w = 5, h = 150;  // two whole bands and a short one
    std::vector<std::uint8_t> want;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) want.insert(want.end(), {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x * 50), 9, 255});
    std::vector<std::pair<int, int>> asked;
    auto source = [&](int top, int count, std::vector<std::uint8_t>& rows) {
        asked.emplace_back(top, count);
        const auto from = want.begin() + top * w * 4;
        rows.assign(from, from + count * w * 4);
        return true;
    };
    const fs::path path = dir / "bands.png";
    ASSERT_TRUE(writePngFile(path.string(), w, h, source));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 64}, {64, 64}, {128, 22}}));
    unsigned width = 0, height = 0;
    EXPECT_EQ(readPng(path, width, height), want);
    EXPECT_EQ(width, static_cast<unsigned>(w));

    const fs::path broken = dir / "broken.png";
    auto failing = [&](int top, int count, std::vector<std::uint8_t>& rows) { return top == 0 && source(top, count, rows); };
    EXPECT_FALSE(writePngFile(broken.string(), w, h, failing));
    EXPECT_FALSE(fs::exists(broken));
    auto short_ = [&](int top, int count, std::vector<std::uint8_t>& rows) { return source(top, count - 1, rows); };
    EXPECT_FALSE(writePngFile(broken.string(), w, h, short_)) << "a band of the wrong length";
    EXPECT_FALSE(fs::exists(broken));
}

TEST_F(PngFileTest, ScreenshotNamesAreNewEachTime) {
    const std::string first = screenshotPath(dir.string());
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_TRUE(fs::path(first).filename().string().starts_with("tobbelmere-"));
    EXPECT_EQ(fs::path(first).extension(), ".png");
    std::ofstream(first) << "x";
    const std::string second = screenshotPath(dir.string());
    EXPECT_NE(second, first);
    std::ofstream(second) << "x";
    EXPECT_NE(screenshotPath(dir.string()), second);
}

TEST_F(PngFileTest, PicturesFolderFromTheEnvironment) {
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string savedPictures = oldPictures ? oldPictures : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_PICTURES_DIR", "/data/pics", 1);
    EXPECT_EQ(picturesFolder(), "/data/pics");
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(picturesFolder(), "/home/kid/Pictures");
    if (oldPictures) setenv("XDG_PICTURES_DIR", savedPictures.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace runner
