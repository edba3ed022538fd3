#pragma once
// Text for floating-point numbers without the standard library's floating-point
// to_chars/from_chars, which some of our platforms' libraries lack: the shortest digits
// come from {fmt} and parsing from fast_float. The text is byte for byte what
// std::to_chars writes and the values exactly what std::from_chars reads, so files written
// before read the same and are written back the same. Free functions, no state.
#include <optional>
#include <string>
#include <string_view>

namespace engine::realtext {

/// The shortest text that reads back as exactly `v`, laid out as std::to_chars(first,
/// last, v) does: plain or with an exponent ("1e+05"), whichever is shorter, plain on a
/// tie; "-0" for a negative zero; "inf", "-inf", "nan", "-nan" for the non-finite.
std::string shortest(double v);
std::string shortest(float v);
/// `v` with `precision` digits after the point and an exponent ("7.03853100e-26"), as
/// std::to_chars with chars_format::scientific writes it.
std::string scientific(double v, int precision);

/// The whole of `text` read as a number as std::from_chars does (decimal, optionally with
/// an exponent; "inf", "infinity", "nan"); nullopt when it is empty, something is left
/// over, or the value is beyond the type's range (too large, or too small to be told from
/// zero).
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

}  // namespace engine::realtext
