// Every test process gets a data folder of its own: XDG_DATA_HOME points at a fresh
// temporary folder for the whole run and the folder goes at exit. Without it a test that
// touches the stored settings before opening a folder reads and writes the user's real
// settings file, and tests running side by side see each other's keys.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
struct TestDataHome {
    std::string folder;
    TestDataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-data-home-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (const char* made = ::mkdtemp(buf.data())) {
            folder = made;
            ::setenv("XDG_DATA_HOME", made, 1);
        }
    }
    // Constructed before the settings store's first use, so destroyed after its last flush.
    ~TestDataHome() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
} testDataHome;
}  // namespace
