#pragma once
// The game in the library a Java VM loads on this machine. The host's renderer thread owns
// the drawing surface and makes its OpenGL ES 2.0 context current, as a device's GL view
// does; the first nativeInit then sets up the engine's services as a device's platform
// layer does before the game starts (the resources, the stored settings, the sound, the
// device language, the OpenGL ES 2.0 backend on that context) and starts the game on that
// thread. The library owns no window and no context.
//
// Options for the run come from the environment variable TOBBELMERE_OPTIONS, in the
// desktop runner's words: --data DIR, --lang xx, --resources DIR, --seed N,
// --report-endpoint URL and --headless (no sound device); the rest are the runner's own
// and change nothing here.
//
// Ownership: the services live from start() until stop(), which the host calls on its way
// out (nativeShutdown) and which also runs at process exit. Renderer's thread only.
namespace game::hosted {

/// Sets up the services and starts the game on the current GL context, drawing
/// `width` x `height` pixels. False (logged) when the options do not parse. Without a
/// usable context the game still runs, drawing nothing (logged).
bool start(int width, int height);
/// Whether start() has run and stop() has not.
bool started();
/// One frame of 1/60 s into the current context; false once the game has ended or when
/// it was never started.
bool frame();
/// Ends the game in order (the HTTP client, the scenes, the backend, the sound, the stored
/// settings); a second call, or one before start(), does nothing.
void stop();

}  // namespace game::hosted
