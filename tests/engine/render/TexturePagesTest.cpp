// Texture pages: images packed together with room for their borders, a page of its own for
// an image too large, places freed with their textures, and everything pending after a loss.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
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

TEST_F(TexturePagesTest, AnImageWithNoPlaceIsRefusedOnceAndAPageThatCannotBeMadeIsNotTriedAgain) {
    TexturePages pages(256, 1024);
    // As wide as the GPU takes, so that its border does not fit: refused, and said once.
    auto edge = image(1024, 10), small = image(20, 20);
    LogRecord::instance().clear();
    for (int frame = 0; frame < 3; ++frame) pages.place({edge.get()});
    EXPECT_EQ(pages.find(edge.get()), nullptr);
    EXPECT_TRUE(pages.refused(edge.get()));
    EXPECT_EQ(LogRecord::instance().lines().size(), 1u);
    // A page whose GPU copy cannot be made gives up its images for good.
    pages.place({small.get()});
    const auto slot = static_cast<std::size_t>(pages.find(small.get())->page);
    pages.refusePage(slot);
    EXPECT_FALSE(pages.live(slot));
    EXPECT_EQ(pages.find(small.get()), nullptr);
    pages.place({small.get()});
    EXPECT_EQ(pages.find(small.get()), nullptr);
    // Once it goes, a new texture at its address is not refused.
    pages.remove(small.get());
    EXPECT_FALSE(pages.refused(small.get()));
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

// Scene after scene, a page that went takes its slot back for the next once the backend has
// freed its GPU copy, and not before: the slots (walked every frame) stay as few as the pages
// alive at once, however long the game is played.
TEST_F(TexturePagesTest, ASlotIsTakenAgainOnlyOnceItsPageIsFreed) {
    TexturePages pages(256, 1024);
    auto chrome = image(40, 40);
    pages.place({chrome.get()});
    for (int scene = 0; scene < 50; ++scene) {
        SCOPED_TRACE(scene);
        std::vector<RefPtr<Texture2D>> own{image(200, 150), image(120, 90)};
        pages.place({own[0].get(), own[1].get()});
        // As the backend does: the pages alive get their GPU copies.
        for (std::size_t s = 0; s < pages.slotCount(); ++s)
            if (pages.needsStorage(s)) pages.setStorage(s, true);
        const std::size_t slot = static_cast<std::size_t>(pages.find(own[0].get())->page);
        for (const auto& t : own) pages.remove(t.get());
        ASSERT_FALSE(pages.live(slot));
        // Gone but its GPU copy not yet freed: the next page takes another slot.
        auto early = image(200, 150);
        pages.place({early.get()});
        EXPECT_NE(static_cast<std::size_t>(pages.find(early.get())->page), slot);
        pages.remove(early.get());
        for (std::size_t s = 0; s < pages.slotCount(); ++s)
            if (!pages.live(s)) pages.setStorage(s, false);  // the backend frees what went
        EXPECT_LE(pages.slotCount(), 3u);
    }
    EXPECT_TRUE(pages.find(chrome.get()) != nullptr);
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

// An image loaded on its own (an item a child picks) gets a page little larger than itself:
// its GPU copy is charged by the page, not by the image it holds.
TEST_F(TexturePagesTest, AnImageOnItsOwnGetsAPageCloseToItsSize) {
    TexturePages pages(4096, 4096);
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{744, 648}, Case{540, 288}, Case{110, 110}, Case{768, 978}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto item = image(c.w, c.h);
        pages.place({item.get()});
        const Size size = pages.pageSize(static_cast<std::size_t>(pages.find(item.get())->page));
        const int w = c.w + 2 * TexturePages::kBorder, h = c.h + 2 * TexturePages::kBorder;
        EXPECT_GE(size.width * size.height, static_cast<float>(w * h));
        // At most a step of 32 pixels more each way (the white patch fits in beside it).
        EXPECT_LE(size.width * size.height, static_cast<float>((w + 32) * (h + 32)));
        pages.remove(item.get());
    }
}

// A scene's images go onto one page: a page that lives takes a batch only if it takes all of
// it, else the whole batch gets a page of its own (a scene split over two pages would switch
// between them all through its drawing order).
TEST_F(TexturePagesTest, ABatchGoesWholeOntoOnePage) {
    TexturePages pages(256, 1024);
    auto first = image(200, 100);
    pages.place({first.get()});
    ASSERT_EQ(pages.liveCount(), 1u);
    const int firstPage = pages.find(first.get())->page;
    const Size firstSize = pages.pageSize(static_cast<std::size_t>(firstPage));

    // Room beside `first` for the small one, not for both: both go to a new page.
    auto small = image(20, 20), wide = image(240, 200);
    pages.place({small.get(), wide.get()});
    ASSERT_NE(pages.find(small.get()), nullptr);
    EXPECT_NE(pages.find(small.get())->page, firstPage);
    EXPECT_EQ(pages.find(small.get())->page, pages.find(wide.get())->page);
    // The page that refused them is as it was: a batch it takes whole still lands there, packed
    // apart from what it holds.
    EXPECT_EQ(pages.pageSize(static_cast<std::size_t>(firstPage)).width, firstSize.width);
    auto tiny = image(8, 8);
    pages.place({tiny.get()});
    EXPECT_EQ(pages.find(tiny.get())->page, firstPage);
    EXPECT_FALSE(overlap(*pages.find(tiny.get()), *pages.find(first.get())));
}

// The room an image leaves on a page that lives is a hole: a few images placed later go into
// the smallest free hole that takes them all, and a hole is free again once they go. A batch
// that no hole takes goes on as before.
TEST_F(TexturePagesTest, AFewImagesGoIntoTheSmallestHoleThatTakesThemAll) {
    TexturePages pages(1024, 4096);
    auto bg = image(500, 400), a = image(300, 200), b = image(200, 150);
    pages.place({bg.get(), a.get(), b.get()});
    const int page = pages.find(bg.get())->page;
    const Size size = pages.pageSize(static_cast<std::size_t>(page));
    const PagePlace holeA = *pages.find(a.get()), holeB = *pages.find(b.get());
    auto inside = [](const PagePlace& p, const PagePlace& hole) {
        return p.page == hole.page && p.x >= hole.x && p.y >= hole.y && p.x + p.width <= hole.x + hole.width &&
               p.y + p.height <= hole.y + hole.height;
    };
    std::vector<RefPtr<Texture2D>> live{bg};
    auto checkApart = [&] {
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j) EXPECT_FALSE(overlap(*pages.find(live[i].get()), *pages.find(live[j].get())));
    };

    pages.remove(a.get());
    pages.remove(b.get());
    struct Step {
        int w, h;
        const PagePlace* hole;  // where it must land; null: in neither hole
    };
    // Taken in order, each one staying: the small one takes B's hole (the smaller one that
    // fits) and leaves A's for the next; a third finds both holes taken.
    for (const Step& st : {Step{150, 100, &holeB}, Step{290, 190, &holeA}, Step{120, 90, nullptr}}) {
        SCOPED_TRACE(std::to_string(st.w) + "x" + std::to_string(st.h));
        live.push_back(image(st.w, st.h));
        pages.place({live.back().get()});
        const PagePlace& p = *pages.find(live.back().get());
        if (st.hole) EXPECT_TRUE(inside(p, *st.hole));
        else EXPECT_FALSE(inside(p, holeA) || inside(p, holeB));
        checkApart();
    }
    EXPECT_EQ(pages.pageSize(static_cast<std::size_t>(page)).width, size.width);

    // A's hole is free again once what went into it goes; a batch takes it only whole.
    pages.remove(live[2].get());
    live.erase(live.begin() + 2);
    auto wide = image(310, 100), fits = image(300, 200);
    pages.place({wide.get()});
    EXPECT_FALSE(inside(*pages.find(wide.get()), holeA)) << "wider than the hole";
    auto c = image(140, 190), d = image(150, 190);
    pages.place({c.get(), d.get()});
    EXPECT_TRUE(inside(*pages.find(c.get()), holeA));
    EXPECT_TRUE(inside(*pages.find(d.get()), holeA));
    EXPECT_FALSE(overlap(*pages.find(c.get()), *pages.find(d.get())));
    pages.remove(c.get());
    pages.place({fits.get()});
    EXPECT_FALSE(inside(*pages.find(fits.get()), holeA)) << "one of the two still lies in it";
    pages.remove(d.get());
    pages.remove(fits.get());
    pages.place({fits.get()});
    EXPECT_TRUE(inside(*pages.find(fits.get()), holeA));
}

// An item that goes into a hole on its neighbours' page needs no second places for them: it is
// drawn among them on one page, and nothing else is made.
TEST_F(TexturePagesTest, AFewImagesInAHoleTakeNoSecondPlacesForTheirNeighbours) {
    TexturePages pages(1024, 4096);
    auto bg = image(500, 400), worn = image(300, 200), cat = image(200, 150);
    pages.place({bg.get(), worn.get(), cat.get()});
    const PagePlace hole = *pages.find(worn.get());
    pages.remove(worn.get());
    auto picked = image(280, 190);
    pages.place({picked.get()}, {bg.get(), cat.get()});
    const PagePlace& p = *pages.find(picked.get());
    EXPECT_EQ(p.page, hole.page);
    EXPECT_TRUE(p.x >= hole.x && p.y >= hole.y && p.x + p.width <= hole.x + hole.width && p.y + p.height <= hole.y + hole.height);
    EXPECT_EQ(pages.liveCount(), 1u);
    EXPECT_EQ(pages.slotCount(), 1u);
}

// Second places: an image drawn among a new page's images gets a place there too; find()
// gives the place on the page asked for; both go with the image; and when the first page
// goes, the second place becomes the image's own (no new placing, nothing to decode).
TEST_F(TexturePagesTest, ASecondPlaceServesItsPageAndOutlivesTheFirst) {
    TexturePages pages(256, 1024);
    auto oldOwn = image(200, 150), shared = image(30, 30);
    pages.place({oldOwn.get(), shared.get()});
    const int oldPage = pages.find(shared.get())->page;
    auto newOwn = image(220, 180);
    pages.place({newOwn.get()}, {shared.get(), oldOwn.get()});
    const int newPage = pages.find(newOwn.get())->page;
    ASSERT_NE(newPage, oldPage);
    EXPECT_EQ(pages.find(shared.get())->page, oldPage);
    EXPECT_EQ(pages.find(shared.get(), newPage)->page, newPage);
    EXPECT_EQ(pages.find(shared.get(), oldPage)->page, oldPage);
    EXPECT_EQ(pages.findOn(shared.get(), static_cast<std::size_t>(newPage))->page, newPage);
    EXPECT_EQ(pages.findOn(newOwn.get(), static_cast<std::size_t>(oldPage)), nullptr);
    EXPECT_FALSE(overlap(*pages.find(shared.get(), newPage), *pages.find(newOwn.get())));
    // Each page uploads its own: the second place is pending on the new page.
    bool white = false;
    const auto pendingNew = pages.takePending(static_cast<std::size_t>(newPage), white);
    EXPECT_NE(std::find(pendingNew.begin(), pendingNew.end(), shared.get()), pendingNew.end());
    pages.takePending(static_cast<std::size_t>(oldPage), white);

    // The old scene's own image dies: the old page holds only what has a place elsewhere, so it
    // goes, and nothing is handed back for placing.
    pages.remove(oldOwn.get());
    EXPECT_TRUE(pages.live(static_cast<std::size_t>(oldPage)));
    EXPECT_TRUE(pages.evictSparsePages().empty());
    EXPECT_FALSE(pages.live(static_cast<std::size_t>(oldPage)));
    EXPECT_EQ(pages.find(shared.get())->page, newPage);
    EXPECT_EQ(pages.find(shared.get(), oldPage)->page, newPage);

    // After a loss each place is pending once on its page; an image's death frees all of it.
    pages.markAllPending();
    EXPECT_EQ(pages.takePending(static_cast<std::size_t>(newPage), white).size(), 2u);
    pages.remove(shared.get());
    pages.remove(newOwn.get());
    EXPECT_EQ(pages.liveCount(), 0u);
}

// An image whose own page dies while its second place lives keeps that place; a second place
// on a page that dies goes and the image keeps its own.
TEST_F(TexturePagesTest, SecondPlacesGoWithTheirPage) {
    TexturePages pages(256, 1024);
    auto a = image(200, 150), shared = image(30, 30);
    pages.place({a.get(), shared.get()});
    const int first = pages.find(shared.get())->page;
    auto b = image(220, 180);
    pages.place({b.get()}, {shared.get()});
    const int second = pages.find(b.get())->page;
    pages.remove(b.get());  // the second page keeps only the copy
    EXPECT_TRUE(pages.live(static_cast<std::size_t>(second)));
    pages.remove(shared.get());  // the copy went with the image: that page is empty now
    EXPECT_FALSE(pages.live(static_cast<std::size_t>(second)));
    EXPECT_TRUE(pages.live(static_cast<std::size_t>(first)));
    EXPECT_EQ(pages.find(a.get())->page, first);
}

}  // namespace
}  // namespace engine
