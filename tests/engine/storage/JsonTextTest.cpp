/*
 * Feeds short JSON texts to the parser and checks the decoded strings, the offsets of errors, and
 * how numbers and repeated keys are kept.
 */
#include <gtest/gtest.h>

#include "engine/storage/JsonText.h"

namespace {

using engine::json::Value;

TEST(JsonText, EscapesWrittenByOtherToolsDecodeToUtf8) {
    struct Case {
        const char* json;
        std::string bytes;
    };
    for (const Case& c : {Case{R"("\u00e9\u732b")", "é猫"}, Case{R"("\ud83d\udc31")", "🐱"},
                          Case{R"("a\/b\"\\\b\f\n\r\t")", "a/b\"\\\b\f\n\r\t"}, Case{R"("\u0000")", std::string(1, '\0')}}) {
        SCOPED_TRACE(c.json);
        const auto v = engine::json::parse(c.json);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->kind, Value::Kind::String);
        EXPECT_EQ(v->text, c.bytes);
    }
}

TEST(JsonText, MalformedDocumentsAreRejectedWithTheirOffset) {
    struct Case {
        const char* json;
        std::size_t offset;
    };
    // In "01" the 0 is a whole number, so the error is at the 1. The lone surrogate fails at its
    // closing quote, byte 7, and a raw tab at the byte after it.
    for (const Case& c : {Case{"", 0}, Case{"{\"a\": 1,}", 8}, Case{"[1 2]", 3}, Case{"01", 1}, Case{"\"open", 5},
                          Case{R"("\ud83d")", 7}, Case{"{\"a\": tru}", 6}, Case{"1.", 2}, Case{"{} {}", 3},
                          Case{"\"tab\there\"", 5}}) {
        SCOPED_TRACE(c.json);
        engine::json::ParseError error;
        EXPECT_FALSE(engine::json::parse(c.json, &error));
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_FALSE(error.what.empty());
    }
}

TEST(JsonText, NumbersKeepTheirTextAndLaterMembersWin) {
    const auto v = engine::json::parse(R"( {"n": -1.5e-3, "k": 1, "k": 2, "list": [true, null]} )");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->find("n")->text, "-1.5e-3");
    // Both "k" members parse without error, and find() gives the second.
    EXPECT_EQ(v->find("k")->text, "2");
    EXPECT_EQ(v->find("list")->items.size(), 2u);
    EXPECT_EQ(v->find("absent"), nullptr);
}

}  // namespace
