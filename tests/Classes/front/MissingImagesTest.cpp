// A missing image anywhere gives a clean scene and a log line naming it, never a crash: each
// front and activity scene is made and run for a while with one of its images taken away at
// a time, on a copy of the resource pack made of links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
        ~Hidden() { fs::create_symlink(target, link); }
    };
    Hidden hide(const std::string& file) const {
        const fs::path link = fs::path(root_) / file;
        Hidden h{link, fs::read_symlink(link)};
        fs::remove(link);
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

TEST(MissingImages, EverySceneRunsWithAnyOneOfItsImagesMissing) {
    LinkedResources pack;
    int emptyScenes = 0;
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> images = imagesLoadedBy(c, pack.root());
        ASSERT_FALSE(images.empty());
        for (const char* chrome : kChromeImages)
            if (std::find(images.begin(), images.end(), chrome) == images.end() && c.make != &SplashActivity::scene &&
                c.make != &HelloWorld::scene && c.make != &LavelScreen::scene)
                images.push_back(chrome);
        for (const std::string& image : images) {
            SCOPED_TRACE(image);
            game::resetGlobals();
            engine::AudioEngine::setInstance(nullptr);
            const LinkedResources::Hidden hidden = pack.hide(image);
            Harness h({768, 1024}, pack.root());
            h.run(c.make());
            engine::Scene* made = engine::Director::instance().runningScene();
            ASSERT_NE(made, nullptr);
            if (made->children().empty()) {
                // The layer gave up: nothing it started while it was made may live on.
                EXPECT_EQ(engine::Director::instance().actionManager().totalActions(), 0);
                ++emptyScenes;
            }
            h.tap({120, 830});  // the chrome's settings button, or wherever it would be
            h.tap({384, 512});
            h.wait(1.2f);
            h.tap({250, 830});
            h.back();
            h.frames(2);
            const std::vector<std::string> lines = engine::LogRecord::instance().snapshot();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(image) != std::string::npos; }))
                << "the missing file is named in the log";
        }
    }
    EXPECT_GT(emptyScenes, 0) << "some images are needed: their scenes stay empty";
    game::resetGlobals();
    engine::AudioEngine::setInstance(nullptr);
}

}  // namespace
