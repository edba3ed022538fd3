// The script language: what each line parses to, which lines are refused (with their
// line number), and what the interpreter asks of its host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner/Script.h"
#include "engine/storage/UserSettings.h"
#include "tests/support/Harness.h"

namespace runner {
namespace {

using engine::TouchPhase;
using engine::Vec2;

// Parses `text`, which has to be refused, and returns the message it was refused with. If the text
// parses after all, the test is marked failed but carries on, so the caller's checks on the
// message still run. The name `s.script` passed here is what the callers expect at the front of
// each message.
std::string parseError(const std::string& text) {
    ScriptError error;
    EXPECT_FALSE(parseScript(text, "s.script", &error).has_value()) << text;
    return error.message;
}

TEST(ScriptParse, CommandsAndTheirArguments) {
    ScriptError error;
    const auto script = parseScript("# a comment\n\n   \n"
                                    "tap 398 177\n"
                                    "  drag 10 20 30.5 -40 4\r\n"
                                    "drag 1 2 3 4\n"
                                    "wait 0.5\n"
                                    "frames 216000\n"
                                    "native ScaleMyView  92 \n"
                                    "native isAdColonyAdAvailable\n"
                                    "setting Ad_Gravity_Bottom bool true\n"
                                    "setting Name string two words # kept\n"
                                    "screenshot out/a.png\n"
                                    "quit\n",
                                    "s.script", &error);
    ASSERT_TRUE(script) << error.message;
    const auto& c = script->commands;
    // Fourteen lines went in, three of which hold no command.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].op, Op::Tap);
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[0].from, (Vec2{398, 177}));
    EXPECT_EQ(c[1].op, Op::Drag);
    EXPECT_EQ(c[1].to, (Vec2{30.5f, -40}));
    EXPECT_EQ(c[1].count, 4);
    EXPECT_EQ(c[2].count, 10);  // default moves
    EXPECT_EQ(c[3].count, 30);  // 0.5 s at 60 frames a second
    EXPECT_EQ(c[4].count, 216000);  // an hour, the most one command may ask for
    EXPECT_EQ(c[5].native, NativeCall::ScaleMyView);
    // The spaces on both sides of the text are dropped: "  92 " is kept as "92".
    EXPECT_EQ(c[5].text, "92");
    EXPECT_EQ(c[6].native, NativeCall::IsAdColonyAdAvailable);
    EXPECT_EQ(c[7].key, "Ad_Gravity_Bottom");
    EXPECT_EQ(c[7].type, SettingType::Bool);
    // A hash sign starts a comment only where a line begins; inside a string value it belongs to
    // the value, as do the spaces between words.
    EXPECT_EQ(c[8].text, "two words # kept");
    EXPECT_EQ(c[9].op, Op::Screenshot);
    EXPECT_EQ(c[9].text, "out/a.png");
    EXPECT_EQ(c[10].op, Op::Quit);
}

TEST(ScriptParse, BadLinesNameTheirLine) {
    struct Case { const char* line; const char* says; };
    // Each case pairs a bad line with a piece of the message it must cause. Several sit just past
    // a limit that other tests show to be accepted: 216001 frames against 216000, touch id 32
    // against 31, and a drag of 0 moves against 1.
    for (auto c : {Case{"tapp 1 2", "unknown command 'tapp'"}, Case{"tap 1", "'tap' wants"}, Case{"tap 1 2 3", "'tap' wants"},
                   Case{"tap one 2", "bad number 'one'"}, Case{"tap 1 2x", "bad number '2x'"}, Case{"move nan 1", "bad number"},
                   Case{"down 1 inf", "bad number"}, Case{"wait -1", "bad number '-1'"}, Case{"wait 1e9", "bad number"},
                   Case{"wait", "'wait' wants"}, Case{"frames 1.5", "bad number"}, Case{"frames -2", "bad number"},
                   Case{"frames 216001", "bad number"},
                   Case{"drag 1 2 3 4 0", "bad number '0'"}, Case{"drag 1 2 3", "'drag' wants"}, Case{"back now", "'back' wants"},
                   Case{"native Nope", "unknown native call 'Nope'"}, Case{"native ScaleMyView", "wants its TEXT"},
                   Case{"native AdColonyVideoShown x", "takes no text"}, Case{"setting K bool maybe", "bad bool value"},
                   Case{"setting K int 1.5", "bad int value"}, Case{"setting K float x", "bad float value"},
                   Case{"setting K double 1", "unknown setting type"}, Case{"setting K int", "'setting' wants"},
                   Case{"screenshot", "'screenshot' wants"}, Case{"dump a b", "'dump' wants"},
                   Case{"touch 32 down 1 2", "bad touch id '32'"}, Case{"touch -1 down 1 2", "bad touch id"},
                   Case{"touch 1 press 1 2", "unknown touch phase 'press'"}, Case{"touch 1 down 1", "'touch' wants"},
                   Case{"touch 1 up 1 nan", "bad number"}, Case{"key home", "'key' wants"}, Case{"key", "'key' wants"},
                   Case{"check now", "'check' wants"}}) {
        SCOPED_TRACE(c.line);
        // Two good lines come before the bad one, one of them a comment, so a parser that counted
        // commands instead of lines would say 2 here and not 3.
        const std::string message = parseError(std::string("wait 1\n# note\n") + c.line + "\nquit\n");
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix.
        EXPECT_EQ(message.rfind("s.script:3: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

TEST(ScriptParse, TheFilesBytesInAnErrorAreEscaped) {
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 27 bytes are 7 for the first line, 15 for the odd command word with its zero byte, and 5
    // for the rest with its newline.
    const std::string message = parseError(std::string("wait 1\n\x1b]0;title\x07\x1b[2J\0 1 2\n", 27));
    EXPECT_EQ(message.rfind("s.script:2: unknown command '\\x1b]0;title\\x07\\x1b[2J\\x00'", 0), 0u) << message;
    // The cast matters where `char` is signed: a byte of 0x80 or more would otherwise compare as
    // negative and fail as if it were a control character.
    for (const char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << message;
}

TEST(ScriptParse, ScriptsBeyondTheBoundsAreRefused) {
    // As many commands as a script may hold parse; one more is refused at its line.
    std::string many;
    // A command of no frames still counts as a command, so this fills the script exactly to its
    // bound.
    for (std::size_t i = 0; i < kMaxScriptCommands; ++i) many += "frames 0\n";
    EXPECT_TRUE(parseScript(many, "s.script", nullptr).has_value());
    // The comment line after the last allowed command is accepted, as it adds no command, but it
    // takes up a line. The refused command is therefore on line `kMaxScriptCommands` + 2.
    const std::string message = parseError(many + "# past the bound\nframes 0\n");
    EXPECT_EQ(message, "s.script:" + std::to_string(kMaxScriptCommands + 2) + ": more than " +
                           std::to_string(kMaxScriptCommands) + " commands");
    // A file larger than a script may be, and an endless one, are read no further than that.
    // In a folder of this run's own: another run of these tests on the machine writes its file at the same time.
    const std::filesystem::path folder = engine::testing::makeTempFolder("tb-script-big-");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path big = folder / "big.script";
    // One byte over the limit, and all of it hash signs: as text it would be a single comment
    // line, so nothing but its size can get it refused.
    std::ofstream(big) << std::string(kMaxScriptBytes + 1, '#');
    // The device never reaches an end of file, so the loader has to stop by counting what it
    // reads; waiting for the end would hang the test.
    for (const std::string& path : {big.string(), std::string("/dev/zero")}) {
        ScriptError error;
        EXPECT_FALSE(loadScript(path, &error));
        EXPECT_EQ(error.message, path + ": larger than " + std::to_string(kMaxScriptBytes) + " bytes: not a script");
    }
    std::filesystem::remove_all(folder);
}

TEST(ScriptParse, MissingFileIsAnError) {
    ScriptError error;
    EXPECT_FALSE(loadScript("/nonexistent/folder/x.script", &error));
    EXPECT_NE(error.message.find("/nonexistent/folder/x.script"), std::string::npos);
    // A path that exists is not enough: a folder must be refused too. Only the refusal is checked
    // here, not its wording.
    EXPECT_FALSE(loadScript(std::filesystem::temp_directory_path().string(), &error));  // a folder
}

// Records what the interpreter asks for, one string per call.
class FakeHost : public ScriptHost {
public:
    // The calls in the order they came; tests compare the whole list, so an extra or missing frame
    // shows up as well.
    std::vector<std::string> calls;
    bool failWrites = false;
    // Frames after which `stopRequested()` starts to answer true; a negative value means it never
    // does.
    int stopAfterFrames = -1;
    int framesRun = 0;

    void frame() override { calls.push_back("frame"); ++framesRun; }
    std::string failedCheck;  // what check() answers

    // Plain touches are those of finger 0 and go down the same path, so `touch 0 move 1.5 2` and
    // `move 1.5 2` leave the same record.
    void touch(TouchPhase phase, Vec2 p) override { fingerTouch(0, phase, p); }
    void fingerTouch(int id, TouchPhase phase, Vec2 p) override {
        // Indexed by the value of the phase, so the order here must follow the order of
        // `TouchPhase`.
        static constexpr const char* names[] = {"down", "move", "up", "cancel"};
        char buf[64];
        // `%g` keeps six significant digits and drops trailing zeros, which is why expected
        // records read "10 20" for whole points and "1e+06" for a million.
        std::snprintf(buf, sizeof buf, "%s %g %g", names[static_cast<int>(phase)], static_cast<double>(p.x), static_cast<double>(p.y));
        calls.push_back(id == 0 ? std::string(buf) : "finger " + std::to_string(id) + " " + buf);
    }
    std::string check() override {
        // The call is recorded before the answer is given, and an empty answer means that the
        // check passed.
        calls.push_back("check");
        return failedCheck;
    }
    void backKey() override { calls.push_back("back"); }
    void enterBackground() override { calls.push_back("background"); }
    void enterForeground() override { calls.push_back("foreground"); }
    void native(NativeCall call, const std::string& text) override {
        // The call is written as its enum number, so `ScaleMyView` with the text -90 appears as
        // "native 0 -90".
        calls.push_back("native " + std::to_string(static_cast<int>(call)) + " " + text);
    }
    // The request is recorded even when the write is told to fail.
    bool screenshot(const std::string& path) override { calls.push_back("screenshot " + path); return !failWrites; }
    bool dump(const std::string& path) override { calls.push_back("dump " + path); return !failWrites; }
    // Stays true once the limit is reached, however often the interpreter asks.
    bool stopRequested() const override { return stopAfterFrames >= 0 && framesRun >= stopAfterFrames; }
};

// Parses and runs a script in one go. A text that does not parse fails the test and gives a
// default result, without touching the host. `base` is the folder that relative output paths start
// from.
RunResult run(const std::string& text, FakeHost& host, const std::string& base = "") {
    ScriptError error;
    auto script = parseScript(text, "s.script", &error);
    EXPECT_TRUE(script) << error.message;
    return script ? runScript(*script, host, base) : RunResult{};
}

TEST(ScriptRun, TouchesEachFollowedByAFrame) {
    FakeHost host;
    EXPECT_EQ(run("tap 10 20\ndrag 0 0 100 -50 2\nback\nframes 2\nbackground\nforeground\nnative ScaleMyView -90\n", host).end,
              RunResult::End::Finished);
    // The drag's 2 moves split the way evenly: half of (100, -50) is (50, -25), and the second
    // move lands on the end point, where the finger is then lifted. The three frames after "back"
    // are its own one and the two of `frames 2`; background, foreground and native calls add none.
    const std::vector<std::string> expected = {
        "down 10 20", "frame", "up 10 20", "frame",
        "down 0 0", "frame", "move 50 -25", "frame", "move 100 -50", "frame", "up 100 -50", "frame",
        "back", "frame", "frame", "frame", "background", "foreground", "native 0 -90"};
    EXPECT_EQ(host.calls, expected);
}

TEST(ScriptRun, FingersAndKeysWithoutFrames) {
    // The low-level forms deliver only their input; the frames are the script's own lines,
    // so several inputs can reach the same frame, as they do from a real device.
    FakeHost host;
    EXPECT_EQ(run("touch 2 down 5 6\ntouch 0 move 1.5 2\ntouch 31 cancel -1 1e6\nkey back\nframes 1\ncheck\n", host).end,
              RunResult::End::Finished);
    // The single frame comes from the `frames 1` line alone, and finger 0 is recorded without a
    // number.
    const std::vector<std::string> expected = {"finger 2 down 5 6", "move 1.5 2", "finger 31 cancel -1 1e+06", "back", "frame",
                                               "check"};
    EXPECT_EQ(host.calls, expected);
}

TEST(ScriptRun, AFailedCheckEndsTheRunAtItsLine) {
    FakeHost host;
    host.failedCheck = "node 3 (Sprite) has a x of nan";
    // The third line must not run: the frame count below stays at the 1 frame stepped before the
    // check.
    const RunResult r = run("frames 1\ncheck\nframes 5\n", host);
    EXPECT_EQ(r.end, RunResult::End::Failed);
    EXPECT_EQ(r.error, "s.script:2: check failed: node 3 (Sprite) has a x of nan");
    EXPECT_EQ(host.framesRun, 1);
}

TEST(ScriptFormat, EveryCommandPrintsALineThatReadsBackTheSame) {
    // What the monkey and the recorder write must replay exactly: floats in their shortest
    // exact text, texts as the parser keeps them, a wait as its frames.
    const char* lines[] = {
        "down 1 2", "move -0.1 1e+06", "up 0.30000001 7", "tap 398 177", "drag 1 2 3 4 1", "drag 0.5 0 768 1024 100000",
        "touch 0 down 384 363", "touch 31 cancel -3.4028235e+38 1.1754944e-38", "touch 7 up 1 2", "touch 1 move 3 4",
        "wait 0.01", "frames 216000", "back", "key back", "background", "foreground", "native ScaleMyView \xc2\xbd  12 px",
        "native isAdColonyAdAvailable", "native AdColonyVideoShown", "setting Ad_Gravity_Bottom bool 0",
        "setting K int -2147483648", "setting K float 1e-45", "setting Who string cat  and dog", "screenshot b/c.png",
        "dump d.json", "memory m.json", "check", "quit"};
    // Each line is parsed, printed and parsed again, and the two commands are compared rather than
    // the two texts. The text may change on the way: `wait 0.01` is 0.6 of a frame, kept as 1
    // frame, and is printed as frames.
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ScriptError error;
        const auto first = parseScript(line, "a.script", &error);
        // Checked before the command is taken out below, since an empty list would have no first
        // element.
        ASSERT_TRUE(first && first->commands.size() == 1) << error.message;
        const std::string printed = formatCommand(first->commands[0]);
        // The second parse uses another script name, so an error message tells which of the two
        // went wrong.
        const auto again = parseScript(printed, "b.script", &error);
        ASSERT_TRUE(again && again->commands.size() == 1) << printed << ": " << error.message;
        EXPECT_TRUE(sameCommand(first->commands[0], again->commands[0])) << printed;
    }
}

TEST(ScriptRun, WaitStepsWholeFrames) {
    FakeHost host;
    run("wait 1\nwait 0.01\nwait 0\n", host);
    EXPECT_EQ(host.framesRun, 61);  // 60 + round(0.6) + 0
}

TEST(ScriptRun, QuitStopAndFailedWrites) {
    FakeHost host;
    // The five frames after `quit` are not stepped, and the ending is told apart from simply
    // running out of lines.
    EXPECT_EQ(run("frames 1\nquit\nframes 5\n", host).end, RunResult::End::Quit);
    EXPECT_EQ(host.framesRun, 1);

    FakeHost closing;
    closing.stopAfterFrames = 3;
    // The wait alone is 600 frames, so stopping at 3 shows that the host is asked during a
    // command, not just between commands.
    EXPECT_EQ(run("wait 10\nframes 5\n", closing).end, RunResult::End::Stopped);
    EXPECT_EQ(closing.framesRun, 3);

    FakeHost failing;
    failing.failWrites = true;
    const RunResult r = run("frames 1\n\ndump d.json\nframes 1\n", failing);
    EXPECT_EQ(r.end, RunResult::End::Failed);
    EXPECT_EQ(r.error.rfind("s.script:3: ", 0), 0u) << r.error;
    EXPECT_EQ(failing.framesRun, 1);
}

TEST(ScriptRun, RelativePathsStartFromTheOutputFolder) {
    const std::filesystem::path folder = engine::testing::makeTempFolder("tb-script-out-");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path base = folder / "out";  // not there yet: the run makes it
    FakeHost host;
    run("screenshot shots/a.png\ndump /tmp/abs.json\nmemory report/m.json\n", host, base.string());
    // Three lines but two calls: the memory report is written by the runner itself and never
    // reaches the host.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0], "screenshot " + (base / "shots/a.png").string());
    EXPECT_TRUE(std::filesystem::is_directory(base / "shots"));  // made for the file
    // An absolute path is passed on as it is, without the output folder in front.
    EXPECT_EQ(host.calls[1], "dump /tmp/abs.json");
    EXPECT_TRUE(std::filesystem::is_regular_file(base / "report/m.json"));  // the runner's own report
    std::filesystem::remove_all(folder);
}

TEST(ScriptRun, SettingsAreStoredAndFlushed) {
    const std::string folder = engine::testing::makeTempFolder("tb-script-settings-");
    ASSERT_FALSE(folder.empty());
    auto& settings = engine::UserSettings::instance();
    // The settings object is shared by the whole process, so it is pointed at a folder of this
    // test's own before the script stores anything.
    settings.open(folder);
    FakeHost host;
    // Every value the parser accepts is stored: a plus sign, a subnormal float, the int limits.
    run("setting IsLocalAppLanguage bool true\nsetting MyMultiLanguageID int -3\nsetting Scale_Ratio float 0.91\n"
        "setting Who string cat and dog\nsetting Tiny float 1e-45\nsetting Plus int +7\nsetting Low int -2147483648\n",
        host);
    // Compared exactly on purpose: 1e-45 is the smallest float above zero, so a comparison with a
    // tolerance of a few steps would also accept a value that had been lost to zero.
    EXPECT_EQ(settings.getFloat("Tiny"), 1e-45f);
    EXPECT_EQ(settings.getInt("Plus"), 7);
    // Written as a subtraction because 2147483648 does not fit an `int`, so negating it would give
    // a wider type.
    EXPECT_EQ(settings.getInt("Low"), -2147483647 - 1);
    EXPECT_TRUE(settings.getBool("IsLocalAppLanguage"));
    EXPECT_EQ(settings.getInt("MyMultiLanguageID"), -3);
    EXPECT_FLOAT_EQ(settings.getFloat("Scale_Ratio"), 0.91f);
    EXPECT_EQ(settings.getString("Who"), "cat and dog");
    // Flushed: a second store opened on the folder reads the same.
    engine::UserSettings reread;
    // This object shares no memory with the first one, so it can know the values only from the
    // files in the folder.
    reread.open(folder);
    EXPECT_EQ(reread.getInt("MyMultiLanguageID"), -3);
    EXPECT_EQ(reread.getString("Who"), "cat and dog");
    // The shared store outlives this test. It is emptied and written out while its folder still
    // exists, so that none of these values are left pending for later tests.
    settings.clear();
    settings.flush();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace runner
