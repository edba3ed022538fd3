#pragma once
// The audio service's log lines, shared by its backends so that a missing or broken
// sound reads the same whichever backend runs. Main thread only (engine::log is).
#include <string>

#include "engine/base/Log.h"

namespace engine::audiolog {

/// "AudioEngine: no sound file named <file>"
inline void missingFile(const std::string& file) {
    engine::log("AudioEngine: no sound file named %s", file.c_str());
}
/// "AudioEngine: cannot decode sound file <file>"
inline void undecodable(const std::string& file) {
    engine::log("AudioEngine: cannot decode sound file %s", file.c_str());
}

}  // namespace engine::audiolog
