// A recorded session (--record): synthetic input fed through SDL's event queue into the
// runner's input layer while the game plays by hand, recorded, then replayed by the real
// binary from the recording alone; the replay ends in the very state the session did.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "desktop/Dump.h"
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

TEST(RecordedSession, ReplaysHeadlessToTheSameDump) {
    // A folder of its own (not the harness's: the game must start on an engine without a view).
    const fs::path dir = fs::temp_directory_path() / ("tb-record-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path recording = dir / "session.script";

    // The player's session, frame by frame (view pixels of the 768 x 1024 window): the
    // splash's play image, the title's play button with a wobble, two fingers at once on
    // the selection scene (one where the hair salon's button is), the back key, a trip to
    // the background, and a click whose press and release reach the same frame.
    const std::map<long, std::function<void()>> session = {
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
    setRecordedFrameHookForTests([&](long frame) {
        if (auto it = session.find(frame); it != session.end()) it->second();
        if (frame == kEnd) {
            sessionDump = dumpJson(linkedGame().globals());
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            push(quit);
        }
    });
    Options o;
    o.headless = true;  // the window session on SDL's offscreen driver
    o.seed = 5;
    o.language = "en";
    o.frame = FrameSize{768, 1024};
    o.dataDir = (dir / "data").string();
    o.recordFile = recording.string();
    ASSERT_EQ(runGame(o, linkedGame()), kExitOk);
    setRecordedFrameHookForTests(nullptr);
    ASSERT_FALSE(sessionDump.empty());

    const std::string script = readText(recording);
    for (const char* line : {"touch 0 down 398 177\n", "touch 1 down ", "touch 2 down ", "touch 2 up ", "key back\n",
                             "background\n", "foreground\n", "--seed 5"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
    EXPECT_TRUE(fs::is_directory(dir / "session.script.settings"));  // the settings before the start: none yet

    std::ofstream(recording, std::ios::app) << "dump replay.json\n";
    fs::copy(dir / "session.script.settings", dir / "replay-data");
    const std::string command = std::string(TB_TOBBELMERE) + " --headless --seed 5 --lang en --frame 768x1024 --data '" +
                                (dir / "replay-data").string() + "' --out '" + dir.string() + "' --script '" +
                                recording.string() + "' > '" + (dir / "replay.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readText(dir / "replay.log");
    EXPECT_EQ(readText(dir / "replay.json"), sessionDump);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace desktop
