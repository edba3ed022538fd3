// The launcher with no display plays the game through the JVM as a device's host does: its
// renderer thread makes an OpenGL ES 2.0 context current (the stand-in's surface helper), the
// game draws into it, the console's touches reach the scenes through the drawing view, and
// its screenshots are the surface's pixels. One run walks from the splash to the title, the
// selection and the hair salon, combs the hair, and saves a picture of each; the pictures are
// held against the desktop runner's tour pictures of the same scenes. A new context (the
// surface created again) shows the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "tests/Classes/shell/LauncherSupport.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using launchertest::Picture;
using launchertest::Rect;
using launchertest::shareWithin;

constexpr int kWidth = 768;  // the tour's frame, so that its pictures compare pixel for pixel
constexpr int kHeight = 1024;

// The console: each scene waits as long as the tour waits for it, the taps are the tour's
// (design points, here in surface pixels from the top-left corner). Once the salon takes
// touches (2.5 s after it opens) the comb (page 1 of the tool panel) is picked and drawn to
// the right through the top of the hair, which turns the strands it caught that way. Last the
// GL view loses its context and makes a new one. @ stands for the pictures' folder.
constexpr const char* kConsole[] = {
    "frames 30", "screenshot @/splash.png",
    "down 398 847", "frames 1", "up 398 847", "frames 90", "screenshot @/title.png",
    "down 384 661", "frames 1", "up 384 661", "frames 60", "screenshot @/selection.png",
    "down 570 734", "frames 1", "up 570 734", "frames 120", "screenshot @/salon.png",
    "frames 40", "down 242 860", "frames 1", "up 242 860", "frames 10",
    "down 300 300", "frames 1", "move 340 300", "frames 1", "move 380 305", "frames 1", "move 420 310", "frames 1",
    "move 460 310", "frames 1", "up 460 310", "frames 2", "screenshot @/salon-combed.png",
    "recreate", "frames 2", "screenshot @/salon-recreated.png",
    "quit",
};

// The share of the picture that its most common colour covers (1 for a blank surface).
double commonestColourShare(const Picture& p) {
    std::unordered_map<std::uint32_t, long> counts;
    long most = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const std::uint32_t rgb = std::uint32_t{p.rgba[i]} << 16 | std::uint32_t{p.rgba[i + 1]} << 8 | p.rgba[i + 2];
        most = std::max(most, ++counts[rgb]);
    }
    return p.rgba.empty() ? 1.0 : static_cast<double>(most) / (static_cast<double>(p.rgba.size()) / 4);
}

class LauncherSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = engine::testing::makeTempFolder("tb-launcher-");
        ASSERT_FALSE(folder_.empty());
        std::vector<std::string> console(std::begin(kConsole), std::end(kConsole));
        // The game's stored settings and its options stay in this run's folder; no sound device.
        const launchertest::Run run = launchertest::runLauncher(
            folder_, console, "--headless --seed 1 --lang en",
            "--size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --fixed-step");
        status_ = run.status;
        out_ = run.out;
        err_ = run.err;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    void SetUp() override {
        ASSERT_EQ(status_, 0) << "the launcher failed:\n" << out_ << "\n" << err_;
    }
    static Picture shot(const char* name) { return launchertest::readPicture(fs::path(folder_) / name); }
    static Picture tour(const char* name) { return launchertest::tourPicture(name); }

    static inline std::string folder_;
    static inline int status_ = -1;
    static inline std::string out_, err_;
};

TEST_F(LauncherSurface, DrawsIntoTheHostsOpenGlEsContext) {
    EXPECT_NE(out_.find("host: OpenGL ES 2.0 context current on the renderer's thread"), std::string::npos) << out_;
    EXPECT_NE(err_.find("Renderer: OpenGL ES 2.0 backend on "), std::string::npos) << err_;
    EXPECT_NE(out_.find("ms after nativeInit"), std::string::npos) << out_;
    for (const char* bad : {"no screenshot", "not saved", "Exception", "does not export"})
        EXPECT_EQ((out_ + err_).find(bad), std::string::npos) << bad << "\n" << out_ << err_;
}

// Each picture shows its scene: not blank, close to the tour's picture of the same scene over
// most of the surface (animated parts may differ: the title's bobbing sign and shower, the
// selection's bouncing buttons), and far from the tour's pictures of the other scenes.
TEST_F(LauncherSurface, EachScreenshotShowsItsScene) {
    struct Scene {
        const char* shot;
        const char* tour;
    };
    constexpr Scene scenes[] = {
        {"splash.png", "01-splash.png"},
        {"title.png", "02-title.png"},
        {"selection.png", "03-selection.png"},
        {"salon.png", "04-hair-salon.png"},
    };
    constexpr int kTolerance = 12;
    constexpr double kSameScene = 0.95;
    constexpr double kOtherScene = 0.5;
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.shot);
        const Picture picture = shot(s.shot);
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        EXPECT_LT(commonestColourShare(picture), 0.5) << "a blank surface";
        for (const Scene& other : scenes) {
            const Picture reference = tour(other.tour);
            ASSERT_EQ(reference.width, kWidth) << other.tour;
            const double share = shareWithin(picture, reference, kTolerance);
            if (&other == &s) EXPECT_GE(share, kSameScene) << "against " << other.tour;
            else EXPECT_LT(share, kOtherScene) << "against " << other.tour;
        }
    }
}

// The comb drawn through the hair turns strands: the hair changes where it passed, and the
// room around the cat stays as it was.
TEST_F(LauncherSurface, TheStrokeOnTheHairChangesTheHair) {
    const Picture before = shot("salon.png");
    const Picture after = shot("salon-combed.png");
    ASSERT_EQ(after.width, kWidth);
    constexpr Rect kHair{260, 220, 520, 360};  // the top of the hair, where the comb passed
    constexpr Rect kWallAboveTheMirror{0, 0, kWidth, 90};
    EXPECT_LT(shareWithin(before, after, 12, kHair), 0.97) << "the hair did not move";
    EXPECT_GE(shareWithin(before, after, 12, kWallAboveTheMirror), 0.99);
}

// A lost context made again: the second nativeInit restores the drawing state (the backend's
// objects and every image on its pages, from the textures) and the scene goes on as it was.
TEST_F(LauncherSurface, ANewContextShowsTheSamePicture) {
    EXPECT_NE(out_.find("host: the GL view's context is lost: making a new one"), std::string::npos) << out_;
    const Picture before = shot("salon-combed.png");
    const Picture after = shot("salon-recreated.png");
    ASSERT_EQ(after.width, kWidth);
    EXPECT_LT(commonestColourShare(after), 0.5) << "a blank surface";
    // All but the tool panel, where the picked comb keeps pulsing.
    constexpr Rect kAboveThePanel{0, 0, kWidth, 720};
    EXPECT_GE(shareWithin(before, after, 2, kAboveThePanel), 0.99);
}

}  // namespace
