/*
 * Supplies floating-point to_chars and from_chars on top of the C library's snprintf, strtof and
 * strtod, and only where the standard library does not announce its own. Without a precision,
 * writing tries ever more digits until the text reads back as the same value; with one, it formats
 * once. Both ways end in put, which does the bounds check. Reading copies the range into a
 * terminated buffer, cuts it where from_chars would stop, and maps the C library's end pointer
 * back onto the input.
 */
#include "web/compat/FloatCharconv.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)
namespace std {

namespace {

// printf's conversion for a format: 'e', 'f' or 'g'.
char conversionOf(chars_format format) {
    if (format == chars_format::scientific) return 'e';
    if (format == chars_format::fixed) return 'f';
    return 'g';
}

// Copies the text without its terminating null, as to_chars promises none. When it does not fit,
// nothing is written and the result points at last.
to_chars_result put(char* first, char* last, const char* text) {
    const size_t n = strlen(text);
    if (static_cast<size_t>(last - first) < n) return {last, errc::value_too_large};
    memcpy(first, text, n);
    return {first + n, errc()};
}

template <class T>
T readBack(const char* text) {
    // A float is parsed directly as a float, so it is rounded once and not first to double and
    // then again.
    if constexpr (sizeof(T) == sizeof(float)) return strtof(text, nullptr);
    else return strtod(text, nullptr);
}

// The fewest digits of `value` in printf's conversion `c` ('e' or 'f') that read back as `value`.
template <class T>
void fewestDigits(char (&text)[512], T value, char c) {
    // Nine significant digits are enough to tell any two floats apart, and seventeen any two
    // doubles. In 'e' form one digit stands before the point, so the highest precision is one
    // less.
    constexpr int kMostDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    const int most = c == 'f' ? 340 : kMostDigits - 1;
    for (int p = 0; p <= most; ++p) {
        snprintf(text, sizeof text, c == 'f' ? "%.*f" : "%.*e", p, static_cast<double>(value));
        // For 0.1 in 'f' form, precision 0 gives "0", which reads back as 0, and precision 1 gives
        // "0.1", which matches and ends the search.
        if (readBack<T>(text) == value) return;
    }
}

// The shortest text of `value` in `format` that reads back as `value`; in general format the
// shorter of the fixed and the scientific form, the fixed one on a tie.
template <class T>
to_chars_result shortest(char* first, char* last, T value, chars_format format) {
    // NaN must be handled before the search, since it never compares equal to itself and no text
    // would match. The sign comes from signbit because a comparison with zero is false for NaN.
    if (isnan(value)) return put(first, last, signbit(value) ? "-nan" : "nan");
    if (isinf(value)) return put(first, last, value < 0 ? "-inf" : "inf");
    char fixed[512] = {}, sci[512] = {};
    if (format != chars_format::scientific) fewestDigits(fixed, value, 'f');
    if (format != chars_format::fixed) fewestDigits(sci, value, 'e');
    if (format == chars_format::fixed) return put(first, last, fixed);
    if (format == chars_format::scientific) return put(first, last, sci);
    // 100000 is "100000" in fixed form and "1e+05" in scientific, so the shorter scientific text
    // wins; 0.1 stays "0.1" rather than "1e-01".
    return put(first, last, strlen(fixed) <= strlen(sci) ? fixed : sci);
}

template <class T>
to_chars_result withPrecision(char* first, char* last, T value, chars_format format, int precision) {
    if (precision < 0) precision = 6;
    char text[512];
    const char c = conversionOf(format);
    const int n = snprintf(text, sizeof text, c == 'e' ? "%.*e" : c == 'f' ? "%.*f" : "%.*g", precision, static_cast<double>(value));
    // snprintf returns the length the full text needs, so a result of the buffer's size or more
    // means the text was cut off.
    if (n < 0 || static_cast<size_t>(n) >= sizeof text) return {last, errc::value_too_large};
    return put(first, last, text);
}

template <class T>
from_chars_result parse(const char* first, const char* last, T& value, chars_format format) {
    // std::from_chars takes no leading space, no plus sign and (but for hex) no "0x".
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // Here p is past an optional minus. Letters i and n are let through for "inf" and "nan";
    // strtof and strtod would skip leading white space and accept a plus, so those are refused
    // beforehand.
    if (p == last || *p == '+' || *p == ' ' || (*p < '0' && *p != '.') || (*p > '9' && *p != 'i' && *p != 'I' && *p != 'n' && *p != 'N'))
        return {first, errc::invalid_argument};
    const size_t length = static_cast<size_t>(last - first);
    if (length > 1024) return {first, errc::invalid_argument};
    // The input range need not end in a null, which strtof and strtod require, so they work on a
    // copy with room for one.
    char text[1026];
    memcpy(text, first, length);
    text[length] = '\0';
    // Cutting at the x makes "0x1F" read as 0 with one character consumed, instead of as a
    // hexadecimal number.
    if (format != chars_format::hex && p[0] == '0' && p + 1 < last && (p[1] == 'x' || p[1] == 'X')) text[p + 1 - first] = '\0';
    // With "1.5e3" the text becomes "1.5", and the returned pointer stops at the e.
    if (format == chars_format::fixed) {
        // No exponent in fixed form: the text ends where one starts.
        for (size_t i = static_cast<size_t>(p - first); i < length; ++i)
            if (text[i] == 'e' || text[i] == 'E') { text[i] = '\0'; break; }
    }
    char* end = nullptr;
    // The C functions set errno on a range error but do not clear it on success, so an old value
    // has to be reset first.
    errno = 0;
    T v{};
    if constexpr (sizeof(T) == sizeof(float)) v = strtof(text, &end);
    else v = strtod(text, &end);
    // Nothing was converted, as with a lone "-" followed by a point and no digits.
    if (end == text) return {first, errc::invalid_argument};
    // The copy starts at the same character as the input, so an offset in one holds in the other.
    const char* stop = first + (end - text);
    // On a range error the caller's value stays untouched, while the pointer still moves past the
    // number.
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc()};
}

}  // namespace

to_chars_result to_chars(char* first, char* last, double value) { return shortest(first, last, value, chars_format::general); }
to_chars_result to_chars(char* first, char* last, float value) { return shortest(first, last, value, chars_format::general); }
to_chars_result to_chars(char* first, char* last, double value, chars_format format) { return shortest(first, last, value, format); }
to_chars_result to_chars(char* first, char* last, float value, chars_format format) { return shortest(first, last, value, format); }
to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    return withPrecision(first, last, value, format, precision);
}
to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision) {
    return withPrecision(first, last, value, format, precision);
}
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format format) {
    return parse(first, last, value, format);
}
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format format) {
    return parse(first, last, value, format);
}

}  // namespace std
#endif
