/*
 * Turns JSON events into text with its own commas, line breaks and indents. Each value, key or
 * opening bracket first runs prefix(), which picks the separator from the innermost level on the
 * base writer's level_stack_, then appends its token to the shared buffer; open() and close() push
 * and pop that stack. The chainable calls end in the same handlers. Separators follow from call
 * order alone, so keys and values must alternate.
 */
#include "engine/storage/JsonLayout.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RealText.h"

namespace engine::json {

namespace {

// A length of 0 marks a byte that starts no well-formed sequence; an empty string passes.
bool wellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8SequenceLength(s.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace

LayoutWriter::LayoutWriter(int indentDepth, Bytes bytes) : Base(buffer), indentDepth_(indentDepth), bytes_(bytes) {}

void LayoutWriter::writeLooseString(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto escapeOf = [](unsigned char c) -> const char* {
        switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: return nullptr;
        }
    };
    buffer.Put('"');
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8SequenceLength(s.substr(i));
        if (n > 1) {
            writeText(s.substr(i, n));
            i += n;
            continue;
        }
        if (const char* e = escapeOf(c)) {
            writeText(e);
        } else if (c < 0x20 || n == 0) {
            const char u[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            writeText(std::string_view(u, sizeof u));
        } else {
            buffer.Put(static_cast<char>(c));
        }
        ++i;
    }
    buffer.Put('"');
}

void LayoutWriter::prefix() {
    if (level_stack_.Empty()) return;  // the document itself
    Level* level = level_stack_.Top<Level>();
    const auto depth = static_cast<int>(level_stack_.GetSize() / sizeof(Level));
    // The outermost container has depth 1. With indentDepth_ 2, elements at depth 2 get lines
    // indented by 4 spaces and those at depth 3 stay on one line.
    const bool indented = depth <= indentDepth_;
    // valueCount counts keys and values alike, so in an object 0 means a first key comes next, 1
    // its value after the colon, 2 a comma and another key.
    if (!level->inArray && level->valueCount % 2 == 1) {
        writeText(": ");  // a member's value after its key
    } else {
        if (level->valueCount > 0) writeText(indented ? "," : ", ");
        if (indented) {
            buffer.Put('\n');
            rapidjson::PutN(buffer, ' ', static_cast<std::size_t>(depth) * 2);
        }
    }
    ++level->valueCount;
}

void LayoutWriter::open(bool array) {
    prefix();
    // Pushed only after prefix(), which must count the new container as an element of its parent.
    new (level_stack_.Push<Level>()) Level(array);
    buffer.Put(array ? '[' : '{');
}

void LayoutWriter::close() {
    if (level_stack_.Empty()) return;
    // Taken before the pop, to match the depth prefix() saw for the elements; the bracket goes one
    // step further left, and an empty container closes on the same line.
    const auto depth = static_cast<int>(level_stack_.GetSize() / sizeof(Level));
    const Level level = *level_stack_.Pop<Level>(1);
    if (depth <= indentDepth_ && level.valueCount > 0) {
        buffer.Put('\n');
        rapidjson::PutN(buffer, ' ', static_cast<std::size_t>(depth - 1) * 2);
    }
    buffer.Put(level.inArray ? ']' : '}');
}

void LayoutWriter::writeText(std::string_view text) {
    for (const char c : text) buffer.Put(c);
}

template <class F>
void LayoutWriter::writeReal(F x) {
    prefix();
    if (!std::isfinite(x)) {
        // Not Null(), which would run prefix() again and count this value twice.
        WriteNull();
        return;
    }
    if (x == 0) x = 0;  // no "-0"
    writeText(realtext::shortest(x));  // shortest text that reads back as x
}

bool LayoutWriter::Null() { prefix(); return WriteNull(); }
bool LayoutWriter::Bool(bool b) { prefix(); return WriteBool(b); }
bool LayoutWriter::Int(int i) { prefix(); return WriteInt(i); }
bool LayoutWriter::Uint(unsigned u) { prefix(); return WriteUint(u); }
bool LayoutWriter::Int64(std::int64_t i) { prefix(); return WriteInt64(i); }
bool LayoutWriter::Uint64(std::uint64_t u) { prefix(); return WriteUint64(u); }
bool LayoutWriter::Double(double d) { writeReal(d); return true; }

// The text goes into the buffer at once, so the copy flag has no use; its form is not checked.
bool LayoutWriter::RawNumber(const char* text, SizeType length, bool) {
    prefix();
    writeText(std::string_view(text, length));
    return true;
}

bool LayoutWriter::String(const char* bytes, SizeType length, bool) {
    prefix();
    const std::string_view text(bytes, length);
    if (bytes_ == Bytes::Utf8 && !wellFormedUtf8(text)) {
        writeLooseString(text);
        return true;
    }
    return WriteString(bytes, length);
}

// A key takes the path of a string value; only the parity in prefix() tells them apart.
bool LayoutWriter::Key(const char* bytes, SizeType length, bool copy) { return String(bytes, length, copy); }
bool LayoutWriter::StartObject() { open(false); return true; }
bool LayoutWriter::EndObject(SizeType) { close(); return true; }
bool LayoutWriter::StartArray() { open(true); return true; }
bool LayoutWriter::EndArray(SizeType) { close(); return true; }

LayoutWriter& LayoutWriter::key(std::string_view name) {
    Key(name.data(), static_cast<SizeType>(name.size()));
    return *this;
}

LayoutWriter& LayoutWriter::value(std::string_view text) {
    String(text.data(), static_cast<SizeType>(text.size()));
    return *this;
}

LayoutWriter& LayoutWriter::value(float x) {
    writeReal(x);
    return *this;
}

LayoutWriter& LayoutWriter::rawNumber(std::string_view text) {
    RawNumber(text.data(), static_cast<SizeType>(text.size()));
    return *this;
}

}  // namespace engine::json
