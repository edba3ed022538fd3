#pragma once
// The game's native entry points, kept apart from the game logic. The JNI exports in
// android/ and the desktop runner both come through here, so the game starts and answers
// the host the same way on both.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

namespace game {

/// The drawing surface exists with `width` x `height` pixels. The first call gives the
/// director its view, creates the application object and starts it; a later call (the
/// rendering context was recreated) restores the engine's drawing state, at the new size
/// when the surface has another.
void nativeInit(int width, int height);
/// The drawing surface now has `width` x `height` pixels (a rotation, a split screen, a
/// resized window): the director's frame, its touch conversion and the backend's output
/// follow. Before the first nativeInit, or with a size of no pixels, nothing changes.
void nativeSurfaceChanged(int width, int height);
/// One frame of the game with a time step of `dt` seconds (the renderer's frame call);
/// none while the application is in the background.
void nativeRender(float dt);
/// A touch phase from the drawing view, in surface pixels from its top-left corner; dropped
/// while the application is in the background.
void nativeTouch(engine::TouchPhase phase, int id, engine::Vec2 surfacePoint);
/// A key pressed on the device, by the platform's key code (kKeyBack); keys the game does not
/// use, and every key while the application is in the background, are dropped.
void nativeKeyDown(int keyCode);
/// The platform's key code of the back key.
inline constexpr int kKeyBack = 4;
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
/// The application goes to the background / returns to the foreground. In the background
/// the game plays no frame and takes no touch or key until it returns.
void nativeEnterBackground();
void nativeEnterForeground();
/// Whether the application is in the background (between the two calls above).
bool nativeInBackground();

}  // namespace game
