#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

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
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<unsigned char>(i * 37);
    std::vector<unsigned char> large(5 * 1024 * 1024 + 3, 0xff);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"empty.bin", {}}, {"every.bin", every}, {"nul.bin", {0, 0, 1, 0}}, {"large.bin", large}};
    for (const auto& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        const auto read = files.readData(c.name);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(*read, c.bytes) << c.name;
    }
    // A limit refuses a larger file and takes one of its size.
    EXPECT_FALSE(files.readData("every.bin", every.size() - 1).has_value());
    EXPECT_EQ(files.readData("every.bin", every.size()), every);
    EXPECT_FALSE(files.readData("missing.bin").has_value());
    EXPECT_FALSE(files.readData("folder.png").has_value());
    EXPECT_FALSE(files.readData("").has_value());

    // A relative root finds the same files.
    files.setResourceRoot(fs::relative(dir, fs::current_path()).string());
    EXPECT_EQ(files.readData("every.bin"), every);
    files.setResourceRoot(dir.string());

    // A file larger than any read may take is refused before it is read, with a log line.
    {
        const fs::path sparse = dir / "sparse.png";
        std::ofstream(sparse, std::ios::binary).put('x');
        fs::resize_file(sparse, std::uintmax_t{3} << 30);  // 3 GiB, sparse: nothing on disk
        LogRecord::instance().clear();
        EXPECT_FALSE(files.readData("sparse.png").has_value());
        EXPECT_TRUE(LogRecord::instance().contains(formatString("FileUtils: sparse.png is larger than %zu bytes; not read",
                                                                FileUtils::maxReadBytes)));
        fs::resize_file(sparse, FileUtils::maxReadBytes);
        EXPECT_EQ(files.readData("sparse.png")->size(), FileUtils::maxReadBytes);
    }
    ASSERT_EQ(::mkfifo((dir / "fifo.m4a").c_str(), 0600), 0);
    EXPECT_FALSE(files.readData("fifo.m4a").has_value());

    files.setResourceRoot(oldRoot);
    fs::remove_all(dir);
}

// A platform whose resources are not a folder reads them through its own reader; putting
// none back returns to the folder on the resource root.
TEST(FileUtilsRead, APlatformsReaderServesEveryLookupUntilTheFolderIsBack) {
    struct OneFile : ResourceReader {
        std::string pathFor(const std::string& name) const override { return name == "only.txt" ? "asset:only.txt" : ""; }
        std::optional<std::vector<unsigned char>> read(const std::string& name, std::size_t maxBytes) const override {
            if (name != "only.txt" || maxBytes < 2) return std::nullopt;
            return std::vector<unsigned char>{'h', 'i'};
        }
    };
    FileUtils& files = FileUtils::instance();
    const std::string oldRoot = files.resourceRoot();
    const fs::path dir = fs::temp_directory_path() / ("tb-fileutils-reader-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "plain.txt") << "x";
    files.setResourceRoot(dir.string());
    files.setReader(std::make_unique<OneFile>());
    EXPECT_EQ(files.fullPathFor("only.txt"), "asset:only.txt");
    EXPECT_EQ(files.readData("only.txt"), (std::vector<unsigned char>{'h', 'i'}));
    EXPECT_FALSE(files.readData("only.txt", 1).has_value());
    EXPECT_FALSE(files.exists("plain.txt"));
    files.setReader(nullptr);
    EXPECT_TRUE(files.exists("plain.txt"));
    EXPECT_FALSE(files.exists("only.txt"));
    files.setResourceRoot(oldRoot);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
