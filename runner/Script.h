#pragma once
// Scripted runs: the script language (one command a line, see docs/scripting.md), its
// parser and its interpreter. The interpreter drives the game through a ScriptHost, the
// runner's platform layer (or a test's stand-in), at a fixed step of 1/60 s. Scripts are
// plain values; the interpreter borrows its host for the length of a run.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

namespace runner {

enum class Op { Down, Move, Up, Tap, Drag, Touch, Wait, Frames, Back, Key, Background, Foreground, Native, Setting, Screenshot, Dump, Memory, Check, Quit };

/// The host's native calls a script can make.
enum class NativeCall { ScaleMyView, IsAdColonyAdAvailable, AdColonyVideoShown };

enum class SettingType { Bool, Int, Float, String };

/// One parsed line.
struct Command {
    Op op = Op::Frames;
    int line = 0;
    engine::Vec2 from, to;  // touch points (design units); `to` for drag
    int count = 0;          // frames, drag moves
    int touchId = 0;        // touch: the finger
    engine::TouchPhase phase = engine::TouchPhase::Began;  // touch
    NativeCall native = NativeCall::ScaleMyView;
    std::string text;       // native call's text, setting's value, screenshot, dump or memory report path
    std::string key;        // setting key
    SettingType type = SettingType::Bool;
};

struct Script {
    std::string name;  // shown in messages (the file's path)
    std::vector<Command> commands;
};

struct ScriptError {
    std::string message;  // "<name>:<line>: <what>"
};

/// Bounds of a script, far above what a person or a recording writes, and room for a long
/// monkey run's replay (some 46 commands an event: 30,000 events are 1.4 million commands
/// in 20 MB): a larger file, or one with more commands, is refused (an endless file is read
/// no further). A script at the bounds keeps the runner under 300 MB.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxScriptCommands = 1500000;

/// Parses a script's text. On the first bad line returns nullopt and the message (its
/// control bytes escaped).
std::optional<Script> parseScript(std::string_view text, const std::string& name, ScriptError* error);
/// Reads and parses a script file (a file that cannot be read, or is larger than
/// kMaxScriptBytes, is an error too).
std::optional<Script> loadScript(const std::string& path, ScriptError* error);

/// The command as one script line that parses back to it (a wait is written as frames).
std::string formatCommand(const Command& cmd);
/// Whether two commands do the same (their line numbers aside).
bool sameCommand(const Command& a, const Command& b);

/// Highest touch id a `touch` command takes (0 is the mouse's, as in real input).
inline constexpr int kMaxScriptTouchId = 31;

/// Frame step of scripted runs.
inline constexpr float kScriptStep = 1.0f / 60.0f;
/// Longest stretch of game time one command may ask for (a larger one is a typing slip).
inline constexpr double kMaxCommandSeconds = 3600;
inline constexpr int kMaxCommandFrames = 3600 * 60;

/// What the interpreter drives.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    /// One frame of kScriptStep.
    virtual void frame() = 0;
    /// One touch phase at a design point, delivered as real input is.
    virtual void touch(engine::TouchPhase phase, engine::Vec2 design) = 0;
    /// The same for touch `id` (0 to kMaxScriptTouchId); hosts without fingers treat every id as 0.
    virtual void fingerTouch(int id, engine::TouchPhase phase, engine::Vec2 design) { (void)id; touch(phase, design); }
    virtual void backKey() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    virtual void native(NativeCall call, const std::string& text) = 0;
    /// Writes a screenshot / a dump to `path`; false (after logging why) when it cannot.
    virtual bool screenshot(const std::string& path) = 0;
    virtual bool dump(const std::string& path) = 0;
    /// Whether the run should stop now (the window was closed, the game ended).
    virtual bool stopRequested() const { return false; }
    /// The run's health checks (see runner/Invariants.h): empty when they hold, else what failed.
    virtual std::string check() { return {}; }
};

struct RunResult {
    enum class End { Finished, Quit, Stopped, Failed };
    End end = End::Finished;
    std::string error;  // for Failed: "<name>:<line>: <what>"
};

/// Runs every command in order. Relative screenshot and dump paths start from `baseDir`
/// (empty: the current folder); their folders are made when missing.
RunResult runScript(const Script& script, ScriptHost& host, const std::string& baseDir);

/// Runs one command of `script`. Finished means "go on with the next one"; Stopped, Quit
/// and Failed end the run as they end runScript.
RunResult runCommand(const Script& script, const Command& cmd, ScriptHost& host, const std::string& baseDir);

/// Writes a stored setting as the host would, and flushes.
void applySetting(const Command& setting);

/// The command's name as written in scripts.
const char* opName(Op op);

}  // namespace runner
