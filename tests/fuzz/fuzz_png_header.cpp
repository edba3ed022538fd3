// PNG data as a texture: headers only and whole images (the corpus holds one with a trim
// record, which decodes row by row). Neither may crash, and a texture that loads has a sane
// size (and, decoded, exactly its width * height * 4 bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Texture2D.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::vector<unsigned char> bytes(data, data + size);
    for (const bool pixels : {false, true}) {
        engine::Texture2D* t = engine::Texture2D::createWithPngData(bytes, "fuzz.png", pixels);
        if (!t) continue;
        fuzz::require(t->pixelsWide() > 0 && t->pixelsHigh() > 0 && t->pixelsWide() <= 16384 && t->pixelsHigh() <= 16384,
                      "a loaded texture has a sane size");
        if (pixels)
            fuzz::require(t->pixels().size() ==
                              static_cast<std::size_t>(t->pixelsWide()) * static_cast<std::size_t>(t->pixelsHigh()) * 4,
                          "a decoded texture holds every pixel");
    }
    engine::AutoreleasePool::current().drain();
    return 0;
}
