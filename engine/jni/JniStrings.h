#pragma once
// Text between the engine (UTF-8) and Java (UTF-16).
//
// JNI's own UTF-8 functions speak "modified UTF-8": NUL as two bytes, a character beyond
// the BMP as two three-byte surrogates, and undefined behaviour for anything else. So
// strings cross through UTF-16 (NewString, GetStringRegion) and the UTF-8 side is done
// here, where malformed input is replaced instead of trusted.
#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

/// UTF-8 to UTF-16; each malformed sequence (its longest valid prefix) becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
/// UTF-16 to UTF-8; each unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

/// A new Java string holding `utf8`: a local reference that the caller deletes. Null when
/// the VM cannot make it (the exception is cleared).
jstring newJavaString(JNIEnv* env, std::string_view utf8);
/// The text of a Java string as UTF-8; "" for null. Does not take `s` over.
std::string toStdString(JNIEnv* env, jstring s);

}  // namespace engine::jni
