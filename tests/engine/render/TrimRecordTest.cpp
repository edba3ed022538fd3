// Image files that state their stored rectangle (the trim record the resource generator writes)
// are placed without decoding and decode part by part; a record that does not hold is caught.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;
using Record = std::array<std::uint32_t, 4>;  // x, y, width, height

void putBigEndian32(std::string& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (24 - 8 * b)) & 0xff));
}

// PNG bytes of straight pixels (RGBA, or RGB when `channels` is 3), with a trim record spliced
// in after the header chunk when one is given; `damaged` spoils the record's CRC.
std::string pngBytes(int w, int h, const std::vector<std::uint8_t>& px, int channels, std::optional<Record> record,
                     bool damaged = false) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, px.data(), 0, nullptr));
    bytes.resize(size);
    if (!record) return bytes;
    std::string chunk;
    putBigEndian32(chunk, 16);
    chunk += "tbTR";
    for (std::uint32_t v : *record) putBigEndian32(chunk, v);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data() + 4), 20);
    putBigEndian32(chunk, static_cast<std::uint32_t>(crc) ^ (damaged ? 1u : 0u));
    bytes.insert(8 + 25, chunk);
    return bytes;
}

// A w x h RGBA image clear but for an opaque block [x0, x1) x [y0, y1) of colour.
std::vector<std::uint8_t> block(int w, int h, int x0, int y0, int x1, int y1) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(20 * x);
            p[1] = static_cast<std::uint8_t>(30 * y);
            p[2] = 90;
            p[3] = 255;
        }
    return px;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Whether a log line since the last clear names `what`.
bool logged(const std::string& what) {
    const auto& lines = LogRecord::instance().lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

// The block of a 12 x 10 image lies at [4, 9) x [3, 7): it stores {3, 2, 7, 6}. A record that
// holds is taken before decoding (a larger one too: its margins are clear); one that leaves
// out what shows, or that is damaged or does not fit the image, is not, and the image is
// trimmed as decoded. Either way the image's pixels are those of the file.
TEST(TrimRecord, AStatedRectangleIsTakenBeforeDecodingWhenItHolds) {
    struct Case {
        const char* name;
        std::optional<Record> record;
        bool damaged;
        bool fromFile;   // the stored rectangle comes from the record, before decoding
        PixelRect after; // the stored rectangle once decoded
        bool warned;     // the decode logs that the record left out pixels that show
    };
    const Case cases[] = {
        {"no record", std::nullopt, false, false, {3, 2, 7, 6}, false},
        {"the record of what shows", Record{3, 2, 7, 6}, false, true, {3, 2, 7, 6}, false},
        {"a larger record", Record{1, 1, 10, 8}, false, true, {1, 1, 10, 8}, false},
        {"a record leaving out a column that shows", Record{3, 2, 5, 6}, false, true, {3, 2, 7, 6}, true},
        {"a record leaving out a row that shows", Record{3, 2, 7, 4}, false, true, {3, 2, 7, 6}, true},
        {"a damaged record", Record{3, 2, 7, 6}, true, false, {3, 2, 7, 6}, false},
        {"a record reaching past the image", Record{8, 2, 7, 6}, false, false, {3, 2, 7, 6}, false},
        {"a record of width without height", Record{3, 2, 7, 0}, false, false, {3, 2, 7, 6}, false},
    };
    Harness h;
    TextureCache& cache = TextureCache::instance();
    cache.setLoadPixels(true);
    const std::vector<std::uint8_t> px = block(12, 10, 4, 3, 9, 7);
    writeFile(h.resourceRoot() + "/plain.png", pngBytes(12, 10, px, 4, std::nullopt));
    RefPtr<Texture2D> plain = cache.addImage("plain.png");
    const std::vector<std::uint8_t> want = plain->pixels();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "case" + std::to_string(n++) + ".png";
        writeFile(h.resourceRoot() + "/" + file, pngBytes(12, 10, px, 4, c.record, c.damaged));
        LogRecord::instance().clear();
        RefPtr<Texture2D> t = cache.addImage(file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->storedRectFromFile(), c.fromFile);
        if (c.fromFile) {
            const Record& r = *c.record;
            EXPECT_EQ(t->storedRect(), (PixelRect{int(r[0]), int(r[1]), int(r[2]), int(r[3])}));
            EXPECT_EQ(t->memoryBytes(), 0u) << "placed without decoding";
            Director::instance().mainLoop(Harness::dt);
            EXPECT_EQ(t->memoryBytes(), 0u) << "left for the backend that places it to decode";
        }
        EXPECT_EQ(t->pixels(), want);
        EXPECT_EQ(t->storedRect(), c.after);
        EXPECT_EQ(logged(file), c.warned);
        if (c.warned) {
            EXPECT_FALSE(t->storedRectFromFile()) << "the decoded bounds hold from then on";
        }
    }
}

// Files without alpha store all of themselves and say so; one where nothing shows can say that.
TEST(TrimRecord, OpaqueAndEmptyImagesNeedNoDecodingToBePlaced) {
    Harness h;
    TextureCache& cache = TextureCache::instance();
    cache.setLoadPixels(true);
    writeFile(h.resourceRoot() + "/rgb.png", pngBytes(5, 4, std::vector<std::uint8_t>(5 * 4 * 3, 77), 3, std::nullopt));
    writeFile(h.resourceRoot() + "/clear.png", pngBytes(5, 4, std::vector<std::uint8_t>(5 * 4 * 4, 0), 4, Record{0, 0, 0, 0}));
    RefPtr<Texture2D> rgb = cache.addImage("rgb.png");
    RefPtr<Texture2D> clear = cache.addImage("clear.png");
    EXPECT_TRUE(rgb->storedRectFromFile());
    EXPECT_EQ(rgb->storedRect(), (PixelRect{0, 0, 5, 4}));
    EXPECT_TRUE(rgb->isOpaque());
    EXPECT_TRUE(clear->storedRectFromFile());
    EXPECT_TRUE(clear->storedRect().empty());
    EXPECT_EQ(rgb->memoryBytes() + clear->memoryBytes(), 0u);
    EXPECT_EQ(rgb->storedPixels().size(), 5u * 4 * 4);
    EXPECT_EQ(rgb->storedPixels()[0], 77);
    EXPECT_TRUE(clear->storedPixels().empty());
}

// libpng's decoding on a platform that would decode several images at once but starts no
// threads (its startWorkers gives none).
class ThreadlessPng final : public ImageDecoder {
public:
    bool readHeader(const std::vector<unsigned char>& f, ImageHeader& h) const override { return png.readHeader(f, h); }
    bool decode(const std::vector<unsigned char>& f, int w, int h, std::vector<std::uint8_t>& rgba,
                std::string& error) const override {
        return png.decode(f, w, h, rgba, error);
    }
    int concurrency() const override { return 4; }

private:
    PngDecoder png;
};

// Installs a libpng decoder that decodes `concurrency` images at once for a test's length
// (0: one that asks for four but has no threads).
struct DecoderThreads {
    explicit DecoderThreads(int concurrency) {
        if (concurrency > 0) ImageDecoder::setInstance(std::make_unique<PngDecoder>(concurrency));
        else ImageDecoder::setInstance(std::make_unique<ThreadlessPng>());
    }
    ~DecoderThreads() { ImageDecoder::setInstance(std::make_unique<PngDecoder>()); }
};

// Handing images over as they decode: each is handed once, with its pixels, and the pixels
// decoded and not yet handed never pass the budget (or one image, when that is larger). A
// platform without threads decodes them on the calling thread, one image held at a time.
TEST(TrimRecord, DecodingEachHoldsNoMoreThanTheBudget) {
    for (const int concurrency : {PngDecoder::kDecodeThreads, 1, 0}) {
        SCOPED_TRACE(concurrency);
        DecoderThreads threads(concurrency);
        Harness h;
        TextureCache& cache = TextureCache::instance();
        cache.setLoadPixels(true);
        std::vector<RefPtr<Texture2D>> images;
        std::vector<const Texture2D*> list;
        for (int i = 0; i < 24; ++i) {
            const int w = 16 + 8 * (i % 5), hgt = 12 + 4 * (i % 3);
            const std::string file = "img" + std::to_string(i) + ".png";
            writeFile(h.resourceRoot() + "/" + file,
                      pngBytes(w, hgt, block(w, hgt, 1, 1, w - 1, hgt - 1), 4, Record{0, 0, std::uint32_t(w), std::uint32_t(hgt)}));
            images.emplace_back(cache.addImage(file));
            list.push_back(images.back().get());
        }
        // One already decoded: handed at once.
        ASSERT_FALSE(images[3]->pixels().empty());
        const std::size_t budget = 3 * 40 * 20 * 4;
        std::size_t largest = 0;
        for (const Texture2D* t : list) largest = std::max(largest, t->storedBytes());
        std::vector<const Texture2D*> handed;
        const std::thread::id caller = std::this_thread::get_id();
        const std::size_t mostHeld = Texture2D::decodeEach(list, budget, [&](const Texture2D* t) {
            EXPECT_TRUE(t->hasPixels()) << t->name();
            EXPECT_EQ(std::this_thread::get_id(), caller);
            handed.push_back(t);
            t->releasePixels();
            // A slow taker: workers not held back by the budget would run ahead of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        std::sort(handed.begin(), handed.end());
        std::vector<const Texture2D*> all = list;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(handed, all);
        EXPECT_GT(mostHeld, 0u);
        EXPECT_LE(mostHeld, concurrency == PngDecoder::kDecodeThreads ? std::max(budget, largest) : largest);
    }
}

// Before the platform installs a decoder no file is an image: loading one is logged by name
// and gives nothing, as a file that is not a PNG does.
TEST(TrimRecord, WithoutAnInstalledDecoderNoFileLoads) {
    Harness h;
    writeFile(h.resourceRoot() + "/plain.png", pngBytes(4, 4, block(4, 4, 0, 0, 4, 4), 4, std::nullopt));
    ImageDecoder::setInstance(nullptr);
    LogRecord::instance().clear();
    EXPECT_EQ(TextureCache::instance().addImage("plain.png"), nullptr);
    EXPECT_TRUE(logged("plain.png"));
    ImageDecoder::setInstance(std::make_unique<PngDecoder>());
    TextureCache::instance().removeAllTextures();  // the cache tries a file that failed only once
    EXPECT_NE(TextureCache::instance().addImage("plain.png"), nullptr);
}

// Every image with alpha in the resource pack carries its trim record, and the record is what
// decoding the image finds: a pack regenerated or edited without it would decode at entry again.
TEST(TrimRecord, EveryImageInThePackStatesWhatDecodingFinds) {
    Harness h;
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TB_RESOURCE_DIR)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RefPtr<Texture2D> stated = Texture2D::createWithPngData(data, entry.path().filename().string(), false);
        ASSERT_NE(stated, nullptr);
        EXPECT_TRUE(stated->storedRectFromFile());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, data.data(), data.size()));
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
        RefPtr<Texture2D> decoded = Texture2D::createWithPixels(int(image.width), int(image.height), std::move(rgba), "decoded");
        EXPECT_EQ(stated->storedRect(), decoded->storedRect());
        ++checked;
        AutoreleasePool::current().drain();
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace engine
