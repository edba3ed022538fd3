// Texture pages: images packed together with room for their borders, a page of its own for
// an image too large, places freed with their textures, and everything pending after a loss.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturePages.h"

namespace engine {
namespace {

RefPtr<Texture2D> image(int w, int h) {
    return RefPtr<Texture2D>(Texture2D::createWithPixels(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4)), "img"));
}

bool overlap(const PagePlace& a, const PagePlace& b) {
    constexpr int k = TexturePages::kBorder;
    return a.page == b.page && a.x - k < b.x + b.width + k && b.x - k < a.x + a.width + k && a.y - k < b.y + b.height + k &&
           b.y - k < a.y + a.height + k;
}

TEST(TexturePages, ImagesShareAPageWithoutTouchingAndLargeOnesGetTheirOwn) {
    TexturePages pages(256, 1024);
    std::vector<RefPtr<Texture2D>> images;
    std::vector<const Texture2D*> batch;
    for (int i = 0; i < 12; ++i) {
        images.push_back(image(30 + i * 3, 20 + i * 5));
        batch.push_back(images.back().get());
    }
    images.push_back(image(600, 300));  // larger than a page
    batch.push_back(images.back().get());
    pages.place(batch);
    EXPECT_EQ(pages.liveCount(), 2u);
    std::vector<PagePlace> placed;
    for (const Texture2D* t : batch) {
        const PagePlace* p = pages.find(t);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, t->pixelsWide());
        EXPECT_EQ(p->frameWidth, t->pixelsWide());
        const Size page = pages.pageSize(static_cast<std::size_t>(p->page));
        EXPECT_GE(p->x, TexturePages::kBorder);
        EXPECT_LE(p->x + p->width + TexturePages::kBorder, page.width);
        EXPECT_LE(p->y + p->height + TexturePages::kBorder, page.height);
        EXPECT_FALSE(overlap(*p, pages.whitePlace(static_cast<std::size_t>(p->page))));
        for (const PagePlace& q : placed) EXPECT_FALSE(overlap(*p, q));
        placed.push_back(*p);
    }
    const PagePlace* large = pages.find(batch.back());
    EXPECT_EQ(pages.pageSize(static_cast<std::size_t>(large->page)).width, 600 + 2 * TexturePages::kBorder);
    // Too large for the GPU: no place.
    auto huge = image(1100, 10);
    pages.place({huge.get()});
    EXPECT_EQ(pages.find(huge.get()), nullptr);
}

TEST(TexturePages, APageGoesWithItsLastImageAndAllIsPendingAfterALoss) {
    TexturePages pages(128, 1024);
    auto a = image(100, 70), b = image(100, 70), c = image(10, 10);
    pages.place({a.get(), b.get()});  // two pages: each takes one
    ASSERT_EQ(pages.liveCount(), 2u);
    const int pageOfB = pages.find(b.get())->page;
    pages.place({c.get()});  // the first page with room
    EXPECT_EQ(pages.find(c.get())->page, pages.find(a.get())->page);
    bool white = false;
    for (std::size_t s = 0; s < pages.slotCount(); ++s) pages.takePending(s, white);
    pages.remove(b.get());
    EXPECT_FALSE(pages.live(static_cast<std::size_t>(pageOfB)));
    EXPECT_EQ(pages.liveCount(), 1u);
    pages.markAllPending();
    const std::size_t slot = static_cast<std::size_t>(pages.find(a.get())->page);
    EXPECT_TRUE(pages.needsStorage(slot));
    EXPECT_EQ(pages.takePending(slot, white).size(), 2u);
    EXPECT_TRUE(white);
    EXPECT_FALSE(pages.needsStorage(static_cast<std::size_t>(pageOfB)));  // dead: nothing to make
}

}  // namespace
}  // namespace engine
