#pragma once
// Texture pages (atlases): where each image sits on a few large textures, so that a scene's
// quads share a handful of textures and batch into a handful of draw calls. This layer only
// decides places (with the packaged skyline packer, stb_rect_pack); a backend uploads what
// it is told is pending and asks for places while it draws. It knows nothing of GL.
//
// Each page keeps a small white patch for colour fills. Images are packed with a border of
// their own edge pixels around them (`kBorder`), so linear filtering at an image's edge
// samples the image itself, as clamp-to-edge would on a texture of its own. An image too
// large for a page gets a page of its own, just its size. A page goes when the last image
// on it dies. The skyline packer never gives room back, so the rectangle an image leaves on
// a page that lives on is kept as a hole: a few images placed later (an item a child picks)
// go into the smallest free hole that takes them all, packed there by the same packer. A
// page's GPU copy has only the rows in use (rounded up): when an image lands beyond them,
// the copy is made again, taller, and everything on it is pending again.
//
// Where an image's pixels sit is kept apart from the image's frame (its full size and the
// offset of the stored pixels in it), so that stored pixels can later be trimmed of their
// transparent margins without callers noticing; today both are the whole image. The pixels
// themselves stay with the texture (or its file), never here.
//
// An image shared by two scenes sits on the page of the scene that loaded it; while both
// scenes are drawn (a transition), the new one would switch pages at each shared image. So an
// image may get a second place, on the page of the images it is drawn among (`copies` of
// place()); find() gives the place on the page asked for where there is one. When the first
// page goes, the second place becomes the image's own.
//
// Ownership: holds no texture references; the owner calls remove() when a texture dies.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

/// Where one image sits on a page, in page pixels (origin top-left).
struct PagePlace {
    int page = -1;
    int x = 0, y = 0;           // the stored pixels' top-left corner
    int width = 0, height = 0;  // the stored pixels
    // The image's frame: its untrimmed size, and where the stored pixels begin in it.
    int frameWidth = 0, frameHeight = 0;
    int offsetX = 0, offsetY = 0;
};

class TexturePages {
public:
    static constexpr int kBorder = 1;  // edge pixels repeated around every image
    static constexpr int kWhiteSide = 4;
    static constexpr long kSparseShare = 4;               // a page is sparse below 1 / kSparseShare in use
    static constexpr long kLeastSparseArea = 512 * 512;  // smaller pages are not worth moving

    /// Pages of `side` x `side` pixels; `largest` is the largest texture side the GPU takes.
    TexturePages(int side, int largest);
    ~TexturePages();
    TexturePages(const TexturePages&) = delete;
    TexturePages& operator=(const TexturePages&) = delete;

    /// Places every texture of `textures` that has no place yet, all in one packing (so a
    /// scene's images go together), filling the pages that have room before making new ones.
    /// Each of `copies` that has a place and no second one gets a second place in the same
    /// packing (kept only where it lands on another page). A texture larger than the GPU
    /// takes gets no place (logged).
    void place(const std::vector<const Texture2D*>& textures, const std::vector<const Texture2D*>& copies = {});
    /// The place of `texture`: the one on page `preferred` where it has one there, else its
    /// own; null without a place.
    const PagePlace* find(const Texture2D* texture, int preferred = -1) const;
    /// The place of `texture` on page `slot` (its own or its second), or null.
    const PagePlace* findOn(const Texture2D* texture, std::size_t slot) const;
    /// Frees the places of `texture`; a page left empty goes (its slot stays, dead).
    void remove(const Texture2D* texture);
    /// Frees the pages whose living images take less than a quarter of them (the images of a
    /// scene left died, a few shared ones live on) and returns those images, placeless: the
    /// backend places them anew, on a page sized for what lives. An image with a second place
    /// on a page that lives keeps that one instead.
    std::vector<const Texture2D*> evictSparsePages();
    /// Marks every image of every live page as not uploaded (a lost context).
    void markAllPending();

    /// The first live page, or -1.
    int firstLive() const;
    /// Makes a small page that holds nothing but its white patch (colour fills with no image yet).
    void addWhitePage();
    /// Page slots made so far (live or dead); pages keep their index while they live.
    std::size_t slotCount() const;
    /// Whether the page in `slot` lives.
    bool live(std::size_t slot) const;
    /// Live pages.
    std::size_t liveCount() const;
    /// The size of the page's GPU copy in pixels (the rows in use, rounded up).
    Size pageSize(std::size_t slot) const;
    /// Page fractions of the centre of the page's white patch.
    Vec2 whiteUv(std::size_t slot) const;
    /// Where the page's white patch sits (its stored pixels, without the border).
    const PagePlace& whitePlace(std::size_t slot) const;
    /// Takes the list of what waits to be uploaded to the page (its images, and after
    /// markAllPending the white patch again, reported by `white`); the list empties.
    std::vector<const Texture2D*> takePending(std::size_t slot, bool& white);
    /// Whether the page's GPU copy has to be made before anything is uploaded to it.
    bool needsStorage(std::size_t slot) const;
    /// The page's GPU copy has been made (or was lost, `made` false). The backend says so
    /// (false) when it frees the copy of a page that went: only then is its slot used again.
    void setStorage(std::size_t slot, bool made);
    /// The page's GPU copy cannot be made: its images lose their places and, like an image
    /// larger than the GPU takes, are refused from now on (drawn as nothing, never retried)
    /// until they die.
    void refusePage(std::size_t slot);
    /// Whether `texture` was refused a place.
    bool refused(const Texture2D* texture) const { return refused_.contains(texture); }

private:
    struct Page;
    // Makes a page in the first slot of one that went and whose GPU copy is gone (so that the
    // slots do not grow with every scene played), or in a new slot; returns the slot.
    std::size_t newPage(int width, int height);
    std::vector<std::unique_ptr<Page>> pages_;
    void freeArea(const PagePlace& place);  // a place's room, off its page's count
    std::unordered_map<const Texture2D*, PagePlace> places_;
    std::unordered_map<const Texture2D*, PagePlace> copies_;  // second places, on another page
    std::unordered_set<const Texture2D*> refused_;            // no place for them, logged once
    bool placesChanged_ = true;                                // since evictSparsePages last looked
    int side_, largest_;
};

}  // namespace engine
