#pragma once
// An image in memory: its pixel size and, unless the cache loads sizes only, its
// premultiplied RGBA pixels. Renderer backends make their GPU copy on first use and
// forget it when the texture dies.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"

namespace engine {

/// A rectangle of whole pixels of an image (origin top-left).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
};

class Texture2D;

/// Hears what happens to textures: each OpenGL ES backend keeps their places on its texture
/// pages (a backend per context, so there may be more than one).
class TextureListener {
public:
    virtual ~TextureListener() = default;
    /// The cache decoded `texture` from its file (a scene is loading its images).
    virtual void textureLoaded(const Texture2D* texture) { (void)texture; }
    /// `texture` is dying: whatever was made for it goes.
    virtual void textureDying(const Texture2D* texture) = 0;
};

class Texture2D : public Ref {
public:
    /// Decodes an image file (PNG) held in memory with the platform's ImageDecoder; null (and
    /// a log line naming `name`) when the data is not a readable image or its header claims
    /// more than an image may be (TextureCache::tooLarge). With `pixels` false only the header
    /// is checked and read, and the texture holds its size alone. An image whose pixels turn
    /// out not to decode later is logged once and shows nothing from then on.
    static Texture2D* createWithPngData(const std::vector<unsigned char>& data, const std::string& name, bool pixels);
    /// A texture made from premultiplied RGBA pixels (width * height * 4 bytes).
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, const std::string& name);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    /// Bytes the renderer backend's GPU copy takes (the backend sets it; 0 without a copy).
    mutable std::size_t backendBytes = 0;

    // --- what a backend stores ---------------------------------------------------------
    // A backend keeps only the stored rectangle: the image trimmed of its transparent
    // margins, with one transparent pixel left around what shows, so that filtering at the
    // trimmed edges samples what it sampled before. Quads are clipped to it where they are
    // made (appendClippedToStoredPixels), so positions, sizes and hit areas stay those of the whole
    // image. Once its copy is made, a backend lets the decoded pixels go (releasePixels); a
    // lost context decodes them again from the file (storedPixels).
    /// The stored rectangle in image pixels (origin top-left): the whole image when its
    /// pixels were never decoded, empty when nothing in it shows. Decodes a loaded image
    /// whose file does not state it (an opaque file, or one with a trim record, does).
    PixelRect storedRect() const { if (!storedKnown_) decodeNow(); return stored_; }
    /// Whether every pixel is opaque (false when the pixels were never decoded).
    bool isOpaque() const { if (!storedKnown_) decodeNow(); return opaque_; }
    /// Whether the stored rectangle came from the file, before any decoding.
    bool storedRectFromFile() const { return storedKnown_; }
    /// Decodes those of `textures` the cache loaded and has not decoded yet, as many at once
    /// as the platform's ImageDecoder takes (one at a time on this thread when it takes one);
    /// the others are left as they are.
    static void decodeTogether(const std::vector<const Texture2D*>& textures);
    /// As decodeTogether, handing each of `textures` to `decoded` (on this thread) as soon as
    /// its pixels are ready, the ones decoded already first. Decoded pixels not yet handed over
    /// stay within `budget` bytes (one image at a time when it is larger), so a backend that
    /// takes each image's pixels as it is handed holds only a few images decoded at once.
    /// Returns the most bytes that were decoding or decoded and not yet handed at once.
    static std::size_t decodeEach(const std::vector<const Texture2D*>& textures, std::size_t budget,
                           const std::function<void(const Texture2D*)>& decoded);
    /// The stored pixels' bytes once decoded (known before decoding when storedRectFromFile).
    std::size_t storedBytes() const { return static_cast<std::size_t>(stored_.width) * static_cast<std::size_t>(stored_.height) * 4; }
    /// The stored rectangle's premultiplied RGBA rows, from memory or, once released,
    /// decoded again from the file; empty (logged) when neither can give them.
    std::vector<std::uint8_t> storedPixels() const;
    /// The stored pixels for a backend making its copy: as storedPixels(), except that the
    /// decoded pixels of an image the cache loaded are handed over rather than copied, and
    /// count as released (the file gives them again).
    std::vector<std::uint8_t> takeStoredPixels() const;
    /// Frees the decoded pixels when they can be decoded again from the file (an image the
    /// cache loaded); textures made from pixels keep theirs. The size and stored rectangle stay.
    /// The image itself does not change (the pixels are a copy of the file's), so a backend
    /// holding the texture as const may call it.
    void releasePixels() const;
    /// Whether the decoded pixels were freed after a backend made its copy.
    bool pixelsReleased() const { return released_; }
    /// The size in design units (one pixel is one unit).
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// Premultiplied RGBA rows of the whole image, top row first; empty for a size-only texture
    /// and once released. Held trimmed, the whole image is made on the first call.
    const std::vector<std::uint8_t>& pixels() const;
    bool hasPixels() const { decodeNow(); return decoded_ && !released_; }
    /// The file (or name) the texture was made from.
    const std::string& name() const { return name_; }
    /// Bytes of pixel memory held.
    std::size_t memoryBytes() const { return pixels_.size() + whole_.size(); }

    /// Starts or stops telling `listener` of textures loaded and dying (not owned; it must
    /// stop listening before it goes).
    static void addListener(TextureListener* listener);
    static void removeListener(TextureListener* listener);

protected:
    ~Texture2D() override;

private:
    friend class TextureCache;
    Texture2D() = default;
    // Lists the texture among the living ones (the memory report) for as long as it lives.
    struct Listed {
        explicit Listed(const Texture2D* texture);
        ~Listed();
        Listed(const Listed&) = delete;
        Listed& operator=(const Listed&) = delete;
        const Texture2D* self;
    };
    Listed listed_{this};
    // Takes the pixels (premultiplying straight ones) and finds the stored rectangle. Const, as
    // decoding late does not change the image: the pixels are its file's.
    void setPixels(std::vector<std::uint8_t> rgba, bool premultiply) const;
    void setStoredPixels(std::vector<std::uint8_t> stored, PixelRect rect, bool opaque) const;
    // Takes decoded straight RGBA of the whole image: premultiplied, cut to what is stored.
    void takeDecoded(std::vector<std::uint8_t> rgba) const;
    // Takes one decoding's outcome (its file's bytes go; a failure is logged with the name).
    struct Decoded;
    void takeDecoded(Decoded& decoded) const;
    // Logs that the file's trim record left out pixels that show; the decoded bounds hold from now on.
    void logWrongRecord() const;
    // Decodes the file's bytes the cache left to decode, if any (see TextureCache::decodePending).
    void decodeNow() const;
    mutable std::vector<unsigned char> pending_;  // the PNG file's bytes while they wait to be decoded
    mutable PixelRect stored_;
    mutable bool storedKnown_ = false;  // stored_ and opaque_ came from the file's header
    mutable bool opaque_ = false;
    mutable bool released_ = false;
    int width_ = 0, height_ = 0;
    bool loadedByCache_ = false;  // listed among the cache's living textures until it dies
    // The stored rectangle's pixels, released once a backend holds its copy; the whole image
    // is made from them only when asked for (pixels()).
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::vector<std::uint8_t> whole_;
    mutable bool decoded_ = false;
    mutable bool failed_ = false;  // its file's pixels could not be decoded: it shows nothing, and is not tried again
    std::string name_;
};

/// Appends `quad` to `list` clipped to the stored rectangle of its texture: the part outside
/// shows nothing, so the quad shrinks to what the backend stores. Under a blend function for
/// which a transparent pixel still changes what is below, that part follows as plain fills
/// of transparent colour. A quad without a texture, or whose texture stores all of itself,
/// goes in as it is.
void appendClippedToStoredPixels(DrawList& list, const DrawQuad& quad);

/// Whether a transparent premultiplied pixel leaves what is below as it is under `blend`
/// (its colour and alpha are zero, so only the destination factor counts).
bool transparentLeavesBelow(BlendFunc blend);

/// One living texture as the memory report lists it.
struct TextureMemory {
    std::string name;
    int width = 0, height = 0;
    unsigned refs = 0;          // references held now, the cache's among them
    bool cached = false;        // whether the cache lists it
    std::size_t pixelBytes = 0; // decoded pixels held in memory
    std::size_t gpuBytes = 0;   // the renderer backend's copy
};

/// Textures by file name. The cache holds one reference to each texture it loaded;
/// sprites, particle systems and other holders keep their own, so dropping a texture from the
/// cache never frees one in use. The cache also remembers every texture it loaded for as long
/// as the texture lives: loading a file whose texture was dropped but is still in use takes
/// that texture back instead of decoding the file again (one copy in memory, no decode).
class TextureCache {
public:
    static TextureCache& instance();
    /// The texture of an image file, loaded on first use; null and a log line naming the
    /// file when it is missing or not a readable image. A file that failed is not tried (or
    /// logged) again until removeAllTextures.
    Texture2D* addImage(const std::string& file);
    /// The cached texture of `file`, or null (never loads).
    Texture2D* textureForKey(const std::string& file) const;
    /// Drops every texture from the cache (textures still in use live on and are found again),
    /// and forgets which files failed.
    void removeAllTextures();
    /// Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    /// Drops one texture by file name.
    void removeTextureForKey(const std::string& file);
    /// Drops the texture of `file` if nothing but the cache holds it (an image just replaced by
    /// another); true when it went.
    bool removeTextureIfUnused(const std::string& file);
    /// Logs every cached texture with its size and memory, and the total.
    void dumpCachedTextureInfo() const;
    /// Number of cached textures.
    std::size_t count() const { return textures_.size(); }
    /// Every texture alive now (cached or not, loaded from a file or made from pixels), in
    /// the order they were made.
    std::vector<TextureMemory> livingTextures() const;
    /// Decodes the images loaded since the last call, together (see decodeTogether). The cache
    /// reads an image file when it is loaded and decodes it at the latest when its pixels are
    /// first asked for; the director calls this before it visits each frame, so that the
    /// images a new scene loaded decode together.
    /// `beforeDecoding` runs first when there is anything to decode (the director's backend
    /// lets go of what the textures that died left behind, so that the old scene's copies and
    /// the new scene's pixels are not held at once).
    void decodePending(const std::function<void()>& beforeDecoding = nullptr);
    /// How many image files the cache has loaded to decode since the process started.
    std::size_t decodeCount() const { return decodes_; }
    /// Whether textures keep their pixels (false: headless tests that need sizes only).
    void setLoadPixels(bool on) { loadPixels_ = on; }
    bool loadPixels() const { return loadPixels_; }

    /// The most pixels one image may decode to (16 MiB of RGBA): several times any image the
    /// game has, so that a file claiming more is refused before anything is decoded.
    static constexpr std::size_t kMaxImagePixels = std::size_t{4} << 20;
    /// The longest side an image may have: what the drawing context takes (its backend sets
    /// it when it is made).
    void setLargestImageSide(int side) { largestSide_ = side; }
    int largestImageSide() const { return largestSide_; }
    /// Why an image of w x h pixels may not be loaded; empty when it may.
    std::string tooLarge(int w, int h) const;
    /// The size the header of `file` states when the file was found but could not be
    /// loaded (a damaged image whose first chunk is whole): what stands in for it keeps the
    /// room it would take. Zero when it states none, or more than an image may be.
    Size statedSize(const std::string& file) const;

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::vector<std::string> loadOrder_;  // for dumps
    bool loadPixels_ = true;
    std::size_t decodes_ = 0;
    int largestSide_ = 8192;
    // Files that could not be loaded (each logged once), with the size each header states.
    std::unordered_map<std::string, Size> failed_;
};

}  // namespace engine
