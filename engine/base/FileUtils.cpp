#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/base/Log.h"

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
        // Not blocking: whatever took the file's place since it was looked up must not hang it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return std::nullopt;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return std::nullopt;
        }
        if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
            log("FileUtils: %s is larger than %zu bytes; not read", file.c_str(), maxBytes);
            ::close(fd);
            return std::nullopt;
        }
        std::vector<unsigned char> data(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        bool ok = true;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;  // it shrank while being read: what is there is the file
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (!ok) return std::nullopt;
        data.resize(done);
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
