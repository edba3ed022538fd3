#pragma once
// The bridge to the host application's Java side: each operation makes one call into
// the Java VM through the engine's native-call layer. A class or method that the lookup
// does not find is skipped silently; no result reaches the game. No state, never made.
#include <string>

class demoClass {
public:
    demoClass() = delete;

    /// Tells the host the language number ("call_multilang" with the number as text).
    static void My_LanguageCodeIs(int id);
    /// Tells the host whether this is the home screen ("mainScreenTrue" / "mainScreenFalse").
    static void VYRPromotion_ShowHomeScreenPopup(bool show);
    /// Shows the host's more-games button.
    static void VYRPromotion_ShowMoreButton();
    /// Hides the host's more-games button.
    static void VYRPromotion_HideMoreButton();
    /// Asks the host for a full-screen advertisement.
    static void ShowFullScreenAd();
    /// Hands the back key to the host (logged around the call).
    static void getInstance();
    /// Opens the host's more-apps page (not called by the game).
    static void OpenMorePage();
    /// Switches the host view's multi-touch (not called by the game).
    static void setMultiTouchOn(bool on);
    /// Shows or hides the host's banner (not called by the game).
    static void Show_Banner();
    static void Hide_Banner();
    /// Plays a video advertisement (not called by the game).
    static void ShowAdColonyAd();
    /// Whether the host said a video advertisement is ready (stored setting).
    static bool isAdcolonyAdAvailable();
    /// The host's view-scaling request, with `text` holding a decimal integer; any other
    /// text leaves the view as it is (logged).
    static void ScaleMyView_Global(const std::string& text);

    // Declared for the host's interface; they do nothing.
    static void LoadVYRPromotion() {}
    static void Initialize_AdmobBanner() {}
    static void ShowAdmobBanner(bool) {}
    static void Open_Share_Sheet() {}
    static void StartAnimation() {}
    static void StopAnimation() {}
    static void ConfigureAdColony() {}
    static void isValidForAdColonyAd() {}

    /// The leading decimal number of `text` (optional sign, then digits), saturated to
    /// the int range; 0 when the text does not begin with a number.
    static int leadingNumber(const std::string& text);
    /// Whether `text` is a decimal integer: an optional sign and at least one digit, with
    /// nothing else but spaces around them.
    static bool isDecimalInteger(const std::string& text);
};

/// The Java classes the bridge addresses.
namespace hostclass {
inline constexpr const char* kAppActivity = "com/marrowfen/tobbelmere/AppActivity";
inline constexpr const char* kEngineActivity = "com/marrowfen/engine/EngineActivity";
inline constexpr const char* kGLSurfaceView = "com/marrowfen/engine/EngineGLSurfaceView";
inline constexpr const char* kVideoAdActivity = "com/marrowfen/tobbelmere/VideoAdActivity";
inline constexpr const char* kReturnsActivity = "()Lcom/marrowfen/tobbelmere/AppActivity;";
}  // namespace hostclass
