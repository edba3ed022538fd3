/*
 * Formats printf-style arguments into strings and keeps the resulting lines in one process-wide,
 * bounded record. The logging functions all end in LogRecord::add, which echoes, notifies and
 * stores under the record's mutex. The UTF-8 half stands apart: printableText walks its input a
 * sequence at a time and lets utf8SequenceLength decide what is copied and what is escaped.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {

std::string formatStringV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass consumes its va_list, so it gets a copy and `args` stays fresh for the
    // writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An encoding error (negative) and an empty result both give an empty string.
    if (n <= 0) return {};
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
    if (listener_) listener_(line);
    lines_.push_back(std::move(line));
    // Each call adds one line, so dropping one is enough to keep the bound.
    if (lines_.size() > capacity) lines_.pop_front();
}

std::size_t utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = at(0);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // E0 and F0 raise the lower bound against overlong forms; ED lowers the upper one against
    // surrogates, F4 against values past U+10FFFF. So ED A0 80 gives 0.
    unsigned char lo = 0x80, hi = 0xbf;  // the second byte's range
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (s.size() < n || at(1) < lo || at(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xbf) return 0;
    return n;
}

std::string printableText(std::string_view bytes, std::size_t maxBytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = utf8SequenceLength(bytes.substr(i));
        // C1 controls are well-formed pairs, C2 80 to C2 9F. Only C2 is taken here; the byte after
        // it starts no sequence and is escaped next round, so C2 85 becomes \xc2\x85.
        const bool c1 = n == 2 && static_cast<unsigned char>(bytes[i]) == 0xc2 &&
                        static_cast<unsigned char>(bytes[i + 1]) < 0xa0;
        const std::size_t take = n == 0 || c1 ? 1 : n;
        // The limit counts input bytes, not the longer escaped output, and a copied sequence is
        // never split: with maxBytes 4, "abc" plus a two-byte character stops after "abc".
        if (i + take > maxBytes) break;
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (n == 0 || c1 || c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out.append(bytes.substr(i, take));
        }
        i += take;
    }
    if (i < bytes.size()) out += formatString("... (%zu bytes)", bytes.size());
    return out;
}

}  // namespace engine
