#pragma once
// The engine's log and its assertion facility.
//
// Every line goes to standard error and into an in-memory record (bounded) that dumps
// and tests read. An assertion failure logs its message and lets execution go on: the
// game relies on that for its own diagnostics.
#include <cstdarg>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Logs one printf-style line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Logs one line of text as it stands.
void logText(const std::string& text);
/// Logs "Assert failed: <message>" when `condition` is false; never stops the program.
void engineAssert(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Formats like printf into a std::string.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list args);

/// The length of the well-formed UTF-8 sequence that `bytes` starts with (no overlong
/// forms, no surrogates, nothing above U+10FFFF); 0 when it starts with none or is empty.
std::size_t utf8SequenceLength(std::string_view bytes);
/// `bytes` made safe to show on a terminal or in a log: control characters (C0, DEL and
/// C1), backslashes and bytes outside well-formed UTF-8 become "\xNN" ("\\" for a
/// backslash); with more than `maxBytes` bytes, the first ones that fit and
/// "... (N bytes)".
std::string printableText(std::string_view bytes, std::size_t maxBytes = std::string_view::npos);

/// The record of logged lines, oldest first. Adding is thread-safe; reading is for the
/// main thread.
class LogRecord {
public:
    static LogRecord& instance();
    /// Every line kept (at most `capacity`, the oldest dropped first). Main thread only,
    /// while no other thread logs; `snapshot` is safe at any time.
    const std::deque<std::string>& lines() const { return lines_; }
    /// A copy of every line kept, taken under the record's lock.
    std::vector<std::string> snapshot() const;
    /// Forgets every line.
    void clear() { lines_.clear(); }
    /// Whether some kept line equals `text`.
    bool contains(const std::string& text) const;
    /// Number of kept lines equal to `text`.
    int count(const std::string& text) const;
    /// Turns the copy to standard error on or off (tests keep it quiet).
    void setEcho(bool on) { echo_ = on; }
    /// Sets an extra listener called with every line (null to remove).
    void setListener(std::function<void(const std::string&)> fn) { listener_ = std::move(fn); }

    void add(std::string line);
    static constexpr std::size_t capacity = 10000;

private:
    std::deque<std::string> lines_;
    mutable std::mutex mutex_;  // lines may come from other threads (Java callers)
    bool echo_ = true;
    std::function<void(const std::string&)> listener_;
};

}  // namespace engine
