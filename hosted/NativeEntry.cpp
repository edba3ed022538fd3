#include "hosted/NativeEntry.h"

#include <memory>

#include "Classes/AppDelegate.h"
#include "Classes/demoClass.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/storage/UserSettings.h"

namespace game {

namespace {
std::unique_ptr<AppDelegate>& application() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}

bool& inBackground() {
    static bool away = false;
    return away;
}

// What the game does with a key, by the platform's key code.
struct KeyAction {
    int keyCode;
    void (*press)();
};
constexpr KeyAction kKeys[] = {
    {kKeyBack, [] { engine::Director::instance().handleBackKey(); }},
};
}  // namespace

void nativeInit(int width, int height) {
    engine::Director& director = engine::Director::instance();
    if (!director.hasView()) {
        director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        application() = std::make_unique<AppDelegate>();
        application()->run();
        return;
    }
    // The rendering context was lost and made again: the drawing state comes back, at the
    // surface's size, which may have changed meanwhile.
    director.renderer().resetState();
    nativeSurfaceChanged(width, height);
    engine::NotificationCenter::instance().post("event_come_to_foreground");
}

void nativeSurfaceChanged(int width, int height) {
    if (!engine::Director::exists() || width <= 0 || height <= 0) return;
    engine::Director& director = engine::Director::instance();
    if (!director.hasView()) return;
    const engine::Size size{static_cast<float>(width), static_cast<float>(height)};
    if (size == director.frameSize()) return;
    // The backend first: a size it cannot draw leaves the frame, and the touches, as they were.
    if (!director.renderer().setOutputSize(width, height)) return;
    // Fingers down were placed in the old frame: they end here, cancelled.
    director.cancelAllTouches();
    director.setFrameSize(size);
    engine::log("frameSize: (%f, %f)", static_cast<double>(size.width), static_cast<double>(size.height));
}

void nativeRender(float dt) {
    if (inBackground()) return;
    engine::Director::instance().mainLoop(dt);
}

void nativeTouch(engine::TouchPhase phase, int id, engine::Vec2 surfacePoint) {
    if (inBackground()) return;
    engine::Director::instance().handleTouch(phase, id, surfacePoint);
}

void nativeKeyDown(int keyCode) {
    if (inBackground()) return;
    for (const KeyAction& key : kKeys)
        if (key.keyCode == keyCode) key.press();
}

void nativeShutdown() {
    engine::HttpClient::instance().shutdown();
    engine::Director::destroy();
    application().reset();
    inBackground() = false;
}

void nativeScaleMyView(const std::string& text) { demoClass::ScaleMyView_Global(text); }

void nativeStoreSetting(const std::string& key, bool value) {
    auto& settings = engine::UserSettings::instance();
    settings.setBool(key, value);
    settings.flush();
}

void nativeIsAdColonyAdAvailable() {
    engine::messageBox("AdColony ad Available", "AdColony ad Available");
    auto& settings = engine::UserSettings::instance();
    settings.setBool("isAdColonyAdAvailable", true);
    settings.flush();
}

void nativeAdColonyVideoShown() {
    engine::messageBox("AdColony Video Compelte", "AdColony Video Compelte");
    auto& settings = engine::UserSettings::instance();
    settings.setBool("isAdColonyAdAvailable", false);
    settings.flush();
}

void nativeEnterBackground() {
    inBackground() = true;
    // Fingers down now will not be seen to lift: their touches end here, cancelled.
    if (engine::Director::exists()) engine::Director::instance().cancelAllTouches();
    if (auto* app = engine::Application::instance()) app->applicationDidEnterBackground();
}

void nativeEnterForeground() {
    inBackground() = false;
    if (auto* app = engine::Application::instance()) app->applicationWillEnterForeground();
}

bool nativeInBackground() { return inBackground(); }

}  // namespace game
