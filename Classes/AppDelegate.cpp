/*
 * Start-up fixes the design space first, then settles the language number, stores it in a global
 * and passes it on, writes two settings, and last asks for the splash scene. The device code must
 * have been set before that, because start-up reads it once. The background and foreground
 * handlers work as a pair: one pauses and mutes the audio, the other resumes it at a volume taken
 * from the global `music` switch.
 */
#include "AppDelegate.h"

#include <array>

#include "Globals.h"
#include "SplashActivity.h"
#include "VYRNavigation.h"
#include "demoClass.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/storage/UserSettings.h"

namespace {

// Language numbers are positions in this table; the first exact match wins.
constexpr std::array<std::string_view, 55> kLanguageCodes = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da",  // 0-9
    "de", "el", "em", "en", "eo", "es", "et", "fa", "fi", "fr",  // 10-19
    "he", "hi", "hr", "hu", "id", "it", "ja", "ka", "kn", "ko",  // 20-29
    "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px",  // 30-39
    "ro", "ru", "sk", "sl", "sq", "sr", "sv", "ta", "te", "th",  // 40-49
    "tr", "uk", "ur", "vi", "zh",                                // 50-54
};
// Must stay the index of "en" in the table: inserting a code ahead of it shifts this number and
// those of the later languages.
constexpr int kEnglish = 13;

// The string is built on the first call, so the setter works however early it runs; until then the
// code reads as empty.
std::string& deviceLanguageSlot() {
    static std::string code;
    return code;
}

}  // namespace

void AppDelegate::setDeviceLanguage(std::string code) { deviceLanguageSlot() = std::move(code); }
const std::string& AppDelegate::deviceLanguage() { return deviceLanguageSlot(); }

// Compares the whole string, case included: "fr" gives 19, while "FR", "fr-CA" or an empty code
// falls through to 13.
int AppDelegate::languageNumberForCode(std::string_view code) {
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (kLanguageCodes[i] == code) return static_cast<int>(i);
    return kEnglish;
}

// A missing flag counts as false, so a first launch follows the device. A stored number is
// returned as it is, without a table lookup.
int AppDelegate::decideLanguage(std::string_view deviceCode) {
    auto& settings = engine::UserSettings::instance();
    if (settings.getBool("IsLocalAppLanguage", false)) return settings.getInt("MyMultiLanguageID", 0);
    return languageNumberForCode(deviceCode);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setProjection2D();
    // Exact fit: the whole 768 x 1024 design area is stretched over the frame.
    director.setDesignResolutionSize({768, 1024});
    const engine::Size frame = director.frameSize();
    engine::log("designResolutionSize: (%lf, %lf)", 768.0, 1024.0);
    engine::log("frameSize: (%lf, %lf)", static_cast<double>(frame.width), static_cast<double>(frame.height));
    director.setContentScaleFactor(1.0f);

    LanguageID = decideLanguage(deviceLanguage());
    demoClass::My_LanguageCodeIs(LanguageID);

    auto& settings = engine::UserSettings::instance();
    // Written at every launch, replacing whatever value was stored before.
    settings.setFloat("Scale_Ratio", 1.0f);
    settings.flush();
    settings.setBool("Ad_Gravity_Bottom", false);
    settings.flush();

    VYRNavigation::presentView(&SplashActivity::scene);
    return true;
}

// Leaves `music` untouched, since the return to the foreground reads it to choose the volume.
void AppDelegate::applicationDidEnterBackground() {
    auto& audio = engine::AudioEngine::instance();
    audio.pauseMusic();
    audio.pauseAllEffects();
    audio.setEffectsVolume(0);
    audio.setMusicVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director& director = engine::Director::instance();
    director.stopAnimation();
    director.resume();
    director.startAnimation();
    auto& audio = engine::AudioEngine::instance();
    // Playback resumes even when the sound is switched off; the zero volume below keeps it silent.
    audio.resumeMusic();
    audio.resumeAllEffects();
    // Full volume on return, also where an activity scene had set the music lower.
    const float volume = music == 1 ? 1.0f : 0.0f;
    audio.setEffectsVolume(volume);
    audio.setMusicVolume(volume);
}
