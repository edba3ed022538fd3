#pragma once
// The application object: the game subclasses it and the platform layer (the desktop
// runner, or the native entry point under a Java host) calls it at start, when the
// application goes to the background and when it returns. One instance per process;
// the platform layer owns it.
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The live application object, or null.
    static Application* instance();
    /// Called once when the engine is ready to run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    /// Called when the application goes to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// Called when the application returns to the foreground.
    virtual void applicationWillEnterForeground() = 0;
    /// Starts the application: calls applicationDidFinishLaunching once.
    bool run();
    bool hasLaunched() const { return launched_; }

private:
    bool launched_ = false;
};

}  // namespace engine
