#include "engine/render/Texture2D.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

namespace {

// Every texture alive, in the order they were made, and those the cache loaded by file name,
// cached or not. It is built before the cache and outlives it, so textures dying while the
// cache is torn down still find it; `gone` covers textures that die later still.
struct LiveTextures {
    std::vector<const Texture2D*> all;
    std::vector<const Texture2D*> pending;  // loaded by the cache, not decoded yet
    std::unordered_map<std::string, Texture2D*> byName;
    static inline bool gone = false;
    ~LiveTextures() { gone = true; }
};
LiveTextures& liveTextures() {
    static LiveTextures live;
    return live;
}

std::vector<TextureListener*>& listeners() {
    static std::vector<TextureListener*> all;
    return all;
}

/// Decodes the whole image with the platform's decoder, logging a failure with the image's name.
bool decodeLogged(const std::vector<unsigned char>& data, const std::string& name, int w, int h,
                  std::vector<std::uint8_t>& rgba) {
    std::string error;
    if (ImageDecoder::instance().decode(data, w, h, rgba, error)) return true;
    log("Texture2D: '%s' could not be decoded (%s)", name.c_str(), error.c_str());
    return false;
}

/// Premultiplies straight RGBA of a w x h image where `premultiply` asks (so that blending and
/// filtering treat transparent edges right), and returns what a backend stores of it: the
/// bounds of its visible pixels (alpha above zero) with one transparent pixel around them,
/// within the image; empty when nothing shows. `opaque` tells whether every pixel is. One
/// pass over the pixels does both.
PixelRect prepare(std::vector<std::uint8_t>& rgba, int w, int h, bool premultiply, bool& opaque) {
    int minX = w, maxX = -1, minY = h, maxY = -1;
    bool allOpaque = true;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = row + static_cast<std::size_t>(x) * 4;
            const unsigned a = px[3];
            if (a != 255) {
                allOpaque = false;
                if (premultiply)
                    for (std::size_t c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>((px[c] * a + 127) / 255);
                if (a == 0) continue;
            }
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = y;
    }
    opaque = allOpaque && w > 0 && h > 0;
    if (maxX < 0) return {};
    const int x0 = std::max(0, minX - 1), y0 = std::max(0, minY - 1);
    const int x1 = std::min(w, maxX + 2), y1 = std::min(h, maxY + 2);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// The `rect` part of a w x h image's RGBA rows (the image itself when the part is all of it).
std::vector<std::uint8_t> cropped(std::vector<std::uint8_t> rgba, int w, int h, PixelRect rect) {
    if (rect == PixelRect{0, 0, w, h}) return rgba;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    for (int y = 0; y < rect.height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * rowBytes,
                    rgba.data() + (static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(rect.x)) * 4,
                    rowBytes);
    return out;
}

bool contains(PixelRect outer, PixelRect inner) {
    return inner.empty() || (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
                             inner.y + inner.height <= outer.y + outer.height);
}

/// Decoded straight RGBA of a w x h image made ready to store: premultiplied and cut to the
/// stored rectangle. With the rectangle known from the file, the pixels are cut to it when all
/// that shows lies within it; when something shows outside it (a wrong trim record), they are
/// cut to their own bounds and `recordWrong` tells.
struct Prepared {
    std::vector<std::uint8_t> rgba;
    PixelRect stored;
    bool opaque = false;
    bool recordWrong = false;
};
Prepared prepareToStore(std::vector<std::uint8_t> rgba, int w, int h, bool known, PixelRect knownRect) {
    Prepared out;
    if (known && knownRect.empty()) {  // nothing shows, by the file's word: verify it
        out.stored = prepare(rgba, w, h, true, out.opaque);
        out.recordWrong = !out.stored.empty();
        out.rgba = cropped(std::move(rgba), w, h, out.stored);
        return out;
    }
    out.stored = prepare(rgba, w, h, true, out.opaque);
    if (known) {
        if (contains(knownRect, out.stored)) out.stored = knownRect;
        else out.recordWrong = true;
    }
    out.rgba = cropped(std::move(rgba), w, h, out.stored);
    return out;
}

/// Decodes the image in `data` (w x h) and makes it ready to store. When its file states the
/// stored rectangle, only that part is decoded (row by row); the whole image is decoded when the
/// part cannot be, or when something shows outside it. Logs nothing.
bool decodeToStore(const std::vector<unsigned char>& data, int w, int h, bool known, PixelRect knownRect, Prepared& out,
                   std::string& error) {
    const ImageDecoder& decoder = ImageDecoder::instance();
    if (known && !knownRect.empty()) {
        std::vector<std::uint8_t> part;
        bool outside = false;
        std::string partError;
        if (decoder.decodePart(data, w, h, knownRect, part, outside, partError) && !outside) {
            // The part premultiplied; what shows in it decides whether the image is opaque.
            out = {};
            prepare(part, knownRect.width, knownRect.height, true, out.opaque);
            out.opaque = out.opaque && knownRect == PixelRect{0, 0, w, h};
            out.rgba = std::move(part);
            out.stored = knownRect;
            return true;
        }
    }
    std::vector<std::uint8_t> rgba;
    if (!decoder.decode(data, w, h, rgba, error)) return false;
    out = prepareToStore(std::move(rgba), w, h, known, knownRect);
    return true;
}

}  // namespace

Texture2D::~Texture2D() {
    if (loadedByCache_ && !LiveTextures::gone) {
        auto& live = liveTextures().byName;
        auto it = live.find(name_);
        if (it != live.end() && it->second == this) live.erase(it);
    }
    for (TextureListener* l : listeners()) l->textureDying(this);
}

void Texture2D::addListener(TextureListener* listener) {
    if (std::find(listeners().begin(), listeners().end(), listener) == listeners().end()) listeners().push_back(listener);
}
void Texture2D::removeListener(TextureListener* listener) { std::erase(listeners(), listener); }

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, const std::string& name) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("Texture2D: bad pixel data for '%s'", name.c_str());
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->setPixels(std::move(rgba), false);
    t->name_ = name;
    return autoreleased(t);
}

Texture2D* Texture2D::createWithPngData(const std::vector<unsigned char>& data, const std::string& name, bool pixels) {
    ImageHeader header;
    if (!ImageDecoder::instance().readHeader(data, header)) {
        log("Texture2D: '%s' is not a readable PNG image", name.c_str());
        return nullptr;
    }
    if (const std::string why = TextureCache::instance().tooLarge(header.width, header.height); !why.empty()) {
        log("Texture2D: '%s' is %dx%d pixels, %s; not loaded", name.c_str(), header.width, header.height, why.c_str());
        return nullptr;
    }
    std::vector<std::uint8_t> rgba;
    if (pixels && !decodeLogged(data, name, header.width, header.height, rgba)) return nullptr;
    auto* t = new Texture2D();
    t->width_ = header.width;
    t->height_ = header.height;
    t->name_ = name;
    t->stored_ = {0, 0, t->width_, t->height_};
    if (header.storedKnown) {
        t->storedKnown_ = true;
        t->stored_ = header.stored;
        t->opaque_ = header.opaque;
    }
    if (pixels) t->takeDecoded(std::move(rgba));
    return autoreleased(t);
}

void Texture2D::setPixels(std::vector<std::uint8_t> rgba, bool premultiply) const {
    bool opaque = false;
    const PixelRect stored = prepare(rgba, width_, height_, premultiply, opaque);
    setStoredPixels(cropped(std::move(rgba), width_, height_, stored), stored, opaque);
}

void Texture2D::setStoredPixels(std::vector<std::uint8_t> stored, PixelRect rect, bool opaque) const {
    pixels_ = std::move(stored);
    std::vector<std::uint8_t>().swap(whole_);
    stored_ = rect;
    opaque_ = opaque;
    decoded_ = true;
}

const std::vector<std::uint8_t>& Texture2D::pixels() const {
    decodeNow();
    if (!decoded_ || released_ || stored_ == PixelRect{0, 0, width_, height_}) return pixels_;
    if (whole_.empty()) {
        // The whole image around the stored pixels, clear where it was trimmed.
        whole_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
        const std::size_t rowBytes = static_cast<std::size_t>(stored_.width) * 4;
        for (int y = 0; y < stored_.height; ++y)
            std::memcpy(whole_.data() + (static_cast<std::size_t>(stored_.y + y) * static_cast<std::size_t>(width_) +
                                         static_cast<std::size_t>(stored_.x)) * 4,
                        pixels_.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    return whole_;
}

std::vector<std::uint8_t> Texture2D::storedPixels() const {
    decodeNow();
    // Pixels made in memory, or decoded and held; else the file's (released, or loaded for
    // its size alone), cut to the stored rectangle.
    if ((decoded_ && !released_) || !loadedByCache_ || failed_) return pixels_;
    std::vector<std::uint8_t> again;
    const auto data = FileUtils::instance().readData(name_);
    if (!data || !decodeLogged(*data, name_, width_, height_, again)) {
        log("Texture2D: the pixels of '%s' cannot be decoded again; it shows nothing", name_.c_str());
        failed_ = true;
        stored_ = {};
        storedKnown_ = true;
        return {};
    }
    bool opaque = false;
    prepare(again, width_, height_, true, opaque);
    return cropped(std::move(again), width_, height_, stored_);
}

std::vector<std::uint8_t> Texture2D::takeStoredPixels() const {
    decodeNow();
    if (!loadedByCache_ || !decoded_ || released_) return storedPixels();
    std::vector<std::uint8_t> taken = std::move(pixels_);
    releasePixels();
    return taken;
}

void Texture2D::releasePixels() const {
    if (!loadedByCache_ || !decoded_ || released_) return;
    std::vector<std::uint8_t>().swap(pixels_);
    std::vector<std::uint8_t>().swap(whole_);
    released_ = true;
}

TextureCache& TextureCache::instance() {
    liveTextures();  // first, so that it outlives the cache
    static TextureCache cache;
    return cache;
}

std::string TextureCache::tooLarge(int w, int h) const {
    if (w > largestSide_ || h > largestSide_) return formatString("longer than the %d a side may be", largestSide_);
    if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > kMaxImagePixels)
        return formatString("more than the %zu pixels an image may have", kMaxImagePixels);
    return {};
}

Size TextureCache::statedSize(const std::string& file) const {
    const auto it = failed_.find(file);
    return it == failed_.end() ? Size() : it->second;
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
    // A file that failed was named in the log then; it is not read or named again.
    if (failed_.contains(file)) return nullptr;
    auto data = FileUtils::instance().readData(file);
    if (!data) {
        if (FileUtils::instance().exists(file)) log("TextureCache: image file '%s' cannot be read", file.c_str());
        else log("TextureCache: image file '%s' not found", file.c_str());
        failed_[file] = Size();
        return nullptr;
    }
    // The header is read now; the pixels are decoded with the other images loaded this frame
    // (decodePending), or when first asked for.
    Texture2D* t = Texture2D::createWithPngData(*data, file, false);
    ++decodes_;
    if (!t) {
        failed_[file] = Size();
        // A damaged file whose first chunk is whole still tells how large it would be.
        int w = 0, h = 0;
        if (ImageDecoder::instance().readStatedSize(*data, w, h) && w > 0 && h > 0 && tooLarge(w, h).empty())
            failed_[file] = Size(static_cast<float>(w), static_cast<float>(h));
        return nullptr;
    }
    t->loadedByCache_ = true;
    if (loadPixels_) {
        t->pending_ = std::move(*data);
        // An image whose file states its stored rectangle can be placed on a page undecoded:
        // the backend decodes it as it fills the page. The others decode before the next frame.
        if (!t->storedKnown_) liveTextures().pending.push_back(t);
    }
    for (TextureListener* l : listeners()) l->textureLoaded(t);
    live[file] = t;
    textures_.emplace(file, t);
    loadOrder_.push_back(file);
    return t;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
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

bool TextureCache::removeTextureIfUnused(const std::string& file) {
    auto it = textures_.find(file);
    if (it == textures_.end() || it->second->refCount() != 1) return false;
    removeTextureForKey(file);
    return true;
}

Texture2D::Listed::Listed(const Texture2D* texture) : self(texture) {
    if (!LiveTextures::gone) liveTextures().all.push_back(self);
}

Texture2D::Listed::~Listed() {
    if (LiveTextures::gone) return;
    std::erase(liveTextures().all, self);
    std::erase(liveTextures().pending, self);
}

// One image's decoding: its pixels ready to store, or why it failed.
struct Texture2D::Decoded {
    Prepared prepared;
    std::string error;
    bool ok = false;
};

void Texture2D::decodeNow() const {
    if (pending_.empty()) return;
    Decoded d;
    d.ok = decodeToStore(pending_, width_, height_, storedKnown_, stored_, d.prepared, d.error);
    takeDecoded(d);
}

void Texture2D::takeDecoded(std::vector<std::uint8_t> rgba) const {
    Decoded d;
    d.prepared = prepareToStore(std::move(rgba), width_, height_, storedKnown_, stored_);
    d.ok = true;
    takeDecoded(d);
}

void Texture2D::takeDecoded(Decoded& d) const {
    std::vector<unsigned char>().swap(pending_);
    if (!LiveTextures::gone) std::erase(liveTextures().pending, this);
    if (!d.ok) {
        // Once: from now on it stores nothing, so it takes no place and draws nothing.
        log("Texture2D: '%s' could not be decoded (%s); it shows nothing", name_.c_str(), d.error.c_str());
        failed_ = true;
        stored_ = {};
        storedKnown_ = true;
        opaque_ = false;
        return;
    }
    if (d.prepared.recordWrong) logWrongRecord();
    setStoredPixels(std::move(d.prepared.rgba), d.prepared.stored, d.prepared.opaque);
}

void Texture2D::logWrongRecord() const {
    log("Texture2D: '%s' shows pixels outside the trim record in its file; it is trimmed as decoded", name_.c_str());
    storedKnown_ = false;
}

void TextureCache::decodePending(const std::function<void()>& beforeDecoding) {
    std::vector<const Texture2D*> batch;
    batch.swap(liveTextures().pending);
    if (batch.empty()) return;
    if (beforeDecoding) beforeDecoding();
    Texture2D::decodeTogether(batch);
}

void Texture2D::decodeTogether(const std::vector<const Texture2D*>& textures) {
    decodeEach(textures, std::numeric_limits<std::size_t>::max(), nullptr);
}

std::size_t Texture2D::decodeEach(const std::vector<const Texture2D*>& textures, std::size_t budget,
                                  const std::function<void(const Texture2D*)>& decoded) {
    // The images to decode, with what each holds once decoded: its stored part where the file
    // states it, else the whole image (held while it is trimmed).
    std::vector<const Texture2D*> batch;
    std::vector<std::size_t> bytes;
    for (const Texture2D* t : textures) {
        if (t->pending_.empty()) {
            if (decoded) decoded(t);
            continue;
        }
        batch.push_back(t);
        bytes.push_back(t->storedKnown_ ? t->storedBytes()
                                        : static_cast<std::size_t>(t->width_) * static_cast<std::size_t>(t->height_) * 4);
    }
    if (batch.empty()) return 0;
    // The largest first: what they fill (a page, as it is uploaded) is least full while they are
    // held, and the last images held, when it is fullest, are the smallest.
    std::vector<std::size_t> order(batch.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bytes[a] > bytes[b]; });
    const ImageDecoder& decoder = ImageDecoder::instance();
    const std::size_t threads =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(1, decoder.concurrency())), batch.size());
    // One at a time on this thread (a decoder that wants no threads, or one image): each image
    // is handed over before the next is decoded, so one is held at a time.
    auto oneAtATime = [&] {
        std::size_t mostHeld = 0;
        for (const std::size_t i : order) {
            const Texture2D* t = batch[i];
            mostHeld = std::max(mostHeld, bytes[i]);
            Decoded r;
            r.ok = decodeToStore(t->pending_, t->width_, t->height_, t->storedKnown_, t->stored_, r.prepared, r.error);
            t->takeDecoded(r);
            if (decoded) decoded(t);
        }
        return mostHeld;
    };
    if (threads == 1) return oneAtATime();
    // Workers take the next image once what is decoded and not yet handed over leaves room for
    // it in `budget` (or nothing is held); this thread hands each result to its texture, and to
    // `decoded`, as it comes, which frees its room. Failures go to the log here.
    std::vector<Decoded> results(batch.size());
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0, held = 0, mostHeld = 0;
    std::vector<std::size_t> done;  // in the order they finished; those before `handed` are handed over
    auto work = [&] {
        std::unique_lock lock(mutex);
        while (next < batch.size()) {
            const std::size_t i = order[next++];
            changed.wait(lock, [&] { return held == 0 || bytes[i] <= budget - std::min(held, budget); });
            held += bytes[i];
            mostHeld = std::max(mostHeld, held);
            lock.unlock();
            const Texture2D* t = batch[i];
            Decoded& r = results[i];
            r.ok = decodeToStore(t->pending_, t->width_, t->height_, t->storedKnown_, t->stored_, r.prepared, r.error);
            lock.lock();
            done.push_back(i);
            changed.notify_all();
        }
    };
    // The decoder's threads; without them, this one decodes.
    const std::unique_ptr<ImageDecoder::Workers> workers = decoder.startWorkers(threads, work);
    if (!workers) return oneAtATime();
    for (std::size_t handed = 0; handed < batch.size(); ++handed) {
        std::size_t i = 0;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done.size() > handed; });
            i = done[handed];
        }
        const Texture2D* t = batch[i];
        t->takeDecoded(results[i]);
        if (decoded) decoded(t);
        std::lock_guard lock(mutex);
        held -= bytes[i];
        changed.notify_all();
    }
    return mostHeld;  // the workers are joined here, all images handed over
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

namespace engine {

bool transparentLeavesBelow(BlendFunc blend) {
    return blend.dst == BlendFactor::One || blend.dst == BlendFactor::OneMinusSrcAlpha ||
           blend.dst == BlendFactor::OneMinusSrcColor;
}

namespace {

// The part [s0, s1] x [t0, t1] of `quad`, where s runs from corner 0 to corner 1 (and u with
// it) and t from corner 0 to corner 2 (and v with it).
DrawQuad part(const DrawQuad& quad, float s0, float s1, float t0, float t1) {
    DrawQuad out = quad;
    const Vec2* c = quad.corners;
    auto at = [&](float s, float t) {
        return c[0] * ((1 - s) * (1 - t)) + c[1] * (s * (1 - t)) + c[2] * ((1 - s) * t) + c[3] * (s * t);
    };
    const float du = quad.uv[1].x - quad.uv[0].x, dv = quad.uv[2].y - quad.uv[0].y;
    const float ss[4] = {s0, s1, s0, s1}, ts[4] = {t0, t0, t1, t1};
    for (int i = 0; i < 4; ++i) {
        out.corners[i] = at(ss[i], ts[i]);
        out.uv[i] = {quad.uv[0].x + ss[i] * du, quad.uv[0].y + ts[i] * dv};
    }
    return out;
}

// The quad parameter range [lo, hi] within [0, 1] where the texture coordinate from + k * d
// lies within [a, b].
void paramRange(float from, float d, float a, float b, float& lo, float& hi) {
    float k0 = (a - from) / d, k1 = (b - from) / d;
    if (k0 > k1) std::swap(k0, k1);
    lo = std::clamp(k0, 0.0f, 1.0f);
    hi = std::clamp(k1, lo, 1.0f);
}

}  // namespace

void appendClippedToStoredPixels(DrawList& list, const DrawQuad& quad) {
    const Texture2D* t = quad.texture;
    const int w = t ? t->pixelsWide() : 0, h = t ? t->pixelsHigh() : 0;
    const PixelRect stored = t ? t->storedRect() : PixelRect{};
    const float du = quad.uv[1].x - quad.uv[0].x, dv = quad.uv[2].y - quad.uv[0].y;
    // Quads whose texture coordinates run along their sides, as sprites and particles make them.
    const bool alongSides = quad.uv[1].y == quad.uv[0].y && quad.uv[2].x == quad.uv[0].x && quad.uv[3].x == quad.uv[1].x &&
                            quad.uv[3].y == quad.uv[2].y && du != 0 && dv != 0;
    if (!t || w <= 0 || h <= 0 || stored == PixelRect{0, 0, w, h} || !alongSides) {
        list.add(quad);
        return;
    }
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    float s0 = 0, s1 = 0, t0 = 0, t1 = 0;
    if (!stored.empty()) {
        paramRange(quad.uv[0].x, du, static_cast<float>(stored.x) / fw, static_cast<float>(stored.x + stored.width) / fw, s0, s1);
        paramRange(quad.uv[0].y, dv, static_cast<float>(stored.y) / fh, static_cast<float>(stored.y + stored.height) / fh, t0, t1);
    }
    list.add(part(quad, s0, s1, t0, t1));
    if (transparentLeavesBelow(quad.blend)) return;
    // What lies outside the stored pixels is transparent: the same blend over a fill of
    // transparent colour does to what is below what those pixels did.
    const float bands[4][4] = {{0, 1, 0, t0}, {0, 1, t1, 1}, {0, s0, t0, t1}, {s1, 1, t0, t1}};
    for (const auto& b : bands) {
        if (b[1] <= b[0] || b[3] <= b[2]) continue;
        DrawQuad fill = part(quad, b[0], b[1], b[2], b[3]);
        fill.texture = nullptr;
        fill.color = {0, 0, 0, 0};
        list.add(fill);
    }
}

}  // namespace engine
