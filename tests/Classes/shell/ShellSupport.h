#pragma once
// What the shell tests share: a clean game state per test and stored settings kept in a
// temporary folder, readable back as the host reads them (from the file).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/platform/MessageBox.h"
#include "engine/storage/UserSettings.h"
#include "tests/support/Harness.h"

namespace shelltest {

/// Puts the game and the engine services it uses back to a fresh process's state.
inline void resetGame() {
    game::resetGlobals();
    AppDelegate::setDeviceLanguage("");
    engine::jni::clearCallRecord();
    engine::messagebox::clearRecord();
    engine::mainthread::discardPending();
    engine::AudioEngine::setInstance(nullptr);
    engine::LogRecord::instance().clear();
}

/// The game's stored settings in a fresh temporary folder for the life of this object.
class TempSettings {
public:
    TempSettings() : folder_(engine::testing::makeTempFolder("tb-shell-")) {
        if (folder_.empty()) folder_ = "tb-shell-settings";
        engine::UserSettings::instance().open(folder_);
    }
    ~TempSettings() {
        auto& settings = engine::UserSettings::instance();
        settings.clear();
        settings.flush();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    const std::string& folder() const { return folder_; }
    /// A separate store holding the settings file as it is on disk now (what the host sees).
    std::unique_ptr<engine::UserSettings> onDisk() const {
        auto store = std::make_unique<engine::UserSettings>();
        store->open(folder_);
        return store;
    }

private:
    std::string folder_;
};

/// The sound switch, and the volume of music and effects back from the background.
struct SoundSwitchCase {
    const char* name;
    int music;
    float foregroundVolume;
};
inline constexpr SoundSwitchCase kSoundSwitchCases[] = {{"sound on", 1, 1.0f}, {"sound off", 0, 0.0f}};

/// Indices of the log lines equal to `text`, oldest first.
inline std::vector<std::size_t> logIndices(const std::string& text) {
    std::vector<std::size_t> out;
    const auto& lines = engine::LogRecord::instance().lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) out.push_back(i);
    return out;
}

}  // namespace shelltest
