/*
 * Passes the game's requests to the Java host, naming class, method and JNI signature, and applies
 * the host's view-scaling request to the running scene. Apart from the banner pair, which first
 * fetches an activity and then calls a method on it, the Java calls are static and leave no result
 * to the caller. Scaling text must pass isDecimalInteger() before leadingNumber() converts it; the
 * resulting scale is animated and stored in the user settings.
 */
#include "demoClass.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "Globals.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/JniCalls.h"
#include "engine/nodes/Layer.h"
#include "engine/storage/UserSettings.h"

namespace {

// JNI finds a method by its signature, return type included, so methods returning the activity
// need this call even though the object is dropped.
void callActivityStaticReturningActivity(const char* method) {
    engine::jni::callStaticObject(hostclass::kAppActivity, method, hostclass::kReturnsActivity);
}

}  // namespace

void demoClass::My_LanguageCodeIs(int id) {
    // Room for the longest 32-bit value: "-2147483648" takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    engine::jni::callStaticVoid(hostclass::kAppActivity, "call_multilang", "(Ljava/lang/String;)V", text);
}

void demoClass::VYRPromotion_ShowHomeScreenPopup(bool show) {
    callActivityStaticReturningActivity(show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::VYRPromotion_ShowMoreButton() { callActivityStaticReturningActivity("showMore"); }
void demoClass::VYRPromotion_HideMoreButton() { callActivityStaticReturningActivity("hideMore"); }

void demoClass::ShowFullScreenAd() {
    engine::jni::callStaticVoid(hostclass::kEngineActivity, "showInterstitialAd", "()V");
}

void demoClass::getInstance() {
    engine::log("Open Web View......");
    callActivityStaticReturningActivity("getInstance");
    engine::log("Back Key Click");
}

void demoClass::OpenMorePage() { engine::jni::callStaticVoid(hostclass::kEngineActivity, "openMoreApps", "()V"); }

void demoClass::setMultiTouchOn(bool on) {
    // The string argument is ours to choose: the same word as the method name.
    const char* method = on ? "multitouchon" : "multitouchoff";
    engine::jni::callStaticVoid(hostclass::kGLSurfaceView, method, "(Ljava/lang/String;)V", method);
}

void demoClass::Show_Banner() {
    // The banner methods belong to an activity object, so one is fetched first; without it the
    // request ends here.
    auto activity = engine::jni::callStaticObject(hostclass::kAppActivity, "getAd", hostclass::kReturnsActivity);
    if (activity) engine::jni::callVoid(activity.get(), hostclass::kAppActivity, "adshow", "()V");
}

void demoClass::Hide_Banner() {
    auto activity = engine::jni::callStaticObject(hostclass::kAppActivity, "getAd", hostclass::kReturnsActivity);
    if (activity) engine::jni::callVoid(activity.get(), hostclass::kAppActivity, "adhide", "()V");
}

void demoClass::ShowAdColonyAd() {
    engine::jni::callStaticVoid(hostclass::kVideoAdActivity, "showAdColonyVideoAd", "()V");
}

bool demoClass::isAdcolonyAdAvailable() {
    // Reads a stored flag and makes no Java call; false if it was never stored.
    return engine::UserSettings::instance().getBool("isAdColonyAdAvailable", false);
}

// Text after the digits is ignored: " -12abc" gives -12.
int demoClass::leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    // Once the value passes 2147483648, further digits are read but not added, so it never exceeds
    // 21474836489 and fits a long long.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Saturate instead of overflowing: the host's text is outside input.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
    }
    // The sign goes on before the clamping, so 2147483648 becomes INT_MIN exactly with a minus and
    // INT_MAX without.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool demoClass::isDecimalInteger(const std::string& text) {
    // The cast matters because std::isspace and std::isdigit are undefined for negative char
    // values.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0;
    while (i < text.size() && space(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && digit(text[i])) ++i;
    // No digit was passed, as in "", "+" or "abc".
    if (i == digits) return false;
    while (i < text.size() && space(text[i])) ++i;
    // Anything left over fails the text, as in "12a" or "1 2".
    return i == text.size();
}

void demoClass::ScaleMyView_Global(const std::string& text) {
    // Any other text would shrink the scene to a sliver (n = 0 gives a scale of 0.02).
    if (!isDecimalInteger(text)) {
        constexpr std::size_t kShown = 40;  // the host's text, cut short in the log
        engine::log("ScaleMyView: \"%s\"%s is not a decimal integer; the view stays as it is",
                    text.substr(0, kShown).c_str(), text.size() > kShown ? "..." : "");
        return;
    }
    const int n = leadingNumber(text);
    // Subtracted as long long, since INT_MIN - 1 would overflow an int.
    ScalePixels = static_cast<float>(static_cast<long long>(n) - 1);
    auto& settings = engine::UserSettings::instance();
    const bool bannerAtBottom = settings.getBool("Ad_Gravity_Bottom", false);
    float s;
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (bannerAtBottom) {
        if (scene) scene->setAnchorPoint({0.5f, 1.0f});  // pivot on the top edge
        // This is (n - 1) / 100: n = 81 gives 0.8.
        s = ScalePixels / 100.0f;
    } else {
        if (scene) scene->setAnchorPoint({0.5f, 0.0f});  // pivot on the bottom edge
        // This is (2 - n) / 100, so here n = -78 gives 0.8.
        s = static_cast<float>(0.01 - static_cast<double>(ScalePixels / 100.0f));
    }
    engine::log("Scale : %f", static_cast<double>(s));
    // A request for the scale already in place neither restarts the animation nor writes the
    // setting. Without a running scene only ScalePixels changes.
    if (scene && s != scene->scaleY()) {
        // The half-second animation thus starts from full height, whatever the scale was before.
        scene->setScaleY(1.0f);
        scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, s));
        settings.setFloat("Scale_Ratio", s);
        settings.flush();
    }
    engine::log("%d View Scale", n);
}
