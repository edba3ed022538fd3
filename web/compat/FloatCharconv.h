#pragma once
// The floating-point std::to_chars and std::from_chars that the C++ library of Debian's
// Emscripten lacks (it has the integer ones only). Put in front of every source of the web
// build (-include), so the engine's code compiles there as it stands; the overloads are
// exact matches for float and double, so they win over the library's deleted ones. Text
// is the C library's, in the "C" locale a page runs in: the shortest form that reads back
// as the same value, as std::to_chars gives it.
#include <charconv>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)
namespace std {

to_chars_result to_chars(char* first, char* last, double value);
to_chars_result to_chars(char* first, char* last, float value);
to_chars_result to_chars(char* first, char* last, double value, chars_format format);
to_chars_result to_chars(char* first, char* last, float value, chars_format format);
to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision);
to_chars_result to_chars(char* first, char* last, float value, chars_format format, int precision);
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format format = chars_format::general);

}  // namespace std
#endif
