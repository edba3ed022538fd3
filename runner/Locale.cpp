/*
 * Turns the process's locale variables into a language code in two steps: pick the deciding
 * variable, then cut and validate its name.
 */
#include "runner/Locale.h"

#include <cstdlib>

namespace runner {

std::string languageOfLocale(std::string_view locale) {
    const std::size_t end = locale.find_first_of("_.@");
    // With no separator, end is npos and substr keeps the whole name.
    const std::string_view language = locale.substr(0, end);
    if (language.size() != 2) return {};  // also "C", "POSIX" and ""
    std::string code;
    for (const char c : language) {
        if (c >= 'a' && c <= 'z') code.push_back(c);
        else if (c >= 'A' && c <= 'Z') code.push_back(static_cast<char>(c - 'A' + 'a'));
        else return {};
    }
    return code;
}

std::string languageFromLocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
    // LC_ALL="C" with LANG="pt_BR" returns "" here; LANG is not consulted.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return languageOfLocale(value);
    return {};
}

std::string languageFromEnvironment() {
    return languageFromLocaleVariables(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace runner
