/*
 * Turns JSON text into an owned tree of values by handling RapidJSON's parse events. Scalars are
 * stored where the next value belongs, while objects and arrays are also pushed on a stack until
 * their end event. Parsing yields either the complete tree or nothing, with the error filled in if
 * the caller asked for it.
 */
#include "tests/support/JsonTree.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine::json {

const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    // The loop does not stop at a match, so with "a" given as 1 and then 2 it returns 2.
    for (const Member& m : members)
        if (m.key == key) found = &m.value;
    return found;
}

namespace {

// Builds the tree from the reader's events: `open` holds the containers being filled,
// innermost last.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    Value root;
    bool tooDeep = false;

    bool Null() { return add(Value{}); }
    bool Bool(bool b) { return add(Value{Value::Kind::Bool, b, {}, {}, {}}); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return add(Value{Value::Kind::Number, false, std::string(s, n), {}, {}}); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return add(Value{Value::Kind::String, false, std::string(s, n), {}, {}}); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        // The member starts as null, and the next value event fills it through slot().
        open_.back()->members.push_back({std::string(s, n), {}});
        return true;
    }
    bool StartObject() { return start(Value::Kind::Object); }
    bool StartArray() { return start(Value::Kind::Array); }
    bool EndObject(rapidjson::SizeType) { open_.pop_back(); return true; }
    bool EndArray(rapidjson::SizeType) { open_.pop_back(); return true; }

private:
    // The place of the next value: the document, the next array item or the last key's member.
    Value* slot() {
        if (open_.empty()) return &root;
        Value* container = open_.back();
        if (container->kind == Value::Kind::Array) return &container->items.emplace_back();
        return &container->members.back().value;
    }
    bool add(Value v) {
        *slot() = std::move(v);
        return true;
    }
    bool start(Value::Kind kind) {
        // Tested before slot() adds anything. With a limit of 2, "[[1]]" passes and a third "["
        // returns false, which makes the reader stop.
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep = true;
            return false;
        }
        Value* v = slot();
        v->kind = kind;
        // The pointer stays valid while it is on the stack: the vector holding this value grows
        // only after the container has closed and been popped.
        open_.push_back(v);
        return true;
    }

    int maxDepth_;
    std::vector<Value*> open_;
};

}  // namespace

std::optional<Value> parse(std::string_view text, ParseError* error, int maxDepth) {
    TreeBuilder builder(maxDepth);
    rapidjson::Reader reader;
    rapidjson::MemoryStream in(text.data(), text.size());
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(in, builder);
    if (!result.IsError() && text.find('\0') == std::string_view::npos) return std::move(builder.root);
    if (error) {
        error->offset = result.IsError() ? result.Offset() : text.find('\0');
        // Depth is checked first because the reader reports a handler's refusal only as a general
        // termination.
        error->what = builder.tooDeep ? "nesting too deep" : result.IsError() ? rapidjson::GetParseError_En(result.Code()) : "NUL byte";
    }
    return std::nullopt;
}

}  // namespace engine::json
