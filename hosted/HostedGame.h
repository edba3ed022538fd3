#pragma once
// The game in the library a Java VM loads on this machine. The host's renderer thread owns
// the drawing surface and makes its OpenGL ES 2.0 context current, as a device's GL view
// does; the first nativeInit then sets up the engine's services as a device's platform
// layer does before the game starts (the resources, the stored settings, the sound, the
// device language, the OpenGL ES 2.0 backend on that context) and starts the game on that
// thread. The library owns no window and no context.
//
// The host configures the run before its first nativeInit (hosted/HostConfig.h): the
// device language, the settings folder, the resource folder, and its own test choices. The
// library reads nothing from its environment or command line.
//
// Ownership: the services live from start() until stop(), which the host calls on its way
// out (nativeShutdown) and which also runs at process exit. Renderer's thread only, but for
// setOption, which may come from any thread before the first nativeInit.
#include <memory>
#include <string>

#include "engine/audio/SoundOutput.h"

namespace game::hosted {

/// Sets one of the host's options (HostConfig's names); false (logged) for an unknown name,
/// a text the option does not take, or once the game has started.
bool setOption(const std::string& name, const std::string& text);
/// The sound output the host opened (its platform's audio device), owned from here on; null,
/// or none given, and the game records what it would play. Refused (logged, the output closed)
/// once the game has started.
bool setSoundOutput(std::unique_ptr<engine::SoundOutput> output);
/// Sets up the services and starts the game on the current GL context, drawing
/// `width` x `height` pixels. Without a usable context, or for a surface larger than the
/// context can draw, the game still runs, drawing nothing (logged).
bool start(int width, int height);
/// Whether start() has run and stop() has not.
bool started();
/// One frame into the current context, stepping the real time since the frame before (at
/// most FrameSteps::kLongestStep) or the host's fixed step; none while the game is in the
/// background. False once the game has ended or when it was never started.
bool frame();
/// Ends the game in order (the HTTP client, the scenes, the backend, the sound, the stored
/// settings); a second call, or one before start(), does nothing.
void stop();

}  // namespace game::hosted
