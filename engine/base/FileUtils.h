#pragma once
// Resource lookup by file name. The game names its images, sounds and particle
// definitions by bare file name; they are found through the platform's resource reader
// (engine/platform/ResourceReader.h): by default a folder of files, the resource root.
// FileUtils owns its reader.
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ResourceReader.h"

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();
    /// Reads resources from the folder `root` (the runner and tests choose it).
    void setResourceRoot(std::string root);
    const std::string& resourceRoot() const { return root_; }
    /// Reads resources through `reader` (a platform whose resources are not a folder);
    /// null goes back to the folder reader on the resource root.
    void setReader(std::unique_ptr<ResourceReader> reader);
    /// The full path of a resource: an absolute path as it stands, otherwise the
    /// file among the resources. Empty when the file does not exist.
    std::string fullPathFor(const std::string& file) const { return reader_->pathFor(file); }
    /// The most one read takes unless the caller says otherwise: far above any resource
    /// the game has, far below what a hostile file may hold.
    static constexpr std::size_t maxReadBytes = std::size_t{32} << 20;
    /// Reads a whole file (resource name or path); nullopt when it cannot be read or holds
    /// more than `maxBytes` (refused before it is read, with a log line naming it).
    std::optional<std::vector<unsigned char>> readData(const std::string& file,
                                                       std::size_t maxBytes = maxReadBytes) const {
        return reader_->read(file, maxBytes);
    }
    /// Whether the resource exists.
    bool exists(const std::string& file) const { return !fullPathFor(file).empty(); }

private:
    FileUtils();
    std::string root_ = ".";
    std::unique_ptr<ResourceReader> reader_;
};

}  // namespace engine
