/*
 * Converts text between UTF-8 and UTF-16 for both plain C++ strings and Java strings, with one
 * decoder and one encoder behind the four public functions. The decoder rebuilds code points from
 * bytes and passes UTF-16 units one by one to a callable, so the same loop fills a u16string or a
 * jchar buffer. The encoder is a template over the unit type for the same reason. Bad input never
 * stops either direction: U+FFFD takes its place and the loop goes on. No state is kept between
 * calls.
 */
#include "engine/jni/JniStrings.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace engine::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// How a UTF-8 lead byte starts a sequence: how many continuation bytes follow, the bits
// the lead contributes, and the allowed range of the first continuation byte (narrower
// after E0, ED, F0 and F4, which rules out overlong forms, surrogates and values past
// U+10FFFF).
struct Lead { std::uint8_t first, last; int continuations; std::uint8_t mask, firstLow, firstHigh; };
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0x0F, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x0F, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x07, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x07, 0x80, 0x8F},
};
// Null for a byte that never starts a sequence: a continuation byte, C0, C1 or F5..FF.
constexpr const Lead* leadFor(std::uint8_t b) {
    for (const Lead& lead : kLeads)
        if (b >= lead.first && b <= lead.last) return &lead;
    return nullptr;
}

// Decodes UTF-8 and hands each UTF-16 code unit to `put`.
template <class Put>
void decodeUtf8(std::string_view in, Put put) {
    auto putCodePoint = [&](char32_t cp) {
        if (cp < 0x10000) {
            put(static_cast<char16_t>(cp));
        } else {
            // Splits the 20 bits left after the subtraction into two halves of 10. U+1F600 gives
            // 0xF600, so the units are 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
            cp -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (cp >> 10)));
            put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    };
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<std::uint8_t>(in[i]);
        if (b < 0x80) {
            put(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        const Lead* lead = leadFor(b);
        if (lead == nullptr) {
            putCodePoint(kReplacement);
            ++i;
            continue;
        }
        // E2 82 AC, for example, starts as 0x2, becomes 0x82 after the second byte and 0x20AC
        // after the third.
        char32_t cp = b & lead->mask;
        std::uint8_t low = lead->firstLow, high = lead->firstHigh;
        std::size_t j = i + 1;
        int taken = 0;
        for (; taken < lead->continuations && j < in.size(); ++taken, ++j) {
            const auto c = static_cast<std::uint8_t>(in[j]);
            if (c < low || c > high) break;
            cp = (cp << 6) | (c & 0x3F);
            // The narrowed range holds for the first continuation byte only; later ones may be
            // anything from 80 to BF.
            low = 0x80;
            high = 0xBF;
        }
        putCodePoint(taken == lead->continuations ? cp : kReplacement);
        // Resumes at the byte that broke the sequence, not after it, so that byte is decoded in
        // its own right: E2 82 41 gives U+FFFD and then "A". Since j is at least i + 1, the loop
        // always advances.
        i = j;
    }
}

// Encodes `n` UTF-16 code units (any 16-bit unsigned type) as UTF-8.
template <class Unit>
std::string encodeUtf8(const Unit* units, std::size_t n) {
    std::string out;
    out.reserve(n);
    auto putCodePoint = [&out](char32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t u = units[i];
        // The bound on i + 1 comes before the read of the next unit, so a high surrogate at the
        // very end falls through to the replacement branch. D83D DE00 joins to 0x10000 + 0xF400 +
        // 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            putCodePoint(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            putCodePoint(kReplacement);
        } else {
            putCodePoint(u);
        }
    }
    return out;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, as four bytes give
    // two units and a malformed one gives a single unit.
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char16_t u) { out += u; });
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) { return encodeUtf8(utf16.data(), utf16.size()); }

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    if (env == nullptr) return nullptr;
    std::vector<jchar> units;
    units.reserve(utf8.size());
    decodeUtf8(utf8, [&units](char16_t u) { units.push_back(static_cast<jchar>(u)); });
    // Must come before the cast to jsize, a signed 32-bit type that could not hold a larger count.
    if (units.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;  // past what a Java string holds
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {  // OutOfMemoryError
        env->ExceptionClear();
        return nullptr;
    }
    return s;
}

std::string toStdString(JNIEnv* env, jstring s) {
    if (env == nullptr || s == nullptr) return {};
    const jsize n = env->GetStringLength(s);
    if (n <= 0) return {};
    std::vector<jchar> units(static_cast<std::size_t>(n));
    env->GetStringRegion(s, 0, n, units.data());
    // A failed copy leaves no usable text, so the exception is cleared and the caller gets "", the
    // same as for an empty string.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return encodeUtf8(units.data(), units.size());
}

}  // namespace engine::jni
