/*
 * Runs the game on a web page: main() calls start(), which installs the page's own services (HTTP,
 * clock, language, settings store, audio), makes the WebGL context and renderer, starts the game
 * and hands onFrame to the browser's animation frames. From then on the page drives everything
 * through the exported tb_web_ functions for size, touches, the back key and visibility. They
 * share one Page object with the frame loop, which holds the context, the frame times and the
 * window in which host calls are looked at.
 */
#include "web/Platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Classes/AppDelegate.h"
#include "Classes/GoogleAnalytics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/UserSettings.h"
#include "hosted/NativeEntry.h"
#include "runner/Dump.h"
#include "runner/Locale.h"
#include "web/BrowserSettingsStore.h"
#include "web/FetchTransport.h"
#include "web/HostBridge.h"
#include "web/WebAudio.h"

#if __has_include("web/Automation.h")
#include "web/Automation.h"
// Set only when the automation header is present; without it the checks for a playing script drop
// out of the build.
#define TB_WEB_AUTOMATION 1
#endif

// The page's configuration and its first frame (web/shell/platform.js).
EM_JS(char*, tb_js_config, (const char* name), {
    var value = Module.tbConfig(UTF8ToString(name));
    var n = lengthBytesUTF8(value) + 1, p = _malloc(n);
    stringToUTF8(value, p, n);
    return p;
});
EM_JS(void, tb_js_first_frame, (), { Module.tbFirstFrame(); });

namespace web {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kResourceRoot = "/res";
constexpr const char* kSettingsFolder = "/settings";
constexpr double kLongestFrame = 0.1;    // a stall (a tab switched away) is not replayed as game time
// The game calls its host in answer to touches and keys, and while it makes scenes: the calls
// are looked at a few times a second for a while after each (the record they are read from
// is copied whole on each look).
constexpr int kHostCheckFrames = 6;
// With a look every 6 frames, this gives up to 30 looks after each event, over about three seconds
// at 60 frames a second.
constexpr long kHostCheckWindow = 180;  // frames after a touch, a key or a scene change

std::string takeJsString(char* p) {
    if (!p) return {};
    std::string s(p);
    std::free(p);
    return s;
}

// What the page holds: the context, the backend (owned by the director) and the loop's state.
struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    engine::GlesRenderer* gles = nullptr;
    bool contextLost = false;
    bool hidden = false;
    // Negative means there is no earlier frame to measure from; the next one then counts as 1/60
    // s.
    double lastFrameMs = -1;
    long frames = 0;
    HostBridge host;
    long hostCheckUntil = kHostCheckWindow;  // the first scenes call the host as they are made
    // Only compared with the running scene, never followed, so it may outlive the scene it points
    // to.
    const void* lastScene = nullptr;
};

Page& page() {
    static Page p;
    return p;
}

// The browser's first language ("pt-BR" gives "pt").
class BrowserLanguage final : public engine::DeviceLanguage {
public:
    std::string code() const override {
        std::string tag = takeJsString(tb_js_config("language"));
        // The tag is given the underscore form of a locale name first: "pt-BR" becomes "pt_BR".
        std::replace(tag.begin(), tag.end(), '-', '_');
        return runner::languageOfLocale(tag);
    }
};

// The page's clock: performance.now(), which requestAnimationFrame's times are on.
class PageClock final : public engine::FrameClock {
public:
    double seconds() const override { return emscripten_get_now() / 1000.0; }
};

EM_BOOL onFrame(double nowMs, void*) {
    Page& p = page();
    engine::Director& director = engine::Director::instance();
    // Returning false ends the animation frame loop for good.
    if (director.hasEnded()) return EM_FALSE;
#ifdef TB_WEB_AUTOMATION
    if (scriptPlaying()) {  // a script steps the game itself
        // Kept up to date while the script plays, so the first frame after it does not count the
        // script's whole length as elapsed time.
        p.lastFrameMs = nowMs;
        return EM_TRUE;
    }
#endif
    // Frames 16 ms apart give 0.016 s, a gap of 250 ms is cut to 0.1 s, and a time that runs
    // backwards gives 0.
    const double dt = p.lastFrameMs < 0 ? 1.0 / 60 : std::clamp((nowMs - p.lastFrameMs) / 1000.0, 0.0, kLongestFrame);
    p.lastFrameMs = nowMs;
    // The main loop below still runs while the context is lost, so game time goes on without a
    // picture.
    if (p.gles) p.gles->setDrawEveryFrame(!p.contextLost);
    director.mainLoop(static_cast<float>(dt));
    // Told after the main loop has run once, so the page hears of the first frame when it has been
    // through the game.
    if (++p.frames == 1) tb_js_first_frame();
    if (director.runningScene() != p.lastScene) {
        p.lastScene = director.runningScene();
        p.hostCheckUntil = p.frames + kHostCheckWindow;
    }
    if (p.frames <= p.hostCheckUntil && p.frames % kHostCheckFrames == 0) p.host.poll();
    return EM_TRUE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    page().contextLost = true;
    engine::log("web: the WebGL context was lost; drawing waits for it to come back");
    return EM_TRUE;  // the page asks for it back (preventDefault)
}

EM_BOOL onContextRestored(int, const void*, void*) {
    Page& p = page();
    p.contextLost = false;
    // The handle stays valid across a loss; it must be current before resetState() makes GL
    // objects in it.
    emscripten_webgl_make_context_current(p.context);
    // As a device's recreate: every GL object made again, the images on their pages too.
    if (p.gles) p.gles->resetState();
    engine::log("web: the WebGL context is back; every image was put on its page again");
    return EM_TRUE;
}

// Returns 0 once the loop is set up, or 1 when the browser cannot give a usable context. The order
// matters: makers and instances are set before the code that uses them, and the renderer reaches
// the director before nativeInit starts the game.
int start() {
    Page& p = page();
    engine::HttpClient::setTransportMaker([] { return std::make_unique<FetchTransport>(); });
    engine::HttpClient::instance();
    engine::TextureCache::instance();
    engine::FrameClock::setInstance(std::make_unique<PageClock>());
    engine::DeviceLanguage::setInstance(std::make_unique<BrowserLanguage>());
    engine::messagebox::setPresenter(nullptr);

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    p.context = emscripten_webgl_create_context(kCanvas, &attrs);
    // A handle of zero or below means that no context was made.
    if (p.context <= 0 || emscripten_webgl_make_context_current(p.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine::log("web: this browser gives no WebGL context; the game cannot draw");
        return 1;
    }
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);

    int pw = 0, ph = 0;
    // Two sizes are in use: the renderer gets the drawing buffer's real pixels, while the game is
    // started with the canvas's CSS size. On a screen with two pixels to each CSS pixel, a 400
    // wide canvas may have a buffer 800 wide.
    emscripten_webgl_get_drawing_buffer_size(p.context, &pw, &ph);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    std::unique_ptr<engine::GlesRenderer> renderer = engine::GlesRenderer::createForCurrentContext(pw, ph);
    if (!renderer) {
        engine::log("web: the WebGL context cannot run the OpenGL ES 2.0 backend (see above)");
        return 1;
    }
    // The director takes ownership further down; this plain pointer is kept for the size, context
    // and drawing calls.
    p.gles = renderer.get();
    engine::log("web: %s", renderer->description().c_str());

    engine::FileUtils::instance().setResourceRoot(kResourceRoot);
    engine::ImageDecoder::setInstance(std::make_unique<engine::PngDecoder>(1));  // no threads: one image at a time
    engine::UserSettings::setStoreMaker([](const std::string& folder) { return std::make_unique<BrowserSettingsStore>(folder); });
    // Must follow setStoreMaker, so that the settings open in the browser's storage.
    engine::UserSettings::instance().open(kSettingsFolder);
    engine::AudioEngine::setInstance(std::make_unique<WebAudio>());
    engine::Director::instance().setRenderer(std::move(renderer));

    AppDelegate::setDeviceLanguage(engine::DeviceLanguage::instance().code());
    const std::string endpoint = takeJsString(tb_js_config("reportEndpoint"));
    if (!endpoint.empty()) GoogleAnalytics::setEndpoint(endpoint);
    // Fractions are cut off and a canvas not laid out yet counts as 1 by 1: 390.6 becomes 390, and
    // 0 becomes 1.
    game::nativeInit(std::max(1, static_cast<int>(cssW)), std::max(1, static_cast<int>(cssH)));
    emscripten_request_animation_frame_loop(onFrame, nullptr);
    return 0;
}

}  // namespace
}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void tb_web_resize(int cssWidth, int cssHeight, int pixelWidth, int pixelHeight) {
    web::Page& p = web::page();
    // A canvas that is collapsed for a moment reports zero; the last good size is kept then.
    if (cssWidth <= 0 || cssHeight <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return;
    if (!engine::Director::exists()) return;
    // As in start(), the director works in CSS pixels and the renderer in real ones; both change
    // together here.
    engine::Director::instance().setFrameSize({static_cast<float>(cssWidth), static_cast<float>(cssHeight)});
    if (p.gles) p.gles->setOutputSize(pixelWidth, pixelHeight);
}

EMSCRIPTEN_KEEPALIVE void tb_web_touch(int phase, int id, float x, float y) {
    // The range is checked because the number is cast straight to TouchPhase.
    if (phase < 0 || phase > 3 || !engine::Director::exists()) return;
#ifdef TB_WEB_AUTOMATION
    if (web::scriptPlaying()) return;
#endif
    engine::Director::instance().handleTouch(static_cast<engine::TouchPhase>(phase), id, {x, y});
    web::page().hostCheckUntil = web::page().frames + web::kHostCheckWindow;
}

EMSCRIPTEN_KEEPALIVE void tb_web_back() {
#ifdef TB_WEB_AUTOMATION
    if (web::scriptPlaying()) return;
#endif
    if (engine::Director::exists()) engine::Director::instance().handleBackKey();
    // Looked at right away, not at the next sixth frame, so a leave request made by this key can
    // be taken as soon as the call returns.
    web::page().host.poll();
    web::page().hostCheckUntil = web::page().frames + web::kHostCheckWindow;
}

EMSCRIPTEN_KEEPALIVE void tb_web_hidden(int hidden) {
    web::Page& p = web::page();
    // A repeated notice of the same state is ignored, so the game enters the background once for
    // each time the page is hidden.
    if ((hidden != 0) == p.hidden) return;
    p.hidden = hidden != 0;
    // Forgets the last frame's time, so the time spent hidden is not counted when frames come
    // again.
    p.lastFrameMs = -1;
    if (p.hidden) {
        game::nativeEnterBackground();
        // Flushed after the game's own background work, so settings changed there are included; a
        // hidden page may be closed without another call.
        engine::UserSettings::instance().flush();
    } else {
        game::nativeEnterForeground();
    }
}

EMSCRIPTEN_KEEPALIVE const char* tb_web_scene() {
    // Static so that the returned pointer stays valid after the call; the next call overwrites the
    // text, so the page must copy it first.
    static std::string name;
    name = engine::Director::exists() ? runner::runningSceneName() : std::string();
    return name.c_str();
}

// Taking the request clears it, so one request is answered with 1 only once.
EMSCRIPTEN_KEEPALIVE int tb_web_take_leave_request() { return web::page().host.takeLeaveRequest() ? 1 : 0; }

}  // extern "C"

int main() { return web::start(); }
