#pragma once
// The tests' reading view of a JSON text (dumps, written files): a tree of values that
// keeps each number's literal text and every member in file order, duplicates included,
// so a test can check exactly what was written. RapidJSON does the parsing.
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

}  // namespace engine::json
