#pragma once
// The settings store of POSIX systems: "UserSettings.json" in a folder (created when
// missing).
//
// Only a regular file is read or replaced; anything else in its place (a folder, a FIFO)
// is unusable and is never opened for reading. A replacement is written to a temporary
// file of its own beside it ("UserSettings.json.tmp.XXXXXX"), synced and renamed over
// the file, so a kill at any moment leaves a whole earlier or later file. Writers take an
// advisory lock on the folder for the read, the merge and the rename, so two programs on
// one folder take turns and each merges what the other wrote; a writer that cannot get
// the lock within a few seconds gives up that write rather than wait for ever (and until a
// write gets it again, later ones only try: the changes stay in memory). Temporary
// files that killed writers left are removed under the lock. A file that may not be read
// (permissions) is Denied, never replaced.
#include <string>

#include "engine/storage/SettingsStore.h"

namespace engine {

class SettingsFile : public SettingsStore {
public:
    static constexpr const char* fileName = "UserSettings.json";
    /// How long a write waits for another writer's lock before giving up.
    static constexpr int lockWaitMilliseconds = 3000;

    explicit SettingsFile(std::string folder);

    std::string folder() const override { return folder_; }
    std::string name() const override { return path_; }
    Contents read(std::size_t maxBytes) override;
    bool keepAside(std::string& keptAs, std::string& why) override;
    bool update(std::size_t maxBytes, const Merge& merge) override;
    void setBeforeReplaceHook(std::function<void(const std::string&)> hook) override { hook_ = std::move(hook); }

private:
    // Writes `text` to a new temporary file and renames it over the file; false with a log line.
    bool replace(const std::string& text, const std::string& asideWhy);
    void removeLeftovers() const;

    std::string folder_;
    std::string path_;
    std::function<void(const std::string&)> hook_;
    bool lockRefused_ = false;  // the last write could not get the lock
};

}  // namespace engine
