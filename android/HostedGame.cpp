#include "android/HostedGame.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/GoogleAnalytics.h"
#include "android/NativeEntry.h"
#include "runner/Locale.h"
#include "runner/Options.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/FfmpegDecoder.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/UserSettings.h"

namespace game::hosted {

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;  // the host's renderer asks for about 60 frames a second

bool& running() {
    static bool on = false;
    return on;
}

std::vector<std::string> splitWords(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == ' ' || *p == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(*p);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The backend on the host's context, or one that draws nothing when there is none.
std::unique_ptr<engine::Renderer> makeRenderer(int width, int height) {
    if (auto gles = engine::GlesRenderer::createForCurrentContext(width, height)) {
        engine::log("Renderer: %s", gles->description().c_str());
        return gles;
    }
    engine::log("Renderer: none (no usable OpenGL ES 2.0 context is current on the renderer's thread); nothing is drawn");
    return std::make_unique<engine::NullRenderer>();
}

}  // namespace

bool start(int width, int height) {
    if (running()) return true;
    const runner::ParsedOptions parsed =
        runner::parseOptions(splitWords(std::getenv("TOBBELMERE_OPTIONS")), runner::defaultTourScript());
    if (!parsed.error.empty()) {
        engine::log("TOBBELMERE_OPTIONS: %s", parsed.error.c_str());
        return false;
    }
    const runner::Options& options = parsed.options;
    // Every service the shutdown uses exists from here on, so that a shutdown run at process
    // exit still finds them (statics die in the reverse order of their making).
    engine::HttpClient::setTransportMaker([] { return std::make_unique<engine::CurlTransport>(); });
    engine::HttpClient::instance();
    engine::TextureCache::instance();
    engine::messagebox::setPresenter(nullptr);
    engine::FileUtils::instance().setResourceRoot(options.resourceDir.empty() ? runner::defaultResourceDir()
                                                                              : options.resourceDir);
    engine::UserSettings::instance().open(options.dataDir.empty() ? runner::defaultDataDir() : options.dataDir);
    if (options.seed) {
        engine::random::seed(*options.seed);
        std::srand(static_cast<unsigned>(*options.seed));
    }
    // Images are decoded on libpng, sound on FFmpeg and recorded: the host plays none yet.
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>());
    engine::SoundDecoder::setInstance(std::make_unique<engine::FfmpegDecoder>());
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    engine::Director::instance().setRenderer(makeRenderer(width, height));
    AppDelegate::setDeviceLanguage(options.language.value_or(runner::languageFromEnvironment()));
    if (options.reportEndpoint) GoogleAnalytics::setEndpoint(*options.reportEndpoint);

    running() = true;
    // A host that ends the process without nativeShutdown still gets the ordered shutdown,
    // before the engine's statics die (they were all made above).
    static const bool atExit = std::atexit(stop) == 0;
    (void)atExit;
    game::nativeInit(width, height);
    return true;
}

bool started() { return running(); }

bool frame() {
    if (!running() || engine::Director::instance().hasEnded()) return false;
    game::nativeRender(kFrameStep);
    return !engine::Director::instance().hasEnded();
}

void stop() {
    if (!std::exchange(running(), false)) return;
    game::nativeShutdown();  // the HTTP client, every scene, the backend (its GL objects)
    engine::TextureCache::instance().removeAllTextures();
    engine::AudioEngine::setInstance(nullptr);
    engine::SoundDecoder::setInstance(nullptr);
    engine::ImageDecoder::setInstance(nullptr);
    engine::messagebox::setPresenter(nullptr);
    engine::UserSettings::instance().flush();
}

}  // namespace game::hosted
