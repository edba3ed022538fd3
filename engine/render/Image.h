#pragma once
// Pixels read back from a renderer backend's output, shared by every backend and by what
// writes them out (screenshots, picture tests).
#include <cstdint>
#include <vector>

namespace engine {

/// Pixels read back from the output: RGBA bytes, top row first, opaque.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace engine
