/*
 * Drives the engine's shared objects from a test, without a window or real time. Making a harness
 * clears what an earlier test left behind, picks the resource and settings folders and sets up a
 * new director; frames and touches then go straight to that director. Destroying it clears the
 * engine again, then writes out pending settings and removes the folders it made, in that order.
 * The free functions stand apart from this: the finders search a node tree, and the PNG writers
 * make small image fixtures.
 */
#include "tests/support/Harness.h"

#include <zlib.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/UserSettings.h"

namespace engine::testing {

std::string makeTempFolder(const char* prefix) {
    // `mkdtemp` replaces the six X characters in place, so it needs a writable buffer with its own
    // ending zero, not the string itself.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

namespace {
// A folder the harness owns and removes at the end: never fall back to an existing one.
std::string makeOwnedFolder() {
    std::string folder = makeTempFolder();
    // Ending the process here means that callers never hold an empty path, which the destructor
    // reads as "no folder of mine".
    if (folder.empty()) {
        std::perror("tb test harness: mkdtemp");
        std::abort();
    }
    return folder;
}

// The settings folder the latest harness made (it may be gone already).
std::string& lastHarnessSettings() {
    // Kept for the whole process, because a later harness has to recognise the folder of an
    // earlier one.
    static std::string folder;
    return folder;
}

// Runs at both ends of a harness's life. The director goes first, before the texture and frame
// caches are emptied and the autorelease pool is drained. Calls still queued for the main thread
// are dropped, not run, so they cannot act on the next test.
void resetEngine() {
    Director::destroy();
    TextureCache::instance().removeAllTextures();
    SpriteFrameCache::instance().removeAll();
    mainthread::discardPending();
    AutoreleasePool::current().drain();
    clock::reset();
}
}  // namespace

Harness::Harness(Size frame, std::string resourceRoot) : root_(std::move(resourceRoot)) {
    resetEngine();
    if (root_.empty()) {
        root_ = makeOwnedFolder();
        ownsRoot_ = true;
    }
    // The store is in memory when nothing chose one, or on the folder of an earlier harness:
    // then this harness gives it a fresh one.
    UserSettings& settings = UserSettings::instance();
    // For example, the first harness finds no folder and opens A; the next finds A, which it knows
    // as a harness's, and opens B. A test that opened its own folder C first keeps it, and
    // `settings_` stays empty.
    const std::string current = settings.folder();
    if (current.empty() || current == lastHarnessSettings()) {
        settings_ = makeOwnedFolder();
        lastHarnessSettings() = settings_;
        settings.open(settings_);
    }
    FileUtils::instance().setResourceRoot(root_);
    TextureCache::instance().setLoadPixels(false);
    LogRecord::instance().clear();
    Director& d = Director::instance();
    d.setFrameSize(frame);
    d.setDesignResolutionSize({768, 1024});
}

Harness::~Harness() {
    resetEngine();
    // With an error code `remove_all` reports failure instead of throwing, and an exception
    // leaving a destructor would end the process.
    std::error_code ec;
    if (!settings_.empty()) {
        // Unflushed changes go into the harness's folder (not into the next one's), then it goes.
        UserSettings& settings = UserSettings::instance();
        // If the test has since opened another folder, the store no longer belongs to this harness
        // and is not flushed.
        if (settings.folder() == settings_) settings.flush();
        std::filesystem::remove_all(settings_, ec);
    }
    // A resource folder handed in by the caller is left in place.
    if (ownsRoot_) std::filesystem::remove_all(root_, ec);
}

void Harness::addImage(const std::string& name, int w, int h) const { writePng(root_ + "/" + name, w, h); }

void Harness::run(Scene* scene) {
    Director::instance().runWithScene(scene);
    frames(1);
}

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) Director::instance().mainLoop(dt);
}

// Adding a half before cutting off the fraction rounds to the nearest frame: 0.01 s is 0.6 of a
// frame and steps 1.
void Harness::wait(float seconds) { frames(static_cast<int>(seconds / dt + 0.5f)); }

Vec2 Harness::toView(Vec2 design) { return Director::instance().convertToUI(design); }

void Harness::down(Vec2 p, int id) { Director::instance().handleTouch(TouchPhase::Began, id, toView(p)); }
void Harness::move(Vec2 p, int id) { Director::instance().handleTouch(TouchPhase::Moved, id, toView(p)); }
void Harness::up(Vec2 p, int id) { Director::instance().handleTouch(TouchPhase::Ended, id, toView(p)); }

void Harness::tap(Vec2 p, int id) {
    down(p, id);
    // The frame in between lets the engine see the finger down before it is lifted.
    frames(1);
    up(p, id);
    frames(1);
}

void Harness::back() {
    Director::instance().handleBackKey();
    frames(1);
}

std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& match) {
    std::vector<Node*> out;
    if (!root) return out;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (match(n)) out.push_back(n);
        const auto& kids = n->children();
        // Pushed last to first, so the first child is popped next and its whole subtree comes
        // before its siblings. A root with children A and B, where A holds A1, gives root, A, A1,
        // B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

Node* findFirst(Node* root, const std::function<bool(Node*)>& match) {
    auto all = findAll(root, match);
    return all.empty() ? nullptr : all.front();
}

std::vector<Node*> findByImage(Node* root, const std::string& file) {
    return findAll(root, [&](Node* n) {
        // A sprite directly under a menu item is skipped, so a button is found once, as the item,
        // and not again through its picture.
        if (auto* s = dynamic_cast<Sprite*>(n)) return s->imageFile() == file && !dynamic_cast<MenuItem*>(n->parent());
        if (auto* item = dynamic_cast<MenuItemImage*>(n)) return item->normalImageFile() == file;
        return false;
    });
}

Node* findByTag(Node* root, int tag) {
    return findFirst(root, [&](Node* n) { return n->tag() == tag; });
}

std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string ihdr = "IHDR";
    // PNG numbers are stored high byte first: 768 becomes 00 00 03 00.
    for (const std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>((v >> shift) & 0xff));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    // The checksum covers the chunk's type and data but not its length, which is why the length is
    // added only afterwards.
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const unsigned char*>(ihdr.data()), static_cast<unsigned>(ihdr.size())));
    // The 8 signature bytes and the header's length, 13. The count is spelled out because the zero
    // bytes would end a plain C string.
    std::string out("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    out += ihdr;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((crc >> shift) & 0xff));
    return out + std::string("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
}

bool writePng(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    // Widened before multiplying, so large sizes do not overflow `int`.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed without gaps.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace engine::testing
