/*
 * Builds string objects from C text, taking a null format or text as empty; only stringWithFormat
 * autoreleases its result.
 */
#include "VYRString.h"

#include <cstdarg>

#include "engine/base/Log.h"

VYRString* VYRString::stringWithFormat(const char* format, ...) {
    std::string text;
    if (format) {
        va_list args;
        va_start(args, format);
        text = engine::formatStringV(format, args);
        va_end(args);
    }
    return engine::autoreleased(new VYRString(std::move(text)));
}

VYRString* VYRString::string(const char* text) { return new VYRString(text ? text : ""); }
