/*
 * Stores each box with its game time in one shared record, then hands it to the current presenter.
 */
#include "engine/platform/MessageBox.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

void logBox(const std::string& title, const std::string& message) {
    log("Message box \"%s\": %s", title.c_str(), message.c_str());
}

struct MessageBoxes {
    messagebox::Presenter presenter = logBox;
    std::deque<messagebox::Shown> shown;
};

MessageBoxes& boxes() {
    // Built on first use, so calls during static initialisation already find logBox set.
    static MessageBoxes b;
    return b;
}

}  // namespace

void messageBox(const std::string& message, const std::string& title) {
    MessageBoxes& b = boxes();
    b.shown.push_back({clock::now(), title, message});
    // One push, at most one pop: the 10001st box drops the first.
    if (b.shown.size() > messagebox::recordCapacity) b.shown.pop_front();
    // A copy, so a presenter may replace itself while it runs.
    const messagebox::Presenter present = b.presenter;
    present(title, message);
}

namespace messagebox {

// Calling an empty std::function throws, so null becomes logBox.
void setPresenter(Presenter presenter) { boxes().presenter = presenter ? std::move(presenter) : logBox; }

const std::deque<Shown>& record() { return boxes().shown; }

void clearRecord() { boxes().shown.clear(); }

}  // namespace messagebox
}  // namespace engine
