#pragma once
// The runner's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct Options {
    std::optional<FrameSize> frame;     // --frame WxH
    std::string dataDir;                // --data DIR; empty: the user's data folder (a fresh one for the tour)
    std::optional<std::string> language;  // --lang xx; none: from the locale
    std::string resourceDir;            // --resources DIR; empty: the build's resource folder
    std::string scriptFile;             // --script FILE
    std::string outDir;                 // --out DIR: base of a script's relative paths
    std::string tourDir;                // --tour DIR
    bool headless = false;              // --headless
    std::optional<std::string> reportEndpoint;  // --report-endpoint URL ("" turns reports off)
    bool help = false;                  // --help
    std::optional<std::uint64_t> seed;  // --seed N
    long monkeyEvents = 0;              // --monkey N: that many random events, checked (0: no monkey)
    std::string recordFile;             // --record FILE: the session's input as a script
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was good
};

/// Parses the arguments after the program name. Options take their value as the next
/// argument or after "=" (--frame=768x1024). `tourScript` is the script --tour runs.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& tourScript);

/// The --help text: every option with a line on what it does.
std::string helpText(const std::string& program);

/// The largest 3:4 portrait frame that fits `usableWidth` x `usableHeight` pixels (at
/// least 96 x 128).
FrameSize fitPortrait(int usableWidth, int usableHeight);

/// The resource folder of this build (the source tree's Resources/).
std::string defaultResourceDir();
/// The user's data folder, for the stored settings on a POSIX desktop:
/// $XDG_DATA_HOME/tobbelmere (an absolute one), else ~/.local/share/tobbelmere.
std::string defaultDataDir();
/// The tour script of this build (desktop/tour.script in the source tree).
std::string defaultTourScript();

}  // namespace runner
