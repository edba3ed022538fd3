#include "engine/render/TexturePages.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_rect_pack.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
constexpr int kPadded = 2 * TexturePages::kBorder;
constexpr int kRowStep = 256;  // a page's GPU copy grows by this many rows at a time
// A scene's page is fitted in steps of a 32nd of the side (128 pixels on a 4096 page; in 256-pixel
// steps the make-up scene's page held 4 % more room than it needed).
constexpr int kSizeSteps = 32;
// A batch of a few images (an item a child picks, loaded on its own) is fitted in finer steps:
// 32 pixels, or a sixteenth of a small side. In coarse steps a page could be twice the size of
// its one image.
constexpr std::size_t kFewImages = 8;
constexpr int kFineStep = 32;
constexpr int kFewSizeSteps = 16;

// The size of a new page that takes all of `rects` beside its white patch: the least area of
// widths and heights in those steps, so that a page holds little more room than the images it
// is made for (GPU memory goes by the page, not by what it holds).
// Packed as place() packs a fresh page: the white patch first, then the images together.
// `side` x `side` when they do not fit on one page.
std::pair<int, int> fittedSize(int side, const std::vector<stbrp_rect>& rects) {
    const int step = std::max(1, rects.size() <= kFewImages ? std::min(kFineStep, side / kFewSizeSteps) : side / kSizeSteps);
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(side));
    std::vector<stbrp_rect> trial(1 + rects.size());
    auto fits = [&](int width, int height) {
        stbrp_context packer{};
        stbrp_init_target(&packer, width, height, nodes.data(), width);
        trial[0] = {};
        trial[0].w = trial[0].h = TexturePages::kWhiteSide + kPadded;
        std::copy(rects.begin(), rects.end(), trial.begin() + 1);
        stbrp_pack_rects(&packer, trial.data(), 1);
        if (!trial[0].was_packed) return false;
        stbrp_pack_rects(&packer, trial.data() + 1, static_cast<int>(rects.size()));
        return std::all_of(trial.begin(), trial.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
    };
    long area = 0;
    int widest = 0;
    for (const stbrp_rect& r : rects) area += static_cast<long>(r.w) * r.h, widest = std::max(widest, r.w);
    std::pair<int, int> best{side, side};
    for (int width = (widest + step - 1) / step * step; width <= side; width += step) {
        // The least height in steps that takes them all at this width (found by halving).
        int lo = std::max(1, static_cast<int>(area / width / step)), hi = side / step;
        if (!fits(width, hi * step)) continue;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (fits(width, mid * step)) hi = mid;
            else lo = mid + 1;
        }
        if (static_cast<long>(width) * hi * step < static_cast<long>(best.first) * best.second) best = {width, hi * step};
    }
    return best;
}

}  // namespace

struct TexturePages::Page {
    int width = 0, height = 0;  // what the packer may fill
    int storedHeight = 0;       // the rows the GPU copy has: the used rows, rounded up
    stbrp_context packer{};
    std::vector<stbrp_node> nodes;
    int residents = 0;  // images placed here and alive
    long liveArea = 0;  // their pixels, borders included
    bool alive = true;
    bool hasStorage = false;
    bool whitePending = true;
    bool full = false;  // a page of its own size (one large image, or the white patch alone): takes nothing more
    PagePlace white;
    std::vector<const Texture2D*> pending;
    // Room that images which went left behind (their rectangles, borders included), which the
    // skyline packer cannot give out again. A hole is free while no image lies in it.
    struct Hole {
        int x = 0, y = 0, w = 0, h = 0;
        int residents = 0;
        bool holds(int px, int py, int pw, int ph) const { return px >= x && py >= y && px + pw <= x + w && py + ph <= y + h; }
    };
    std::vector<Hole> holes;

    /// The page goes: it holds nothing, and its packer's nodes are let go.
    void retire() {
        alive = false;
        residents = 0;
        liveArea = 0;
        pending.clear();
        holes.clear();
        nodes.clear();
        nodes.shrink_to_fit();
    }
};

TexturePages::TexturePages(int side, int largest) : side_(std::min(side, largest)), largest_(largest) {}
TexturePages::~TexturePages() = default;

std::size_t TexturePages::newPage(int width, int height) {
    auto page = std::make_unique<Page>();
    page->width = width;
    page->height = height;
    page->nodes.resize(static_cast<std::size_t>(width));
    stbrp_init_target(&page->packer, width, height, page->nodes.data(), width);
    // The white patch first, in the corner.
    stbrp_rect white{};
    white.w = kWhiteSide + kPadded;
    white.h = kWhiteSide + kPadded;
    stbrp_pack_rects(&page->packer, &white, 1);
    std::size_t slot = 0;
    while (slot < pages_.size() && (pages_[slot]->alive || pages_[slot]->hasStorage)) ++slot;
    page->white = {static_cast<int>(slot), white.x + kBorder, white.y + kBorder, kWhiteSide, kWhiteSide,
                   kWhiteSide, kWhiteSide, 0, 0};
    page->storedHeight = std::min(height, kRowStep);
    if (slot == pages_.size()) pages_.push_back(std::move(page));
    else pages_[slot] = std::move(page);
    return slot;
}

void TexturePages::place(const std::vector<const Texture2D*>& textures, const std::vector<const Texture2D*>& copies) {
    placesChanged_ = true;
    std::vector<stbrp_rect> rects;
    std::vector<const Texture2D*> byId;
    std::vector<bool> second;  // by id: a second place of a placed image
    auto add = [&](const Texture2D* t, bool copy) {
        if (refused_.contains(t) || std::find(byId.begin(), byId.end(), t) != byId.end()) return;
        const int w = t->storedRect().width, h = t->storedRect().height;  // nothing to place where nothing shows
        if (w <= 0 || h <= 0) return;
        if (w + kPadded > largest_ || h + kPadded > largest_) {
            // With its border it fits no page the GPU takes: refused once, not every frame.
            log("TexturePages: %s (%dx%d) is larger than the GPU takes (%d)", t->name().c_str(), w, h, largest_);
            refused_.insert(t);
            return;
        }
        stbrp_rect r{};
        r.id = static_cast<int>(byId.size());
        r.w = w + kPadded;
        r.h = h + kPadded;
        rects.push_back(r);
        byId.push_back(t);
        second.push_back(copy);
    };
    for (const Texture2D* t : textures)
        if (t && !places_.contains(t)) add(t, false);
    for (const Texture2D* t : copies)
        if (t && places_.contains(t) && !copies_.contains(t)) add(t, true);
    // Gives the image its place; false for a second place that would sit beside its own.
    auto settle = [&](std::size_t slot, const stbrp_rect& r) {
        Page& page = *pages_[slot];
        const Texture2D* t = byId[static_cast<std::size_t>(r.id)];
        const PixelRect s = t->storedRect();
        const PagePlace made{static_cast<int>(slot), r.x + kBorder, r.y + kBorder, s.width, s.height, t->pixelsWide(),
                             t->pixelsHigh(), s.x, s.y};
        if (second[static_cast<std::size_t>(r.id)]) {
            if (places_.at(t).page == static_cast<int>(slot)) return false;  // beside its own place: nothing gained
            copies_[t] = made;
        } else {
            places_[t] = made;
        }
        page.pending.push_back(t);
        ++page.residents;
        if (r.y + r.h > page.storedHeight) {
            // The GPU copy grows to take the new rows: made again, with everything on it.
            page.storedHeight = std::min(page.height, (r.y + r.h + kRowStep - 1) / kRowStep * kRowStep);
            if (page.hasStorage) {
                page.hasStorage = false;
                page.whitePending = true;
                page.pending.clear();
                for (const auto* placed : {&places_, &copies_})
                    for (const auto& [texture, place] : *placed)
                        if (place.page == static_cast<int>(slot)) page.pending.push_back(texture);
            }
        }
        page.liveArea += static_cast<long>(r.w) * r.h;
        return true;
    };
    // A few images (an item a child picks) go together into the smallest free hole that
    // takes them all, on a page that lives, before any fresh room is used. The second places
    // asked for their neighbours are then dropped: they would help only on the hole's page,
    // where the neighbours mostly have their own (the scene's page), and a hole has no room
    // to spare for them.
    std::vector<stbrp_rect> own;
    for (const stbrp_rect& r : rects)
        if (!second[static_cast<std::size_t>(r.id)]) own.push_back(r);
    if (!own.empty() && own.size() <= kFewImages) {
        std::size_t bestSlot = 0, bestHole = 0;
        long bestArea = -1;
        std::vector<stbrp_node> nodes;
        auto packInto = [&](const Page::Hole& hole) {
            nodes.resize(static_cast<std::size_t>(hole.w));
            stbrp_context packer{};
            stbrp_init_target(&packer, hole.w, hole.h, nodes.data(), hole.w);
            stbrp_pack_rects(&packer, own.data(), static_cast<int>(own.size()));
            return std::all_of(own.begin(), own.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
        };
        for (std::size_t slot = 0; slot < pages_.size(); ++slot) {
            const Page& page = *pages_[slot];
            if (!page.alive || page.full) continue;
            for (std::size_t h = 0; h < page.holes.size(); ++h) {
                const Page::Hole& hole = page.holes[h];
                const long area = static_cast<long>(hole.w) * hole.h;
                if (hole.residents > 0 || (bestArea >= 0 && area >= bestArea) || !packInto(hole)) continue;
                bestSlot = slot, bestHole = h, bestArea = area;
            }
        }
        if (bestArea >= 0) {
            Page::Hole& hole = pages_[bestSlot]->holes[bestHole];
            packInto(hole);
            for (stbrp_rect& r : own) {
                r.x += hole.x;
                r.y += hole.y;
                hole.residents += settle(bestSlot, r) ? 1 : 0;
            }
            rects.clear();
        }
    }
    // The pages with room first, then new ones, until everything has a place.
    for (std::size_t slot = 0; slot < pages_.size() && !rects.empty(); ++slot) {
        Page& page = *pages_[slot];
        if (!page.alive || page.full) continue;
        // A page that lives takes them only if it takes them all: a scene split over two
        // pages would switch between them at every turn of its drawing order. The packer's
        // links point into its own nodes, so a copy of both puts it back as it was.
        const std::vector<stbrp_node> nodes = page.nodes;
        const stbrp_context packer = page.packer;
        stbrp_pack_rects(&page.packer, rects.data(), static_cast<int>(rects.size()));
        if (!std::all_of(rects.begin(), rects.end(), [](const stbrp_rect& r) { return r.was_packed != 0; })) {
            std::copy(nodes.begin(), nodes.end(), page.nodes.begin());
            page.packer = packer;
            continue;
        }
        for (const stbrp_rect& r : rects) settle(slot, r);
        rects.clear();
    }
    while (!rects.empty()) {
        // An image that a page of the usual side cannot take beside its white patch gets
        // a page of its own, just large enough.
        constexpr int kWhite = kWhiteSide + kPadded;
        const auto tooLarge = std::find_if(rects.begin(), rects.end(), [&](const stbrp_rect& r) {
            return r.w > side_ || r.h > side_ || (r.w > side_ - kWhite && r.h > side_ - kWhite);
        });
        if (tooLarge != rects.end()) {
            stbrp_rect one = *tooLarge;
            rects.erase(tooLarge);
            const std::size_t slot = newPage(std::max(one.w, kWhite), std::min(largest_, one.h + kWhite));
            stbrp_pack_rects(&pages_[slot]->packer, &one, 1);
            if (one.was_packed) {
                settle(slot, one);
            } else {
                log("TexturePages: no room for %s", byId[static_cast<std::size_t>(one.id)]->name().c_str());
                refused_.insert(byId[static_cast<std::size_t>(one.id)]);
            }
            pages_[slot]->full = true;
            continue;
        }
        const auto [width, height] = fittedSize(side_, rects);
        const std::size_t slot = newPage(width, height);
        Page& page = *pages_[slot];
        stbrp_pack_rects(&page.packer, rects.data(), static_cast<int>(rects.size()));
        std::vector<stbrp_rect> left;
        for (const stbrp_rect& r : rects) {
            if (r.was_packed) settle(slot, r);
            else left.push_back(r);
        }
        if (left.size() == rects.size()) {  // cannot happen: each one fits a fresh page
            log("TexturePages: %zu images found no room", left.size());
            break;
        }
        rects = std::move(left);
    }
}

const PagePlace* TexturePages::find(const Texture2D* texture, int preferred) const {
    auto it = places_.find(texture);
    if (it == places_.end()) return nullptr;
    if (preferred >= 0 && it->second.page != preferred && !copies_.empty()) {
        auto copy = copies_.find(texture);
        if (copy != copies_.end() && copy->second.page == preferred) return &copy->second;
    }
    return &it->second;
}

const PagePlace* TexturePages::findOn(const Texture2D* texture, std::size_t slot) const {
    for (const auto* placed : {&places_, &copies_}) {
        auto it = placed->find(texture);
        if (it != placed->end() && it->second.page == static_cast<int>(slot)) return &it->second;
    }
    return nullptr;
}

void TexturePages::freeArea(const PagePlace& place) {
    pages_[static_cast<std::size_t>(place.page)]->liveArea -= static_cast<long>(place.width + kPadded) * (place.height + kPadded);
}

void TexturePages::refusePage(std::size_t slot) {
    std::vector<const Texture2D*> on;
    for (const auto* placed : {&places_, &copies_})
        for (const auto& [texture, place] : *placed)
            if (place.page == static_cast<int>(slot)) on.push_back(texture);
    for (const Texture2D* t : on) {
        remove(t);
        refused_.insert(t);
    }
    if (pages_[slot]->alive) pages_[slot]->retire();  // its white patch alone
}

void TexturePages::remove(const Texture2D* texture) {
    placesChanged_ = true;
    refused_.erase(texture);
    for (auto* placed : {&places_, &copies_}) {
        auto it = placed->find(texture);
        if (it == placed->end()) continue;
        Page& page = *pages_[static_cast<std::size_t>(it->second.page)];
        freeArea(it->second);
        const PagePlace& gone = it->second;
        const int x = gone.x - kBorder, y = gone.y - kBorder, w = gone.width + kPadded, h = gone.height + kPadded;
        const auto hole = std::find_if(page.holes.begin(), page.holes.end(), [&](const Page::Hole& o) { return o.holds(x, y, w, h); });
        if (hole == page.holes.end()) page.holes.push_back({x, y, w, h, 0});
        else --hole->residents;  // free again once the last image in it goes
        placed->erase(it);
        std::erase(page.pending, texture);
        if (--page.residents > 0) continue;
        // Nothing left: the page goes (the backend frees its GPU copy when it sees it dead).
        page.retire();
    }
}

std::vector<const Texture2D*> TexturePages::evictSparsePages() {
    std::vector<const Texture2D*> evicted;
    // Asked every frame; what a page holds changes only when images are placed or removed.
    if (!placesChanged_) return evicted;
    placesChanged_ = false;
    for (std::size_t slot = 0; slot < pages_.size(); ++slot) {
        Page& page = *pages_[slot];
        const long area = static_cast<long>(page.width) * page.storedHeight;  // what its GPU copy takes
        if (!page.alive || page.full) continue;
        const bool sparse = area >= kLeastSparseArea && page.liveArea * kSparseShare < area;
        // A page whose every image has a second place elsewhere holds nothing of its own.
        bool copied = false;
        if (!sparse && !copies_.empty()) {
            std::size_t own = 0, elsewhere = 0;
            for (const auto& [texture, place] : places_) {
                if (place.page != static_cast<int>(slot)) continue;
                ++own;
                elsewhere += copies_.contains(texture) ? 1 : 0;
            }
            copied = own > 0 && own == elsewhere;
        }
        if (!sparse && !copied) continue;
        for (auto it = places_.begin(); it != places_.end();) {
            if (it->second.page != static_cast<int>(slot)) {
                ++it;
                continue;
            }
            auto copy = copies_.find(it->first);
            if (copy != copies_.end()) {
                // Its second place, on a page that lives, becomes its own.
                it->second = copy->second;
                copies_.erase(copy);
                ++it;
                continue;
            }
            evicted.push_back(it->first);
            it = places_.erase(it);
        }
        // Second places here go; their images keep their own places.
        std::erase_if(copies_, [&](const auto& entry) { return entry.second.page == static_cast<int>(slot); });
        page.retire();
    }
    return evicted;
}

void TexturePages::markAllPending() {
    for (auto& page : pages_) {
        page->pending.clear();
        page->hasStorage = false;
        page->whitePending = page->alive;
    }
    for (const auto* placed : {&places_, &copies_})
        for (const auto& [texture, place] : *placed) pages_[static_cast<std::size_t>(place.page)]->pending.push_back(texture);
}

int TexturePages::firstLive() const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->alive) return static_cast<int>(i);
    return -1;
}

void TexturePages::addWhitePage() {
    Page& page = *pages_[newPage(kWhiteSide + kPadded, kWhiteSide + kPadded)];
    page.full = true;
    page.residents = 1;  // lives on with nothing placed
}

std::size_t TexturePages::slotCount() const { return pages_.size(); }
bool TexturePages::live(std::size_t slot) const { return slot < pages_.size() && pages_[slot]->alive; }
std::size_t TexturePages::liveCount() const {
    return static_cast<std::size_t>(std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p->alive; }));
}
Size TexturePages::pageSize(std::size_t slot) const {
    return {static_cast<float>(pages_[slot]->width), static_cast<float>(pages_[slot]->storedHeight)};
}
Vec2 TexturePages::whiteUv(std::size_t slot) const {
    const Page& p = *pages_[slot];
    return {(static_cast<float>(p.white.x) + kWhiteSide * 0.5f) / static_cast<float>(p.width),
            (static_cast<float>(p.white.y) + kWhiteSide * 0.5f) / static_cast<float>(p.storedHeight)};
}

const PagePlace& TexturePages::whitePlace(std::size_t slot) const { return pages_[slot]->white; }

std::vector<const Texture2D*> TexturePages::takePending(std::size_t slot, bool& white) {
    Page& p = *pages_[slot];
    white = std::exchange(p.whitePending, false);
    return std::exchange(p.pending, {});
}

bool TexturePages::needsStorage(std::size_t slot) const { return pages_[slot]->alive && !pages_[slot]->hasStorage; }
void TexturePages::setStorage(std::size_t slot, bool made) { pages_[slot]->hasStorage = made; }

}  // namespace engine
