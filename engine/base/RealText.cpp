#include "engine/base/RealText.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <system_error>

namespace engine::realtext {

namespace {

// The shortest round-trip digits of a finite value, as {fmt} finds them: "1.25e+17" or
// "0.001" or "12" become digits "125"/"1"/"12" and the decimal exponent of the first digit.
struct Digits {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; "0" for zero
    int exponent = 0;    // the value is 0.d1d2d3... x 10^(exponent + 1)
};

Digits digitsOf(const std::string& text) {
    Digits d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e', i);
    const std::string_view mantissa(text.data() + i, (e == std::string::npos ? text.size() : e) - i);
    int pointAt = static_cast<int>(mantissa.size());  // digits before the point
    std::string all;
    for (std::size_t k = 0; k < mantissa.size(); ++k) {
        if (mantissa[k] == '.') pointAt = static_cast<int>(k);
        else all.push_back(mantissa[k]);
    }
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits = "0";
        return d;
    }
    const int exp10 = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    d.exponent = pointAt - 1 - static_cast<int>(first) + exp10;
    d.digits = all.substr(first, all.find_last_not_of('0') + 1 - first);
    return d;
}

// How std::to_chars lays out shortest digits: the shorter of plain and exponent form. An
// integer in plain form is written with its exact digits (`exact`), of the same length.
std::string layOut(const Digits& d, const std::string& exact) {
    const std::string sign = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    std::string plain;
    if (d.exponent >= n - 1) {
        plain = exact;
    } else if (d.exponent >= 0) {
        plain = d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
                d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    }
    std::string exp = d.digits.substr(0, 1);
    if (n > 1) exp += "." + d.digits.substr(1);
    exp += fmt::format("e{}{:02d}", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return sign + (exp.size() < plain.size() ? exp : plain);
}

template <class T>
std::string shortestOf(T v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const Digits d = digitsOf(fmt::format("{}", v));
    const bool integer = d.exponent >= static_cast<int>(d.digits.size()) - 1;
    return layOut(d, integer ? fmt::format("{:.0f}", std::fabs(v)) : std::string());
}

template <class T>
std::optional<T> parseOf(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* end = text.data() + text.size();
    T v{};
    const auto r = fast_float::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    // fast_float rounds what is out of range to infinity or zero; the standard reports it.
    if (std::isinf(v)) {
        const std::string_view body = text.front() == '-' ? text.substr(1) : text;
        if (body.empty() || (body.front() != 'i' && body.front() != 'I')) return std::nullopt;
    } else if (v == 0) {
        // A zero written with a non-zero digit before its exponent is an underflow.
        for (const char c : text) {
            if (c == 'e' || c == 'E') break;
            if (c >= '1' && c <= '9') return std::nullopt;
        }
    }
    return v;
}

}  // namespace

std::string shortest(double v) { return shortestOf(v); }
std::string shortest(float v) { return shortestOf(v); }

std::string scientific(double v, int precision) { return fmt::format("{:.{}e}", v, precision); }

std::optional<double> parseDouble(std::string_view text) { return parseOf<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseOf<float>(text); }

}  // namespace engine::realtext
