#pragma once
// The device language: the two-letter code of the language the user set on the device
// ("pt", "de"; "" when the platform tells none), which the platform hands to the game at
// start (a run may name another). The platform installs its source at start; until then
// there is none. The process-wide source is owned by DeviceLanguage itself.
#include <memory>
#include <string>

namespace engine {

class DeviceLanguage {
public:
    virtual ~DeviceLanguage() = default;

    /// The process-wide source (one that tells no language until setInstance).
    static const DeviceLanguage& instance();
    /// Replaces the process-wide source; null puts back the one that tells none.
    static void setInstance(std::unique_ptr<DeviceLanguage> language);

    /// The language code in force now, in lower case; "" for none.
    virtual std::string code() const = 0;

protected:
    DeviceLanguage() = default;
    DeviceLanguage(const DeviceLanguage&) = delete;
    DeviceLanguage& operator=(const DeviceLanguage&) = delete;
};

}  // namespace engine
