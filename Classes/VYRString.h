#pragma once
// VYRString: the kit's string object (a subclass of the engine's), mainly for file names
// built with printf-style formats:
//     VYRString::stringWithFormat("Shose_%d.png", 3)->fetchstring()   // "Shose_3.png"
//
// Ownership: stringWithFormat autoreleases its result; string(text) does not: the caller
// owns its one reference and releases it.
#include "engine/base/RefString.h"

class VYRString : public engine::RefString {
public:
    /// A new string of the printf-style format and arguments, autoreleased.
    static VYRString* stringWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// A new string holding a copy of `text` (null: empty), not autoreleased: the caller owns it.
    static VYRString* string(const char* text);

    /// The text, zero-terminated, valid while the object lives and is unchanged.
    const char* fetchstring() const { return c_str(); }
    /// Replaces the text (null: empty).
    void applystring(const char* text) { setText(text ? text : ""); }

private:
    explicit VYRString(std::string text) : RefString(std::move(text)) {}
};
