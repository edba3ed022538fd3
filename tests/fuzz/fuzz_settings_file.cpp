// The stored-settings file: any bytes on disk must load without a crash (an unreadable
// file is kept aside), and what loads must flush and load back to the same entries.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/UserSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
bool sameEntries(const std::vector<engine::UserSettings::Entry>& a, const std::vector<engine::UserSettings::Entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].type != b[i].type) return false;
        // NaN stored is NaN loaded: compare the written text, which spells it out.
        const auto* fa = std::get_if<float>(&a[i].value);
        const auto* fb = std::get_if<float>(&b[i].value);
        if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) continue;
        const auto* da = std::get_if<double>(&a[i].value);
        const auto* db = std::get_if<double>(&b[i].value);
        if (da && db && std::isnan(*da) && std::isnan(*db)) continue;
        if (a[i].value != b[i].value) return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::filesystem::path folder = std::filesystem::path(fuzz::scratchFolder()) / "settings";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / engine::UserSettings::fileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<engine::UserSettings::Entry> loaded;
    {
        engine::UserSettings settings;
        settings.open(folder.string());
        loaded = settings.entries();
        for (const auto& e : loaded) (void)settings.getString(e.key), (void)settings.getInt(e.key), (void)settings.getFloat(e.key);
        settings.setBool("fuzz_touched", true);  // makes the store dirty, so it is written
        settings.remove("fuzz_touched");
        fuzz::require(settings.flush(), "a loaded store flushes");
    }
    engine::UserSettings again;
    again.open(folder.string());
    fuzz::require(sameEntries(again.entries(), loaded), "a flushed store loads back the same");
    return 0;
}
