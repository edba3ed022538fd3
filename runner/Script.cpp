/*
 * Reads script text into commands, runs them against a ScriptHost and writes commands back as
 * text. The name tables serve both directions: parseLine looks words up to fill a Command, and
 * formatCommand looks its values up to print it. A script is parsed whole before its first command
 * runs, and runCommand does not check ranges or value types again. Some commands run a frame after
 * their input and others run none, which lets several inputs share a frame. A run ends at the
 * first command whose result is not Finished.
 */
#include "runner/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "runner/Dump.h"
#include "engine/base/Log.h"
#include "engine/base/RealText.h"
#include "engine/storage/UserSettings.h"

namespace runner {

namespace {

struct CommandInfo {
    std::string_view name;
    Op op;
    std::string_view usage;
};

// A new command needs a row here and a case in parseLine, runCommand and formatCommand. The usage
// text is shown when a line has the wrong number of words.
constexpr CommandInfo kCommands[] = {
    {"down", Op::Down, "down X Y"},
    {"move", Op::Move, "move X Y"},
    {"up", Op::Up, "up X Y"},
    {"tap", Op::Tap, "tap X Y"},
    {"drag", Op::Drag, "drag X1 Y1 X2 Y2 [N]"},
    {"touch", Op::Touch, "touch ID down|move|up|cancel X Y"},
    {"wait", Op::Wait, "wait SECONDS"},
    {"frames", Op::Frames, "frames N"},
    {"back", Op::Back, "back"},
    {"key", Op::Key, "key back"},
    {"background", Op::Background, "background"},
    {"foreground", Op::Foreground, "foreground"},
    {"native", Op::Native, "native ScaleMyView TEXT | native isAdColonyAdAvailable | native AdColonyVideoShown"},
    {"setting", Op::Setting, "setting KEY bool|int|float|string VALUE"},
    {"screenshot", Op::Screenshot, "screenshot FILE.png"},
    {"dump", Op::Dump, "dump FILE.json"},
    {"memory", Op::Memory, "memory FILE.json"},
    {"check", Op::Check, "check"},
    {"quit", Op::Quit, "quit"},
};

struct NativeInfo {
    std::string_view name;
    NativeCall call;
    // Decides both whether the parser demands text after the name and whether formatCommand prints
    // it.
    bool takesText;
};

constexpr NativeInfo kNatives[] = {
    {"ScaleMyView", NativeCall::ScaleMyView, true},
    {"isAdColonyAdAvailable", NativeCall::IsAdColonyAdAvailable, false},
    {"AdColonyVideoShown", NativeCall::AdColonyVideoShown, false},
};

struct SettingTypeInfo {
    std::string_view name;
    SettingType type;
};

constexpr SettingTypeInfo kSettingTypes[] = {
    {"bool", SettingType::Bool}, {"int", SettingType::Int}, {"float", SettingType::Float}, {"string", SettingType::String}};

struct PhaseInfo {
    std::string_view name;
    engine::TouchPhase phase;
};

// Read by name in parseLine and by phase in formatCommand, so each phase must appear once.
constexpr PhaseInfo kPhases[] = {
    {"down", engine::TouchPhase::Began},
    {"move", engine::TouchPhase::Moved},
    {"up", engine::TouchPhase::Ended},
    {"cancel", engine::TouchPhase::Cancelled},
};

// Each move runs a frame, so this also bounds how long one drag can last.
constexpr int kMaxDragMoves = 100000;

// The text is a view into the line and lives no longer than it. The offset lets commands with free
// text go back to the raw line, where inner spacing is intact.
struct Token {
    std::string_view text;
    std::size_t end;  // offset just past the token in its line
};

// Carriage return counts as white space, so files with CRLF line ends read the same. Newline is
// not listed because parseScript has already split on it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        // White space at the end of a line leaves an empty run here, which is not a token.
        if (i > start) tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

// The text after the token ending at `end`: one run of white space skipped, the rest kept
// as it stands but for trailing white space.
std::string restOfLine(std::string_view line, std::size_t end) {
    // For "native ScaleMyView  a  b " and the end of the second word, the result is "a  b": the
    // outer spaces go, the two inner ones stay.
    std::size_t start = end;
    while (start < line.size() && isSpace(line[start])) ++start;
    std::size_t stop = line.size();
    while (stop > start && isSpace(line[stop - 1])) --stop;
    return std::string(line.substr(start, stop - start));
}

template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    // "+5" reads as 5, while a lone "+" leaves nothing to read and fails.
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
    if constexpr (std::is_floating_point_v<T>) {
        std::optional<T> v;
        if constexpr (std::is_same_v<T, float>) v = engine::realtext::parseFloat(text);
        else v = engine::realtext::parseDouble(text);
        // Infinities and NaN are refused, so coordinates, times and float settings from a script
        // are finite.
        if (!v || !std::isfinite(*v)) return false;
        out = *v;
        return true;
    } else {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

// Parses one line's command into `cmd`; an error message, or empty.
std::string parseLine(std::string_view line, Command& cmd) {
    const std::vector<Token> tokens = tokenize(line);
    // Needs at least one token. parseScript guarantees it by skipping blank lines with the same
    // isSpace.
    const std::string_view name = tokens.front().text;
    const CommandInfo* info = nullptr;
    for (const auto& c : kCommands)
        if (c.name == name) info = &c;
    if (!info) return "unknown command '" + std::string(name) + "'";
    cmd.op = info->op;
    // Counts the words after the command's name, so the first argument is tokens[1].
    const std::size_t args = tokens.size() - 1;
    std::string usage = "'";
    usage.append(name).append("' wants: ").append(info->usage);
    // Indexes tokens without a bounds check, so every case must test args before calling this or
    // point.
    auto number = [&](std::size_t i, float& out) -> std::string {
        if (!parseWhole(tokens[i].text, out))
            return "bad number '" + std::string(tokens[i].text) + "' (" + std::string(info->usage) + ")";
        return {};
    };
    auto point = [&](std::size_t i, engine::Vec2& p) -> std::string {
        if (std::string e = number(i, p.x); !e.empty()) return e;
        return number(i + 1, p.y);
    };

    switch (cmd.op) {
    case Op::Down: case Op::Move: case Op::Up: case Op::Tap:
        if (args != 2) return usage;
        return point(1, cmd.from);
    case Op::Drag: {
        if (args != 4 && args != 5) return usage;
        if (std::string e = point(1, cmd.from); !e.empty()) return e;
        if (std::string e = point(3, cmd.to); !e.empty()) return e;
        // The default when N is left out. It is stored as a plain count, so formatCommand prints
        // it like a given one.
        cmd.count = 10;
        if (args == 5 && (!parseWhole(tokens[5].text, cmd.count) || cmd.count < 1 || cmd.count > kMaxDragMoves))
            return "bad number '" + std::string(tokens[5].text) + "': N is a whole number of moves from 1 to " +
                   std::to_string(kMaxDragMoves);
        return {};
    }
    case Op::Touch: {
        if (args != 4) return usage;
        // The same limit the recorder applies before it writes a touch, so what it records can be
        // read back.
        if (!parseWhole(tokens[1].text, cmd.touchId) || cmd.touchId < 0 || cmd.touchId > kMaxScriptTouchId)
            return "bad touch id '" + std::string(tokens[1].text) + "': a whole number from 0 to " +
                   std::to_string(kMaxScriptTouchId);
        const PhaseInfo* phase = nullptr;
        for (const auto& p : kPhases)
            if (p.name == tokens[2].text) phase = &p;
        if (!phase) return "unknown touch phase '" + std::string(tokens[2].text) + "' (" + std::string(info->usage) + ")";
        cmd.phase = phase->phase;
        return point(3, cmd.from);
    }
    case Op::Wait: {
        if (args != 1) return usage;
        double seconds = 0;
        if (!parseWhole(tokens[1].text, seconds) || seconds < 0 || seconds > kMaxCommandSeconds)
            return "bad number '" + std::string(tokens[1].text) + "': seconds from 0 to " +
                   std::to_string(static_cast<int>(kMaxCommandSeconds));
        // Rounded to the nearest frame and kept only as a count. At 1/60 s a step, 0.5 becomes 30,
        // 0.01 (0.6 of a frame) becomes 1 and 0.005 becomes 0.
        cmd.count = static_cast<int>(std::lround(seconds / kScriptStep));
        return {};
    }
    case Op::Frames:
        if (args != 1) return usage;
        if (!parseWhole(tokens[1].text, cmd.count) || cmd.count < 0 || cmd.count > kMaxCommandFrames)
            return "bad number '" + std::string(tokens[1].text) + "': a whole number of frames from 0 to " +
                   std::to_string(kMaxCommandFrames);
        return {};
    case Op::Back: case Op::Background: case Op::Foreground: case Op::Check: case Op::Quit:
        return args == 0 ? std::string() : usage;
    case Op::Key:
        return args == 1 && tokens[1].text == "back" ? std::string() : usage;
    case Op::Native: {
        if (args < 1) return usage;
        const NativeInfo* native = nullptr;
        for (const auto& n : kNatives)
            if (n.name == tokens[1].text) native = &n;
        if (!native) return "unknown native call '" + std::string(tokens[1].text) + "' (" + std::string(info->usage) + ")";
        cmd.native = native->call;
        if (native->takesText) {
            // At least one word is required, so a script cannot pass an empty text.
            if (args < 2) return "'native " + std::string(native->name) + "' wants its TEXT";
            cmd.text = restOfLine(line, tokens[1].end);
        } else if (args != 1) {
            return "'native " + std::string(native->name) + "' takes no text";
        }
        return {};
    }
    case Op::Setting: {
        if (args < 3) return usage;
        cmd.key = std::string(tokens[1].text);
        const SettingTypeInfo* type = nullptr;
        for (const auto& t : kSettingTypes)
            if (t.name == tokens[2].text) type = &t;
        if (!type) return "unknown setting type '" + std::string(tokens[2].text) + "' (" + std::string(info->usage) + ")";
        cmd.type = type->type;
        cmd.text = restOfLine(line, tokens[2].end);
        // A string may hold spaces, so it leaves before the test for exactly one value word.
        if (cmd.type == SettingType::String) return {};
        if (args != 3) return usage;
        const std::string_view v = tokens[3].text;
        // The value is only checked here; cmd.text keeps the text and applySetting converts it
        // later. Both use parseWhole, so they must go on accepting the same forms.
        bool good = false;
        if (cmd.type == SettingType::Bool) {
            good = v == "true" || v == "false" || v == "1" || v == "0";
        } else if (cmd.type == SettingType::Int) {
            int n = 0;
            good = parseWhole(v, n);
        } else {
            float f = 0;
            good = parseWhole(v, f);
        }
        if (!good) return "bad " + std::string(type->name) + " value '" + std::string(v) + "'";
        return {};
    }
    case Op::Screenshot: case Op::Dump: case Op::Memory:
        if (args != 1) return usage;
        cmd.text = std::string(tokens[1].text);
        return {};
    }
    return usage;
}

// The message for a bad line; the file's bytes in it are shown escaped.
std::string lineError(const std::string& name, int line, const std::string& what) {
    return engine::printableText(name + ":" + std::to_string(line) + ": " + what, 400);
}

std::string resolvePath(const std::string& baseDir, const std::string& path) {
    std::filesystem::path p(path);
    // An absolute path ignores baseDir. With baseDir "out", "shots/a.png" becomes
    // "out/shots/a.png".
    if (p.is_relative() && !baseDir.empty()) p = std::filesystem::path(baseDir) / p;
    if (p.has_parent_path()) {
        std::error_code ec;
        // The error code keeps this from throwing and is then dropped: if the folder could not be
        // made, the write that follows is what fails and gets reported.
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    return p.string();
}

}  // namespace

const char* opName(Op op) {
    for (const auto& c : kCommands)
        if (c.op == op) return c.name.data();
    return "?";
}

std::optional<Script> parseScript(std::string_view text, const std::string& name, ScriptError* error) {
    Script script;
    script.name = name;
    // Room for every line at once: a long script grows no copies of itself on the way.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    // Blank lines and comments are counted too, so this is an upper estimate; the cap stops a file
    // of mere newlines from reserving more than a script may hold.
    script.commands.reserve(std::min(lines, kMaxScriptCommands));
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A newline at the very end leaves the text empty, so it adds no extra line.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        std::size_t first = 0;
        while (first < line.size() && isSpace(line[first])) ++first;
        // A hash starts a comment only as the first character that is not white space: "tap 1 2 #
        // x" is a tap with four arguments and fails.
        if (first == line.size() || line[first] == '#') continue;
        // Tested only when another command turns up, so exactly kMaxScriptCommands are allowed and
        // comments after the last one do no harm.
        if (script.commands.size() == kMaxScriptCommands) {
            if (error) error->message = lineError(name, lineNo, "more than " + std::to_string(kMaxScriptCommands) + " commands");
            return std::nullopt;
        }
        Command cmd;
        // Kept for failures during the run, which name the script line as parse errors do.
        cmd.line = lineNo;
        if (std::string e = parseLine(line, cmd); !e.empty()) {
            if (error) error->message = lineError(name, lineNo, e);
            return std::nullopt;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

std::optional<Script> loadScript(const std::string& path, ScriptError* error) {
    std::ifstream in(path, std::ios::binary);
    // On some systems a folder opens as a stream and then fails to read, which would pass for an
    // empty script.
    if (!in || std::filesystem::is_directory(path)) {
        if (error) error->message = engine::printableText(path) + ": cannot read the script file";
        return std::nullopt;
    }
    // Read no more than a script may hold: /dev/zero or an endless pipe ends here too.
    std::string text;
    char buf[65536];
    // The last read usually comes up short and sets the fail state, though it did deliver bytes;
    // gcount keeps that tail.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // Tested after every block, so the text passes the limit by at most one buffer before
        // reading stops.
        if (text.size() > kMaxScriptBytes) {
            if (error)
                error->message = engine::printableText(path) + ": larger than " + std::to_string(kMaxScriptBytes) +
                                 " bytes: not a script";
            return std::nullopt;
        }
    }
    // The path becomes the script's name, the prefix of its error messages.
    return parseScript(text, path, error);
}

void applySetting(const Command& cmd) {
    auto& settings = engine::UserSettings::instance();
    switch (cmd.type) {
    // The parser lets through only true, false, 1 and 0, so whatever is not true here means false.
    case SettingType::Bool: settings.setBool(cmd.key, cmd.text == "true" || cmd.text == "1"); break;
    // The same conversions that checked the line, so every value the parser let through is
    // stored as it reads (std::stof would throw on a subnormal such as 1e-45).
    case SettingType::Int: {
        int n = 0;
        parseWhole(cmd.text, n);
        settings.setInt(cmd.key, n);
        break;
    }
    case SettingType::Float: {
        float f = 0;
        parseWhole(cmd.text, f);
        settings.setFloat(cmd.key, f);
        break;
    }
    case SettingType::String: settings.setString(cmd.key, cmd.text); break;
    }
    settings.flush();
}

RunResult runCommand(const Script& script, const Command& cmd, ScriptHost& host, const std::string& baseDir) {
    // Set once the host asks to stop, and checked before each further frame or touch. A tap or
    // drag stopped midway therefore never sends its final up.
    bool stopped = false;
    auto frames = [&](int n) {
        for (int i = 0; i < n && !stopped; ++i) {
            host.frame();
            stopped = host.stopRequested();
        }
    };
    auto touch = [&](int id, engine::TouchPhase phase, engine::Vec2 p) {
        // The touch goes in before the frame, so that frame is the first to run with it.
        host.fingerTouch(id, phase, p);
        frames(1);
    };
    using engine::TouchPhase;
    switch (cmd.op) {
    case Op::Down: touch(0, TouchPhase::Began, cmd.from); break;
    case Op::Move: touch(0, TouchPhase::Moved, cmd.from); break;
    case Op::Up: touch(0, TouchPhase::Ended, cmd.from); break;
    case Op::Tap:
        // A tap takes two frames, one with the finger down and one after it lifts.
        touch(0, TouchPhase::Began, cmd.from);
        if (!stopped) touch(0, TouchPhase::Ended, cmd.from);
        break;
    case Op::Drag:
        touch(0, TouchPhase::Began, cmd.from);
        for (int i = 1; i <= cmd.count && !stopped; ++i) {
            // The fraction runs from 1/count to 1. "drag 0 0 100 0 4" moves to 25, 50, 75 and 100
            // and takes six frames with its down and up. The up is sent at cmd.to itself, clear of
            // any rounding in the steps.
            const float k = static_cast<float>(i) / static_cast<float>(cmd.count);
            touch(0, TouchPhase::Moved, cmd.from + (cmd.to - cmd.from) * k);
        }
        if (!stopped) touch(0, TouchPhase::Ended, cmd.to);
        break;
    // Runs no frame, unlike down, move and up, so several fingers can act before the next one. A
    // later command has to run the frames.
    case Op::Touch: host.fingerTouch(cmd.touchId, cmd.phase, cmd.from); break;
    case Op::Wait: case Op::Frames: frames(cmd.count); break;
    case Op::Back:
        // Back and key both press the back key, but only back runs a frame after it.
        host.backKey();
        frames(1);
        break;
    case Op::Key: host.backKey(); break;
    case Op::Background: host.enterBackground(); break;
    case Op::Foreground: host.enterForeground(); break;
    case Op::Native: host.native(cmd.native, cmd.text); break;
    case Op::Setting: applySetting(cmd); break;
    case Op::Screenshot:
        // The file goes to the resolved path, while the message shows the path as the script wrote
        // it.
        if (!host.screenshot(resolvePath(baseDir, cmd.text)))
            return {RunResult::End::Failed, lineError(script.name, cmd.line, "cannot write the screenshot " + cmd.text)};
        break;
    case Op::Dump:
        if (!host.dump(resolvePath(baseDir, cmd.text)))
            return {RunResult::End::Failed, lineError(script.name, cmd.line, "cannot write the dump " + cmd.text)};
        break;
    case Op::Memory:
        if (!writeMemoryReport(resolvePath(baseDir, cmd.text)))
            return {RunResult::End::Failed, lineError(script.name, cmd.line, "cannot write the memory report " + cmd.text)};
        break;
    case Op::Check:
        // An empty string from the host means that every check held.
        if (std::string failed = host.check(); !failed.empty())
            return {RunResult::End::Failed, lineError(script.name, cmd.line, "check failed: " + failed)};
        break;
    case Op::Quit: return {RunResult::End::Quit, {}};
    }
    // A stop asked for on a command's last frame is reported too, though the command did all its
    // work.
    if (stopped) return {RunResult::End::Stopped, {}};
    return {RunResult::End::Finished, {}};
}

RunResult runScript(const Script& script, ScriptHost& host, const std::string& baseDir) {
    for (const Command& cmd : script.commands) {
        RunResult r = runCommand(script, cmd, host, baseDir);
        // Quit and a stop request end the script here just as a failure does; the caller tells
        // them apart by r.end.
        if (r.end != RunResult::End::Finished) return r;
    }
    return {RunResult::End::Finished, {}};
}

namespace {

// The shortest text that reads back as the same float.
std::string number(float v) { return engine::realtext::shortest(v); }

std::string point(engine::Vec2 p) { return number(p.x) + " " + number(p.y); }

}  // namespace

std::string formatCommand(const Command& cmd) {
    // The line is meant to parse back into a command that sameCommand calls equal. A change to the
    // syntax in parseLine must be made here as well.
    const std::string name = opName(cmd.op);
    switch (cmd.op) {
    case Op::Down: case Op::Move: case Op::Up: case Op::Tap: return name + " " + point(cmd.from);
    case Op::Drag: return name + " " + point(cmd.from) + " " + point(cmd.to) + " " + std::to_string(cmd.count);
    case Op::Touch: {
        std::string phase;
        for (const auto& p : kPhases)
            if (p.phase == cmd.phase) phase = p.name;
        return name + " " + std::to_string(cmd.touchId) + " " + phase + " " + point(cmd.from);
    }
    // The seconds of a wait are not kept, so "wait 0.5" is printed as "frames 30".
    case Op::Wait: case Op::Frames: return "frames " + std::to_string(cmd.count);
    case Op::Native:
        for (const auto& n : kNatives)
            if (n.call == cmd.native) return name + " " + std::string(n.name) + (n.takesText ? " " + cmd.text : std::string());
        return name;
    case Op::Setting:
        for (const auto& t : kSettingTypes)
            if (t.type == cmd.type) return name + " " + cmd.key + " " + std::string(t.name) + " " + cmd.text;
        return name;
    case Op::Screenshot: case Op::Dump: case Op::Memory: return name + " " + cmd.text;
    case Op::Key: return name + " back";
    case Op::Back: case Op::Background: case Op::Foreground: case Op::Check: case Op::Quit: return name;
    }
    return name;
}

bool sameCommand(const Command& a, const Command& b) {
    // Wait and frames both come down to a number of frames.
    auto frameOp = [](Op op) { return op == Op::Wait ? Op::Frames : op; };
    // The line number is left out, so the same command at two places in a script is equal. Text is
    // compared as written: a bool setting of "1" differs from one of "true", though applySetting
    // stores the same value for both.
    return frameOp(a.op) == frameOp(b.op) && a.from == b.from && a.to == b.to && a.count == b.count &&
           a.touchId == b.touchId && a.phase == b.phase && a.native == b.native && a.text == b.text && a.key == b.key &&
           a.type == b.type;
}

}  // namespace runner
