/*
 * Appends JSON to one string, with a stack of open containers deciding what goes before each
 * element. Keys, values and opening brackets all pass through beforeValue first, which writes the
 * comma and the line break or space. A key then sets afterKey_, so that its value follows the
 * colon with no separator.
 */
#include "desktop/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace desktop {

void JsonWriter::appendString(std::string& out, std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : bytes) {
        // Where char is signed, a UTF-8 byte would be negative without this cast, pass the c <
        // 0x20 test and index hex out of range.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

void JsonWriter::newline(std::size_t depth) {
    out_.push_back('\n');
    out_.append(depth * 2, ' ');
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level& level = stack_.back();
    if (!level.first) out_.push_back(',');
    // In a one-line array, 1 then 2 gives [1, 2]: the first element gets neither comma nor space.
    if (level.indented) newline(stack_.size());
    else if (!level.first) out_.push_back(' ');
    level.first = false;
}

void JsonWriter::open(char bracket) {
    beforeValue();
    out_.push_back(bracket);
    // The depth is taken before the push: with indentDepth_ 1 the outermost container (size 0) is
    // indented, its children (size 1) are not.
    stack_.push_back({true, static_cast<int>(stack_.size()) < indentDepth_});
}

void JsonWriter::close(char bracket) {
    if (stack_.empty()) return;
    const Level level = stack_.back();
    stack_.pop_back();
    // The level is already popped, so the bracket lines up with the container's own elements'
    // parent; an empty container stays {} or [].
    if (level.indented && !level.first) newline(stack_.size());
    out_.push_back(bracket);
}

JsonWriter& JsonWriter::beginObject() { open('{'); return *this; }
JsonWriter& JsonWriter::endObject() { close('}'); return *this; }
JsonWriter& JsonWriter::beginArray() { open('['); return *this; }
JsonWriter& JsonWriter::endArray() { close(']'); return *this; }

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    appendString(out_, name);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    appendString(out_, text);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    beforeValue();
    out_ += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(long long n) {
    beforeValue();
    out_ += std::to_string(n);
    return *this;
}

JsonWriter& JsonWriter::value(unsigned long long n) {
    beforeValue();
    out_ += std::to_string(n);
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

template <class F>
void JsonWriter::number(F x) {
    beforeValue();
    if (!std::isfinite(x)) {
        out_ += "null";
        return;
    }
    if (x == 0) x = 0;  // no "-0"
    char buf[64];
    // The shortest form of a double takes at most 24 characters, so buf cannot overflow.
    const auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;  // shortest text that reads back as x
    out_.append(buf, end);
}

// Kept apart from double: 0.1f gives 0.1 here, but widened it would give 0.10000000149011612.
JsonWriter& JsonWriter::value(float x) {
    number(x);
    return *this;
}

JsonWriter& JsonWriter::value(double x) {
    number(x);
    return *this;
}

}  // namespace desktop
