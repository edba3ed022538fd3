// Keeps every test process away from the user's stored settings: the default data folder
// (XDG_DATA_HOME) is a fresh temporary folder of this process, removed at exit. Without it
// a test that stores a setting without opening a folder of its own would leave it in the
// user's real settings file, where a later test (or the game) would read it.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {
class PrivateDataFolder {
public:
    PrivateDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-test-data-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (const char* made = ::mkdtemp(buf.data())) {
            folder_ = made;
            ::setenv("XDG_DATA_HOME", made, 1);
        }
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
