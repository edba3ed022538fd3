// The dump's JSON writer: what it writes must parse back to exactly what went in.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/JsonWriter.h"
#include "engine/storage/JsonText.h"

namespace desktop {
namespace {

// Writes JSON with a JsonWriter, reads it back with the engine's parser and compares the tree, so
// most checks concern content and not layout. A parse failure is reported with its offset and the
// whole text, and the caller then goes on with a default Value. Numbers are compared through their
// text, either letter for letter or converted back with strtof or strtod.
engine::json::Value parsed(const std::string& text) {
    engine::json::ParseError error;
    auto v = engine::json::parse(text, &error);
    EXPECT_TRUE(v.has_value()) << error.what << " at " << error.offset << " in\n" << text;
    return v ? *v : engine::json::Value{};
}

TEST(JsonWriter, StringsRoundTripEveryByte) {
    std::string all;
    for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
    // The length 10 keeps the zero byte and what follows it; without it the string would end after
    // "nul". The loop above starts at 1, so only this case covers byte 0.
    for (const std::string& s : {std::string("plain"), std::string("quote \" and \\ backslash"),
                                 std::string("lines\n\r\ttabs\b\f"), std::string("caf\xc3\xa9 \xe2\x9c\x82"), all,
                                 std::string("nul\0inside", 10)}) {
        JsonWriter w;
        w.beginArray().value(s).endArray();
        const auto v = parsed(w.str());
        ASSERT_EQ(v.items.size(), 1u);
        EXPECT_EQ(v.items[0].text, s);
        // A newline may be layout, other control bytes must be escaped. Without the cast, bytes
        // from 0x80 up would be negative where char is signed and would fail here.
        for (char c : w.str()) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << "raw control byte";
    }
}

TEST(JsonWriter, NestedContainersAndCommas) {
    JsonWriter w(2);
    w.beginObject();
    w.member("a", 1).member("b", true).member("s", "x");
    w.key("empty").beginArray().endArray();
    w.key("none").beginObject().endObject();
    w.key("list").beginArray();
    // For i = 2 "deep" holds 2 and -2, the pair looked up below.
    for (int i = 0; i < 3; ++i) w.beginObject().member("i", i).key("deep").beginArray().value(i).value(-i).endArray().endObject();
    w.endArray();
    w.key("n").null();
    w.endObject();
    const auto v = parsed(w.str());
    ASSERT_EQ(v.kind, engine::json::Value::Kind::Object);
    EXPECT_EQ(v.find("a")->text, "1");
    EXPECT_TRUE(v.find("b")->boolean);
    EXPECT_EQ(v.find("empty")->items.size(), 0u);
    EXPECT_EQ(v.find("none")->members.size(), 0u);
    ASSERT_EQ(v.find("list")->items.size(), 3u);
    EXPECT_EQ(v.find("list")->items[2].find("deep")->items[1].text, "-2");
    EXPECT_EQ(v.find("n")->kind, engine::json::Value::Kind::Null);
    // Depth 2 is indented: each list element on a line of its own.
    EXPECT_NE(w.str().find("\n    {\"i\": 1"), std::string::npos) << w.str();
}

TEST(JsonWriter, NumbersReadBackExactlyAndNonFiniteIsNull) {
    JsonWriter w;
    const float f = 0.1f;
    const double d = 1.0 / 3.0;
    w.beginArray().value(f).value(d).value(-0.0f).value(std::numeric_limits<float>::quiet_NaN())
        .value(std::numeric_limits<double>::infinity()).value(1e30f).value(-2147483647 - 1).value(18446744073709551615ull).endArray();
    const auto v = parsed(w.str());
    ASSERT_EQ(v.items.size(), 8u);
    EXPECT_EQ(std::strtof(v.items[0].text.c_str(), nullptr), f);
    // The float must be written as a float: widened to double first, 0.1f would show digits beyond
    // 0.1.
    EXPECT_EQ(v.items[0].text, "0.1");
    EXPECT_EQ(std::strtod(v.items[1].text.c_str(), nullptr), d);
    EXPECT_EQ(v.items[2].text, "0");
    EXPECT_EQ(v.items[3].kind, engine::json::Value::Kind::Null);
    EXPECT_EQ(v.items[4].kind, engine::json::Value::Kind::Null);
    EXPECT_EQ(std::strtof(v.items[5].text.c_str(), nullptr), 1e30f);
    EXPECT_EQ(v.items[6].text, "-2147483648");
    EXPECT_EQ(v.items[7].text, "18446744073709551615");
}

}  // namespace
}  // namespace desktop
