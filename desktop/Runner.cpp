#include "desktop/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>

#include "linux/EglContext.h"
#include "desktop/Input.h"
#include "desktop/Services.h"
#include "runner/Invariants.h"
#include "runner/Monkey.h"
#include "runner/PngFile.h"
#include "runner/Recorder.h"
#include "runner/Script.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/SettingsFile.h"
#include "engine/storage/UserSettings.h"

namespace desktop {

// The runner's neutral tools (the script player, the dumps, the checks) are this file's words.
using namespace runner;

namespace {

std::function<void(long)>& frameHook() {
    static std::function<void(long)> hook;
    return hook;
}
}  // namespace

void setRecordedFrameHookForTests(std::function<void(long frame)> hook) { frameHook() = std::move(hook); }

namespace {

constexpr FrameSize kHeadlessFrame{768, 1024};
constexpr int kWindowDecorationAllowance = 48;  // title bar and borders, which the usable area still holds
constexpr double kLongestFrame = 0.1;           // a stall (a dragged window) is not replayed as game time

// One line to standard error (not the engine log, so dumps stay the same on every machine).
void say(const std::string& line) { std::fprintf(stderr, "tobbelmere: %s\n", line.c_str()); }

// A folder of its own under the temporary folder (the tour's fresh settings).
std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tobbelmere-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

class Platform final : public ScriptHost {
public:
    Platform(const Options& options, const GameEntry& game) : options_(options), game_(game) {}
    // Draws into the OpenGL ES context current on the calling thread (a host's surface)
    // instead of a window or an offscreen context of its own; before start().
    ~Platform() override { shutdown(); }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Window, renderer, engine services and the game; an exit status other than kExitOk on failure.
    int start();
    // Plays by hand until the window closes or the game ends.
    void playByHand();
    // Runs `script`; the exit status.
    int playScript(const Script& script);

    void frame() override {
        pumpEvents(false);
        engine::Director::instance().mainLoop(kScriptStep);
    }
    // One frame played by hand, for a host that drives the frames itself.
    void frameByHand() {
        pumpEvents(true);
        engine::Director::instance().mainLoop(kScriptStep);
    }
    void touch(engine::TouchPhase phase, engine::Vec2 design) override {
        fingerTouch(InputTranslator::kMouseTouch, phase, design);
    }
    void fingerTouch(int id, engine::TouchPhase phase, engine::Vec2 design) override {
        InputEvent e;
        e.type = InputEvent::Type::Touch;
        e.phase = phase;
        e.id = id;
        e.view = engine::Director::instance().convertToUI(design);
        deliver(e);
    }
    void backKey() override { engine::Director::instance().handleBackKey(); }
    void enterBackground() override { if (game_.enterBackground) game_.enterBackground(); }
    void enterForeground() override { if (game_.enterForeground) game_.enterForeground(); }
    void native(NativeCall call, const std::string& text) override;
    bool screenshot(const std::string& path) override;
    bool dump(const std::string& path) override { return writeDump(path, game_.globals ? game_.globals() : std::vector<GlobalValue>{}); }
    bool stopRequested() const override { return quit_ || engine::Director::instance().hasEnded(); }
    // Records the session's input into `path` from now on; false when the file cannot be written.
    bool startRecording(const std::string& path, const std::string& replayCommand) {
        recorder_ = std::make_unique<Recorder>(path, replayCommand);
        return recorder_->isOpen();
    }
    // The frame size the game was started with.
    FrameSize startFrame() const { return startFrame_; }

private:
    FrameSize chooseFrame() const;
    // The OpenGL ES 2.0 backend: into the window through an OpenGL ES context of SDL's, or
    // headless into an offscreen EGL context. Null when no context can be had, with `why`
    // set to what is missing.
    std::unique_ptr<engine::Renderer> makeGlesRenderer(FrameSize frame, std::string& why);
    // The window's drawable changed size: the backend draws onto all of it.
    void outputResized();
    void pumpEvents(bool byHand);
    void deliver(const InputEvent& e);
    void shutdown();
    void playRecorded();

    const Options& options_;
    const GameEntry& game_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext glContext_ = nullptr;        // the window's, when it draws through OpenGL ES
    std::unique_ptr<EglContext> eglContext_;   // headless drawing's
    engine::Renderer* renderer_ = nullptr;     // the backend; owned by the director
    InputTranslator input_;
    bool sdlStarted_ = false;
    bool quit_ = false;
    std::string tempDataDir_;
    std::unique_ptr<Recorder> recorder_;  // while a session is recorded
    FrameSize startFrame_;
};

FrameSize Platform::chooseFrame() const {
    if (options_.frame) return *options_.frame;
    if (options_.headless) return kHeadlessFrame;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return kHeadlessFrame;
    return fitPortrait(usable.w, usable.h - kWindowDecorationAllowance);
}

int Platform::start() {
    if (options_.headless) {
        // No display and no sound device: drawing goes to an offscreen EGL context, SDL's
        // offscreen driver gives the events, and the recording backend plays nothing.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (options_.headless) say(std::string("cannot start SDL's offscreen video driver: ") + SDL_GetError());
        else say(std::string("no display to open a window on (") + SDL_GetError() + "); try the headless tour: ./play --tour DIR");
        return kExitFailure;
    }
    sdlStarted_ = true;
    // The desktop's services plugged in; every service the shutdown uses exists from here on,
    // so that a shutdown run at process exit still finds them (statics die in the reverse
    // order of their making).
    installServices({.playSound = !options_.headless});
    engine::HttpClient::instance();
    engine::TextureCache::instance();
    engine::messagebox::setPresenter(nullptr);

    const FrameSize frame = chooseFrame();
    Uint32 flags = options_.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A recorded session keeps its size, so that its touches replay at the same frame.
    if (!options_.frame && !options_.headless && options_.recordFile.empty()) flags |= SDL_WINDOW_RESIZABLE;
    if (!options_.headless) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        flags |= SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    window_ = SDL_CreateWindow("Tobbelmere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.width, frame.height, flags);
    if (!window_ && !options_.headless) {
        say(std::string("cannot open an OpenGL ES window (") + SDL_GetError() + "); try the headless tour: ./play --tour DIR");
        return kExitFailure;
    }
    std::string why;
    std::unique_ptr<engine::Renderer> renderer = makeGlesRenderer(frame, why);
    if (!renderer) {
        // The OpenGL ES 2.0 backend is the only one: without a context there is nothing to draw with.
        engine::log("Runner: no renderer: %s", why.c_str());
        say("cannot draw: " + why);
        return kExitFailure;
    }
    const char* video = SDL_GetCurrentVideoDriver();
    say(std::to_string(frame.width) + "x" + std::to_string(frame.height) + ", " + (video ? video : "no") + " video");
    say("Renderer: " + renderer_->description());

    // The engine's services, before the game starts.
    engine::FileUtils::instance().setResourceRoot(options_.resourceDir.empty() ? defaultResourceDir() : options_.resourceDir);
    std::string dataDir = options_.dataDir;
    if (dataDir.empty() && (!options_.tourDir.empty() || options_.monkeyEvents > 0)) dataDir = tempDataDir_ = makeTempFolder();
    if (dataDir.empty()) dataDir = runner::defaultDataDir();
    // The stored settings live in a file in that folder.
    engine::UserSettings::setStoreMaker([](const std::string& folder) { return std::make_unique<engine::SettingsFile>(folder); });
    engine::UserSettings::instance().open(dataDir);
    if (!options_.recordFile.empty()) {
        // A recorded session's replay starts from the stored settings as they are before the
        // game starts: a copy beside the script.
        const std::string copy = options_.recordFile + ".settings";
        std::error_code ec;
        std::filesystem::remove_all(copy, ec);
        std::filesystem::create_directories(copy, ec);
        std::filesystem::copy_file(engine::UserSettings::instance().filePath(),
                                   std::filesystem::path(copy) / engine::UserSettings::fileName, ec);
    }
    if (options_.seed) {
        engine::random::seed(*options_.seed);
        std::srand(static_cast<unsigned>(*options_.seed));
    }
    if (!options_.headless && options_.scriptFile.empty()) {
        engine::messagebox::setPresenter([this](const std::string& title, const std::string& message) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_);
        });
    }
    engine::Director::instance().setRenderer(std::move(renderer));

    if (game_.setDeviceLanguage) game_.setDeviceLanguage(options_.language.value_or(engine::DeviceLanguage::instance().code()));
    if (options_.reportEndpoint && game_.setReportEndpoint) game_.setReportEndpoint(*options_.reportEndpoint);
    // The frame is the window in window coordinates, as mouse positions come.
    int w = frame.width, h = frame.height;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    startFrame_ = {w, h};
    if (game_.init) game_.init(w, h);
    return kExitOk;
}

void Platform::shutdown() {
    if (!sdlStarted_) return;
    sdlStarted_ = false;
    // The HTTP client first, while the engine is whole; then the scenes and the renderer
    // (in its context), then the context.
    engine::HttpClient::instance().shutdown();
    if (eglContext_) eglContext_->makeCurrent();
    if (glContext_) SDL_GL_MakeCurrent(window_, glContext_);
    engine::Director::destroy();
    renderer_ = nullptr;
    engine::TextureCache::instance().removeAllTextures();
    eglContext_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
    removeServices();
    engine::messagebox::setPresenter(nullptr);
    engine::UserSettings::instance().flush();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    if (!tempDataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDataDir_, ec);
    }
}

void Platform::native(NativeCall call, const std::string& text) {
    switch (call) {
    case NativeCall::ScaleMyView: if (game_.scaleMyView) game_.scaleMyView(text); break;
    case NativeCall::IsAdColonyAdAvailable: if (game_.adColonyAdAvailable) game_.adColonyAdAvailable(); break;
    case NativeCall::AdColonyVideoShown: if (game_.adColonyVideoShown) game_.adColonyVideoShown(); break;
    }
}

std::unique_ptr<engine::Renderer> Platform::makeGlesRenderer(FrameSize frame, std::string& why) {
    std::unique_ptr<engine::GlesRenderer> renderer;
    if (options_.headless) {
        eglContext_ = EglContext::create(frame.width, frame.height);
        if (!eglContext_) {
            why = "no OpenGL ES 2.0 context through EGL for headless drawing (EGL and GLES 2 libraries with a "
                  "software rasteriser such as Mesa's llvmpipe are needed; tools/deps.sh installs them)";
        } else {
            renderer = engine::GlesRenderer::createForCurrentContext(frame.width, frame.height);
            if (!renderer) why = "the EGL context cannot run the OpenGL ES 2.0 backend (see the log above)";
        }
        if (!renderer) eglContext_.reset();
    } else {
        glContext_ = SDL_GL_CreateContext(window_);
        if (!glContext_) {
            why = std::string("no OpenGL ES 2.0 context for the window (") + SDL_GetError() +
                  "); the window needs a GL driver with OpenGL ES 2.0; without one try the headless tour: ./play --tour DIR";
        } else {
            SDL_GL_SetSwapInterval(1);  // with vsync where the driver has it
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window_, &w, &h);
            renderer = engine::GlesRenderer::createForCurrentContext(w, h);
            if (renderer) renderer->setPresent([window = window_] { SDL_GL_SwapWindow(window); });
            else why = "the window's OpenGL context cannot run the OpenGL ES 2.0 backend (see the log above)";
        }
        if (!renderer && glContext_) {
            SDL_GL_DeleteContext(glContext_);
            glContext_ = nullptr;
        }
    }
    if (!renderer) return nullptr;
    renderer->setDrawEveryFrame(!options_.headless);
    renderer_ = renderer.get();
    return renderer;
}

void Platform::outputResized() {
    if (!renderer_ || !glContext_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    renderer_->setOutputSize(w, h);
}

bool Platform::screenshot(const std::string& path) {
    const engine::DrawList& list = engine::Director::instance().drawList();
    if (!renderer_) return false;
    // Read back and written a band at a time: no whole copy of the frame is held.
    if (!renderer_->drawToRead(list)) return false;
    const engine::Size size = renderer_->outputSize();
    return writePngFile(path, static_cast<int>(size.width), static_cast<int>(size.height),
                        [&](int top, int count, std::vector<std::uint8_t>& rows) { return renderer_->readRows(top, count, rows); });
}

void Platform::deliver(const InputEvent& e) {
    engine::Director& director = engine::Director::instance();
    if (recorder_) recorder_->input(e);
    switch (e.type) {
    case InputEvent::Type::Touch: director.handleTouch(e.phase, e.id, e.view); break;
    case InputEvent::Type::Back: director.handleBackKey(); break;
    case InputEvent::Type::Background: enterBackground(); break;
    case InputEvent::Type::Foreground: enterForeground(); break;
    case InputEvent::Type::Resize:
        if (e.width > 0 && e.height > 0) director.setFrameSize({static_cast<float>(e.width), static_cast<float>(e.height)});
        outputResized();
        break;
    case InputEvent::Type::Screenshot: {
        const std::string folder = picturesFolder();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        const std::string path = folder.empty() ? std::string() : screenshotPath(folder);
        if (!path.empty() && screenshot(path)) engine::log("Screenshot saved to %s", path.c_str());
        else engine::log("Screenshot not saved: no pictures folder to write to");
        break;
    }
    case InputEvent::Type::Quit: quit_ = true; break;
    }
}

void Platform::pumpEvents(bool byHand) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        int w = 0, h = 0;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        for (const InputEvent& e : input_.translate(event, {static_cast<float>(w), static_cast<float>(h)})) {
            // While a script plays, only the script touches the game; the window can still
            // be resized, closed and photographed.
            const bool scripted = e.type == InputEvent::Type::Touch || e.type == InputEvent::Type::Back ||
                                  e.type == InputEvent::Type::Background || e.type == InputEvent::Type::Foreground;
            if (byHand || !scripted) deliver(e);
        }
    }
}

void Platform::playByHand() {
    if (recorder_) return playRecorded();
    engine::Director& director = engine::Director::instance();
    const engine::FrameClock& clock = engine::FrameClock::instance();
    double last = clock.seconds();
    while (!stopRequested()) {
        pumpEvents(true);
        if (input_.minimized()) {  // away: no frames, as on a device in the background
            SDL_WaitEventTimeout(nullptr, 100);
            last = clock.seconds();
            continue;
        }
        const double now = clock.seconds();
        const double dt = std::clamp(now - last, 0.0, kLongestFrame);
        last = now;
        director.mainLoop(static_cast<float>(dt));
        // Without vsync (some drivers and virtual displays) keep to about 60 frames a second.
        const double spent = clock.seconds() - now;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
}

// Played by hand at the script's fixed step, as many steps as the clock says are due (in a
// window; headless, one a loop), each one written to the recording.
void Platform::playRecorded() {
    engine::Director& director = engine::Director::instance();
    const engine::FrameClock& clock = engine::FrameClock::instance();
    double last = clock.seconds();
    double owed = 0;
    constexpr int kMostStepsAtOnce = 6;  // after a stall, catch up a little, not all of it
    while (!stopRequested()) {
        if (frameHook()) frameHook()(director.frameCount());
        pumpEvents(true);
        if (stopRequested()) break;
        if (input_.minimized()) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = clock.seconds();
            continue;
        }
        const double now = clock.seconds();
        owed = std::min(owed + (now - last), kMostStepsAtOnce * static_cast<double>(kScriptStep));
        last = now;
        const int steps = options_.headless ? 1 : static_cast<int>(owed / kScriptStep);
        for (int i = 0; i < steps && !stopRequested(); ++i) {
            owed = std::max(0.0, owed - kScriptStep);
            recorder_->frame();
            director.mainLoop(kScriptStep);
        }
        if (!options_.headless && steps == 0) SDL_Delay(1);
    }
    recorder_->finish();
}

int Platform::playScript(const Script& script) {
    CheckedHost checked(*this, game_.probe);  // a script's `check` lines: the health checks over the whole run
    const RunResult result = runScript(script, checked, options_.outDir);
    switch (result.end) {
    case RunResult::End::Failed:
        say(result.error);
        return kExitFailure;
    case RunResult::End::Finished:
        if (!options_.headless) playByHand();  // a window stays open for play
        return kExitOk;
    case RunResult::End::Quit:
    case RunResult::End::Stopped: return kExitOk;
    }
    return kExitOk;
}

}  // namespace

namespace {
std::string quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t'\"$\\") == std::string::npos) return word;
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command line that replays a run of `options` from a script (its --script to come).
std::string replayCommand(const Options& options, const std::string& language, FrameSize frame, const std::string& data) {
    std::string line = "./play --headless --seed " + std::to_string(options.seed.value_or(0)) + " --lang " +
                       (language.empty() ? std::string("en") : language) + " --frame " + std::to_string(frame.width) + "x" +
                       std::to_string(frame.height) + " --data " + data;
    if (!options.resourceDir.empty()) line += " --resources " + quoted(options.resourceDir);
    return line;
}
}  // namespace

int runGame(const Options& given, const GameEntry& game) {
    Options options = given;
    // A monkey run and a recorded session each need a seed to repeat; one is chosen and printed.
    if ((options.monkeyEvents > 0 || !options.recordFile.empty()) && !options.seed)
        options.seed = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32);
    if (options.monkeyEvents > 0) {
        Platform platform(options, game);
        if (const int status = platform.start(); status != kExitOk) return status;
        MonkeySettings monkey;
        monkey.seed = *options.seed;
        monkey.events = options.monkeyEvents;
        const std::string base = options.outDir.empty() ? std::string(".") : options.outDir;
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        monkey.scriptPath = (std::filesystem::path(base) / ("monkey-" + std::to_string(monkey.seed) + ".script")).string();
        monkey.dumpPath = "monkey-" + std::to_string(monkey.seed) + ".json";
        monkey.outDir = options.outDir;
        monkey.probe = game.probe;
        monkey.replayCommand = replayCommand(options, *options.language, *options.frame, "\"$(mktemp -d)\"");
        return runMonkey(platform, monkey);
    }
    // A script is read and checked before anything starts, so a bad one costs nothing.
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        ScriptError error;
        script = loadScript(options.scriptFile, &error);
        if (!script) {
            say(error.message);
            return kExitBadScript;
        }
    }
    Platform platform(options, game);
    if (const int status = platform.start(); status != kExitOk) return status;
    if (script) return platform.playScript(*script);
    if (!options.recordFile.empty()) {
        // Absolute paths, so that the replay command works from any folder.
        std::error_code ec;
        const std::string file = std::filesystem::absolute(options.recordFile, ec).string();
        const std::string settingsCopy = file + ".settings";
        const std::string language = options.language.value_or(engine::DeviceLanguage::instance().code());
        const std::string data = "\"$(d=$(mktemp -d); cp -r " + quoted(settingsCopy) + "/. \"$d\"; echo \"$d\")\"";
        if (!platform.startRecording(file, replayCommand(options, language, platform.startFrame(), data))) {
            say("cannot write the recording " + options.recordFile);
            return kExitFailure;
        }
        say("recording the session's input to " + options.recordFile + " (seed " + std::to_string(*options.seed) + ")");
    }
    platform.playByHand();
    return kExitOk;
}

}  // namespace desktop
