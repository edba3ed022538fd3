// The sounds: voice prompts spoken by espeak-ng, effects and music synthesised by sox, all
// levelled to one loudness here and encoded by lame (.mp3) or ffmpeg (.m4a) with fixed options
// and no metadata, so that a rerun writes the same bytes.
#pragma once

#include <string>
#include <vector>

namespace gen {

enum class SoundKind { Voice, Effect, Loop, Music };

struct SoundDef {
    const char* file;
    SoundKind kind;
    const char* scene;
    const char* role;
    // Voice: the words spoken; empty means the file name without extension and "_N" suffix.
    const char* words;
    // Effect and loop: sox arguments that render one layer each (after "sox -n <out>"),
    // mixed together; unused layers are empty.
    const char* layers[3];
    double seconds;  // loop length (loops), else 0
};

const std::vector<SoundDef>& soundDefs();
// The words a voice prompt says.
std::string spokenWords(const SoundDef& d);

// Renders every sound (or only the named one) into outDir, using tmpDir for scratch files.
bool makeSounds(const std::string& outDir, const std::string& tmpDir, const std::string& only);

// The loudness every sound is levelled to (gated RMS, dBFS) and the peak ceiling.
constexpr double kTargetLevelDb = -20.0;
constexpr double kPeakCeilingDb = -1.0;

}  // namespace gen
