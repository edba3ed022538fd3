// Texture pages: images packed together with room for their borders, a page of its own for
// an image too large, places freed with their textures, and everything pending after a loss.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturePages.h"

namespace engine {
namespace {

// An opaque image (stored whole).
RefPtr<Texture2D> image(int w, int h) {
    return RefPtr<Texture2D>(
        Texture2D::createWithPixels(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255), "img"));
}

// Drains the autorelease pool when a case ends, so its textures go.
class TexturePagesTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::current().drain(); }
};

bool overlap(const PagePlace& a, const PagePlace& b) {
    constexpr int k = TexturePages::kBorder;
    return a.page == b.page && a.x - k < b.x + b.width + k && b.x - k < a.x + a.width + k && a.y - k < b.y + b.height + k &&
           b.y - k < a.y + a.height + k;
}

TEST_F(TexturePagesTest, ImagesShareAPageWithoutTouchingAndLargeOnesGetTheirOwn) {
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

TEST_F(TexturePagesTest, APageGoesWithItsLastImageAndAllIsPendingAfterALoss) {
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

// An image with clear margins is placed as its stored pixels, with its frame (the whole
// image) and their offset in it; one that shows nothing gets no place.
TEST_F(TexturePagesTest, TrimmedImagesArePlacedAsTheirStoredPixels) {
    TexturePages pages(256, 1024);
    std::vector<std::uint8_t> px(40 * 30 * 4, 0);
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 25; ++x) px[(static_cast<std::size_t>(y) * 40 + static_cast<std::size_t>(x)) * 4 + 3] = 255;
    RefPtr<Texture2D> trimmed(Texture2D::createWithPixels(40, 30, std::move(px), "trimmed"));
    RefPtr<Texture2D> clear(Texture2D::createWithPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 0), "clear"));
    pages.place({trimmed.get(), clear.get()});
    const PagePlace* p = pages.find(trimmed.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 22);
    EXPECT_EQ(p->height, 12);
    EXPECT_EQ(p->frameWidth, 40);
    EXPECT_EQ(p->frameHeight, 30);
    EXPECT_EQ(p->offsetX, 4);
    EXPECT_EQ(p->offsetY, 9);
    EXPECT_EQ(pages.find(clear.get()), nullptr);
}

// A new page is sized for the images it is made for, not the full side (its GPU copy costs
// by its size); and a page whose scene's images died, leaving a few shared ones, gives them
// back for a page of their own size.
TEST_F(TexturePagesTest, PagesFitTheirImagesAndSparseOnesGiveTheirImagesBack) {
    TexturePages pages(2048, 4096);
    std::vector<RefPtr<Texture2D>> scene;
    std::vector<const Texture2D*> batch;
    for (int i = 0; i < 6; ++i) {
        scene.push_back(image(300, 200));
        batch.push_back(scene.back().get());
    }
    auto shared = image(60, 40);
    batch.push_back(shared.get());
    pages.place(batch);
    ASSERT_EQ(pages.liveCount(), 1u);
    const Size size = pages.pageSize(static_cast<std::size_t>(pages.find(shared.get())->page));
    EXPECT_LE(size.width * size.height, 2.0f * (6 * 302 * 202 + 62 * 42));
    EXPECT_GE(size.width * size.height, 6 * 302 * 202 + 62 * 42);
    EXPECT_TRUE(pages.evictSparsePages().empty()) << "a page in full use stays";

    const int page = pages.find(shared.get())->page;
    for (auto& t : scene) pages.remove(t.get());
    const std::vector<const Texture2D*> back = pages.evictSparsePages();
    EXPECT_EQ(back, (std::vector<const Texture2D*>{shared.get()}));
    EXPECT_FALSE(pages.live(static_cast<std::size_t>(page)));
    EXPECT_EQ(pages.find(shared.get()), nullptr);
    pages.place(back);
    const Size small = pages.pageSize(static_cast<std::size_t>(pages.find(shared.get())->page));
    EXPECT_LT(small.width * small.height, size.width * size.height / 8);
}

}  // namespace
}  // namespace engine
