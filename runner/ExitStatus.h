#pragma once
// Exit statuses of the runner and of the tools it runs (the script player, the monkey).

namespace runner {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;   // no display, no renderer, a file not written
inline constexpr int kExitBadScript = 2; // a script that is missing or does not parse; a bad command line

}  // namespace runner
