// Every test process gets a data folder of its own: XDG_DATA_HOME points at a fresh
// temporary folder for the whole run and the folder goes at exit. Without it a test that
// touches the stored settings before opening a folder reads and writes the user's real
// settings file, and tests running side by side see each other's keys.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Harness.h"

namespace {
struct TestDataHome {
    std::string folder;
    TestDataHome() : folder(engine::testing::makeTempFolder("tb-data-home-")) {
        if (!folder.empty()) ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // Constructed before the settings store's first use, so destroyed after its last flush.
    ~TestDataHome() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
} testDataHome;
}  // namespace
