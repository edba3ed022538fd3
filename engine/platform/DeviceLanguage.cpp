/*
 * Keeps the process-wide language source in one slot, filled on demand with one that reports no
 * language.
 */
#include "engine/platform/DeviceLanguage.h"

namespace engine {

namespace {

class NoLanguage final : public DeviceLanguage {
public:
    std::string code() const override { return {}; }
};

std::unique_ptr<DeviceLanguage>& slot() {
    static std::unique_ptr<DeviceLanguage> language;
    return language;
}

}  // namespace

const DeviceLanguage& DeviceLanguage::instance() {
    auto& language = slot();
    if (!language) language = std::make_unique<NoLanguage>();
    return *language;
}

// Assigning destroys the previous source, so a reference kept from instance() must not outlive
// this call.
void DeviceLanguage::setInstance(std::unique_ptr<DeviceLanguage> language) { slot() = std::move(language); }

}  // namespace engine
