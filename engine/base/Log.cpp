/*
 * Turns printf-style messages into strings and keeps them in one process-wide record. The logging
 * functions pass their finished text to LogRecord::add, which echoes it, tells the listener and
 * stores it under one lock.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {

std::string formatStringV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up the argument list it reads, so it works on a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is empty output and a negative value a formatting error; both give an empty string.
    if (n <= 0) return {};
    // One extra byte for the terminator: "%d" with 42 gives n = 2, a buffer of 3 and a string of
    // 2.
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatStringV(format, args);
    va_end(args);
    return s;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = formatStringV(format, args);
    va_end(args);
    LogRecord::instance().add(std::move(s));
}

void logText(const std::string& text) { LogRecord::instance().add(text); }

void engineAssert(bool condition, const char* format, ...) {
    if (condition) return;
    va_list args;
    va_start(args, format);
    std::string s = formatStringV(format, args);
    va_end(args);
    LogRecord::instance().add("Assert failed: " + s);
}

LogRecord& LogRecord::instance() {
    static LogRecord record;
    return record;
}

std::vector<std::string> LogRecord::snapshot() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool LogRecord::contains(const std::string& text) const {
    return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

int LogRecord::count(const std::string& text) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), text));
}

void LogRecord::add(std::string line) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    // The listener runs with the mutex held, and the mutex is not recursive, so it must not log or
    // take a snapshot.
    if (listener_) listener_(line);
    lines_.push_back(std::move(line));
    // The 10001st line goes in before the oldest leaves, so 10000 remain.
    if (lines_.size() > capacity) lines_.pop_front();
}

}  // namespace engine
