#include "engine/render/Texture2D.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Every texture alive, in the order they were made, and those the cache loaded by file name,
// cached or not. It is built before the cache and outlives it, so textures dying while the
// cache is torn down still find it; `gone` covers textures that die later still.
struct LiveTextures {
    std::vector<const Texture2D*> all;
    std::unordered_map<std::string, Texture2D*> byName;
    static inline bool gone = false;
    ~LiveTextures() { gone = true; }
};
LiveTextures& liveTextures() {
    static LiveTextures live;
    return live;
}

std::function<void(Texture2D*)>& destroyHook() {
    static std::function<void(Texture2D*)> hook;
    return hook;
}

std::uint32_t readBigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
constexpr std::uint32_t kMaxSide = 16384;

/// Checks the signature, the header chunk (with its CRC) and the end chunk, and reads the
/// size. Enough to reject truncated and foreign files without decoding.
bool readPngHeader(const std::vector<unsigned char>& d, std::uint32_t& w, std::uint32_t& h) {
    if (d.size() < 8 + 25 + 12) return false;
    if (std::memcmp(d.data(), kPngSignature, 8) != 0) return false;
    const unsigned char* ihdr = d.data() + 8;
    if (readBigEndian32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
    const uLong crc = crc32(0L, ihdr + 4, 17);
    if (crc != readBigEndian32(ihdr + 21)) return false;
    if (std::memcmp(d.data() + d.size() - 12, kPngEnd, 12) != 0) return false;
    w = readBigEndian32(ihdr + 8);
    h = readBigEndian32(ihdr + 12);
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

Texture2D::~Texture2D() {
    if (loadedByCache_ && !LiveTextures::gone) {
        auto& live = liveTextures().byName;
        auto it = live.find(name_);
        if (it != live.end() && it->second == this) live.erase(it);
    }
    if (destroyHook()) destroyHook()(this);
}

void Texture2D::setDestroyHook(std::function<void(Texture2D*)> hook) { destroyHook() = std::move(hook); }

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, const std::string& name) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("Texture2D: bad pixel data for '%s'", name.c_str());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->name_ = name;
    return autoreleased(t);
}

Texture2D* Texture2D::createWithPngData(const std::vector<unsigned char>& data, const std::string& name, bool pixels) {
    std::uint32_t w = 0, h = 0;
    if (!readPngHeader(data, w, h)) {
        log("Texture2D: '%s' is not a readable PNG image", name.c_str());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = static_cast<int>(w);
    t->height_ = static_cast<int>(h);
    t->name_ = name;
    if (pixels) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        bool ok = png_image_begin_read_from_memory(&image, data.data(), data.size()) != 0;
        if (ok) {
            image.format = PNG_FORMAT_RGBA;
            t->pixels_.resize(PNG_IMAGE_SIZE(image));
            ok = png_image_finish_read(&image, nullptr, t->pixels_.data(), 0, nullptr) != 0 &&
                 image.width == w && image.height == h;
        }
        if (!ok) {
            log("Texture2D: '%s' could not be decoded (%s)", name.c_str(), image.message);
            png_image_free(&image);
            delete t;
            return nullptr;
        }
        // Premultiply, so that blending and filtering treat transparent edges right.
        for (std::size_t i = 0; i < t->pixels_.size(); i += 4) {
            const unsigned a = t->pixels_[i + 3];
            for (int c = 0; c < 3; ++c) t->pixels_[i + c] = static_cast<std::uint8_t>((t->pixels_[i + c] * a + 127) / 255);
        }
    }
    return autoreleased(t);
}

TextureCache& TextureCache::instance() {
    liveTextures();  // first, so that it outlives the cache
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (Texture2D* t = textureForKey(file)) return t;
    auto& live = liveTextures().byName;
    if (auto it = live.find(file); it != live.end()) {
        // Dropped from the cache but still in use: cache it again as it is.
        Texture2D* t = it->second;
        textures_.emplace(file, RefPtr<Texture2D>(t));
        loadOrder_.push_back(file);
        return t;
    }
    auto data = FileUtils::instance().readData(file);
    if (!data) {
        log("TextureCache: image file '%s' not found", file.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithPngData(*data, file, loadPixels_);
    ++decodes_;
    if (!t) return nullptr;
    t->loadedByCache_ = true;
    live[file] = t;
    textures_.emplace(file, t);
    loadOrder_.push_back(file);
    return t;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    loadOrder_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->refCount() == 1; });
    std::erase_if(loadOrder_, [&](const std::string& key) { return !textures_.contains(key); });
}

void TextureCache::removeTextureForKey(const std::string& file) {
    textures_.erase(file);
    std::erase(loadOrder_, file);
}

Texture2D::Listed::Listed(const Texture2D* texture) : self(texture) {
    if (!LiveTextures::gone) liveTextures().all.push_back(self);
}

Texture2D::Listed::~Listed() {
    if (!LiveTextures::gone) std::erase(liveTextures().all, self);
}

std::vector<TextureMemory> TextureCache::livingTextures() const {
    std::vector<TextureMemory> out;
    for (const Texture2D* t : liveTextures().all) {
        const auto cached = textures_.find(t->name());
        out.push_back({t->name(), t->pixelsWide(), t->pixelsHigh(), t->refCount(),
                       cached != textures_.end() && cached->second.get() == t, t->memoryBytes(), t->backendBytes});
    }
    return out;
}

void TextureCache::dumpCachedTextureInfo() const {
    std::size_t total = 0;
    for (const std::string& key : loadOrder_) {
        const Texture2D* tex = textures_.at(key).get();
        log("\"%s\" rc=%u size=%dx%d mem=%zu KB", key.c_str(), tex->refCount(), tex->pixelsWide(), tex->pixelsHigh(),
            tex->memoryBytes() / 1024);
        total += tex->memoryBytes();
    }
    log("TextureCache: %zu textures, %zu KB", textures_.size(), total / 1024);
}

}  // namespace engine
