#pragma once
// A small JSON reader and writer for the engine's own files (stored settings, dumps).
//
// Strings are byte strings: the writer escapes quotes, backslashes and control
// characters and copies every other byte as it stands (UTF-8 passes through), and the
// reader gives back exactly those bytes, so any text round-trips. Numbers are kept as
// their literal text, for the caller to convert with the precision it needs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

struct Member;

/// One parsed JSON value. Owns its children.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;         // Bool
    std::string text;             // Number: its literal text; String: its bytes
    std::vector<Value> items;     // Array
    std::vector<Member> members;  // Object, in file order

    /// The last member named `key` of an object; null when there is none.
    const Value* find(std::string_view key) const;
};

struct Member {
    std::string key;
    Value value;
};

/// Where and why parsing stopped.
struct ParseError {
    std::size_t offset = 0;
    std::string what;
};

/// Parses one JSON document (surrounding white space allowed, nothing else). Nesting
/// deeper than `maxDepth` is an error rather than a deep recursion.
std::optional<Value> parse(std::string_view text, ParseError* error = nullptr, int maxDepth = 64);

/// Appends `bytes` as a quoted JSON string.
void appendQuoted(std::string& out, std::string_view bytes);
/// `bytes` as a quoted JSON string.
std::string quoted(std::string_view bytes);

}  // namespace engine::json
