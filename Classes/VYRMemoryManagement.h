#pragma once
// VYRMemoryManagement: static operations on the engine's texture cache. Dropping a
// texture from the cache never frees one that a sprite still shows.
#include <string>

class VYRMemoryManagement {
public:
    /// Removes every texture from the cache.
    static void releaseAllImageCatch();
    /// Removes the textures that nothing but the cache uses.
    static void releaseUnusedImageCatch();
    /// Removes the texture of one image file.
    static void releaseImageCatchForName(const std::string& file);
    /// Logs the cache's textures with their sizes and memory.
    static void fetchImageCatchMemory();
};
