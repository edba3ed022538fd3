/*
 * Applies host options, given as a name and a text, to a HostConfig. setHostOption looks the name
 * up in a table and runs that row's setter on a copy, which replaces the caller's config only if
 * the setter accepts the text; otherwise a reason is left in why. The folder and endpoint setters
 * take their text as it is, while the others parse it first.
 */
#include "hosted/HostConfig.h"

#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>

namespace game::hosted {

namespace {

// Language codes some platforms' Java still reports, and the codes the game knows them by.
struct OldCode {
    std::string_view old;
    std::string_view now;
};
// Keys must be lower case, because languageCode lowers the letters before it compares.
constexpr OldCode kOldCodes[] = {{"iw", "he"}, {"in", "id"}, {"ji", "yi"}};

constexpr int kMostStepsPerSecond = 1000;

bool setLanguage(HostConfig& c, const std::string& text, std::string& why) {
    c.language = languageCode(text);
    // Empty text is accepted and clears the language; only non-empty text that yields no code is
    // refused.
    if (c.language.empty() && !text.empty()) {
        why = "not a language code";
        return false;
    }
    return true;
}

bool setSettingsFolder(HostConfig& c, const std::string& text, std::string&) {
    c.settingsFolder = text;
    return true;
}

bool setResourceFolder(HostConfig& c, const std::string& text, std::string&) {
    c.resourceFolder = text;
    return true;
}

bool setSeed(HostConfig& c, const std::string& text, std::string& why) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Parsing stops at the first character that doesn't fit, so the end check is what refuses 12x;
    // a number past 64 bits arrives as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        why = "takes a whole number from 0 to 18446744073709551615";
        return false;
    }
    c.seed = seed;
    return true;
}

bool setReportEndpoint(HostConfig& c, const std::string& text, std::string&) {
    c.reportEndpoint = text;
    return true;
}

bool setFixedStep(HostConfig& c, const std::string& text, std::string& why) {
    int rate = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    // A minus sign parses for an int, so negative rates need their own test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || rate < 0 ||
        rate > kMostStepsPerSecond) {
        why = "takes the steps a second, from 1 to 1000 (0: real time)";
        return false;
    }
    c.fixedStepRate = rate;
    return true;
}

struct Option {
    std::string_view name;
    bool (*set)(HostConfig&, const std::string&, std::string&);
};
constexpr Option kOptions[] = {
    {"language", setLanguage},
    {"settings-folder", setSettingsFolder},
    {"resource-folder", setResourceFolder},
    {"seed", setSeed},
    {"report-endpoint", setReportEndpoint},
    {"fixed-step", setFixedStep},
};

}  // namespace

bool setHostOption(HostConfig& config, const std::string& name, const std::string& text, std::string& why) {
    for (const Option& option : kOptions) {
        if (option.name != name) continue;
        // A setter may write before it refuses, as setLanguage does, so it works on a copy.
        HostConfig changed = config;
        if (!option.set(changed, text, why)) return false;
        config = std::move(changed);
        return true;
    }
    why = "no such option";
    return false;
}

std::string languageCode(const std::string& text) {
    const auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    if (text.size() < 2 || !letter(text[0]) || !letter(text[1])) return "";
    // Only the separator is checked, not what follows it: en_US gives en, IW gives he, and eng
    // gives an empty string.
    if (text.size() > 2 && text[2] != '-' && text[2] != '_') return "";
    std::string code{static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))),
                     static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])))};
    for (const OldCode& o : kOldCodes)
        if (o.old == code) return std::string(o.now);
    return code;
}

}  // namespace game::hosted
