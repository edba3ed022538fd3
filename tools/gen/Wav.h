// 16-bit PCM WAV files in memory, and the sample work the sound tools do not do for us:
// levelling every sound to one loudness and folding a loop's tail onto its start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Pcm {
    int rate = 0;
    std::vector<float> samples;  // mono, -1..1
};

// Reads a mono (or first-channel) 16-bit PCM WAV; false (after logging the name) on failure.
bool readWav(const std::string& path, Pcm& out);
// Writes a mono 16-bit PCM WAV; false on failure.
bool writeWav(const std::string& path, const Pcm& pcm);

// Gated RMS level in dBFS: the mean power of the 50 ms blocks that are no more than 30 dB
// below the loudest block, so that pauses do not lower the figure.
double gatedLevelDb(const Pcm& pcm);
// Scales the sound so that its gated level is targetDb, but never lifts the peak above
// peakDb. Returns the gain applied in dB.
double levelTo(Pcm& pcm, double targetDb, double peakDb);
// Makes a seamless loop of `seconds` from a longer rendering: the part past the loop's end
// is cross-faded into its start (equal power), so the end runs on into the start.
void foldLoop(Pcm& pcm, double seconds, double fadeSeconds);
// Adds everything past `seconds` onto the start (for music whose echoes ring over the seam).
void wrapTail(Pcm& pcm, double seconds);

}  // namespace gen
