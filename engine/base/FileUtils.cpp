/*
 * Turns a resource name into the path of an existing regular file and reads files through that
 * same lookup, so a missing name gives an empty path or nullopt.
 */
#include "engine/base/FileUtils.h"

#include <fstream>
#include <sys/stat.h>

namespace engine {

namespace {
// stat follows symbolic links, so a link to a file passes while a folder fails.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

std::string FileUtils::fullPathFor(const std::string& file) const {
    if (file.empty()) return {};
    if (file.front() == '/') return isRegularFile(file) ? file : std::string();
    std::string path = root_.empty() ? file : root_ + "/" + file;
    return isRegularFile(path) ? path : std::string();
}

std::optional<std::vector<unsigned char>> FileUtils::readData(const std::string& file) const {
    const std::string path = fullPathFor(file);
    if (path.empty()) return std::nullopt;
    // One read of the whole file, sized first (the images of a scene are read together).
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<unsigned char> data(static_cast<std::size_t>(size));
    // The stream was opened at its end to learn the size, so it must go back before reading.
    in.seekg(0);
    // An empty file skips the read and gives an empty vector, not nullopt.
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
    return data;
}

}  // namespace engine
