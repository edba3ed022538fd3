#pragma once
// What the host tells the game library about its device before the game starts: the device
// language, where the stored settings live, where the resources are, and the host's own
// choices for a run (a fixed random seed, the usage report's address, a fixed frame step).
// The host hands each as a named text (EngineRenderer.nativeSetHostOption) before its first
// nativeInit; the library reads nothing from its environment or command line.
//
// Ownership: plain values, held by the hosted game (hosted/HostedGame.h) until it starts.
#include <cstdint>
#include <optional>
#include <string>

namespace game::hosted {

struct HostConfig {
    std::string language;        ///< "language": the device's two-letter code ("pt"); empty: none given
    std::string settingsFolder;  ///< "settings-folder": the stored settings' folder; empty: kept in memory only
    std::string resourceFolder;  ///< "resource-folder": where the resources are found; empty: the working directory
    std::optional<std::uint64_t> seed;          ///< "seed": the random draws' seed (repeatable runs)
    std::optional<std::string> reportEndpoint;  ///< "report-endpoint": the usage report's address ("" turns it off)
    int fixedStepRate = 0;  ///< "fixed-step": steps a second of game time per frame (60: 1/60 s); 0: real time
};

/// Sets the option `name` of `config` from `text`; false, with the reason in `why`, for an
/// unknown name or a text the option does not take (the config stays as it was).
bool setHostOption(HostConfig& config, const std::string& name, const std::string& text, std::string& why);

/// The two-letter language code of a host's language text, in lower case: "pt", "pt-BR" and
/// "pt_BR" give "pt"; the old codes some platforms still report give today's ("iw" gives "he",
/// "in" gives "id", "ji" gives "yi"). Anything else gives "".
std::string languageCode(const std::string& text);

}  // namespace game::hosted
