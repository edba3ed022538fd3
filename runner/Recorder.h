#pragma once
// The recorder of a played session (--record FILE): every input the game was given, in
// order, as script lines (docs/scripting.md), with the frames that ran between them, so
// that the script replays the session exactly with the same seed, frame size, language and
// stored settings. A recorded session runs at the script's fixed step of 1/60 s (paced to
// the clock), which is what makes the replay frame-exact. Touches are written in design
// units, nudged by a few units in the last place where needed so that the replay's
// conversion to the view and back gives the game the very point it had. Each input line
// (after the frames that ran before it) reaches the file as it happens, so the file replays
// the session up to its last input whatever ends the process. The recorder owns its file.
#include <fstream>
#include <string>

#include "runner/InputEvent.h"

namespace runner {

class Recorder {
public:
    /// Starts `path` with comment lines naming `replayCommand` (the command line that
    /// replays it, less its --script).
    Recorder(const std::string& path, const std::string& replayCommand);
    /// Whether the file could be written.
    bool isOpen() const { return out_.good(); }
    /// One input as the game got it (touches, the back key, background and foreground;
    /// other events are not the game's input and are skipped), written and flushed at once.
    void input(const InputEvent& e);
    /// One frame of the script step ran.
    void frame() { ++frames_; }
    /// Writes the frames not yet written and flushes (also done when destroyed).
    void finish();
    ~Recorder() { finish(); }

    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

private:
    void writeFrames();

    std::ofstream out_;
    long frames_ = 0;  // frames run since the last line
};

/// The design point for view point `view` that the director's conversion to the view and
/// back turns into exactly the point the game got from `view`.
engine::Vec2 replayableDesignPoint(engine::Vec2 view);

}  // namespace runner
