// SDL's events as the runner's input: one touch for the mouse, one per finger, the back
// key, background and foreground.
#include <gtest/gtest.h>

#include "desktop/Input.h"
#include "engine/base/Log.h"
#include "tests/desktop/SdlEvents.h"

namespace desktop {
namespace {

using engine::TouchPhase;
using Type = InputEvent::Type;
using namespace sdlevents;

// Finger positions reach SDL as fractions of the window, so this size sets the expected numbers:
// 0.5 across and 0.25 down is (300, 200).
constexpr engine::Size kWindow{600, 800};

// One line per event: "touch <phase> <id> <x> <y>" or the type's name.
std::vector<std::string> feed(InputTranslator& in, std::initializer_list<SDL_Event> events) {
    // Indexed by the value of InputEvent::Type, so the names must keep that enum's order and cover
    // its values, or the lines come out misnamed or read past the end.
    static constexpr const char* types[] = {"touch", "back", "background", "foreground", "resize", "screenshot", "quit"};
    std::vector<std::string> out;
    for (const SDL_Event& e : events) {
        // One SDL event may give no input events or several. The caller owns the translator, so
        // held touches and background state carry over from one feed to the next.
        for (const InputEvent& ie : in.translate(e, kWindow)) {
            std::string s = types[static_cast<int>(ie.type)];
            // The casts drop fractions, so expected positions are whole numbers rounded toward
            // zero.
            if (ie.type == Type::Touch)
                s += engine::formatString(" %d %d %d %d", static_cast<int>(ie.phase), ie.id, static_cast<int>(ie.view.x),
                                          static_cast<int>(ie.view.y));
            if (ie.type == Type::Resize) s += engine::formatString(" %dx%d", ie.width, ie.height);
            out.push_back(s);
        }
    }
    return out;
}

// The mouse is touch 0 from left press to left release. A right press in mid-drag adds nothing,
// and motion after the release is ignored just as it was before the press.
TEST(Input, LeftMouseButtonAndItsDragAreOneTouch) {
    InputTranslator in;
    EXPECT_EQ(feed(in, {mouseMotion(5, 5),  // no button: nothing
                        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(30, 40), mouseMotion(50, 60),
                        mouseButton(SDL_MOUSEBUTTONDOWN, 50, 60, SDL_BUTTON_RIGHT),
                        mouseButton(SDL_MOUSEBUTTONUP, 55, 65), mouseMotion(70, 80)}),
              (std::vector<std::string>{"touch 0 0 10 20", "touch 1 0 30 40", "touch 1 0 50 60", "touch 2 0 55 65"}));
}

// Finger ids start at 1, leaving 0 to the mouse: 77 becomes 1, 99 becomes 2, and 55 takes 1 while
// 99 still holds 2. Mouse events marked SDL_TOUCH_MOUSEID repeat a finger, and would count it
// twice if let through.
TEST(Input, FingersAreTouchesOfTheirOwnAndTheirMouseCopiesAreDropped) {
    InputTranslator in;
    EXPECT_EQ(feed(in, {finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), mouseButton(SDL_MOUSEBUTTONDOWN, 300, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                        finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 77, 0.6f, 0.5f),
                        mouseMotion(360, 400, SDL_TOUCH_MOUSEID), finger(SDL_FINGERUP, 77, 0.6f, 0.5f),
                        finger(SDL_FINGERDOWN, 55, 1.0f, 1.0f), finger(SDL_FINGERMOTION, 12345, 0.2f, 0.2f)}),
              (std::vector<std::string>{"touch 0 1 300 200", "touch 0 2 60 80", "touch 1 1 360 400", "touch 2 1 360 400",
                                        "touch 0 1 600 800"}));  // id 1 is free again; an unknown finger is ignored
}

TEST(Input, BackKeysScreenshotAndQuit) {
    InputTranslator in;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Seven events give five lines: the Escape passed with true and the plain A key yield nothing.
    EXPECT_EQ(feed(in, {key(SDLK_ESCAPE), key(SDLK_BACKSPACE), key(SDLK_AC_BACK), key(SDLK_ESCAPE, true), key(SDLK_a),
                        key(SDLK_F12), quit}),
              (std::vector<std::string>{"back", "back", "back", "screenshot", "quit"}));
}

TEST(Input, MinimiseAndFocusAreBackgroundAndForegroundOnce) {
    InputTranslator in;
    // Losing focus cancels the held touches, mouse then finger, ahead of the background event.
    // Minimising after that adds no second one.
    EXPECT_EQ(feed(in, {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
                        window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED)}),
              (std::vector<std::string>{"touch 0 0 10 20", "touch 0 1 300 400", "touch 3 0 10 20", "touch 3 1 300 400",
                                        "background"}));
    // The minimise is still recorded, though it produced no event.
    EXPECT_TRUE(in.minimized());
    EXPECT_TRUE(in.inBackground());
    // Touches cancelled on the way out end nothing when their ends arrive.
    EXPECT_EQ(feed(in, {mouseButton(SDL_MOUSEBUTTONUP, 10, 20), finger(SDL_FINGERUP, 5, 0.5f, 0.5f),
                        window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED)}),
              (std::vector<std::string>{"foreground"}));
    EXPECT_FALSE(in.minimized());
    // Focus alone makes the round trip, without a minimise. The resize reports the size in the
    // event, not kWindow.
    EXPECT_EQ(feed(in, {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED),
                        window(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 400)}),
              (std::vector<std::string>{"background", "foreground", "resize 300x400"}));
}

}  // namespace
}  // namespace desktop
