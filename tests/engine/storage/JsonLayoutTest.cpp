// The JSON writer of the settings file and the dumps: what it writes must parse back to
// exactly what went in, laid out as the dumps' readers expect.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/storage/JsonLayout.h"
#include "tests/support/JsonTree.h"

namespace {

using engine::json::LayoutWriter;
using engine::json::Value;

// A failed parse is recorded as a test failure but does not stop the test, because EXPECT goes on
// and an empty Value comes back. Code that indexes members must therefore check the size first
// where a parse could fail.
Value parsed(const std::string& text) {
    engine::json::ParseError error;
    auto v = engine::json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error.what << " at " << error.offset << " in\n" << text;
    return v ? *v : Value{};
}

TEST(JsonLayout, StringsRoundTripEveryByte) {
    std::string all;
    // The loop starts at 1, so this string holds every byte but NUL. NUL has its own case below,
    // built with an explicit length of 10 because construction from a bare literal would stop at
    // the NUL.
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    for (const std::string& s : {std::string("plain"), std::string("quote \" and \\ backslash"),
                                 std::string("lines\n\r\ttabs\b\f"), std::string("caf\xc3\xa9 \xe2\x9c\x82"),
                                 std::string("not UTF-8 \xff\xfe\xc3"), all, std::string("nul\0inside", 10)}) {
        LayoutWriter w;
        w.beginObject().member(s, s).endObject();
        const Value v = parsed(w.str());
        ASSERT_EQ(v.members.size(), 1u);
        EXPECT_EQ(v.members[0].key, s);
        EXPECT_EQ(v.members[0].value.text, s);
        // The cast matters where char is signed: there a byte such as 0xc3 is negative, and
        // without the cast it would count as below 0x20.
        for (char c : w.str()) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "raw control byte";
    }
}

TEST(JsonLayout, AUtf8WriterEscapesStrayBytesAsTheCharactersOfTheirNumbers) {
    struct Case {
        std::string bytes, read;  // what is written, what the text then reads as
    };
    // A byte that is not part of valid UTF-8 is written as the code point of the same number. So
    // 0xff becomes U+00FF, which reads back as the two bytes c3 bf, and each byte of an overlong
    // or surrogate sequence is turned on its own.
    const Case cases[] = {
        {"caf\xc3\xa9 \xe7\x8c\xab \xf0\x9f\x90\xb1", "caf\xc3\xa9 \xe7\x8c\xab \xf0\x9f\x90\xb1"},  // UTF-8 stays
        {"\xff", "\xc3\xbf"},
        {"a\xc3", "a\xc3\x83"},                          // cut short
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},               // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // beyond U+10FFFF
        {"\x80\"\n\x01\x7f\\", "\xc2\x80\"\n\x01\x7f\\"},  // with the escapes JSON needs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        LayoutWriter w(0, LayoutWriter::Bytes::Utf8);
        w.beginObject().member(c.bytes, c.bytes).endObject();
        rapidjson::Document doc;
        // The validation flag makes RapidJSON refuse malformed UTF-8 inside strings, so a clean
        // parse also shows that no stray byte reached the output.
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(w.str().c_str(), w.str().size());
        ASSERT_FALSE(doc.HasParseError()) << w.str();
        const auto& m = *doc.MemberBegin();
        EXPECT_EQ(std::string(m.name.GetString(), m.name.GetStringLength()), c.read);
        EXPECT_EQ(std::string(m.value.GetString(), m.value.GetStringLength()), c.read);
        LayoutWriter plain;  // the settings file's writer keeps the bytes
        plain.beginObject().member(c.bytes, c.bytes).endObject();
        EXPECT_EQ(parsed(plain.str()).members[0].value.text, c.bytes);
        // Only input that was valid UTF-8 reads back unchanged, and for it both writers must give
        // identical text.
        if (c.bytes == c.read) {
            EXPECT_EQ(w.str(), plain.str());
        }
    }
}

TEST(JsonLayout, ContainersToTheIndentDepthTakeALinePerElement) {
    // With a depth of 2 the outer object and the list inside it break lines, while the objects in
    // the list are at depth 3 and stay on one line. Empty containers close at once even within the
    // depth.
    LayoutWriter w(2);
    w.beginObject();
    w.member("a", 1).member("b", true).member("s", "x");
    w.key("empty").beginArray().endArray();
    w.key("none").beginObject().endObject();
    w.key("list").beginArray();
    // For i = 0 the negated value is the integer 0, so the expected text has [0, 0] and no minus
    // sign.
    for (int i = 0; i < 2; ++i) w.beginObject().member("i", i).key("deep").beginArray().value(i).value(-i).endArray().endObject();
    w.endArray();
    w.key("n").null();
    w.endObject();
    EXPECT_EQ(w.str(),
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": true,\n"
              "  \"s\": \"x\",\n"
              "  \"empty\": [],\n"
              "  \"none\": {},\n"
              "  \"list\": [\n"
              "    {\"i\": 0, \"deep\": [0, 0]},\n"
              "    {\"i\": 1, \"deep\": [1, -1]}\n"
              "  ],\n"
              "  \"n\": null\n"
              "}");
    LayoutWriter flat;
    flat.beginObject().member("a", 1).key("b").beginArray().value(2).endArray().endObject();
    EXPECT_EQ(flat.str(), "{\"a\": 1, \"b\": [2]}");
}

TEST(JsonLayout, NumbersAreTheShortestTextAndNonFiniteIsNull) {
    struct Case {
        // Each case is a function so that the argument keeps its static type and picks its own
        // overload of value(); a shared double field would lose the difference between 0.1f and
        // 0.1.
        void (*write)(LayoutWriter&);
        const char* text;
    };
    // A negative zero given as a number loses its sign, while rawNumber passes the text "-0"
    // through untouched.
    const Case cases[] = {
        {[](LayoutWriter& w) { w.value(0.1f); }, "0.1"},  // the float's own shortest text, not its double's
        {[](LayoutWriter& w) { w.value(1.0 / 3.0); }, "0.3333333333333333"},
        {[](LayoutWriter& w) { w.value(7.038531e-26f); }, "7.038531e-26"},
        {[](LayoutWriter& w) { w.value(1e30f); }, "1e+30"},
        {[](LayoutWriter& w) { w.value(100.0); }, "100"},
        {[](LayoutWriter& w) { w.value(-0.0f); }, "0"},
        {[](LayoutWriter& w) { w.value(-0.0); }, "0"},
        {[](LayoutWriter& w) { w.value(std::numeric_limits<float>::quiet_NaN()); }, "null"},
        {[](LayoutWriter& w) { w.value(-std::numeric_limits<double>::infinity()); }, "null"},
        {[](LayoutWriter& w) { w.value(-2147483647 - 1); }, "-2147483648"},
        {[](LayoutWriter& w) { w.value(18446744073709551615ull); }, "18446744073709551615"},
        {[](LayoutWriter& w) { w.value(std::numeric_limits<long long>::min()); }, "-9223372036854775808"},
        {[](LayoutWriter& w) { w.rawNumber("-0"); }, "-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LayoutWriter w;
        w.beginArray();
        c.write(w);
        w.endArray();
        EXPECT_EQ(w.str(), std::string("[") + c.text + "]");
    }
}

TEST(JsonLayout, WritesAParsedDocumentAsItIs) {
    const char* text = "{\"k\": [1, -2.5, \"s\", null, false, {\"x\": 18446744073709551615}]}";
    rapidjson::Document doc;
    doc.Parse(text);
    ASSERT_FALSE(doc.HasParseError());
    LayoutWriter w;
    // Accept replays the document into the writer as a RapidJSON handler, so this covers the
    // handler calls for signed, unsigned 64-bit and floating numbers. The source text already has
    // the flat spacing, which is why it can be compared whole.
    doc.Accept(w);
    EXPECT_EQ(w.str(), text);
}

}  // namespace
