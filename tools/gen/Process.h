// Runs the sound tools. Arguments go straight to the program (no shell), so file names with
// spaces and quotes need no escaping and cannot be misread as commands.
#pragma once

#include <string>
#include <vector>

namespace gen {

// Runs argv[0] (looked up on PATH) with the arguments and waits; true when it exits with 0.
// The tool's own output is discarded unless it fails, in which case the command is logged.
bool run(const std::vector<std::string>& argv);

}  // namespace gen
