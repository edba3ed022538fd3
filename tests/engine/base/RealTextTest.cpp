/*
 * Compares the engine's number formatting and parsing with the standard library's to_chars and
 * from_chars, which serve as the reference. Fixed edge values and seeded random bit patterns go
 * through both, and the texts or bits must match. A last loop writes finite values and reads them
 * back, so formatting and parsing are also tested against one another.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/base/RealText.h"

namespace {

namespace rt = engine::realtext;

// What the standard library writes and reads, where it can: the texts must stay the same.
template <class T>
std::string standardText(T v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

template <class T>
std::optional<T> standardParse(const std::string& text) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Accepts a text only if all of it was read: 1x stops at the x and gives nothing, and so does
    // 1e400, which is out of range.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// Compares bits because == would take 0.0 and -0.0 as equal.
template <class T>
bool sameBits(T a, T b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Copies the bits, which needs Bits to be the same size as T; float therefore gets its random
// number cut to 32 bits.
template <class T, class Bits>
T fromBits(Bits b) {
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

TEST(RealText, ShortestTextIsTheStandardLibrarysForEdgesAndRandomValues) {
    const double doubles[] = {0.0, -0.0, 0.1, 1e5, 1e15, 1e16, 1e21, 1e22, 1e-4, 1e-5, 100, 123456, 1234567,
                              123456789012345678.0, 5e-324, DBL_MIN, DBL_MAX, 1.0 / 3, -2.75, 0.3, 9.5e-7,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double d : doubles) EXPECT_EQ(rt::shortest(d), standardText(d)) << standardText(d);
    const float floats[] = {0.0f, -0.0f, 0.1f, 1e-45f, FLT_MIN, FLT_MAX, 7.038531e-26f, 1e10f, 1e7f, 16777216.0f,
                            1.0f / 3, std::numeric_limits<float>::infinity()};
    for (const float f : floats) EXPECT_EQ(rt::shortest(f), standardText(f)) << standardText(f);

    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20270103);
    for (int i = 0; i < 200000; ++i) {
        const auto d = fromBits<double>(random());
        const auto f = fromBits<float>(static_cast<std::uint32_t>(random()));
        // Also values of every magnitude near the plain/exponent switch.
        const double near = std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 80) - 40);
        if (!std::isnan(d)) {
            ASSERT_EQ(rt::shortest(d), standardText(d));
        }
        if (!std::isnan(f)) {
            ASSERT_EQ(rt::shortest(f), standardText(f));
        }
        ASSERT_EQ(rt::shortest(near), standardText(near));
        ASSERT_EQ(rt::shortest(static_cast<float>(near)), standardText(static_cast<float>(near)));
    }
    // The 8 is the number of digits after the point, so the value is padded with zeros.
    EXPECT_EQ(rt::scientific(7.038531e-26, 8), "7.03853100e-26");
}

TEST(RealText, ParsingReadsWhatTheStandardLibraryReads) {
    struct Case {
        const char* text;
    };
    const Case cases[] = {
        {"0"}, {"-0"}, {"0.1"}, {"1e5"}, {"1E-3"}, {"1.5e+10"}, {"5e-324"}, {"2e-324"}, {"1e-400"}, {"1e400"},
        {"-1e400"}, {"1.7976931348623157e308"}, {"1.7976931348623159e308"}, {"inf"}, {"-Infinity"}, {"nan"},
        {"1e39"}, {"1e-45"}, {"1e-46"}, {"3.4028235e38"}, {"0e-999"}, {"0.000e5"}, {""}, {"-"}, {"+1"}, {" 1"},
        {"1 "}, {"1x"}, {"abc"}, {"0x10"}, {".5"}, {"5."}, {"1e"}, {"--1"}, {"00012"},
        {"123456789012345678901234567890"}, {"0.0000000000000000000000000000000000000000000001e-300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = rt::parseDouble(c.text), sd = standardParse<double>(c.text);
        ASSERT_EQ(d.has_value(), sd.has_value());
        // NaN is left out of the bit comparison, since many bit patterns are NaN.
        if (d && !std::isnan(*d)) {
            EXPECT_TRUE(sameBits(*d, *sd));
        }
        // Parsed afresh as float, since the range differs: 1e39 is a fine double but too large for
        // a float, so nothing comes back.
        const auto f = rt::parseFloat(c.text), sf = standardParse<float>(c.text);
        ASSERT_EQ(f.has_value(), sf.has_value());
        if (f && !std::isnan(*f)) {
            EXPECT_TRUE(sameBits(*f, *sf));
        }
    }
    // Every shortest text reads back as the value it was made from.
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const auto d = fromBits<double>(random());
        const auto f = fromBits<float>(static_cast<std::uint32_t>(random()));
        // Infinities and NaN are left out; the sign of zero and the smallest subnormal values stay
        // in.
        if (std::isfinite(d)) {
            ASSERT_TRUE(sameBits(*rt::parseDouble(rt::shortest(d)), d));
        }
        if (std::isfinite(f)) {
            ASSERT_TRUE(sameBits(*rt::parseFloat(rt::shortest(f)), f));
        }
    }
}

}  // namespace
