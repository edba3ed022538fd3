#pragma once
// The runner's platform layer: SDL's window (or the offscreen video driver), the renderer
// backend, input, sound, stored settings and the frame loop, around the game's native
// entry points. Played by hand at the real frame rate, or driven by a script at a fixed
// step of 1/60 s. The platform layer owns the window and the SDL session for the run; the
// director owns the renderer.
#include <functional>
#include <string>
#include <vector>

#include "runner/Dump.h"
#include "runner/ExitStatus.h"
#include "runner/Invariants.h"
#include "runner/Options.h"

namespace desktop {

/// The game's entry points (hosted/NativeEntry.h) and what dumps read of it.
struct GameEntry {
    bool linked = false;  // false: a stand-in scene, the build has no game
    std::function<void(const std::string& code)> setDeviceLanguage;
    std::function<void(const std::string& url)> setReportEndpoint;
    std::function<void(int width, int height)> init;
    std::function<void(const std::string& text)> scaleMyView;
    std::function<void()> adColonyAdAvailable;
    std::function<void()> adColonyVideoShown;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    std::function<std::vector<runner::GlobalValue>()> globals;
    /// What the health checks may ask the game (its sound switch, its voices, its tool in use).
    runner::GameProbe probe;
};

/// Runs the game as `options` say and returns the exit status.
int runGame(const runner::Options& options, const GameEntry& game);

/// Test hook of recorded sessions (--record): called before each loop of the session's
/// frame loop with the frames run so far, where a test feeds its synthetic input.
void setRecordedFrameHookForTests(std::function<void(long frame)> hook);

}  // namespace desktop
