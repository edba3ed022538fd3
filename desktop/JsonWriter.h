#pragma once
// A small streaming JSON writer for the runner's dumps. It places the commas and the
// colons, escapes strings (quotes, backslashes, control characters; other bytes, UTF-8
// included, pass as they stand) and writes numbers that JSON can hold: a NaN or an
// infinity becomes null. Containers up to `indentDepth` deep put each element on its own
// line; deeper ones stay on one line, so a dump shows one node per line.
//
// The caller pairs every begin with its end and gives a key before each member of an
// object; a writer used otherwise produces invalid JSON. The writer owns the text it builds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

class JsonWriter {
public:
    explicit JsonWriter(int indentDepth = 0) : indentDepth_(indentDepth) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    /// The key of the next member of the current object.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text ? text : "")); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int n) { return value(static_cast<long long>(n)); }
    JsonWriter& value(unsigned n) { return value(static_cast<unsigned long long>(n)); }
    JsonWriter& value(long n) { return value(static_cast<long long>(n)); }
    JsonWriter& value(unsigned long n) { return value(static_cast<unsigned long long>(n)); }
    JsonWriter& value(long long n);
    JsonWriter& value(unsigned long long n);
    /// The shortest number that reads back as this float.
    JsonWriter& value(float x);
    /// The shortest number that reads back as this double.
    JsonWriter& value(double x);
    JsonWriter& null();
    /// `name` then the value, for short members.
    template <class T>
    JsonWriter& member(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    /// The text written so far.
    const std::string& str() const { return out_; }

    /// Appends `bytes` to `out` as a quoted JSON string.
    static void appendString(std::string& out, std::string_view bytes);

private:
    void beforeValue();
    template <class F>
    void number(F x);
    void open(char bracket);
    void close(char bracket);
    void newline(std::size_t depth);

    struct Level {
        bool first = true;
        bool indented = false;
    };
    std::string out_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
    int indentDepth_;
};

}  // namespace desktop
