// The launcher driven as a phone's host drives the game: the surface changing size, the back
// key, several fingers and a cancelled touch, a touch at a point that is not a number, the
// activity paused with a tap just before, and the display's frame rate, which must not change
// how fast the game plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Classes/shell/LauncherSupport.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using launchertest::Picture;
using launchertest::shareWithin;
using launchertest::stretched;
using launchertest::tourPicture;

// A folder of one launcher run, removed at the end.
class RunFolder {
public:
    RunFolder() : path_(engine::testing::makeTempFolder("tb-device-")) {}
    ~RunFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    Picture shot(const char* name) const { return launchertest::readPicture(fs::path(path_) / name); }

private:
    std::string path_;
};

// The place of `what` in `text` (npos when missing), searched from `from`.
std::size_t at(const std::string& text, const std::string& what, std::size_t from = 0) { return text.find(what, from); }

// The splash is tapped at (398, 847) on 768 x 1024, the title's play button at (384, 661).
const std::vector<std::string> kToTheTitle = {"frames 30", "down 398 847", "frames 1", "up 398 847", "frames 90"};

// A rotation at the title: the whole scene is drawn over the new surface (none of it cut off),
// and a tap at the play button's new place opens the selection.
TEST(LauncherDevice, ASizeChangeReachesTheFrameTheDrawingAndTheTouches) {
    RunFolder folder;
    std::vector<std::string> console = kToTheTitle;
    for (const char* line : {"size 1024x768", "frames 2", "screenshot @/title-wide.png", "down 512 496", "frames 1",
                             "up 512 496", "frames 60", "screenshot @/selection-wide.png", "size 100000x10", "quit"})
        console.push_back(line);
    const launchertest::Run run = launchertest::runLauncher(folder.path(), console, "--headless --seed 1 --lang en",
                                                            "--size 768x1024 --fixed-step");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(at(run.out, "host: the drawing surface is now 1024 x 768 pixels"), std::string::npos) << run.out;
    EXPECT_NE(at(run.err, "frameSize: (1024.000000, 768.000000)"), std::string::npos) << run.err;
    EXPECT_NE(at(run.out, "host: size refused: a surface of 100000 x 10 pixels is larger than the GL context can draw"),
              std::string::npos)
        << run.out;

    const Picture title = folder.shot("title-wide.png");
    const Picture selection = folder.shot("selection-wide.png");
    ASSERT_EQ(title.width, 1024);
    ASSERT_EQ(title.height, 768);
    ASSERT_EQ(selection.width, 1024);
    const Picture tourTitle = stretched(tourPicture("02-title.png"), 1024, 768);
    const Picture tourSelection = stretched(tourPicture("03-selection.png"), 1024, 768);
    // The tour's pictures are stretched by the nearest pixel, the game's drawing is filtered:
    // close within a wide tolerance; the other scene is far even within a narrow one.
    EXPECT_GE(shareWithin(title, tourTitle, 32), 0.85);
    EXPECT_GE(shareWithin(selection, tourSelection, 32), 0.85);
    EXPECT_LT(shareWithin(title, tourSelection, 12), 0.5);
    EXPECT_LT(shareWithin(selection, tourTitle, 12), 0.5) << "the tap at the play button's new place did nothing";
}

// The back key reaches the scene; a cancelled finger and one at a point that is not a number
// open nothing, another finger's tap does; a tap just before the activity pauses plays no
// frame, and calls nothing on the host, until the activity resumes; nor does a touch while paused.
TEST(LauncherDevice, KeysFingersAndThePause) {
    RunFolder folder;
    std::vector<std::string> console = kToTheTitle;
    for (const char* line :
         {"back", "frames 2", "down 384 661 1", "frames 1", "cancel 384 661 1", "frames 30", "down NaN 661 3", "frames 1",
          "up NaN 661 3", "frames 30", "screenshot @/still-title.png", "down 384 661", "frames 1", "pause", "up 384 661",
          "frames 1", "resume", "frames 30", "screenshot @/title-after-pause.png", "down 384 661 2", "frames 1",
          "up 384 661 2", "pause", "frames 1", "wait 0.3", "resume", "frames 60", "screenshot @/selection.png", "quit"})
        console.push_back(line);
    const launchertest::Run run = launchertest::runLauncher(folder.path(), console, "--headless --seed 1 --lang en",
                                                            "--size 768x1024 --fixed-step");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::size_t back = at(run.out, "host: the back key\n");
    ASSERT_NE(back, std::string::npos) << run.out;
    EXPECT_NE(at(run.out, "host: back key: open the maker's page", back), std::string::npos) << run.out;
    EXPECT_NE(at(run.out, "host: touch cancel at 384, 661 (finger 1)"), std::string::npos) << run.out;
    EXPECT_NE(at(run.out, "host: no frames are played now (paused or ended)"), std::string::npos) << run.out;

    const Picture tourTitle = tourPicture("02-title.png");
    const Picture tourSelection = tourPicture("03-selection.png");
    for (const char* name : {"still-title.png", "title-after-pause.png"}) {
        SCOPED_TRACE(name);
        const Picture shot = folder.shot(name);
        ASSERT_EQ(shot.width, 768);
        EXPECT_GE(shareWithin(shot, tourTitle, 12), 0.85);  // the shower and the sign move
        EXPECT_LT(shareWithin(shot, tourSelection, 12), 0.5) << "the title went on to the selection";
    }
    const Picture selection = folder.shot("selection.png");
    ASSERT_EQ(selection.width, 768);
    EXPECT_GE(shareWithin(selection, tourSelection, 12), 0.85);
    EXPECT_LT(shareWithin(selection, tourTitle, 12), 0.5);

    // Between the game's pause and its resume nothing reaches the host: the selection, and
    // its full-screen advertisement, come with the tap before the pause or after the resume.
    EXPECT_NE(at(run.out, "host: show a full-screen advertisement"), std::string::npos) << run.out;
    std::size_t from = 0;
    for (int round = 0; round < 2; ++round) {
        const std::size_t paused = at(run.out, "host: the game is in the background", from);
        const std::size_t resumed = at(run.out, "host: the game returns to the foreground", paused);
        ASSERT_NE(resumed, std::string::npos) << run.out;
        const std::string between = run.out.substr(paused, resumed - paused);
        EXPECT_EQ(at(between, "full-screen advertisement"), std::string::npos) << between;
        from = resumed;
    }
}

// What the game's log says at the end of a run: its frames and game time, the stalls it did
// not play as game time, and when the title spoke.
struct Timing {
    long frames = 0;
    double gameTime = -1;
    double stalls = -1;
    double spoken = -1;
};
Timing timingOf(const std::string& log) {
    Timing t;
    const std::size_t game = log.find("Game: ");
    if (game != std::string::npos)
        std::sscanf(log.c_str() + game, "Game: %ld frames, %lf s of game time (real time between frames; %lf s of stalls",
                    &t.frames, &t.gameTime, &t.stalls);
    const std::string spoken = "Sound: Tobbelmere.mp3 started at ";
    const std::size_t sound = log.find(spoken);
    if (sound != std::string::npos) std::sscanf(log.c_str() + sound + spoken.size(), "%lf", &t.spoken);
    return t;
}

// The same real time at 30 and at 120 frames a second reaches the same game time, and the
// title speaks at the same moment of it: game time follows the real time between frames.
TEST(LauncherDevice, GameTimeFollowsRealTimeAtAnyFrameRate) {
    const std::vector<std::string> console = {"wait 0.5", "down 199 423", "wait 0.05", "up 199 423", "wait 2.5", "quit"};
    Timing timing[2];
    const int rates[2] = {30, 120};
    for (int i = 0; i < 2; ++i) {
        RunFolder folder;
        const launchertest::Run run = launchertest::runLauncher(folder.path(), console, "--headless --seed 1 --lang en",
                                                                "--size 384x512 --fps " + std::to_string(rates[i]));
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        timing[i] = timingOf(run.err);
        ASSERT_GT(timing[i].gameTime, 0) << run.err;
        ASSERT_GE(timing[i].stalls, 0) << run.err;
        ASSERT_GT(timing[i].spoken, 0) << run.err;
    }
    std::string figures;
    for (int i = 0; i < 2; ++i)
        figures += "; at " + std::to_string(rates[i]) + " a second " + std::to_string(timing[i].frames) + " frames, " +
                   std::to_string(timing[i].gameTime) + " s (" + std::to_string(timing[i].stalls) + " s of stalls), spoken at " +
                   std::to_string(timing[i].spoken);
    // A busy machine may not reach 120 frames a second; it still plays far more than 30. What
    // its stalls took past the longest step is not game time, on purpose: it is counted in.
    EXPECT_GT(2 * timing[1].frames, 3 * timing[0].frames) << "the frame rates were not kept apart" << figures;
    EXPECT_NEAR(timing[0].gameTime + timing[0].stalls, timing[1].gameTime + timing[1].stalls, 0.05 * timing[1].gameTime)
        << figures;
    // The tap that opens the title reaches the game at the next frame after it is typed: up to
    // a frame of the slower run later, and the console's start differs by as much again.
    EXPECT_NEAR(timing[0].spoken, timing[1].spoken, 0.05 * timing[1].spoken + 2.0 / rates[0]) << figures;
}

}  // namespace
