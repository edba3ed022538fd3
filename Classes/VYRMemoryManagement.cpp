/*
 * Forwards each call to the one shared TextureCache, so a removal affects every user of that
 * cache, and a removed image must be loaded again when next requested.
 */
#include "VYRMemoryManagement.h"

#include "engine/render/Texture2D.h"

void VYRMemoryManagement::releaseAllImageCatch() { engine::TextureCache::instance().removeAllTextures(); }
void VYRMemoryManagement::releaseUnusedImageCatch() { engine::TextureCache::instance().removeUnusedTextures(); }
void VYRMemoryManagement::releaseImageCatchForName(const std::string& file) {
    engine::TextureCache::instance().removeTextureForKey(file);
}
void VYRMemoryManagement::fetchImageCatchMemory() { engine::TextureCache::instance().dumpCachedTextureInfo(); }
