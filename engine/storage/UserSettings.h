#pragma once
// Stored settings: a persistent key-value store of booleans, integers, floats, doubles and
// strings, kept in one JSON file ("UserSettings.json") in a folder the runner chooses.
//
// Values live in memory; `flush` writes them all to a temporary file in the same folder,
// syncs it to disk and renames it over the old file, so a crash at any moment leaves the
// last flushed file whole. A file that cannot be read at load is logged, kept aside as
// "<file>.corrupt" (never deleted) and replaced by an empty store.
//
// The file: {"version": 1, "settings": {"MyMultiLanguageID": {"type": "int", "value": 38}, ...}},
// one key per line; floats and doubles are written with the fewest digits that read back
// exactly, non-finite ones as the strings "NaN", "Infinity", "-Infinity". Strings are
// byte strings: any key or value (quotes, control characters, UTF-8, NUL) round-trips.
// In a file edited by hand, a key or an entry's member given twice takes its later value.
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
// Each store owns its values; the shared `instance()` is the game's, and separate stores
// (tests) read and write their own folders. Main thread (the methods lock, so a stray call
// from another thread is still safe).
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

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

    /// The process-wide store. On first use without `open` it opens `defaultFolder()`.
    static UserSettings& instance();
    /// The user's data folder: $XDG_DATA_HOME/tobbelmere, else ~/.local/share/tobbelmere.
    static std::string defaultFolder();
    /// The type's name as written in the file: "bool", "int", "float", "double", "string".
    static const char* typeName(Type type);
    static constexpr const char* fileName = "UserSettings.json";
    /// Bounds against a hostile file: a larger file, or one nested deeper, loads as unusable;
    /// a store whose file would be larger is not flushed.
    static constexpr std::size_t maxFileBytes = std::size_t{4} << 20;
    static constexpr int maxDepth = 64;

    UserSettings();
    /// Flushes changes that were not flushed yet.
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    /// Uses `folder` (created when missing) and loads its file, replacing what is in memory.
    /// Changes not yet flushed to the previous folder are flushed there first.
    void open(const std::string& folder);
    /// The folder in use (empty before the first open).
    std::string folder() const;
    /// The full path of the settings file.
    std::string filePath() const;

    /// The value of `key`, converted as described above; `defaultValue` when it is missing.
    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    double getDouble(const std::string& key, double defaultValue = 0.0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;

    /// Stores `value` under `key` with the setter's type (the file changes at the next flush).
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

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

    /// Writes the store to its file safely (see above). Logs and returns false on failure;
    /// the previous file is then untouched.
    bool flush();

    /// Test hook called during flush after the temporary file is written and synced and
    /// before it is renamed over the settings file, with the temporary file's path.
    void setFlushHookForTests(std::function<void(const std::string& tempPath)> hook);

private:
    // What the file holds, loaded lazily: the first access of a store that was never
    // opened opens the default folder, so even the const getters may load it.
    struct State {
        bool opened = false;
        std::string folder;
        std::map<std::string, Value> values;
        bool dirty = false;
        // Set when an unreadable file could not be kept aside: flushing would destroy it.
        bool writeBlocked = false;
    };

    State& state() const;
    void openLocked(const std::string& folder) const;
    void loadLocked() const;
    bool flushLocked() const;
    std::string pathLocked() const;
    std::string jsonLocked() const;
    void setLocked(const std::string& key, Value value);
    const Value* findLocked(const std::string& key) const;

    mutable std::mutex mutex_;
    mutable State state_;
    std::function<void(const std::string&)> flushHook_;
};

}  // namespace engine
