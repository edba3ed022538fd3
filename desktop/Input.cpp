/*
 * Turns one SDL event at a time into zero or more runner events, keeping between calls what is
 * needed to pair them up: the mouse button, the fingers down with their last positions, and the
 * background and minimised flags. Touch and mouse branches update that record as they emit. Going
 * to the background empties it, so a late release of a touch already cancelled finds nothing and
 * gives no second end. Events must therefore be fed in the order SDL delivers them.
 */
#include "desktop/Input.h"

namespace desktop {

namespace {

struct KeyAction {
    SDL_Keycode key;
    InputEvent::Type type;
};

constexpr KeyAction kKeys[] = {
    {SDLK_ESCAPE, InputEvent::Type::Back},
    {SDLK_BACKSPACE, InputEvent::Type::Back},
    {SDLK_AC_BACK, InputEvent::Type::Back},
    {SDLK_F12, InputEvent::Type::Screenshot},
};

InputEvent touchEvent(engine::TouchPhase phase, int id, engine::Vec2 view) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.phase = phase;
    e.id = id;
    e.view = view;
    return e;
}

InputEvent plain(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

}  // namespace

// Returns the finger's touch id, or -1 for an unknown finger unless add is set. Ids are reused:
// with 1 and 2 down, lifting 1 makes the next finger 1 again, while 2 keeps its id.
int InputTranslator::fingerTouch(SDL_FingerID finger, bool add) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!add) return -1;
    auto taken = [&](int n) {
        for (const auto& [f, used] : fingers_)
            if (used == n) return true;
        return false;
    };
    int id = 1;  // the smallest id no finger holds
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

// Does nothing when already in the background, so a minimise that also brings a focus loss gives
// one Background event. The cancels go out before it, each at the touch's last known position.
void InputTranslator::goBackground(std::vector<InputEvent>& out) {
    if (background_) return;
    background_ = true;
    // Touches still down end as cancelled: their ends will not come while away.
    if (mouseDown_) out.push_back(touchEvent(engine::TouchPhase::Cancelled, kMouseTouch, mouseAt_));
    for (const auto& [finger, id] : fingers_) out.push_back(touchEvent(engine::TouchPhase::Cancelled, id, fingerAt_[finger]));
    mouseDown_ = false;
    fingers_.clear();
    fingerAt_.clear();
    out.push_back(plain(InputEvent::Type::Background));
}

void InputTranslator::goForeground(std::vector<InputEvent>& out) {
    if (!background_) return;
    background_ = false;
    out.push_back(plain(InputEvent::Type::Foreground));
}

std::vector<InputEvent> InputTranslator::translate(const SDL_Event& event, engine::Size window) {
    std::vector<InputEvent> out;
    using engine::TouchPhase;
    switch (event.type) {
    case SDL_QUIT: out.push_back(plain(InputEvent::Type::Quit)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches reach us as finger events; SDL's mouse copies of them are dropped.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        const engine::Vec2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Drops a press or release that changes nothing, such as the release of a button whose
        // touch was cancelled on going to the background.
        if (down == mouseDown_) break;
        mouseDown_ = down;
        mouseAt_ = at;
        out.push_back(touchEvent(down ? TouchPhase::Began : TouchPhase::Ended, kMouseTouch, at));
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        mouseAt_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        out.push_back(touchEvent(TouchPhase::Moved, kMouseTouch, mouseAt_));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window: 0.25 across a window 800 wide is
        // 200.
        const engine::Vec2 at{event.tfinger.x * window.width, event.tfinger.y * window.height};
        const bool down = event.type == SDL_FINGERDOWN;
        const int id = fingerTouch(event.tfinger.fingerId, down);
        if (id < 0) break;  // a finger that went down while we were away
        fingerAt_[event.tfinger.fingerId] = at;
        const TouchPhase phase = down ? TouchPhase::Began : event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        out.push_back(touchEvent(phase, id, at));
        // The id is freed only after the Ended event has been built with it; from then on a new
        // finger may take it.
        if (event.type == SDL_FINGERUP) {
            fingers_.erase(event.tfinger.fingerId);
            fingerAt_.erase(event.tfinger.fingerId);
        }
        break;
    }
    case SDL_KEYDOWN:
        // A held key repeats its down event; only the first counts, so one press gives one Back or
        // Screenshot.
        if (event.key.repeat) break;
        for (const auto& k : kKeys)
            if (k.key == event.key.keysym.sym) out.push_back(plain(k.type));
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // Kept apart from the background flag, since a window can lose focus without being
            // minimised.
            minimized_ = true;
            goBackground(out);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: goBackground(out); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            goForeground(out);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Focus alone does not bring a minimised window back; the restore or maximise event
            // clears the flag and does so.
            if (!minimized_) goForeground(out);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            InputEvent e = plain(InputEvent::Type::Resize);
            e.width = event.window.data1;
            e.height = event.window.data2;
            out.push_back(e);
            break;
        }
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND: goBackground(out); break;
    case SDL_APP_DIDENTERFOREGROUND: goForeground(out); break;
    default: break;
    }
    return out;
}

}  // namespace desktop
