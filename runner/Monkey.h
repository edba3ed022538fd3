#pragma once
// The monkey: a seeded stream of random input over every scene of the game, played as a
// young child plays, with the health checks of runner/Invariants.h over every frame and
// after each event. Its events are taps and drags on what the running scene shows (menu
// items, sprites and the tools of panel pages found in its tree, so scenes and tools that
// arrive later are covered without a list), a child's gestures (a tool stroked over the hair
// or the face for a second or more, or held still there; strokes cut short by the back key,
// the background, a cancel or another finger; a palm of three to five fingers; two buttons
// in one frame; bursts of taps on one tool; strokes that end on the tool panel; taps on its empty
// space; a palm resting on it with a jitter; swipes past its last page; quick drops; a rest to look), taps and drags anywhere,
// touches that make no sense (an end without a start, far outside the window), the back
// key, trips to the background, and the host's natives with odd text. Every so often it walks, by the taps and back keys it has seen change scenes, to
// the scene it has visited least, so that every activity is reached again and again.
//
// Each event is written as script lines (docs/scripting.md) and run through the script
// interpreter, so the transcript it writes is the exact replay of the run: the same seed,
// the same fresh settings, the same script give the same game. A `check` line follows each
// event, so the replay fails where the run did. The monkey borrows its host for the run.
#include <cstdint>
#include <string>

#include "runner/Invariants.h"
#include "runner/Script.h"

namespace runner {

struct MonkeySettings {
    std::uint64_t seed = 1;
    long events = 0;
    /// Where the transcript goes. It ends with a dump (`dumpPath`, relative to the folder
    /// of the run's relative paths), so a replay can be compared with the run.
    std::string scriptPath;
    std::string dumpPath;
    /// The folder relative screenshot and dump paths start from.
    std::string outDir;
    /// The command line that replays a transcript, less its --script (printed on a failure).
    std::string replayCommand;
    /// Resident memory is printed after every this many events.
    long memoryCheckpoint = 10000;
    /// What the health checks may ask the game.
    GameProbe probe;
};

/// Runs the monkey on `host` and prints what it did to standard output: the seed, the
/// events, the frames, the peak node and particle-system counts, frame-time percentiles,
/// the scenes visited, resident memory at each checkpoint and the transcript's path; on a
/// failure what failed, the transcript's last lines and the replay command. kExitOk when
/// every check held, kExitFailure otherwise.
int runMonkey(ScriptHost& host, const MonkeySettings& settings);

}  // namespace runner
