#include "hosted/HostedGame.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "Classes/AppDelegate.h"
#include "Classes/GoogleAnalytics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/MixingAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/UserSettings.h"
#include "hosted/FrameSteps.h"
#include "hosted/HostConfig.h"
#include "hosted/NativeEntry.h"

namespace game::hosted {

namespace {

constexpr std::size_t kSoundsLogged = 20;  // the first effects a run without sound would have played

struct State {
    std::mutex lock;  // guards config and running against setOption from another thread
    HostConfig config;
    std::unique_ptr<engine::SoundOutput> soundOutput;
    bool running = false;
    FrameSteps steps;
};

State& state() {
    static State s;
    return s;
}

// The device language as the host told it, for the engine's language source.
class HostLanguage final : public engine::DeviceLanguage {
public:
    explicit HostLanguage(std::string code) : code_(std::move(code)) {}
    std::string code() const override { return code_; }

private:
    std::string code_;
};

// The backend on the host's context, or one that draws nothing when there is none.
std::unique_ptr<engine::Renderer> makeRenderer(int width, int height) {
    if (auto gles = engine::GlesRenderer::createForCurrentContext(width, height)) {
        engine::log("Renderer: %s", gles->description().c_str());
        return gles;
    }
    engine::log("Renderer: none (no usable OpenGL ES 2.0 context of %dx%d is current on the renderer's thread); "
                "nothing is drawn",
                width, height);
    return std::make_unique<engine::NullRenderer>();
}

// What a run ends with: its frames and game time, and the effects a run without sound
// would have played, each at its moment of game time.
void logSummary() {
    const FrameSteps& steps = state().steps;
    if (steps.fixed())
        engine::log("Game: %ld frames, %.3f s of game time (a fixed step)", engine::Director::instance().frameCount(),
                    engine::clock::now());
    else
        engine::log("Game: %ld frames, %.3f s of game time (real time between frames; %.3f s of stalls not played)",
                    engine::Director::instance().frameCount(), engine::clock::now(), steps.dropped());
    const auto* recording = dynamic_cast<const engine::RecordingAudio*>(&engine::AudioEngine::instance());
    if (!recording) return;
    std::size_t shown = 0;
    for (const engine::AudioRecord& r : recording->records()) {
        if (r.op != "playEffect" || r.id == 0) continue;
        if (++shown > kSoundsLogged) break;
        engine::log("Sound: %s started at %.3f s of game time", r.file.c_str(), r.t);
    }
}

}  // namespace

bool setOption(const std::string& name, const std::string& text) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.running) {
        engine::log("Host option %s: the game has started; options count before the first nativeInit", name.c_str());
        return false;
    }
    std::string why;
    if (!setHostOption(s.config, name, text, why)) {
        engine::log("Host option %s: %s", name.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool setSoundOutput(std::unique_ptr<engine::SoundOutput> output) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.running) {
        engine::log("Host sound output: the game has started; it counts before the first nativeInit");
        return false;
    }
    s.soundOutput = std::move(output);
    return true;
}

bool start(int width, int height) {
    State& s = state();
    HostConfig config;
    std::unique_ptr<engine::SoundOutput> soundOutput;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.running) return true;
        config = s.config;
        soundOutput = std::move(s.soundOutput);
    }
    // Every service the shutdown uses exists from here on, so that a shutdown run at process
    // exit still finds them (statics die in the reverse order of their making).
    engine::HttpClient::setTransportMaker([] { return std::make_unique<engine::CurlTransport>(); });
    engine::HttpClient::instance();
    engine::TextureCache::instance();
    engine::messagebox::setPresenter(nullptr);
    engine::FileUtils::instance().setResourceRoot(config.resourceFolder.empty() ? "." : config.resourceFolder);
    if (!config.settingsFolder.empty()) engine::UserSettings::instance().open(config.settingsFolder);
    else engine::log("Settings: the host gave no settings folder; the settings are kept in memory only");
    if (config.seed) {
        engine::random::seed(*config.seed);
        std::srand(static_cast<unsigned>(*config.seed));
    }
    // Images are decoded on libpng, sound on FFmpeg; it plays on the host's output, or is
    // recorded when the host gave none.
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>());
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    if (soundOutput) engine::AudioEngine::setInstance(engine::playingAudio(std::move(soundOutput)));
    else engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    engine::Director::instance().setRenderer(makeRenderer(width, height));
    engine::DeviceLanguage::setInstance(std::make_unique<HostLanguage>(config.language));
    AppDelegate::setDeviceLanguage(engine::DeviceLanguage::instance().code());
    if (config.reportEndpoint) GoogleAnalytics::setEndpoint(*config.reportEndpoint);
    s.steps = FrameSteps(config.fixedStepRate);

    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.running = true;
    }
    game::nativeInit(width, height);
    // A host that ends the process without nativeShutdown still gets the ordered shutdown,
    // before the engine's statics die. Registered once the game (its application object
    // among them) has been made: statics made before the handler die after it has run.
    static const bool atExit = std::atexit(stop) == 0;
    (void)atExit;
    return true;
}

bool started() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().running;
}

bool frame() {
    if (!started() || engine::Director::instance().hasEnded()) return false;
    FrameSteps& steps = state().steps;
    if (game::nativeInBackground()) {
        steps.restart();  // the time away is not game time
        return true;
    }
    game::nativeRender(static_cast<float>(steps.step(engine::FrameClock::instance().seconds())));
    return !engine::Director::instance().hasEnded();
}

void stop() {
    {
        std::lock_guard<std::mutex> guard(state().lock);
        if (!std::exchange(state().running, false)) return;
    }
    logSummary();
    game::nativeShutdown();  // the HTTP client, every scene, the backend (its GL objects)
    engine::TextureCache::instance().removeAllTextures();
    engine::AudioEngine::setInstance(nullptr);
    engine::SoundDecoder::setInstance(nullptr);
    engine::ImageDecoder::setInstance(nullptr);
    engine::DeviceLanguage::setInstance(nullptr);
    engine::messagebox::setPresenter(nullptr);
    engine::UserSettings::instance().flush();
}

}  // namespace game::hosted
