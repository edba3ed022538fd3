/*
 * Turns the command line into an Options value, writes the help text and supplies default paths.
 * The table kOptions drives both parsing and help: parseOptions looks each argument up there,
 * takes its value if the row names one, and hands it to apply, which checks and stores it. After
 * the loop come the rules between options, and their order matters: the tour is expanded first, so
 * the monkey and recording checks see the script and the headless flag it set. The first error
 * ends parsing and is returned as text, never thrown.
 */
#include "runner/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <charconv>
#include <string_view>

#ifndef TB_RESOURCE_DIR
// A build can define this and TB_TOUR_SCRIPT itself; these relative fallbacks depend on the
// current folder.
#define TB_RESOURCE_DIR "Resources"
#endif
#ifndef TB_TOUR_SCRIPT
#define TB_TOUR_SCRIPT "desktop/tour.script"
#endif

namespace runner {

std::string defaultResourceDir() { return TB_RESOURCE_DIR; }
std::string defaultTourScript() { return TB_TOUR_SCRIPT; }

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, not joined to anything: "/srv/d" gives "/srv/d/tobbelmere",
    // while "d" falls through to HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tobbelmere";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // With HOME unset or empty, the account's password entry is asked. It may be missing, and
        // its strings belong to the C library, so the path is copied into a std::string before
        // returning.
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    // With no home at all, the folder is relative to wherever the program was started.
    if (!home || !home[0]) return "tobbelmere";
    return std::string(home) + "/.local/share/tobbelmere";
}

namespace {

enum class Id { Frame, Data, Lang, Resources, Script, Headless, Seed, Out, Tour, ReportEndpoint, Monkey, Record, Help };

struct OptionInfo {
    Id id;
    std::string_view name;
    std::string_view value;  // the value's placeholder; empty for a flag
    std::string_view help;
};

// The order here is the order of the help text. A non-empty placeholder is what makes the parser
// take a value, so a flag must leave it empty. A new option needs an Id, a row here and a case in
// apply.
constexpr OptionInfo kOptions[] = {
    {Id::Frame, "--frame", "WxH", "frame size in pixels (default: the largest 3:4 window that fits the screen; 768x1024 headless)"},
    {Id::Data, "--data", "DIR", "folder of the stored settings (default: $XDG_DATA_HOME/tobbelmere or ~/.local/share/tobbelmere)"},
    {Id::Lang, "--lang", "XX", "device language code, two letters (default: from LC_ALL, LC_MESSAGES or LANG)"},
    {Id::Resources, "--resources", "DIR", "folder of the game's resources (default: the source tree's Resources/)"},
    {Id::Script, "--script", "FILE", "run the script FILE at a fixed step of 1/60 s (see docs/scripting.md)"},
    {Id::Headless, "--headless", "", "no window, display or sound device: drawn offscreen through EGL, the recording audio backend"},
    {Id::Seed, "--seed", "N", "seed every random source, so that a run repeats exactly"},
    {Id::Out, "--out", "DIR", "folder that a script's relative screenshot and dump paths start from (default: the current folder)"},
    {Id::Tour, "--tour", "DIR", "the headless tour: a screenshot of every scene into DIR (--headless --seed 1 --lang en, fresh settings)"},
    {Id::ReportEndpoint, "--report-endpoint", "URL",
     "send the usage reports to URL instead of the build's endpoint; an empty URL turns them off"},
    {Id::Monkey, "--monkey", "N",
     "N seeded random events over every scene, each checked (headless, fresh settings; see docs/scripting.md)"},
    {Id::Record, "--record", "FILE", "write the input of this session to FILE as a script that replays it (with the same --seed)"},
    {Id::Help, "--help", "", "print this list and exit"},
};

const OptionInfo* findOption(std::string_view name) {
    for (const auto& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    // from_chars stops at the first character that does not fit, so the end is compared as well:
    // "12px" fails although 12 was read. A number too large for T fails through ec, and a leading
    // space or plus sign is refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<FrameSize> parseFrame(std::string_view text) {
    // The first x splits the text, so "768x1024" gives 768 and 1024, and "1x2x3" fails because
    // "2x3" is not a whole number.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    FrameSize f;
    if (!parseWhole(text.substr(0, x), f.width) || !parseWhole(text.substr(x + 1), f.height)) return std::nullopt;
    constexpr int kMax = 16384;
    if (f.width < 1 || f.height < 1 || f.width > kMax || f.height > kMax) return std::nullopt;
    return f;
}

bool isLanguageCode(std::string_view code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Sets one option; an error message, or empty.
std::string apply(Options& o, Id id, const std::string& value) {
    // Each case checks before it stores, so a bad value leaves its field as it was. An option
    // given twice keeps the later value.
    switch (id) {
    case Id::Frame:
        if (auto f = parseFrame(value)) o.frame = f;
        else return "--frame wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + value + "'";
        break;
    case Id::Data: o.dataDir = value; break;
    case Id::Lang: {
        std::string code = value;
        // Folded by hand to stay independent of the C locale: "NL" becomes "nl", and other bytes
        // pass unchanged to be refused by the check below.
        std::transform(code.begin(), code.end(), code.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (!isLanguageCode(code)) return "--lang wants a two-letter language code, not '" + value + "'";
        o.language = code;
        break;
    }
    case Id::Resources: o.resourceDir = value; break;
    case Id::Script: o.scriptFile = value; break;
    case Id::Headless: o.headless = true; break;
    case Id::Seed: {
        // Seed 0 is a real seed; only an empty optional means that none was given.
        std::uint64_t seed = 0;
        if (!parseWhole(std::string_view(value), seed)) return "--seed wants a whole number, not '" + value + "'";
        o.seed = seed;
        break;
    }
    case Id::Out: o.outDir = value; break;
    case Id::Tour: o.tourDir = value; break;
    case Id::ReportEndpoint: o.reportEndpoint = value; break;
    case Id::Monkey: {
        constexpr long kMaxMonkeyEvents = 100000000;
        long n = 0;
        // Zero is refused because monkeyEvents == 0 already means that no monkey runs.
        if (!parseWhole(std::string_view(value), n) || n < 1 || n > kMaxMonkeyEvents)
            return "--monkey wants a number of events from 1 to " + std::to_string(kMaxMonkeyEvents) + ", not '" + value + "'";
        o.monkeyEvents = n;
        break;
    }
    case Id::Record: o.recordFile = value; break;
    case Id::Help: o.help = true; break;
    }
    return {};
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& tourScript) {
    ParsedOptions result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first "=" splits, so a value may hold more of them. Without one, find gives
        // npos and the substr below takes the whole argument.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionInfo* info = findOption(name);
        if (!info) {
            result.error = arg.starts_with("-") ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'";
            return result;
        }
        std::string value;
        if (!info->value.empty()) {
            if (eq != std::string::npos) value = arg.substr(eq + 1);
            else if (i + 1 < args.size()) value = args[++i];
            else {
                result.error = std::string(info->name) + " wants a value (" + std::string(info->value) + ")";
                return result;
            }
            // Catches both "--out=" and an empty next argument.
            if (value.empty() && info->id != Id::ReportEndpoint) {  // an empty endpoint turns reports off
                result.error = std::string(info->name) + " wants a value (" + std::string(info->value) + ")";
                return result;
            }
        } else if (eq != std::string::npos) {
            result.error = std::string(info->name) + " takes no value";
            return result;
        }
        if (std::string e = apply(o, info->id, value); !e.empty()) {
            result.error = e;
            return result;
        }
    }
    if (!o.tourDir.empty()) {
        // Must be tested before scriptFile is set below, while it can only hold what the user
        // gave.
        if (!o.scriptFile.empty()) {
            result.error = "--tour runs its own script; leave out --script";
            return result;
        }
        // The tour repeats exactly, whatever the machine's locale and stored settings.
        o.headless = true;
        // Filling scriptFile also makes the monkey check below refuse --tour. The tour's folder
        // replaces any --out, while a given seed, language or frame is kept.
        o.scriptFile = tourScript;
        o.outDir = o.tourDir;
        if (!o.seed) o.seed = 1;
        if (!o.language) o.language = "en";
        if (!o.frame) o.frame = FrameSize{768, 1024};
    }
    if (o.monkeyEvents > 0) {
        if (!o.scriptFile.empty()) {
            result.error = "--monkey makes its own events; leave out --script and --tour";
            return result;
        }
        // Headless (the sound checks read the recording backend), and the replay it prints
        // names every option that decides the run.
        o.headless = true;
        if (!o.language) o.language = "en";
        if (!o.frame) o.frame = FrameSize{768, 1024};
    }
    if (!o.recordFile.empty() && (o.headless || o.monkeyEvents > 0)) {
        result.error = "--record records a window session; leave out --headless, --tour and --monkey";
        return result;
    }
    return result;
}

std::string helpText(const std::string& program) {
    std::string text = "Usage: " + program + " [options]\n"
                       "Plays Tobbelmere in a window (mouse as the finger, Escape or Backspace as the back key,\n"
                       "F12 saves a screenshot to your pictures folder), or runs a script.\n\nOptions:\n";
    for (const auto& o : kOptions) {
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) {
            left += ' ';
            left += o.value;
        }
        // Pads the left column to 20 characters, or to two spaces past a longer entry: "  --seed
        // N" (10) becomes 20 wide, "  --report-endpoint URL" (23) becomes 25.
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        text += left + std::string(o.help) + "\n";
    }
    return text;
}

FrameSize fitPortrait(int usableWidth, int usableHeight) {
    // Whole multiples of 3 x 4, so the frame is exactly 3:4.
    const int unit = std::max(32, std::min(usableWidth / 3, usableHeight / 4));
    // For 1920 x 1080 the unit is min(640, 270) = 270, giving 810 x 1080. The floor of 32 wins
    // over the fit, so a tiny area still gets 96 x 128.
    return {unit * 3, unit * 4};
}

}  // namespace runner
