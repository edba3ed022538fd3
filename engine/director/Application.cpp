/*
 * Tracks the most recently constructed application object and launches each object at most once.
 */
#include "engine/director/Application.h"

namespace engine {

namespace {
Application*& current() {
    static Application* app = nullptr;
    return app;
}
}  // namespace

Application::Application() { current() = this; }

Application::~Application() {
    // A newer object may have taken the slot, and its entry must stay.
    if (current() == this) current() = nullptr;
}

Application* Application::instance() { return current(); }

bool Application::run() {
    if (launched_) return true;
    // Set before launching, so a nested or later call returns true without launching again,
    // whatever the first launch returned.
    launched_ = true;
    return applicationDidFinishLaunching();
}

}  // namespace engine
