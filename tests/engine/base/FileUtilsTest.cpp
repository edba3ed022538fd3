/*
 * Writes files of known bytes into a folder named after the process id, makes that folder the
 * resource root of the shared FileUtils, and compares what readData returns. The root belongs to
 * the one instance, so the old one is kept and put back before the folder is deleted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/FileUtils.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Files come back byte for byte, whatever their bytes and size; what is no readable file
// gives nothing.
TEST(FileUtilsRead, WholeFilesByteForByteAndNothingForWhatIsNoFile) {
    const fs::path dir = fs::temp_directory_path() / ("tb-fileutils-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.png");
    FileUtils& files = FileUtils::instance();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(dir.string());

    std::vector<unsigned char> every(3 * 256 + 7);
    // 37 is odd, so each run of 256 steps passes through all 256 byte values, zero and line ends
    // among them.
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<unsigned char>(i * 37);
    std::vector<unsigned char> large(5 * 1024 * 1024 + 3, 0xff);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"empty.bin", {}}, {"every.bin", every}, {"nul.bin", {0, 0, 1, 0}}, {"large.bin", large}};
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before readData opens the file.
        std::ofstream(dir / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        const auto read = files.readData(c.name);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(*read, c.bytes) << c.name;
    }
    EXPECT_FALSE(files.readData("missing.bin").has_value());
    EXPECT_FALSE(files.readData("folder.png").has_value());
    EXPECT_FALSE(files.readData("").has_value());

    files.setResourceRoot(oldRoot);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
