#include "engine/storage/JsonLayout.h"

#include <cmath>

#include "engine/base/RealText.h"

namespace engine::json {

LayoutWriter::LayoutWriter(int indentDepth) : Base(buffer), indentDepth_(indentDepth) {}

void LayoutWriter::prefix() {
    if (level_stack_.Empty()) return;  // the document itself
    Level* level = level_stack_.Top<Level>();
    const auto depth = static_cast<int>(level_stack_.GetSize() / sizeof(Level));
    const bool indented = depth <= indentDepth_;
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
    new (level_stack_.Push<Level>()) Level(array);
    buffer.Put(array ? '[' : '{');
}

void LayoutWriter::close() {
    if (level_stack_.Empty()) return;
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

bool LayoutWriter::RawNumber(const char* text, SizeType length, bool) {
    prefix();
    writeText(std::string_view(text, length));
    return true;
}

bool LayoutWriter::String(const char* bytes, SizeType length, bool) {
    prefix();
    return WriteString(bytes, length);
}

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
