/*
 * Checks how printableText makes arbitrary bytes fit to show: valid UTF-8 text stays, controls,
 * backslashes and broken sequences become escapes, and long text is cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace {

TEST(PrintableText, ControlsBackslashesAndStrayBytesAreEscapedAndLongTextIsCut) {
    // max limits bytes. With a limit of 4 the three-byte character after ab would end at 5, so the
    // cut falls at 2 and the note gives the full size, 5.
    struct Case {
        std::string bytes;
        std::size_t max;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text, caf\xc3\xa9 \xe7\x8c\xab", 100, "plain text, caf\xc3\xa9 \xe7\x8c\xab"},
        {std::string("\x1b[2J\0\n\t\x7f", 8), 100, "\\x1b[2J\\x00\\x0a\\x09\\x7f"},
        {"back\\slash", 100, "back\\\\slash"},
        {"\xc2\x9b" "1m \xc2\xa0", 100, "\\xc2\\x9b1m \xc2\xa0"},  // C1 CSI escaped, a no-break space kept
        {"\xff\xc3(\xed\xa0\x80", 100, "\\xff\\xc3(\\xed\\xa0\\x80"},
        {"abcdef", 3, "abc... (6 bytes)"},
        {"ab\xe7\x8c\xab", 4, "ab... (5 bytes)"},  // never half a character
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::printableText(c.bytes, c.max), c.shown) << c.shown;
}

}  // namespace
