#pragma once
// Work handed to the game's (main) thread from any other thread: HTTP responses, host
// calls that arrive on a Java thread. The director runs what is pending once per frame,
// between frames, in the order it was posted.
#include <functional>

namespace engine::mainthread {

/// Queues `fn` to run on the main thread at the next frame. Safe from any thread.
void post(std::function<void()> fn);
/// Runs every task posted so far (tasks posted while running wait for the next call).
/// Returns how many ran. Main thread only.
int runPending();
/// Number of tasks waiting.
int pendingCount();
/// Drops every waiting task without running it (shutdown, tests).
void discardPending();

}  // namespace engine::mainthread
