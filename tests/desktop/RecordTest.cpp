// A recorded session (--record): synthetic input fed through SDL's event queue into the
// runner's input layer while the game plays by hand, recorded, then replayed by the real
// binary from the recording alone; the replay ends in the very state the session did, also
// when the session was killed in the middle of a stroke.
#include <gtest/gtest.h>
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "runner/Dump.h"
#include "desktop/GameLink.h"
#include "desktop/Runner.h"
#include "tests/desktop/SdlEvents.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using namespace sdlevents;

void push(SDL_Event e) { SDL_PushEvent(&e); }

using Session = std::map<long, std::function<void()>>;

// A folder of its own (not the harness's: the game must start on an engine without a view).
fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("tb-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Plays `session` by hand in a recorded window session (SDL's offscreen driver) into
// dir/session.script; `atFrame` is called before each frame's input with the frames run.
int playRecorded(const fs::path& dir, const Session& session, const std::function<void(long)>& atFrame) {
    setRecordedFrameHookForTests([&](long frame) {
        if (auto it = session.find(frame); it != session.end()) it->second();
        atFrame(frame);
    });
    runner::Options o;
    o.headless = true;
    o.seed = 5;
    o.language = "en";
    o.frame = runner::FrameSize{768, 1024};
    o.dataDir = (dir / "data").string();
    o.recordFile = (dir / "session.script").string();
    const int status = runGame(o, linkedGame());
    setRecordedFrameHookForTests(nullptr);
    return status;
}

// The recording with `tail` appended, replayed by the binary from the settings it kept; its
// dump (written by a `dump replay.json` in `tail`), or empty when the replay failed.
std::string replay(const fs::path& dir, const std::string& tail) {
    std::ofstream(dir / "session.script", std::ios::app) << tail;
    fs::remove_all(dir / "replay-data");
    fs::copy(dir / "session.script.settings", dir / "replay-data");
    const std::string command = std::string(TB_TOBBELMERE) + " --headless --seed 5 --lang en --frame 768x1024 --data '" +
                                (dir / "replay-data").string() + "' --out '" + dir.string() + "' --script '" +
                                (dir / "session.script").string() + "' > '" + (dir / "replay.log").string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << readText(dir / "replay.log");
        return {};
    }
    return readText(dir / "replay.json");
}

void quitNow() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
}

TEST(RecordedSession, ReplaysHeadlessToTheSameDump) {
    const fs::path dir = freshFolder("record-test");
    // The player's session, frame by frame (view pixels of the 768 x 1024 window): the
    // splash's play image, the title's play button with a wobble, two fingers at once on
    // the selection scene (one where the hair salon's button is), the back key, a trip to
    // the background, and a click whose press and release reach the same frame.
    const Session session = {
        {40, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 398, 847)); }},
        {42, [] { push(mouseButton(SDL_MOUSEBUTTONUP, 398, 847)); }},
        {140, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 384, 661)); push(mouseMotion(390, 650)); }},
        {143, [] { push(mouseButton(SDL_MOUSEBUTTONUP, 390, 650)); }},
        {220, [] { push(finger(SDL_FINGERDOWN, 11, 570.0f / 768, 734.0f / 1024)); push(finger(SDL_FINGERDOWN, 12, 0.3f, 0.3f)); }},
        {222, [] { push(finger(SDL_FINGERUP, 11, 570.0f / 768, 734.0f / 1024)); push(finger(SDL_FINGERMOTION, 12, 0.31f, 0.333f)); }},
        {223, [] { push(finger(SDL_FINGERUP, 12, 0.31f, 0.333f)); }},
        {330, [] { push(key(SDLK_ESCAPE)); }},
        {360, [] { push(window(SDL_WINDOWEVENT_FOCUS_LOST)); }},
        {370, [] { push(window(SDL_WINDOWEVENT_FOCUS_GAINED)); }},
        {400, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 374)); push(mouseButton(SDL_MOUSEBUTTONUP, 200, 374)); }},
    };
    constexpr long kEnd = 480;
    std::string sessionDump;
    ASSERT_EQ(playRecorded(dir, session, [&](long frame) {
                  if (frame != kEnd) return;
                  sessionDump = dumpJson(linkedGame().globals());
                  quitNow();
              }),
              runner::kExitOk);
    ASSERT_FALSE(sessionDump.empty());

    const std::string script = readText(dir / "session.script");
    for (const char* line : {"touch 0 down 398 177\n", "touch 1 down ", "touch 2 down ", "touch 2 up ", "key back\n",
                             "background\n", "foreground\n", "--seed 5"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
    EXPECT_TRUE(fs::is_directory(dir / "session.script.settings"));  // the settings before the start: none yet
    EXPECT_EQ(replay(dir, "dump replay.json\n"), sessionDump);
    fs::remove_all(dir);
}

TEST(RecordedSession, AKilledSessionReplaysUpToItsLastInput) {
    const fs::path dir = freshFolder("record-kill-test");
    // Into the hair salon and the comb's stroke over the hair; the process is killed a frame
    // after the stroke's last move, with the finger still down (as a crash or kill -9 would
    // end it), having written the state it had then.
    Session session = {
        {40, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 398, 847)); }},
        {42, [] { push(mouseButton(SDL_MOUSEBUTTONUP, 398, 847)); }},
        {140, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 384, 661)); }},
        {142, [] { push(mouseButton(SDL_MOUSEBUTTONUP, 384, 661)); }},
        {220, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 570, 734)); }},
        {222, [] { push(mouseButton(SDL_MOUSEBUTTONUP, 570, 734)); }},
        {400, [] { push(mouseButton(SDL_MOUSEBUTTONDOWN, 240, 859)); }},
    };
    constexpr long kStrokeMoves = 30;
    for (long m = 1; m <= kStrokeMoves; ++m)
        session[400 + 2 * m] = [m] { push(mouseMotion(static_cast<int>(240 + 5 * m), static_cast<int>(859 - 18 * m))); };
    constexpr long kKilledAt = 400 + 2 * kStrokeMoves + 1;
    const fs::path killedState = dir / "killed.json";
    EXPECT_EXIT(
        {
            playRecorded(dir, session, [&](long frame) {
                if (frame != kKilledAt) return;
                std::ofstream(killedState, std::ios::binary) << dumpJson(linkedGame().globals());
                ::kill(::getpid(), SIGKILL);
            });
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::string killed = readText(killedState);
    ASSERT_NE(killed.find("CAT_hair_salon"), std::string::npos);  // killed in the salon, not before
    // The frame after the last input is the one the process did not live to write.
    EXPECT_EQ(replay(dir, "frames 1\ndump replay.json\n"), killed);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace desktop
