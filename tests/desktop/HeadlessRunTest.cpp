// The real `tobbelmere` binary, headless, end to end: a script that touches the game,
// calls the host's natives and writes a dump and a screenshot; script errors; the device
// language from the locale variables.
#include <gtest/gtest.h>
#include <png.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/JsonTree.h"
#include "tests/support/Harness.h"

// POSIX leaves this declaration to the program; runTobbelmere copies the test's own environment
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::json::Value;

// The status is the exit code, 128 plus the signal number if a signal ended the process (139 for
// signal 11), or -1 if it could not be started.
struct Ran {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, without an error. That is why the tests
// comparing two files first check that the text is not empty.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the binary with `args`, the environment without any locale variable or display
// plus `env` (which replaces variables of the same name), standard output and error captured.
Ran runTobbelmere(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment;
    // Each name keeps its '=', so that the prefix test below matches whole names: "LANG=" drops
    // LANG but leaves LANGUAGE alone.
    std::vector<std::string> dropped{"LC_ALL=", "LC_MESSAGES=", "LANG=", "DISPLAY=", "WAYLAND_DISPLAY="};
    // "LANG=hr_HR.UTF-8" adds "LANG=". Each entry of env must hold a '=': without one the prefix
    // would be empty, every variable starts with that, and the child would get none of the
    // inherited environment.
    for (const std::string& e : env) dropped.push_back(e.substr(0, e.find('=') + 1));
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        bool drop = false;
        for (const std::string& name : dropped) drop = drop || var.starts_with(name);
        if (!drop) environment.push_back(var);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    // The binary's path serves both as the file to start and as the child's argv[0]. posix_spawn
    // does not search PATH for it.
    std::vector<std::string> argv{TB_TOBBELMERE};
    argv.insert(argv.end(), args.begin(), args.end());
    // These arrays point into the strings of argv and environment, so neither vector may change
    // until the spawn is done. Both arrays must end with a null pointer.
    std::vector<char*> argp, envp;
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to files, not pipes, so a child that prints a lot cannot block on a full pipe
    // while the test sits in waitpid. O_TRUNC drops the output of the previous run in the same
    // folder.
    const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Ran ran;
    pid_t pid = 0;
    // posix_spawn returns an error number, not -1, when it fails; the status then stays at -1,
    // which no test expects.
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read only after waitpid, when the child has ended and written all it will.
    ran.out = readText(out);
    ran.err = readText(err);
    return ran;
}

// A missing dump reads as empty text and so shows up here as a parse error with its path. The test
// goes on with an empty Value.
Value parseFile(const fs::path& p) {
    engine::json::ParseError error;
    auto v = engine::json::parse(readText(p), &error);
    EXPECT_TRUE(v) << p << ": " << error.what << " at " << error.offset;
    return v ? *v : Value{};
}

// The kind is checked as well, so a number written as a string, such as "38" in quotes, counts as
// missing and gives -12345.
double num(const Value* v) { return v && v->kind == Value::Kind::Number ? std::stod(v->text) : -12345; }

// The whole line must match, not a part of it. The dump must have a "log" member, since the result
// of find is used unchecked.
bool hasLine(const Value& dump, const std::string& text) {
    for (const Value& line : dump.find("log")->items)
        if (line.text == text) return true;
    return false;
}

// The image's size and how many different colours it holds (up to a few).
struct PngInfo {
    int width = 0, height = 0;
    std::size_t colours = 0;
};

// If either reading step fails, the zeros are returned, and the caller's size checks then fail.
// The version has to be set before the first libpng call, which checks it.
PngInfo readPng(const fs::path& p) {
    PngInfo info;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.c_str())) return info;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works from it: 4 bytes a pixel, so 600 x 800 needs 1,920,000.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return info;
    info.width = static_cast<int>(image.width);
    info.height = static_cast<int>(image.height);
    std::set<std::uint32_t> seen;
    // Stops at the eighth colour, as the caller only asks for more than one; a blank image is
    // scanned to its end. Alpha is left out: 40, 90, 160 becomes 0x285AA0.
    for (std::size_t i = 0; i + 3 < px.size() && seen.size() < 8; i += 4)
        seen.insert(std::uint32_t{px[i]} << 16 | std::uint32_t{px[i + 1]} << 8 | px[i + 2]);
    info.colours = seen.size();
    return info;
}

class HeadlessRun : public ::testing::Test {
protected:
    // A temporary resource folder with the splash scene's two pictures.
    engine::testing::Harness h;
    // Taken from h, which must therefore be declared first.
    fs::path dir = h.resourceRoot();

    void SetUp() override {
        // The pictures have different colours, which gives the screenshot test more than one
        // colour to find.
        engine::testing::writePng((dir / "splash_marrowfen_portarit.png").string(), 768, 1024, 40, 90, 160);
        engine::testing::writePng((dir / "play_portrait.png").string(), 200, 120, 250, 200, 40);
    }
    // The temporary stream is destroyed at the end of its statement, so the file is closed and
    // complete before a child process is given its path.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // `data` names a settings folder inside dir, so a test picks a new name when a run must not
    // see earlier settings. Relative paths in a script's dump and screenshot commands land under
    // --out, here dir itself. No --lang is given, which leaves the language to the caller or the
    // locale.
    std::vector<std::string> common(const std::string& data) {
        return {"--headless", "--resources", dir.string(), "--data", (dir / data).string(), "--out", dir.string(), "--seed", "1"};
    }
};

TEST_F(HeadlessRun, ScriptDrivesTheGameAndWritesDumpAndScreenshot) {
    // The order matters: the screenshot is taken before the view is scaled, and the 0.6 s wait
    // outlasts the 0.5 s scaling whose end value is checked below.
    const fs::path script = write("run.script",
                                  "# end to end\n"
                                  "wait 0.25\n"
                                  "tap 100 900\n"
                                  "screenshot shots/splash.png\n"
                                  "native isAdColonyAdAvailable\n"
                                  "setting Ad_Gravity_Bottom bool true\n"
                                  "native ScaleMyView 92\n"
                                  "wait 0.6\n"
                                  "back\n"
                                  "dump out/after.json\n");
    std::vector<std::string> args = common("data");
    args.insert(args.end(), {"--script", script.string(), "--frame", "600x800", "--lang", "pt"});
    const Ran ran = runTobbelmere(dir, args);
    ASSERT_EQ(ran.status, 0) << ran.err;

    const Value d = parseFile(dir / "out/after.json");
    for (const char* key : {"scene", "time", "window", "frame", "globals", "settings", "nodes", "audio", "host", "http", "messages", "log"})
        EXPECT_NE(d.find(key), nullptr) << key;
    // Time counted in frames, 60 to the second: 0.25 s is 15, the tap takes 2, 0.6 s is 36 and the
    // back key 1, so 54 / 60 = 0.9 s. The screenshot, native and setting commands add none.
    EXPECT_NEAR(num(d.find("time")), (15 + 2 + 36 + 1) / 60.0, 1e-4);
    EXPECT_EQ(num(d.find("window")->find("width")), 768);
    EXPECT_EQ(num(d.find("window")->find("height")), 1024);
    EXPECT_EQ(num(d.find("frame")->find("width")), 600);
    EXPECT_EQ(num(d.find("frame")->find("height")), 800);
    ASSERT_FALSE(d.find("nodes")->items.empty());
    EXPECT_EQ(d.find("nodes")->items[0].find("kind")->text, "Scene");

    const PngInfo shot = readPng(dir / "shots/splash.png");
    // The picture has the size of the frame, not the window's 768 x 1024.
    EXPECT_EQ(shot.width, 600);
    EXPECT_EQ(shot.height, 800);
    EXPECT_GT(shot.colours, 1u) << "the screenshot is blank";

    // Without the game there are no globals. What stands above this line holds for the runner
    // alone; what follows needs the game's scenes.
    if (d.find("globals")->members.empty()) GTEST_SKIP() << "built without the game: only the runner was checked";
    EXPECT_EQ(d.find("scene")->text, "SplashActivity");
    EXPECT_EQ(num(d.find("globals")->find("LanguageID")), 38);
    // ScaleMyView 92 ends as 91 here; Scale_Ratio and the scene's scaleY are that value over 100.
    EXPECT_EQ(num(d.find("globals")->find("ScalePixels")), 91);
    EXPECT_TRUE(d.find("settings")->find("isAdColonyAdAvailable")->boolean);
    EXPECT_NEAR(num(d.find("settings")->find("Scale_Ratio")), 0.91, 1e-6);
    EXPECT_NEAR(num(d.find("nodes")->items[0].find("scaleY")), 0.91, 1e-6);  // the scale-to ran its 0.5 s
    ASSERT_EQ(d.find("messages")->items.size(), 1u);
    EXPECT_EQ(d.find("messages")->items[0].find("title")->text, "AdColony ad Available");
    // The tap at design (100, 900) came through the 600 x 800 frame back to design units.
    EXPECT_TRUE(hasLine(d, "ccp(POSX*100,POSY*900)"));
    EXPECT_TRUE(hasLine(d, "Back Key Click"));
    // Without this flag the loop would pass when no call_multilang was recorded at all, since its
    // checks would never run.
    bool toldLanguage = false;
    for (const Value& call : d.find("host")->items)
        if (call.find("method")->text == "call_multilang") {
            toldLanguage = true;
            EXPECT_EQ(call.find("class")->text.find('.'), std::string::npos);  // JNI form, slashes
            EXPECT_EQ(call.find("args")->items.at(0).text, "38");
            EXPECT_FALSE(call.find("found")->boolean);
        }
    EXPECT_TRUE(toldLanguage);
}

TEST_F(HeadlessRun, SeededRunsRepeatExactly) {
    const fs::path script = write("again.script", "wait 0.5\ntap 398 177\nwait 1\ndrag 100 100 600 700 5\nwait 0.5\ndump d.json\n");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own settings folder, data0 and data1, so the second does not start
        // from what the first saved. The dump's path is the same for both and is overwritten,
        // hence the read inside the loop.
        std::vector<std::string> args = common("data" + std::to_string(i));
        args.insert(args.end(), {"--script", script.string(), "--lang", "en"});
        ASSERT_EQ(runTobbelmere(dir, args).status, 0);
        dumps[i] = readText(dir / "d.json");
    }
    // Two missing dumps would both read as empty and compare equal.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(HeadlessRun, WithoutEglTheRunSaysWhatIsMissingAndFails) {
    const fs::path script = write("shot.script", "wait 0.2\nscreenshot never.png\n");
    std::vector<std::string> args = common("data");
    args.insert(args.end(), {"--script", script.string(), "--frame", "300x400"});
    // No EGL vendor to load: no OpenGL ES context can be had, and there is no other backend.
    const Ran ran = runTobbelmere(dir, args, {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json"});
    // Status 1 is a run that failed; mistakes in the script or the options give 2, as the next
    // test shows.
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find("cannot draw: no OpenGL ES 2.0 context through EGL"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("tools/deps.sh"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(dir / "never.png"));
}

TEST_F(HeadlessRun, ScriptErrorsStopWithTheLineAndStatusTwo) {
    struct Case { const char* text; const char* says; };
    for (auto c : {Case{"wait 1\ntapp 1 2\n", "bad.script:2: unknown command 'tapp'"},
                   Case{"# x\n\nwait soon\n", "bad.script:3: bad number 'soon'"},
                   Case{"tap 1 2 3\n", "bad.script:1: 'tap' wants"}}) {
        SCOPED_TRACE(c.text);
        const fs::path script = write("bad.script", std::string(c.text) + "screenshot never.png\n");
        std::vector<std::string> args = common("data");
        args.insert(args.end(), {"--script", script.string()});
        const Ran ran = runTobbelmere(dir, args);
        EXPECT_EQ(ran.status, 2);
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
        EXPECT_FALSE(fs::exists(dir / "never.png"));  // nothing ran
    }
    std::vector<std::string> args = common("data");
    args.insert(args.end(), {"--script", (dir / "missing.script").string()});
    const Ran missing = runTobbelmere(dir, args);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.script"), std::string::npos) << missing.err;
    // An endless file is read only as far as a script may go, and refused.
    args = common("data");
    args.insert(args.end(), {"--script", "/dev/zero"});
    const Ran endless = runTobbelmere(dir, args);
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.err.find("/dev/zero: larger than"), std::string::npos) << endless.err;
    EXPECT_EQ(runTobbelmere(dir, {"--frame", "wide"}).status, 2);
    const Ran help = runTobbelmere(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--tour"), std::string::npos);
}

TEST_F(HeadlessRun, DeviceLanguageComesFromTheLocale) {
    const fs::path script = write("lang.script", "frames 1\ndump lang.json\n");
    struct Case { std::vector<std::string> env; const char* arg; };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. LC_ALL=C gives 13, the same as no
    // locale at all: it does not fall through to LANG=pt_PT, which would have given 38.
    for (const Case& c : {Case{{"LANG=hr_HR.UTF-8"}, "22"}, Case{{"LC_ALL=th_TH.UTF-8", "LANG=pt_PT"}, "49"},
                          Case{{"LC_MESSAGES=lv_LV", "LANG=de_DE"}, "31"}, Case{{"LC_ALL=C", "LANG=pt_PT"}, "13"},
                          Case{{}, "13"}}) {
        SCOPED_TRACE(c.env.empty() ? "no locale" : c.env.front());
        // The cases share one settings folder, so the language has to follow each run's
        // environment and not anything an earlier run left there.
        std::vector<std::string> args = common("data");
        args.insert(args.end(), {"--script", script.string()});
        ASSERT_EQ(runTobbelmere(dir, args, c.env).status, 0);
        const Value d = parseFile(dir / "lang.json");
        if (d.find("globals")->members.empty()) GTEST_SKIP() << "built without the game";
        // Stays empty if the host was never told, and then matches no case.
        std::string told;
        for (const Value& call : d.find("host")->items)
            if (call.find("method")->text == "call_multilang") told = call.find("args")->items.at(0).text;
        EXPECT_EQ(told, c.arg);
    }
}

TEST_F(HeadlessRun, EverySceneAndBackLeavesNothingBehind) {
    // The game on its own resources through every scene and back with tools, host calls,
    // background and foreground; in the sanitizer build the exit leak scan runs too (the
    // system's OpenGL stack's own allocations are suppressed by library).
    const std::vector<std::string> args{"--headless", "--seed", "1", "--lang", "en", "--frame", "768x1024",
                                        "--data", (dir / "data").string(), "--out", dir.string(),
                                        "--script", TB_TEST_SOURCE_DIR "/desktop/every-scene.script"};
    // Set through env, these replace options of the same name inherited from the test's own
    // environment. In a build without sanitizers nothing reads them.
    const Ran ran = runTobbelmere(dir, args, {"ASAN_OPTIONS=detect_leaks=1", "UBSAN_OPTIONS=print_stacktrace=1"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The status alone is not enough: UBSan can report an error and let the program go on to exit
    // with 0. The sanitizers' names in their reports all contain this word.
    EXPECT_EQ(ran.err.find("Sanitizer"), std::string::npos) << ran.err;
    const Value end = parseFile(dir / "end.json");
    ASSERT_NE(end.find("globals"), nullptr);
    if (end.find("globals")->members.empty()) return;  // built without the game: only the runner ran
    ASSERT_NE(end.find("scene"), nullptr);
    EXPECT_EQ(end.find("scene")->text, "HelloWorld") << "the walk came back to the title";
}

}  // namespace

TEST_F(HeadlessRun, ReportEndpointFromTheCommandLine) {
    // The real resource pack, so that the splash's play image opens the title, which reports.
    const fs::path script = write("report.script", "wait 0.25\ntap 398 177\nwait 0.25\ndump r.json\n");
    // `reports` is the exact number of requests the dump must list.
    struct Case {
        std::vector<std::string> option;
        std::size_t reports;
    };
    // Both spellings of the option are used: the value as the next argument, and after a '='. With
    // nothing after the '=' no report may be sent.
    for (const Case& c : {Case{{"--report-endpoint", "http://127.0.0.1:9/collect"}, 1}, Case{{"--report-endpoint="}, 0}}) {
        SCOPED_TRACE(c.option.front());
        std::vector<std::string> args = {"--headless", "--resources", TB_RESOURCE_DIR, "--data", (dir / "report").string(),
                                         "--out", dir.string(), "--script", script.string()};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const Ran ran = runTobbelmere(dir, args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        const Value d = parseFile(dir / "r.json");
        // Checked before the count: if the tap had missed and the title never opened, the case
        // that expects no reports would pass for the wrong reason.
        ASSERT_EQ(d.find("scene")->text, "HelloWorld");
        const auto& sent = d.find("http")->items;
        ASSERT_EQ(sent.size(), c.reports);
        if (c.reports) {
            // The query is added to the address given on the command line, and its cd field
            // carries the scene's name.
            EXPECT_NE(sent[0].find("url")->text.find("http://127.0.0.1:9/collect?v=1&"), std::string::npos);
            EXPECT_NE(sent[0].find("url")->text.find("&cd=HelloWorld&"), std::string::npos);
        }
    }
}

namespace {

TEST(MonkeyRun, ReachesEverySceneAndItsTranscriptReplaysExactly) {
    engine::testing::Harness scratch;  // only for its temporary folder
    const fs::path dir = scratch.resourceRoot();
    const Ran monkey = runTobbelmere(dir, {"--monkey", "1500", "--seed", "2", "--out", (dir / "run").string()});
    ASSERT_EQ(monkey.status, 0) << monkey.out << monkey.err;
    for (const char* says : {"seed 2, 1500 events", "peak ", " nodes", "frame time", "p50", "p99", "resident memory"})
        EXPECT_NE(monkey.out.find(says), std::string::npos) << says << " in\n" << monkey.out;
    // Every scene, found through the buttons on screen: the front scenes and each activity.
    const std::size_t scenes = monkey.out.find("events begun per scene:");
    ASSERT_NE(scenes, std::string::npos) << monkey.out;
    // The search starts at the heading, so a scene named earlier in the output does not count. The
    // spaces around the name keep "Spa" from matching inside a longer word.
    for (const char* scene : {"SplashActivity", "HelloWorld", "LavelScreen", "CAT_hair_salon", "Spa", "DressUp", "MakeUp"})
        EXPECT_NE(monkey.out.find(std::string(" ") + scene + " ", scenes), std::string::npos) << scene << " in\n" << monkey.out;

    // The transcript alone, from fresh settings, ends in the same state: the same dump.
    const fs::path transcript = dir / "run" / "monkey-2.script";
    // Seed, language and frame are given outright, and the settings folder is new, so that only
    // the transcript drives the replay. It writes a dump of the same name under its own --out.
    const Ran replay = runTobbelmere(dir, {"--headless", "--seed", "2", "--lang", "en", "--frame", "768x1024", "--data",
                                           (dir / "replay-data").string(), "--out", (dir / "replay").string(), "--script",
                                           transcript.string()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string ran = readText(dir / "run" / "monkey-2.json");
    EXPECT_FALSE(ran.empty());
    EXPECT_EQ(readText(dir / "replay" / "monkey-2.json"), ran);
}

// A child's hands on the real game (tests/desktop/child): each replay once broke one of the
// monkey's checks (a loop outliving its scene or its touch, two scenes in one frame, a panel
// left between pages, a strip thrown by a second finger, cut pieces piling up, a bottle gone
// from its page, an emitter left spraying, a tool shown in use that no move reached, a click
// with the sound off, a voice over another, a hint hopping a hidden bottle) or showed a fault
// the scenes' own tests hold (a palm's jitter putting the scissors down, a quick drop flying
// back, the title's name started twice); every check now holds.
TEST(ChildReplays, EveryCheckHolds) {
    engine::testing::Harness scratch;  // only for its temporary folder
    const fs::path dir = scratch.resourceRoot();
    for (const char* name : {"back-mid-stroke", "cancel-mid-stroke", "cancel-panel-drag", "two-activity-buttons",
                             "splash-two-fingers", "strip-second-finger", "scissors-held-still", "sponge-during-pour",
                             "oil-stroke-ends-on-panel", "dryer-after-empty-panel-tap", "palm-on-panel-scissors",
                             "swipe-past-last-page", "sound-off-salon", "title-name-twice", "shower-taps-one-voice",
                             "quick-bottle-drop", "hint-on-docked-bottle"}) {
        SCOPED_TRACE(name);
        const fs::path data = dir / (std::string(name) + "-data");
        const Ran ran = runTobbelmere(dir, {"--headless", "--seed", "1", "--lang", "en", "--frame", "768x1024", "--data",
                                            data.string(), "--script",
                                            std::string(TB_TEST_SOURCE_DIR) + "/desktop/child/" + name + ".script"});
        EXPECT_EQ(ran.status, 0) << ran.err;
    }
}

}  // namespace
