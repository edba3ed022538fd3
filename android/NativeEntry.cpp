/*
 * Carries the host's calls into the engine: the director runs frames and takes the surface size,
 * while the application object gets the start and the background and foreground changes. Whether
 * the director has a view separates a first start from a recreated surface. Settings are flushed
 * in the call that stores them, since shutdown here does no flush.
 */
#include "android/NativeEntry.h"

#include <memory>

#include "Classes/AppDelegate.h"
#include "Classes/demoClass.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MessageBox.h"
#include "engine/storage/UserSettings.h"

namespace game {

namespace {
// Sole owner of the application object: empty until the first nativeInit fills it, and again after
// nativeShutdown.
std::unique_ptr<AppDelegate>& application() {
    static std::unique_ptr<AppDelegate> app;
    return app;
}
}  // namespace

void nativeInit(int width, int height) {
    engine::Director& director = engine::Director::instance();
    if (!director.hasView()) {
        // The frame size goes in before run(), so start-up code already finds the surface's
        // dimensions.
        director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        application() = std::make_unique<AppDelegate>();
        application()->run();
        return;
    }
    // The rendering context was lost and made again: only the drawing state comes back.
    director.renderer().resetState();
    engine::NotificationCenter::instance().post("event_come_to_foreground");
}

void nativeRender(float dt) { engine::Director::instance().mainLoop(dt); }

// The application object is released last, so it outlives the director and its scenes.
void nativeShutdown() {
    engine::HttpClient::instance().shutdown();
    engine::Director::destroy();
    application().reset();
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
    // Clears the flag that nativeIsAdColonyAdAvailable set, so it stays false until that call
    // comes again.
    settings.setBool("isAdColonyAdAvailable", false);
    settings.flush();
}

void nativeEnterBackground() {
    // Fingers down now will not be seen to lift: their touches end here, cancelled.
    if (engine::Director::exists()) engine::Director::instance().cancelAllTouches();
    // Without an application object the notice is dropped.
    if (auto* app = engine::Application::instance()) app->applicationDidEnterBackground();
}

void nativeEnterForeground() {
    if (auto* app = engine::Application::instance()) app->applicationWillEnterForeground();
}

}  // namespace game
