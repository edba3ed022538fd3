#pragma once
// The settings store of the web: the settings text in the browser's localStorage, under a key
// named after the folder ("tobbelmere:/settings/UserSettings.json"). Reading and replacing
// the text are each one step of the page's single thread, and a page's storage is shared by
// its tabs one step at a time, so a merge is never interleaved with another tab's. Storage
// that is unavailable (a private window, storage turned off) reads as Denied, so the game
// plays with its defaults; a write that fails (storage full) is logged once and changes
// nothing. Owned by the settings that opened it.
#include <string>

#include "engine/storage/SettingsStore.h"

namespace web {

class BrowserSettingsStore final : public engine::SettingsStore {
public:
    explicit BrowserSettingsStore(std::string folder);

    std::string folder() const override { return folder_; }
    std::string name() const override { return key_; }
    Contents read(std::size_t maxBytes) override;
    bool keepAside(std::string& keptAs, std::string& why) override;
    bool update(std::size_t maxBytes, const Merge& merge) override;
    void setBeforeReplaceHook(std::function<void(const std::string&)> hook) override { hook_ = std::move(hook); }

private:
    std::string folder_;
    std::string key_;
    bool toldWriteFailure_ = false;
    std::function<void(const std::string&)> hook_;
};

}  // namespace web
