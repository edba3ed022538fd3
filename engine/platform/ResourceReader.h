#pragma once
// The resource reader: the game's files (images, sounds, particle definitions) by name, as
// the platform keeps them: a folder of files on the desktop and in the browser's file
// system, the package's assets on a device. engine::FileUtils reads through the installed
// reader (a folder reader on its resource root by default); the core reads resources only
// through FileUtils. A reader owns nothing but its own handles.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ResourceReader {
public:
    virtual ~ResourceReader() = default;
    /// The full path of resource `name`, for a decoder that opens files itself: an absolute
    /// path as it stands, else the file among the resources. Empty when there is no such
    /// file (or the resources are not files).
    virtual std::string pathFor(const std::string& name) const = 0;
    /// The whole of resource `name` (or of a full path); nullopt when it is missing, cannot
    /// be read or holds more than `maxBytes`.
    virtual std::optional<std::vector<unsigned char>> read(const std::string& name, std::size_t maxBytes) const = 0;
};

}  // namespace engine
