#pragma once
// Stored settings: a persistent key-value store of booleans, integers, floats, doubles and
// strings, kept as one JSON text in a settings store (SettingsStore.h) that the platform
// chooses: on POSIX systems the file "UserSettings.json" in a folder the runner hands in.
//
// Values live in memory; `flush` has the store replace its text whole (a crash at any
// moment leaves the last flushed text). Flushing merges: it reads what is stored now and
// writes it with this store's changes since the last flush on top (set keys win, removed
// keys go), so two programs on one folder never lose each other's keys; afterwards the
// memory holds the merged values. A stored text that cannot be used at load is logged,
// kept aside as "<file>.corrupt" (never deleted) and replaced by an empty store. A
// stored text that may not be read (permissions) is left where it is and never written
// over: the store then plays with defaults in memory and says so once.
//
// The file: {"version": 1, "settings": {"MyMultiLanguageID": {"type": "int", "value": 38}, ...}},
// one key per line; floats and doubles are written with the fewest digits that read back
// exactly, non-finite ones as the strings "NaN", "Infinity", "-Infinity". Strings are
// byte strings: any key or value (quotes, control characters, UTF-8, NUL) round-trips.
// In a file edited by hand, a key or an entry's member given twice takes its later value.
// A value that would make the text larger than `maxFileBytes` is refused when it is set
// (logged; the key keeps its earlier value), so the rest is always stored.
//
// Reading a key with another type than it was stored with converts the value:
//   - between bool, int, float and double: numerically (false/true are 0/1; any non-zero
//     number is true; a float or double read as int is truncated towards zero and clamped
//     to the int range; NaN read as int or bool gives the default);
//   - any value read as string: its text as written in the file ("true", "42", "0.1");
//   - a string read as bool, int, float or double: the whole text parsed ("true"/"false",
//     "1"/"0", "42", "0.5"); text that does not parse gives the default.
// A missing key reads as the default given to the getter.
//
// Each store owns its values and its SettingsStore; the shared `instance()` is the game's,
// and separate stores (tests) read and write their own folders. A store used before any
// `open` keeps its values in memory only. Main thread (the methods lock, so a stray call
// from another thread is still safe).
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/storage/SettingsStore.h"

namespace engine {

class UserSettings {
public:
    /// The stored value's type, in the order of Value's alternatives.
    enum class Type { Bool, Int, Float, Double, String };
    using Value = std::variant<bool, int, float, double, std::string>;
    /// One stored key (for dumps).
    struct Entry {
        std::string key;
        Type type;
        Value value;
    };

    /// The process-wide store.
    static UserSettings& instance();
    /// Chooses how `open(folder)` makes its store (every UserSettings); the platform calls it
    /// at start. Without it a folder gets a SettingsFile.
    static void setStoreMaker(SettingsStoreMaker maker);
    /// The type's name as written in the file: "bool", "int", "float", "double", "string".
    static const char* typeName(Type type);
    static constexpr const char* fileName = "UserSettings.json";
    /// Bounds against a hostile file: a larger file, or one nested deeper, loads as unusable;
    /// a value that would make the file larger is refused.
    static constexpr std::size_t maxFileBytes = std::size_t{4} << 20;
    static constexpr int maxDepth = 64;

    UserSettings();
    /// Flushes changes that were not flushed yet.
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    /// Uses the platform's store for `folder` (see setStoreMaker) and loads it, replacing
    /// what is in memory. Changes not yet flushed to the previous store are flushed there first.
    void open(const std::string& folder);
    /// The same with a store given (owned from here on).
    void open(std::unique_ptr<SettingsStore> store);
    /// The folder in use (empty before the first open).
    std::string folder() const;
    /// The full path of the settings file (empty before the first open).
    std::string filePath() const;

    /// The value of `key`, converted as described above; `defaultValue` when it is missing.
    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    double getDouble(const std::string& key, double defaultValue = 0.0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;

    /// Stores `value` under `key` with the setter's type (the file changes at the next flush).
    /// False, logged, when the file would grow beyond `maxFileBytes`: the key is unchanged.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);

    /// Whether `key` is stored.
    bool contains(const std::string& key) const;
    /// Forgets `key` (the file changes at the next flush).
    void remove(const std::string& key);
    /// Forgets every key (tests; the file changes at the next flush).
    void clear();
    /// Every stored key, in byte order.
    std::vector<std::string> keys() const;
    /// Every stored key with its type and value, in byte order of the keys.
    std::vector<Entry> entries() const;
    /// The store as JSON text, exactly as `flush` writes it.
    std::string toJson() const;

    /// Merges the store into its file safely (see above). Logs and returns false on failure;
    /// the previous file is then untouched. A store whose file may not be read never writes
    /// and returns false (logged once).
    bool flush();

    /// Test hook called during flush after the temporary file is written and synced and
    /// before it is renamed over the settings file, with the temporary file's path.
    void setFlushHookForTests(std::function<void(const std::string& tempPath)> hook);

private:
    // What the file holds, loaded lazily: the first access of a store that was never
    // opened opens the default folder, so even the const getters may load it.
    struct State {
        std::unique_ptr<SettingsStore> store;  // null: in memory only
        std::map<std::string, Value> values;
        // The changes since the last flush, which a flush puts on top of the stored text.
        std::set<std::string> changed, removed;
        bool cleared = false;
        bool dirty = false;
        // The text's size were it written now, at most this many bytes (see entryBytes).
        std::size_t bytes = 0;
        // Set when the stored text may not be read, or is unusable and could not be kept
        // aside: flushing would destroy it.
        bool writeBlocked = false;
        bool blockedSaid = false;
    };

    void openLocked(std::unique_ptr<SettingsStore> store);
    void loadLocked();
    bool flushLocked();
    std::string jsonLocked() const;
    bool setLocked(const std::string& key, Value value);
    const Value* findLocked(const std::string& key) const;

    mutable std::mutex mutex_;
    State state_;
    std::function<void(const std::string&)> flushHook_;
};

}  // namespace engine
