// tobbelmere: the game on the desktop, in a window or driven by a script.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/GameLink.h"
#include "runner/Options.h"
#include "desktop/Runner.h"

// Turns the command line into options and hands them to the game, whose result becomes the exit
// code. A parse error is tested before the help request, so when both are set only the error is
// reported, on stderr.
int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] ? argv[0] : "tobbelmere";
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const runner::ParsedOptions parsed = runner::parseOptions(args, runner::defaultTourScript());
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tobbelmere: %s\nTry '%s --help'.\n", parsed.error.c_str(), program.c_str());
        return runner::kExitBadScript;
    }
    if (parsed.options.help) {
        std::fputs(runner::helpText(program).c_str(), stdout);
        return runner::kExitOk;
    }
    return desktop::runGame(parsed.options, desktop::linkedGame());
}
