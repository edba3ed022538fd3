// Keeps every test process away from the user's stored settings: the default data folder
// (XDG_DATA_HOME) is a fresh temporary folder of this process, removed at exit. Without it
// a test that stores a setting without opening a folder of its own would leave it in the
// user's real settings file, where a later test (or the game) would read it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/Harness.h"

namespace {
class PrivateDataFolder {
public:
    PrivateDataFolder() : folder_(engine::testing::makeTempFolder("tb-test-data-")) {
        if (!folder_.empty()) ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    }
    // Made before the settings store (on its first use), so removed after its last flush.
    ~PrivateDataFolder() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    PrivateDataFolder(const PrivateDataFolder&) = delete;
    PrivateDataFolder& operator=(const PrivateDataFolder&) = delete;

private:
    std::string folder_;
};
const PrivateDataFolder privateDataFolder;
}  // namespace
