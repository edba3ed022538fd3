// The kit's navigation and sounds across scene changes: no looping effect outlives the scene
// it belongs to, whatever way the scene ends; one-shot effects play out; one scene change per
// frame, and a refused scene is never made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VYRNavigation.h"
#include "engine/actions/Actions.h"
#include "VYRSound.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

constexpr const char* kLoop = "Shower.mp3";
constexpr const char* kVoice = "Tobbelmere.mp3";  // a one-shot of about two seconds

class KitSceneSounds : public ::testing::Test {
public:  // the leaving steps of the table reach the harness
    Harness h{{768, 1024}, TB_RESOURCE_DIR};
    engine::RecordingAudio* audio = nullptr;
    engine::Director& director() { return engine::Director::instance(); }

    void SetUp() override {
        auto recording = std::make_unique<engine::RecordingAudio>();
        audio = recording.get();
        engine::AudioEngine::setInstance(std::move(recording));
        h.run(engine::Scene::create());
    }
    void TearDown() override { engine::AudioEngine::setInstance(nullptr); }
    bool live(unsigned id) const { return audio->isEffectLive(id); }
};

TEST_F(KitSceneSounds, ALoopEndsWithItsSceneByEveryWayOut) {
    struct Case {
        const char* way;
        void (*leave)(KitSceneSounds&);
        int framesToEnd;  // frames after leaving until the old scene has ended
    };
    const Case cases[] = {
        {"the kit's replacement", [](KitSceneSounds&) { VYRNavigation::presentView([] { return engine::Scene::create(); }); }, 1},
        {"the director's replacement", [](KitSceneSounds& t) { t.director().replaceScene(engine::Scene::create()); }, 1},
        {"a transition", [](KitSceneSounds&) { VYRNavigation::presentView([] { return engine::Scene::create(); }, 0, 0.5f); }, 32},
        {"a replacement mid-transition",
         [](KitSceneSounds& t) {
             VYRNavigation::presentView([] { return engine::Scene::create(); }, 0, 1.0f);
             t.h.wait(0.3f);
             VYRNavigation::presentView([] { return engine::Scene::create(); });
         },
         1},
        {"the back key mid-transition",
         [](KitSceneSounds& t) {
             VYRNavigation::presentView([] { return engine::Scene::create(); }, 0, 1.0f);
             t.h.wait(0.3f);
             t.director().handleBackKey();
         },
         1},
        {"a pop to the root", [](KitSceneSounds&) { VYRNavigation::popToRootView(); }, 1},
        {"shutdown", [](KitSceneSounds&) { engine::Director::destroy(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        engine::Director::destroy();
        h.run(engine::Scene::create());
        if (std::string(c.way) == "a pop to the root") {
            VYRNavigation::pushView(engine::Scene::create());
            h.frames(1);
        }
        const unsigned loop = VYRSound::playEffect(kLoop, true);
        const unsigned click = VYRSound::playEffect(kVoice);
        ASSERT_TRUE(live(loop));
        c.leave(*this);
        if (c.framesToEnd > 1) {
            h.frames(1);
            EXPECT_TRUE(live(loop)) << "the old scene still runs in the transition";
        }
        if (c.framesToEnd > 0) h.frames(c.framesToEnd);
        EXPECT_FALSE(live(loop));
        if (c.framesToEnd <= 1) {
            EXPECT_TRUE(live(click)) << "a one-shot plays out";
        }
        EXPECT_EQ(VYRSound::ownedLoopCount(), 0);
    }
}

// Loops started while the next scene is made, or by the new scene while a transition to it
// runs, are the new scene's: they play on after the change and end with that scene.
TEST_F(KitSceneSounds, TheNextScenesLoopsAreItsOwn) {
    const unsigned old = VYRSound::playEffect(kLoop, true);
    unsigned made = 0, duringTransition = 0;
    ASSERT_TRUE(VYRNavigation::presentView(
        [&] {
            engine::Scene* scene = engine::Scene::create();
            made = VYRSound::playEffect(kLoop, true);
            scene->scheduleOnce("later", [&](float) { duringTransition = VYRSound::playEffect(kLoop, true); }, 0.2f);
            return scene;
        },
        0, 0.5f));
    h.wait(1);
    ASSERT_NE(duringTransition, 0u);
    EXPECT_FALSE(live(old));
    EXPECT_TRUE(live(made));
    EXPECT_TRUE(live(duringTransition));
    EXPECT_EQ(VYRSound::ownedLoopCount(), 2);

    VYRNavigation::presentView(engine::Scene::create());
    h.frames(1);
    EXPECT_FALSE(live(made));
    EXPECT_FALSE(live(duringTransition));

    // Stopped loops are forgotten, by either stop.
    VYRSound::stopEffect(VYRSound::playEffect(kLoop, true));
    EXPECT_EQ(VYRSound::ownedLoopCount(), 0);
    VYRSound::playEffect(kLoop, true);
    VYRSound::stopAllEffects();
    EXPECT_EQ(VYRSound::ownedLoopCount(), 0);
}

struct Marked : engine::Layer {
    static inline int made = 0;
    bool init() override {
        if (!Layer::init()) return false;
        ++made;
        runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
        return true;
    }
    static Marked* create() { return engine::createNode<Marked>(); }
    static engine::Scene* scene() { return engine::sceneWith<Marked>(); }
};

TEST_F(KitSceneSounds, OneSceneChangePerFrameAndTheRefusedOneIsNeverMade) {
    Marked::made = 0;
    EXPECT_TRUE(VYRNavigation::presentView(&Marked::scene));
    EXPECT_TRUE(VYRNavigation::sceneChangeAsked());
    EXPECT_FALSE(VYRNavigation::presentView(&Marked::scene));
    EXPECT_FALSE(VYRNavigation::presentView(&Marked::scene, 0, 0.5f));
    EXPECT_EQ(Marked::made, 1);
    engine::Scene* asked = director().nextScene();

    // A scene made already and refused ends at once: its actions stop.
    VYRNavigation::presentView(Marked::scene());
    h.frames(1);
    EXPECT_EQ(director().runningScene(), asked);
    EXPECT_EQ(director().actionManager().totalActions(), 1);
    EXPECT_FALSE(VYRNavigation::sceneChangeAsked());

    // The next frame takes a change again; a kind outside the table makes nothing.
    EXPECT_FALSE(VYRNavigation::presentView(&Marked::scene, 34, 0.5f));
    EXPECT_EQ(Marked::made, 2);
    EXPECT_TRUE(VYRNavigation::presentView(&Marked::scene, 0, 0.5f));
    EXPECT_EQ(Marked::made, 3);
    h.wait(1);

    // A maker that gives nothing gives an empty scene, logged.
    engine::LogRecord::instance().clear();
    EXPECT_TRUE(VYRNavigation::presentView([]() -> engine::Scene* { return nullptr; }));
    h.frames(1);
    ASSERT_NE(director().runningScene(), nullptr);
    EXPECT_TRUE(director().runningScene()->children().empty());
    EXPECT_TRUE(engine::LogRecord::instance().contains("VYRNavigation: the scene could not be made; showing an empty scene"));
}

}  // namespace
