#pragma once
// The device language of a desktop run, read from the POSIX locale variables.
#include <string>
#include <string_view>

namespace runner {

/// The two-letter language code of a locale name: the two letters before "_", "." or "@"
/// (or the whole name when it is two letters), in lower case: "pt_BR.UTF-8" gives "pt".
/// "C", "POSIX", an empty name and anything else give "" (no code).
std::string languageOfLocale(std::string_view locale);

/// The language code of the locale in force: the first of LC_ALL, LC_MESSAGES and LANG
/// that is set and not empty decides (as the C library does), even when it gives no code.
/// Null arguments count as unset.
std::string languageFromLocaleVariables(const char* lcAll, const char* lcMessages, const char* lang);

/// languageFromLocaleVariables with this process's environment.
std::string languageFromEnvironment();

}  // namespace runner
