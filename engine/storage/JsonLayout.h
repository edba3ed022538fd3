#pragma once
// JSON text laid out for people and line-based tools: the stored-settings file and the
// runner's dumps. RapidJSON's writer escapes the strings (quotes, backslashes, control
// characters; every other byte, UTF-8 included, passes as it stands) and writes the
// integers; this class lays them out. Containers up to `indentDepth` deep put each element
// on a line of its own; deeper ones stay on one line with ", " and ": " between their
// parts, so a dump shows one node per line and the settings file one key per line.
// A writer made for UTF-8 text (`Bytes::Utf8`, the dumps) writes each byte of a string that
// is not part of a well-formed UTF-8 sequence as the escape of the character with that
// number ("\u00FF" for the byte 0xff), so its text is always UTF-8; the settings file keeps
// every byte as it stands (`Bytes::AsTheyAre`), so that it reads back exactly.
// Floating-point values are written as the shortest text that reads back as the same
// value; a NaN or an infinity becomes null and a negative zero 0. A caller that needs
// another form writes its own text with `rawNumber`.
//
// It takes RapidJSON's handler calls (a parsed document can be written with Accept) and,
// for hand-built text, the chainable begin/key/value/end calls below. The caller pairs
// every begin with its end and gives a key before each member of an object; a writer used
// otherwise produces invalid JSON. The writer owns the text it builds.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json {

namespace detail {
// Holds the text, so that it exists before the RapidJSON writer that appends to it.
struct LayoutText {
    rapidjson::StringBuffer buffer;
};
}  // namespace detail

class LayoutWriter : private detail::LayoutText, private rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using SizeType = rapidjson::SizeType;
    /// What becomes of string bytes that are not UTF-8 (see above).
    enum class Bytes { AsTheyAre, Utf8 };

    explicit LayoutWriter(int indentDepth = 0, Bytes bytes = Bytes::AsTheyAre);

    // RapidJSON's handler calls; each returns true.
    bool Null();
    bool Bool(bool b);
    bool Int(int i);
    bool Uint(unsigned u);
    bool Int64(std::int64_t i);
    bool Uint64(std::uint64_t u);
    bool Double(double d);
    /// A number whose text is given as it stands.
    bool RawNumber(const char* text, SizeType length, bool copy = false);
    bool String(const char* bytes, SizeType length, bool copy = false);
    bool Key(const char* bytes, SizeType length, bool copy = false);
    bool StartObject();
    bool EndObject(SizeType memberCount = 0);
    bool StartArray();
    bool EndArray(SizeType elementCount = 0);

    // Hand-built text.
    LayoutWriter& beginObject() { StartObject(); return *this; }
    LayoutWriter& endObject() { EndObject(); return *this; }
    LayoutWriter& beginArray() { StartArray(); return *this; }
    LayoutWriter& endArray() { EndArray(); return *this; }
    /// The key of the next member of the current object.
    LayoutWriter& key(std::string_view name);
    LayoutWriter& value(std::string_view text);
    LayoutWriter& value(const char* text) { return value(std::string_view(text ? text : "")); }
    LayoutWriter& value(const std::string& text) { return value(std::string_view(text)); }
    LayoutWriter& value(bool b) { Bool(b); return *this; }
    LayoutWriter& value(int n) { Int(n); return *this; }
    LayoutWriter& value(unsigned n) { Uint(n); return *this; }
    LayoutWriter& value(long n) { Int64(n); return *this; }
    LayoutWriter& value(unsigned long n) { Uint64(n); return *this; }
    LayoutWriter& value(long long n) { Int64(n); return *this; }
    LayoutWriter& value(unsigned long long n) { Uint64(n); return *this; }
    /// The shortest number that reads back as this float.
    LayoutWriter& value(float x);
    /// The shortest number that reads back as this double.
    LayoutWriter& value(double x) { Double(x); return *this; }
    /// `text`, a JSON number, as it stands.
    LayoutWriter& rawNumber(std::string_view text);
    LayoutWriter& null() { Null(); return *this; }
    /// `name` then the value, for short members.
    template <class T>
    LayoutWriter& member(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    /// The text written so far.
    std::string str() const { return std::string(buffer.GetString(), buffer.GetSize()); }

private:
    using Base = rapidjson::Writer<rapidjson::StringBuffer>;

    // Places what comes before the next value: a comma, a line break and indent, or the
    // colon after a key.
    void prefix();
    void open(bool array);
    void close();
    void writeText(std::string_view text);
    template <class F>
    void writeReal(F x);
    // A string that is not well-formed UTF-8, escaped as JSON needs and its stray bytes as above.
    void writeLooseString(std::string_view bytes);

    int indentDepth_;
    Bytes bytes_;
};

}  // namespace engine::json
