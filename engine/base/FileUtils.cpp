#include "engine/base/FileUtils.h"

#include <cstdint>
#include <fstream>
#include <sys/stat.h>

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resources as files in a folder (the desktop's, the browser's file system, the tests').
class FolderReader final : public ResourceReader {
public:
    explicit FolderReader(std::string root) : root_(std::move(root)) {}

    std::string pathFor(const std::string& file) const override {
        if (file.empty()) return {};
        if (file.front() == '/') return isRegularFile(file) ? file : std::string();
        std::string path = root_.empty() ? file : root_ + "/" + file;
        return isRegularFile(path) ? path : std::string();
    }

    std::optional<std::vector<unsigned char>> read(const std::string& file, std::size_t maxBytes) const override {
        const std::string path = pathFor(file);
        if (path.empty()) return std::nullopt;
        // One read of the whole file, sized first (the images of a scene are read together).
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return std::nullopt;
        const std::streamoff size = in.tellg();
        if (size < 0 || static_cast<std::uintmax_t>(size) > maxBytes) return std::nullopt;
        std::vector<unsigned char> data(static_cast<std::size_t>(size));
        in.seekg(0);
        if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
        return data;
    }

private:
    std::string root_;
};

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : reader_(std::make_unique<FolderReader>(root_)) {}

void FileUtils::setResourceRoot(std::string root) {
    root_ = std::move(root);
    reader_ = std::make_unique<FolderReader>(root_);
}

void FileUtils::setReader(std::unique_ptr<ResourceReader> reader) {
    reader_ = reader ? std::move(reader) : std::make_unique<FolderReader>(root_);
}

}  // namespace engine
