#pragma once
// What the runner makes of SDL's events: the left mouse button and its drags as touch 0,
// each finger as a touch of its own (ids from 1), Escape, Backspace and the AC Back key as
// the back key, F12 as a screenshot, minimise or focus loss as going to the background and
// restore or focus gain as returning. Pure bookkeeping, so it is tested without a window;
// the translator owns only its record of which touches are down.
#include <SDL.h>

#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "runner/InputEvent.h"

namespace desktop {

using runner::InputEvent;

class InputTranslator {
public:
    /// The touch id of the mouse.
    static constexpr int kMouseTouch = 0;

    /// The runner's events for one SDL event (most give none). `window` is the window's
    /// size, which finger positions (fractions of it) are scaled by.
    std::vector<InputEvent> translate(const SDL_Event& event, engine::Size window);
    /// Whether the application is in the background now.
    bool inBackground() const { return background_; }
    /// Whether the window is minimised (the runner then waits for events instead of drawing).
    bool minimized() const { return minimized_; }

private:
    void goBackground(std::vector<InputEvent>& out);
    void goForeground(std::vector<InputEvent>& out);
    int fingerTouch(SDL_FingerID finger, bool add);

    bool mouseDown_ = false;
    engine::Vec2 mouseAt_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_FingerID, engine::Vec2> fingerAt_;
    bool background_ = false;
    bool minimized_ = false;
};

}  // namespace desktop
