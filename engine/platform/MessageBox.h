#pragma once
// The engine's message box. Every box shown is recorded (for dumps and tests) and then
// handed to the presenter: by default one that logs it; the desktop runner plugs in one
// that shows a real dialog.
//
// Main thread only.
#include <deque>
#include <functional>
#include <string>

namespace engine {

/// Shows a message box with `message` under `title`.
void messageBox(const std::string& message, const std::string& title);

namespace messagebox {

/// Shows one box; called with the title first.
using Presenter = std::function<void(const std::string& title, const std::string& message)>;

/// One box shown: game time, title and message.
struct Shown {
    double t;
    std::string title;
    std::string message;
};

/// Replaces the presenter; null restores the default, which logs the box.
void setPresenter(Presenter presenter);
/// Every box shown so far, oldest first (at most `recordCapacity`, the oldest dropped).
const std::deque<Shown>& record();
/// Forgets the record (tests).
void clearRecord();
inline constexpr std::size_t recordCapacity = 10000;

}  // namespace messagebox
}  // namespace engine
