#pragma once
// The web platform layer: the game in a page. The page's script (web/shell/platform.js)
// lays the canvas out, turns pointer, key, history and visibility events into the calls
// below, and loads the resources; this side owns the WebGL context, the renderer, the
// engine's services and the frame loop on requestAnimationFrame. Everything runs on the
// page's one thread. The functions are the module's exports (extern "C", called from JS).
extern "C" {

/// The canvas changed size: `cssWidth` x `cssHeight` is the frame touches come in,
/// `pixelWidth` x `pixelHeight` the drawing buffer (CSS size times the pixel ratio).
void tb_web_resize(int cssWidth, int cssHeight, int pixelWidth, int pixelHeight);
/// A finger (or the mouse, finger 0): phase 0 began, 1 moved, 2 ended, 3 cancelled; the
/// position in CSS pixels from the canvas's top-left corner.
void tb_web_touch(int phase, int id, float x, float y);
/// The device's back key (Escape, or the browser's Back).
void tb_web_back();
/// The page went out of sight (1) or came back (0).
void tb_web_hidden(int hidden);
/// The running scene's name, as dumps give it ("HelloWorld"): the page holds touches while
/// the files of the scenes it leads to are still on their way. Valid until the next call.
const char* tb_web_scene();
/// Whether the game asked to leave (the back key at its root): the page then goes back in
/// the browser's history. Reading it clears it.
int tb_web_take_leave_request();
}
