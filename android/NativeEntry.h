#pragma once
// The game's native entry points, kept apart from the game logic. The JNI exports in
// android/ and the desktop runner both come through here, so the game starts and answers
// the host the same way on both.
#include <string>

namespace game {

/// The drawing surface exists with `width` x `height` pixels. The first call gives the
/// director its view, creates the application object and starts it; a later call (the
/// rendering context was recreated) only restores the engine's drawing state.
void nativeInit(int width, int height);
/// One frame of the game with a time step of `dt` seconds (the renderer's frame call).
void nativeRender(float dt);
/// The host asks to shrink the running scene for its banner; `text` holds a decimal integer.
void nativeScaleMyView(const std::string& text);
/// The host stores a setting it decides (such as "Ad_Gravity_Bottom", the banner's side) and flushes.
void nativeStoreSetting(const std::string& key, bool value);
/// The host has a video advertisement ready.
void nativeIsAdColonyAdAvailable();
/// The host has finished showing a video advertisement.
void nativeAdColonyVideoShown();
/// The host ends the game: the HTTP client stops, the director ends every scene in order
/// and the application object goes. Called on the game's thread.
void nativeShutdown();
/// The application goes to the background / returns to the foreground.
void nativeEnterBackground();
void nativeEnterForeground();

}  // namespace game
