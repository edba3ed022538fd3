#pragma once
// The application object: fixes the design space, decides the language, tells the host,
// runs the splash scene, and silences or restores the sound when the application goes to
// the background and returns. Owned by the platform layer for the life of the process.
#include <string>
#include <string_view>

#include "engine/director/Application.h"

class AppDelegate : public engine::Application {
public:
    /// The device's two-letter language code ("" when the platform has none); the platform
    /// layer sets it before the application starts.
    static void setDeviceLanguage(std::string code);
    static const std::string& deviceLanguage();
    /// The language number of a device code: its position in the table, 13 ("en") when absent.
    static int languageNumberForCode(std::string_view code);
    /// The language decision of start-up: the stored choice when the player made one in the
    /// application, otherwise the device language through the table.
    static int decideLanguage(std::string_view deviceCode);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
