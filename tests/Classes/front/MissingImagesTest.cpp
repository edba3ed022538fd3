// A missing or damaged file anywhere gives a scene that is made, a log line naming the file
// and a way on, never a crash or a dead end: each front and activity scene is made and run
// for a while with one of its images or particle files taken away or damaged at a time, on
// a copy of the resource pack made of links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CAT_hair_salon.h"
#include "DressUp.h"
#include "Globals.h"
#include "HelloWorld.h"
#include "LavelScreen.h"
#include "MakeUp.h"
#include "Spa.h"
#include "SplashActivity.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::Harness;

struct SceneCase {
    const char* name;
    engine::Scene* (*make)();
};
constexpr SceneCase kScenes[] = {
    {"splash", &SplashActivity::scene}, {"title", &HelloWorld::scene}, {"selection", &LavelScreen::scene},
    {"hair salon", &CAT_hair_salon::scene}, {"spa", &Spa::scene},        {"dress-up", &DressUp::scene},
    {"make-up", &MakeUp::scene},
};

// The chrome's images, taken away in every activity scene whether the scene loads them first or not.
constexpr const char* kChromeImages[] = {"setting.png", "setting_menu.png", "setting_sound_on.png"};

// A folder holding a link to every file of the resource pack; removed at the end.
class LinkedResources {
public:
    LinkedResources() : root_(engine::testing::makeTempFolder("tb-missing-")) {
        for (const fs::directory_entry& e : fs::directory_iterator(TB_RESOURCE_DIR))
            fs::create_symlink(e.path(), fs::path(root_) / e.path().filename());
    }
    ~LinkedResources() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const std::string& root() const { return root_; }
    /// Takes `file` away until the returned guard goes.
    struct Hidden {
        fs::path link, target;
        ~Hidden() {
            fs::remove(link);
            fs::create_symlink(target, link);
        }
    };
    Hidden hide(const std::string& file) const {
        const fs::path link = fs::path(root_) / file;
        Hidden h{link, fs::read_symlink(link)};
        fs::remove(link);
        return h;
    }
    /// Puts `bytes` in place of `file` until the returned guard goes.
    Hidden replace(const std::string& file, const std::string& bytes) const {
        Hidden h = hide(file);
        std::ofstream(h.link, std::ios::binary) << bytes;
        return h;
    }

private:
    std::string root_;
};

// The images a scene loads while it is made and runs its first second, in the pack's order.
std::vector<std::string> imagesLoadedBy(const SceneCase& c, const std::string& root) {
    Harness h({768, 1024}, root);
    h.run(c.make());
    h.wait(1);
    std::vector<std::string> loaded;
    for (const fs::directory_entry& e : fs::directory_iterator(TB_RESOURCE_DIR)) {
        const std::string file = e.path().filename().string();
        if (e.path().extension() == ".png" && engine::TextureCache::instance().textureForKey(file)) loaded.push_back(file);
    }
    std::sort(loaded.begin(), loaded.end());
    return loaded;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What can be wrong with a file: each damage makes the bytes put in its place (none: taken away).
struct Damage {
    const char* name;
    std::optional<std::string> (*bytes)(const std::string& original);
};
constexpr Damage kDamages[] = {
    {"missing", [](const std::string&) -> std::optional<std::string> { return std::nullopt; }},
    {"empty", [](const std::string&) -> std::optional<std::string> { return std::string(); }},
    {"garbage", [](const std::string&) -> std::optional<std::string> { return std::string("\x00\xffnot what it claims\x1b[2J"); }},
    {"cut after its header", [](const std::string& o) -> std::optional<std::string> { return o.substr(0, 40); }},
    {"cut in half", [](const std::string& o) -> std::optional<std::string> { return o.substr(0, o.size() / 2); }},
    {"claiming 16384 x 16384", [](const std::string&) -> std::optional<std::string> { return engine::testing::pngClaiming(16384, 16384); }},
};

bool isActivity(const SceneCase& c) {
    return c.make != &SplashActivity::scene && c.make != &HelloWorld::scene && c.make != &LavelScreen::scene;
}

TEST(DamagedFiles, EverySceneIsMadeAndLeftWithAnyOneOfItsFilesMissingOrDamaged) {
    LinkedResources pack;
    std::vector<std::string> plists;
    for (const fs::directory_entry& e : fs::directory_iterator(TB_RESOURCE_DIR))
        if (e.path().extension() == ".plist") plists.push_back(e.path().filename().string());
    std::sort(plists.begin(), plists.end());
    std::size_t turn = 0;  // the damages take turns over the files
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files = imagesLoadedBy(c, pack.root());
        ASSERT_FALSE(files.empty());
        for (const char* chrome : kChromeImages)
            if (std::find(files.begin(), files.end(), chrome) == files.end() && isActivity(c)) files.push_back(chrome);
        files.insert(files.end(), plists.begin(), plists.end());
        for (const std::string& file : files) {
            const bool image = file.ends_with(".png");
            const Damage& damage = kDamages[turn++ % (image ? std::size(kDamages) : std::size(kDamages) - 1)];
            SCOPED_TRACE(file + " " + damage.name);
            game::resetGlobals();
            engine::AudioEngine::setInstance(nullptr);
            const std::optional<std::string> bytes = damage.bytes(bytesOf(fs::path(TB_RESOURCE_DIR) / file));
            const LinkedResources::Hidden hidden = bytes ? pack.replace(file, *bytes) : pack.hide(file);
            Harness h({768, 1024}, pack.root());
            h.run(c.make());
            engine::Scene* made = engine::Director::instance().runningScene();
            ASSERT_NE(made, nullptr);
            EXPECT_FALSE(made->children().empty()) << "the scene is made";
            // The harness loads image sizes alone: decode the damaged one as a backend would.
            if (engine::Texture2D* t = engine::TextureCache::instance().textureForKey(file)) t->storedPixels();
            h.tap({384, 512});
            h.wait(1.2f);
            const bool plistUsed = std::any_of(engine::LogRecord::instance().lines().begin(),
                                               engine::LogRecord::instance().lines().end(),
                                               [&](const std::string& l) { return l.find(file) != std::string::npos; });
            if (image || plistUsed) {
                EXPECT_TRUE(plistUsed) << "the damaged file is named in the log";
            }
            if (isActivity(c)) {
                // The child can go on: the back key leads to the selection.
                h.back();
                h.wait(1.5f);
                EXPECT_FALSE(engine::testing::findByClass<LavelScreen>(engine::Director::instance().runningScene()).empty());
            } else {
                h.tap({120, 830});  // the chrome's settings button, or wherever it would be
                h.tap({250, 830});
                h.back();
                h.frames(2);
            }
        }
    }
    game::resetGlobals();
    engine::AudioEngine::setInstance(nullptr);
}

// A button whose image is damaged but still states its size keeps its place: invisible, it
// still answers there, so the splash can be left though its play image cannot be shown.
TEST(DamagedFiles, AButtonWhoseImageStatesItsSizeCanStillBePressed) {
    LinkedResources pack;
    const std::string play = bytesOf(fs::path(TB_RESOURCE_DIR) / "play_portrait.png");
    struct Case {
        const char* name;
        std::string bytes;
        bool leaves;
    };
    const Case cases[] = {
        {"cut in half", play.substr(0, play.size() / 2), true},
        {"cut after its header", play.substr(0, 40), true},
        {"garbage", "not an image", false},  // no size to keep: nothing there to press
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::resetGlobals();
        engine::AudioEngine::setInstance(nullptr);
        const LinkedResources::Hidden damaged = pack.replace("play_portrait.png", c.bytes);
        Harness h({768, 1024}, pack.root());
        h.run(SplashActivity::scene());
        h.tap({420, 200});  // inside the play image, off its centre
        h.frames(2);
        EXPECT_EQ(engine::testing::findByClass<HelloWorld>(engine::Director::instance().runningScene()).size(),
                  c.leaves ? 1u : 0u);
    }
    game::resetGlobals();
    engine::AudioEngine::setInstance(nullptr);
}

}  // namespace
