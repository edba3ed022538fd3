#pragma once
// Where the stored settings keep their text: one small interface that each platform
// implements (a file in a folder on POSIX systems, the browser's storage on the web) and
// chooses at start. The settings themselves (UserSettings) hold the values, their JSON
// and the merge; a store only reads, replaces and keeps aside one text, and keeps two
// programs that write the same place from losing each other's changes.
//
// Calls come from one thread at a time and never need another thread: a store may be
// implemented where there are none. A store is owned by the settings that opened it.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class SettingsStore {
public:
    /// What reading found.
    enum class Status {
        Ok,        // `text` holds what is stored
        Missing,   // nothing stored yet
        Denied,    // something is stored but may not be read: leave it where it is
        Unusable,  // something is stored that is not a settings text (too large, no regular file, unreadable)
    };
    struct Contents {
        Status status = Status::Missing;
        std::string text;
        std::string why;  // for Denied and Unusable, for the log
    };
    /// What `update` writes in place of the current contents.
    struct Replacement {
        std::optional<std::string> text;  // nothing: write nothing
        std::string asideWhy;             // not empty: keep the current contents aside first, for this reason
    };
    using Merge = std::function<Replacement(const Contents& current)>;

    virtual ~SettingsStore() = default;

    /// The folder (or its stand-in) the platform named.
    virtual std::string folder() const = 0;
    /// The stored text's full name (a file's path), for log lines.
    virtual std::string name() const = 0;
    /// Reads what is stored; more than `maxBytes` is Unusable and is not read at all.
    virtual Contents read(std::size_t maxBytes) = 0;
    /// Moves unusable contents aside, kept byte for byte under a name no other file has;
    /// that name, or false with the reason.
    virtual bool keepAside(std::string& keptAs, std::string& why) = 0;
    /// Reads the current contents, has `merge` make the replacement and puts it in place
    /// whole, while no other program that uses this store on the same place can do the
    /// same. Logs and returns false when nothing was written (then nothing changed).
    virtual bool update(std::size_t maxBytes, const Merge& merge) = 0;
    /// Test hook, called after the new text is written out and before it replaces the
    /// old one, with where it was written.
    virtual void setBeforeReplaceHook(std::function<void(const std::string&)> hook) = 0;
};

/// Makes the store for a folder: the platform's choice (see UserSettings::setStoreMaker).
using SettingsStoreMaker = std::function<std::unique_ptr<SettingsStore>(const std::string& folder)>;

}  // namespace engine
