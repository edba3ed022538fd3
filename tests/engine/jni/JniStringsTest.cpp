// UTF-8 <-> UTF-16 conversion on its own (the JVM side is in JniCallsTest).
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JniStrings.h"

namespace jni = engine::jni;

namespace {

TEST(JniStrings, WellFormedTextRoundTrips) {
    struct Case { std::string utf8; std::u16string utf16; };
    // The strings with an embedded NUL are built with an explicit length of 3, because a plain
    // literal would end at the NUL and leave just "a".
    const Case cases[] = {
        {"", u""},
        {"Tobbelmere", u"Tobbelmere"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},                 // two and three bytes
        {"\xEF\xBF\xBF\xF0\x90\x80\x80", u"\uFFFF\U00010000"},     // edges of the BMP
        {"\xF0\x9F\x90\xB1\xF4\x8F\xBF\xBF", u"\U0001F431\U0010FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(jni::utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(JniStrings, MalformedUtf8BecomesReplacementCharacters) {
    struct Case { const char* what; std::string utf8; std::u16string utf16; };
    // A broken sequence gives one U+FFFD for as much of it as could still have begun a valid
    // character: E2 82 gives one. Since A0 may not follow ED, each byte of ED A0 80 counts alone
    // and gives three. The literals are split before "b" and "a" because a hex escape would take
    // those letters as further digits.
    const Case cases[] = {
        {"stray continuation", "a\x80" "b", u"a\uFFFDb"},
        {"truncated at end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated before ASCII", "\xF0\x9F" "a", u"\uFFFDa"},
        {"overlong NUL (modified UTF-8)", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"never a lead byte", "\xF8\xFF", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(JniStrings, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::u16string loneHigh{u'a', char16_t{0xD83D}};
    const std::u16string loneLow{char16_t{0xDE3A}, u'b'};
    // The first high unit has no partner and is replaced, while the second must still pair with
    // DE3A: the two give U+1F63A, which is F0 9F 98 BA.
    const std::u16string highHigh{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE3A}};
    EXPECT_EQ(jni::utf16ToUtf8(loneHigh), "a\xEF\xBF\xBD");
    EXPECT_EQ(jni::utf16ToUtf8(loneLow), "\xEF\xBF\xBD" "b");
    EXPECT_EQ(jni::utf16ToUtf8(highHigh), "\xEF\xBF\xBD\xF0\x9F\x98\xBA");
}

}  // namespace
