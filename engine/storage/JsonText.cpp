/*
 * Reads JSON by recursive descent into a tree of Value objects, and writes byte strings back as
 * quoted JSON. Parser moves one position, pos_, forward through the text: parseValue() picks a
 * branch by the first character, and objects and arrays call it again for their contents. Each
 * step returns false on failure, and the callers pass that up to document(), which reports the
 * position reached and the first reason recorded. The reader and appendQuoted() share one table of
 * short escapes, so the two directions agree.
 */
#include "engine/storage/JsonText.h"

#include <cstdint>

namespace engine::json {

// The scan runs to the end so that a later duplicate wins. The pointer refers into `members` and
// is lost when that vector reallocates. Any value without members gives null.
const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    for (const Member& m : members)
        if (m.key == key) found = &m.value;
    return found;
}

namespace {

// Escapes for the characters that have a short form; every other control character
// is written as \u00XX.
struct ShortEscape {
    char raw;
    char letter;
};
// The slash is not listed because it needs no escape when written; parseString() accepts its
// escaped form separately.
constexpr ShortEscape kShortEscapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'},
};

class Parser {
public:
    Parser(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    // Meant for one call per Parser, since pos_ and what_ are not reset. On success `error` is
    // left untouched; on failure the partly built value is dropped.
    std::optional<Value> document(ParseError* error) {
        Value v;
        skipSpace();
        if (parseValue(v, 0)) {
            skipSpace();
            if (pos_ == text_.size()) return v;
            fail("text after the document");
        }
        if (error) *error = {pos_, what_};
        return std::nullopt;
    }

private:
    // The first reason is kept, so an outer step that fails because an inner one did cannot
    // replace the more exact message.
    bool fail(const char* what) {
        if (what_.empty()) what_ = what;
        return false;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // The text may itself hold a zero byte, so callers that must tell it from the end ask atEnd()
    // as well.
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
    }
    bool consume(char c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    // Checks only the word's own characters: in "truex" the literal succeeds and the x is rejected
    // by whatever comes next.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return fail("unknown literal");
        pos_ += word.size();
        return true;
    }

    // `depth` counts the containers already open. With maxDepth 1, [1] parses, but the inner array
    // of [[1]] arrives with depth 2 and fails.
    bool parseValue(Value& v, int depth) {
        if (atEnd()) return fail("unexpected end");
        switch (peek()) {
            case '{': return parseObject(v, depth + 1);
            case '[': return parseArray(v, depth + 1);
            case '"': v.kind = Value::Kind::String; return parseString(v.text);
            case 't': v.kind = Value::Kind::Bool; v.boolean = true; return literal("true");
            case 'f': v.kind = Value::Kind::Bool; v.boolean = false; return literal("false");
            case 'n': v.kind = Value::Kind::Null; return literal("null");
            // Any other character lands here too, and parseNumber() reports it as unexpected.
            default: return parseNumber(v);
        }
    }

    bool parseObject(Value& v, int depth) {
        if (depth > maxDepth_) return fail("nesting too deep");
        v.kind = Value::Kind::Object;
        ++pos_;  // '{'
        skipSpace();
        // The empty object is handled only here. After a comma the loop insists on a member name,
        // so a trailing comma is an error.
        if (consume('}')) return true;
        for (;;) {
            skipSpace();
            Member m;
            if (atEnd() || peek() != '"') return fail("expected a member name");
            if (!parseString(m.key)) return false;
            skipSpace();
            if (!consume(':')) return fail("expected ':'");
            skipSpace();
            if (!parseValue(m.value, depth)) return false;
            v.members.push_back(std::move(m));
            skipSpace();
            if (consume('}')) return true;
            if (!consume(',')) return fail(atEnd() ? "unexpected end" : "expected ',' or '}'");
        }
    }

    bool parseArray(Value& v, int depth) {
        if (depth > maxDepth_) return fail("nesting too deep");
        v.kind = Value::Kind::Array;
        ++pos_;  // '['
        skipSpace();
        // As with objects, a closing bracket straight after a comma is refused: parseValue() finds
        // no value there.
        if (consume(']')) return true;
        for (;;) {
            skipSpace();
            Value item;
            if (!parseValue(item, depth)) return false;
            v.items.push_back(std::move(item));
            skipSpace();
            if (consume(']')) return true;
            if (!consume(',')) return fail(atEnd() ? "unexpected end" : "expected ',' or ']'");
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool parseNumber(Value& v) {
        const std::size_t start = pos_;
        consume('-');
        // A leading zero stands alone. In "01" the number ends after the 0, and the 1 is then an
        // error for the caller.
        if (consume('0')) {
        } else if (!atEnd() && isDigit(peek())) {
            while (!atEnd() && isDigit(peek())) ++pos_;
        } else {
            return fail("unexpected character");
        }
        if (consume('.')) {
            if (atEnd() || !isDigit(peek())) return fail("malformed number");
            while (!atEnd() && isDigit(peek())) ++pos_;
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            ++pos_;
            // At most one sign is taken: '-' is tried only when there was no '+'.
            if (!consume('+')) consume('-');
            if (atEnd() || !isDigit(peek())) return fail("malformed number");
            while (!atEnd() && isDigit(peek())) ++pos_;
        }
        v.kind = Value::Kind::Number;
        // The exact spelling is kept, so 1.50 stays "1.50" and no precision is lost here.
        v.text.assign(text_.substr(start, pos_ - start));
        return true;
    }

    bool hex4(std::uint32_t& out) {
        // The subtraction cannot wrap, since pos_ never passes the end of the text. After this
        // check the four reads below need no test of their own.
        if (text_.size() - pos_ < 4) return fail("unexpected end");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail("malformed \\u escape");
        }
        return true;
    }

    // Picks the length by range, then puts six bits in each byte after the first. 0xE9 becomes C3
    // A9: 0xC0 | 3, then 0x80 | 0x29.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
        if (cp < 0x80) {
            byte(cp);
        } else if (cp < 0x800) {
            byte(0xC0 | (cp >> 6));
            byte(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            byte(0xE0 | (cp >> 12));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        } else {
            byte(0xF0 | (cp >> 18));
            byte(0x80 | ((cp >> 12) & 0x3F));
            byte(0x80 | ((cp >> 6) & 0x3F));
            byte(0x80 | (cp & 0x3F));
        }
    }

    bool parseUnicodeEscape(std::string& out) {
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        // A low surrogate is valid only as the second half of a pair, which is consumed below, so
        // meeting one first is an error.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            // The second escape must follow at once. If hex4() rejects its digits, that reason is
            // the one reported.
            if (!consume('\\') || !consume('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return fail("lone high surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
        return true;
    }

    // Expects pos_ on the opening quote, which both callers have checked. Decoded bytes are
    // appended to `out`, so it must start empty. The bytes are not checked for being valid UTF-8.
    bool parseString(std::string& out) {
        ++pos_;  // '"'
        for (;;) {
            if (atEnd()) return fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return true;
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // count as control characters and UTF-8 text would be refused.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (atEnd()) return fail("unterminated string");
            const char e = text_[pos_++];
            if (e == 'u') {
                if (!parseUnicodeEscape(out)) return false;
                continue;
            }
            if (e == '/') {
                out.push_back('/');
                continue;
            }
            bool known = false;
            for (const ShortEscape& s : kShortEscapes) {
                if (s.letter == e) {
                    out.push_back(s.raw);
                    known = true;
                    break;
                }
            }
            if (!known) return fail("unknown escape");
        }
    }

    // A view, so the caller's text must outlive the parser. The resulting Value copies what it
    // keeps and does not depend on it.
    std::string_view text_;
    int maxDepth_;
    std::size_t pos_ = 0;
    std::string what_;
};

}  // namespace

std::optional<Value> parse(std::string_view text, ParseError* error, int maxDepth) {
    return Parser(text, maxDepth).document(error);
}

// Adds to the end of `out` and leaves what is already there, so a caller can build a longer text
// piece by piece.
void appendQuoted(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        const ShortEscape* shortForm = nullptr;
        for (const ShortEscape& s : kShortEscapes)
            if (s.raw == c) shortForm = &s;
        if (shortForm) {
            out.push_back('\\');
            out.push_back(shortForm->letter);
        } else if (u < 0x20 || u == 0x7F) {
            out += "\\u00";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

std::string quoted(std::string_view bytes) {
    std::string out;
    appendQuoted(out, bytes);
    return out;
}

}  // namespace engine::json
