#pragma once
// Resource lookup by file name. The game names its images, sounds and particle
// definitions by bare file name; they are found in the resource folder.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();
    /// Sets the folder searched for resources (the runner and tests choose it).
    void setResourceRoot(std::string root) { root_ = std::move(root); }
    const std::string& resourceRoot() const { return root_; }
    /// The full path of a resource: an absolute path as it stands, otherwise the
    /// file in the resource folder. Empty when the file does not exist.
    std::string fullPathFor(const std::string& file) const;
    /// Reads a whole file (resource name or path); nullopt when it cannot be read.
    std::optional<std::vector<unsigned char>> readData(const std::string& file) const;
    /// Whether the resource exists.
    bool exists(const std::string& file) const { return !fullPathFor(file).empty(); }

private:
    std::string root_ = ".";
};

}  // namespace engine
