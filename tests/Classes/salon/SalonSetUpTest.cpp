// The salon as creation leaves it, on the real resource pack: every slot's node with its
// image, place, z-order, tint, visibility and parent; the drawing order of the layer's
// children; the state record's defaults; the panel sliding in and resting on page 1; touches
// ignored for 2.5 s; the report, the host calls and a failed creation.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "GoogleAnalytics.h"
#include "LavelScreen.h"
#include "VYRButton.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/net/HttpClient.h"
#include "tests/Classes/salon/SalonFixture.h"

namespace {

using engine::Vec2;
using salontest::imageOf;
using salontest::Salon;

// One slot as creation leaves it. `page` 0: a child of the scene layer; 1 to 5: on that
// panel page, at a page position.
struct Fact {
    const char* slot;
    engine::Node* (*node)(CAT_hair_salon&);
    const char* file;  // image, particle definition, or null for a menu
    int page;
    Vec2 at;
    int z;
    bool visible = true;
    salon::HairColour tint{255, 255, 255};
};

#define SLOT(expr) #expr, [](CAT_hair_salon& s) -> engine::Node* { return s.expr; }
// The hair colours 1 to 6, written out here so that a wrong table shows.
constexpr salon::HairColour kTint[] = {{226, 181, 43}, {48, 41, 0}, {81, 81, 135},
                                       {84, 22, 37},   {0, 0, 0},   {254, 209, 0}};

const Fact kFacts[] = {
    {SLOT(background), "hair_BACKGROUND.png", 0, {384, 512}, 1},
    {SLOT(headMarker), "CAT_HAIR_SALONCHARACTER-HAIR-POINT.png", 0, {363, 749}, 500, false},
    {SLOT(dryerSmoke), "dryer_smoke.plist", 0, {456000, 832000}, 100},
    {SLOT(oilSpray), "hair_oil_part.plist", 0, {456000, 832000}, 100},
    {SLOT(character), "CAT_HAIR_SALONhair_CHARACTER.png", 0, {384, 513}, 2},
    {SLOT(panelBackground), "tool_panel.png", 0, {384, 152}, 5},
    {SLOT(smallProbe), "hair-dot.png", 0, {200, -1000}, 105, false},
    {SLOT(largeProbe), "hide_dot_large.png", 0, {450, -1000}, 1000, false},
    {SLOT(comb), "CAT_SPA_HAIR-COMB.png", 1, {242, 164}, 5},
    {SLOT(dryer), "hairsalon_dryer.png", 1, {571, 170}, 5},
    {SLOT(curler), "CAT_SPA_HAIR-ROAL.png", 2, {213, 161}, 5},
    {SLOT(straightener), "CAT_SPA_HAIR-STRAT.png", 2, {571, 161}, 5},
    {SLOT(scissors), "CAT_SPA_HAIR-CUT.png", 3, {229, 161}, 5},
    {SLOT(trimmer), "CAT_SPA_HAIR-TRIMER.png", 3, {571, 161}, 5},
    {SLOT(hairOil), "CAT_SPA_HAIRpanel_oil_bottel.png", 4, {229, 212}, 5},
    {SLOT(colourBottle), "CAT_SPA_HAIR-COLOR-BOTTLE.png", 4, {571, 212}, 5},
// A cap stands at its hinge on the bottle's neck (18 px in from the image's left edge, 32 px
// down from its top), so that it covers its bottle and tips open at the neck.
#define BOTTLE(k)                                                                                    \
    {SLOT(bottles[k]), "CAT_HAIR_SALONbottle_grayscale.png", 5, {138 + 100 * k, 212}, 5, true, kTint[k]}, \
        {SLOT(caps[k]), "CAT_HAIR_SALONcolor_bottle_cap.png", 5, {116 + 100 * k, 255}, 5, true, kTint[k]}
    BOTTLE(0), BOTTLE(1), BOTTLE(2), BOTTLE(3), BOTTLE(4), BOTTLE(5),
#undef BOTTLE
    {SLOT(homeMenu), nullptr, 0, {120, 830}, 100},
    {SLOT(soundMenu), nullptr, 0, {120, 830}, 102},
    {SLOT(settingMenu), nullptr, 0, {120, 830}, 104},
};

std::string fileOf(const engine::Node* n) {
    if (auto* p = dynamic_cast<const engine::ParticleSystem*>(n)) return p->plistFile();
    return imageOf(n);
}

TEST_F(Salon, EverySlotHoldsItsNodeWhereTheTablesPutIt) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    for (const Fact& f : kFacts) {
        SCOPED_TRACE(f.slot);
        engine::Node* n = f.node(*s);
        ASSERT_NE(n, nullptr);
        if (f.file) {
            EXPECT_EQ(fileOf(n), f.file);
        }
        const engine::Node* parent = f.page == 0 ? static_cast<engine::Node*>(s) : s->panelPages[f.page - 1];
        EXPECT_EQ(n->parent(), parent);
        EXPECT_EQ(n->position(), f.at);
        EXPECT_EQ(n->zOrder(), f.z);
        EXPECT_EQ(n->isVisible(), f.visible);
        EXPECT_EQ(n->rotation(), 0);
        if (f.file) {  // sprites and particle systems are scaled to the design space (factors 1 here)
            EXPECT_EQ(n->scaleX(), 1);
            EXPECT_EQ(n->scaleY(), 1);
        }
        const engine::Color3B c = n->color();
        EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{f.tint.r, f.tint.g, f.tint.b}));
    }
    // Each cap sits on its own bottle, so a tap on a bottle finds both.
    for (int k = 0; k < CAT_hair_salon::kBottles; ++k)
        EXPECT_EQ(s->caps[k]->boundingBox().origin, s->bottles[k]->boundingBox().origin);
}

TEST_F(Salon, PanelIsFiveTransparentPagesOnOneStrip) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->toolPanel->parent(), s);
    EXPECT_EQ(s->toolPanel->zOrder(), 7);
    EXPECT_EQ(s->toolPanel->contentSize(), (engine::Size{3840, 300}));
    EXPECT_EQ(s->toolPanel->opacity(), 0);
    ASSERT_EQ(s->toolPanel->childrenCount(), 5u);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        VYRLayer* page = s->panelPages[k - 1];
        EXPECT_EQ(page->parent(), s->toolPanel);
        EXPECT_EQ(page->position(), (Vec2{768.0f * (k - 1), 0}));
        EXPECT_EQ(page->contentSize(), (engine::Size{768, 300}));
        EXPECT_EQ(page->opacity(), 0);
        EXPECT_EQ(page->childrenCount(), k == 5 ? 12u : 2u);
    }
}

TEST_F(Salon, ChildrenDrawByZOrderThenCreation) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    // Stubs and strands share z 5 with the panel background and draw after it, strands above
    // their stubs; the panel covers the hair; the report node comes first at z 0.
    std::vector<engine::Node*> expected = {
        engine::testing::findByClass<GoogleAnalytics>(s).front(), s->background, s->character, s->panelBackground};
    expected.insert(expected.end(), s->stubs.begin(), s->stubs.end());
    expected.insert(expected.end(), s->strands.begin(), s->strands.end());
    for (engine::Node* n : std::initializer_list<engine::Node*>{s->toolPanel, s->dryerSmoke, s->oilSpray, s->homeMenu,
                                                               s->soundMenu, s->settingMenu, s->smallProbe,
                                                               s->headMarker, s->largeProbe})
        expected.push_back(n);
    EXPECT_EQ(s->children(), expected);
}

TEST_F(Salon, StateRecordStartsFromItsDefaults) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->touchPoint, (Vec2{0, 0}));
    EXPECT_EQ(s->panel.page(), 1);
    EXPECT_EQ(s->panelWidth, 3840);
    EXPECT_EQ(s->pageWidth, 768);
    EXPECT_EQ(s->panel.touchMode(), 0);
    EXPECT_EQ(s->panel.dragStartX(), 0);
    EXPECT_EQ(s->panel.dragDistance(), 0);
    EXPECT_EQ(s->panel.draggingForward() + s->panel.draggingBack() + s->panel.swipeForward() + s->panel.swipeBack(), 0);
    EXPECT_EQ((std::array{s->groupAEnd, s->groupBStart, s->groupBEnd, s->groupCStart, s->lastStrand}),
              (std::array{97, 68, 149, 150, 177}));
    EXPECT_EQ((std::array{s->combMode, s->dryerMode, s->scissorsMode, s->oilMode, s->curlerMode, s->straightenerMode,
                          s->trimmerMode}),
              (std::array<int, 7>{}));
    const auto& t = s->toolSound;
    EXPECT_EQ((std::array{t.comb, t.oil, t.curler, t.straightener, t.trimmer, t.dryer, t.scissors}),
              (std::array<std::uint8_t, 7>{}));
    EXPECT_EQ(s->animationsStale, 0);
    EXPECT_EQ(s->combCatchCount, 0);
    EXPECT_EQ(s->colourChosen, 0);
    EXPECT_EQ(s->bottleOpen, (std::array<int, 6>{}));
    EXPECT_EQ((std::array{s->sprayColour.r, s->sprayColour.g, s->sprayColour.b}), (std::array<int, 3>{}));
    EXPECT_EQ(s->spraySoundId, 0u);
    EXPECT_EQ(s->sprayPlaying, 0);
    EXPECT_EQ(s->touchBeganPoint, (Vec2{0, 0}));
    EXPECT_EQ(s->dragPoint, (Vec2{0, 0}));
    EXPECT_EQ(s->cutPieceTexture.get(), nullptr);
    EXPECT_EQ(s->cutPiece, nullptr);
}

TEST_F(Salon, PanelSlidesInFromTheLeftAndRestsOnPageOne) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    float last = s->toolPanel->position().x;
    EXPECT_LT(last, -3700);  // seen at the far left first
    // A steady 1.5 s move: about 2560 units a second, a frame at a time.
    for (int frame = 1; frame < 89; ++frame) {
        h.frames(1);
        const engine::Vec2 p = s->toolPanel->position();
        EXPECT_GT(p.x, last) << "frame " << frame;
        EXPECT_LT(p.x, 0) << "frame " << frame;
        EXPECT_EQ(p.y, 0);
        last = p.x;
    }
    h.wait(0.1f);
    EXPECT_EQ(s->toolPanel->position(), (Vec2{0, 0}));
    h.wait(2.0f);
    EXPECT_EQ(s->toolPanel->position(), (Vec2{0, 0}));
    EXPECT_EQ(s->panel.page(), 1);
    // Page 1 shows: its tools stand on the screen where the table puts them, page 2's are off it.
    EXPECT_EQ(s->comb->convertToWorldSpaceAR({0, 0}), (Vec2{242, 164}));
    EXPECT_EQ(s->dryer->convertToWorldSpaceAR({0, 0}), (Vec2{571, 170}));
    EXPECT_GE(s->curler->convertToWorldSpaceAR({0, 0}).x, 768);
}

TEST_F(Salon, TouchesCountOnlyAfterTwoAndAHalfSeconds) {
    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isTouchEnabled());
    EXPECT_TRUE(s->isKeypadEnabled());
    h.wait(1.0f);
    h.tap({400, 600});
    h.down({300, 700});
    h.frames(1);
    h.move({310, 650});
    h.frames(1);
    EXPECT_EQ(s->touchPoint, (Vec2{0, 0}));  // none of it reached the scene
    h.up({310, 650});
    h.wait(2.4f - 1.0f - 4 * engine::testing::Harness::dt);
    EXPECT_FALSE(s->isTouchEnabled());

    h.wait(0.15f);
    EXPECT_TRUE(s->isTouchEnabled());
    h.down({400, 600});
    EXPECT_EQ(s->touchPoint, (Vec2{400, 600}));
    h.move({420, 640});
    EXPECT_EQ(s->touchPoint, (Vec2{420, 640}));
    h.up({430, 660});
    EXPECT_EQ(s->touchPoint, (Vec2{430, 660}));
    h.wait(5);
    EXPECT_TRUE(s->isTouchEnabled());  // for the life of the scene
}

TEST_F(Salon, SelectionButtonOpensTheSalon) {
    h.run(LavelScreen::scene());
    h.wait(0.5f);  // the buttons have popped up
    h.tap({570, 290});
    h.frames(1);
    engine::Scene* running = engine::Director::instance().runningScene();
    ASSERT_EQ(engine::testing::findByClass<CAT_hair_salon>(running).size(), 1u);
    EXPECT_EQ(audio->records().back().file, "slection button.m4a");
}

TEST_F(Salon, BackKeyOpensTheSelection) {
    ASSERT_NE(open(), nullptr);
    h.back();
    h.frames(1);
    engine::Scene* running = engine::Director::instance().runningScene();
    EXPECT_TRUE(engine::testing::findByClass<CAT_hair_salon>(running).empty());
    EXPECT_FALSE(engine::testing::findByImage(running, "hair-salon.png").empty());
}

TEST_F(Salon, TellsTheHostItIsNotTheHomeScreenAndHidesMore) {
    ASSERT_NE(open(), nullptr);
    std::vector<std::string> methods;
    for (const auto& c : engine::jni::callRecord()) methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"mainScreenFalse", "hideMore"}));
}

// A missing picture leaves its place empty: the salon is made, and the back key leads out.
TEST(SalonCreation, AMissingStrandImageLeavesItsPlaceEmpty) {
    namespace fs = std::filesystem;
    engine::testing::Harness bare({768, 1024});  // a fresh, empty resource folder
    for (const auto& e : fs::directory_iterator(TB_RESOURCE_DIR))
        if (e.path().filename() != "hair_stright_Gray_1.png")
            fs::create_symlink(e.path(), fs::path(bare.resourceRoot()) / e.path().filename());
    engine::Scene* scene = CAT_hair_salon::scene();
    EXPECT_EQ(scene->childrenCount(), 1u);
    bare.run(scene);
    bare.frames(2);
    EXPECT_TRUE(engine::LogRecord::instance().contains("TextureCache: image file 'hair_stright_Gray_1.png' not found"));
    bare.back();
    bare.frames(2);
    EXPECT_EQ(engine::testing::findByClass<LavelScreen>(engine::Director::instance().runningScene()).size(), 1u);
}

// The view name reaches a collection server on 127.0.0.1.
TEST_F(Salon, ReportsItsViewName) {
    httplib::Server server;
    server.set_keep_alive_max_count(1);  // close after the one request: stop() need not wait for it
    std::mutex mutex;
    std::vector<std::string> targets;
    server.Get("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        std::string target = req.path + "?";
        for (const auto& [k, v] : req.params) target += k + "=" + v + "&";
        targets.push_back(target);
        res.set_content("ok", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    GoogleAnalytics::setEndpoint("http://127.0.0.1:" + std::to_string(port) + "/collect");
    engine::LogRecord::instance().clear();

    CAT_hair_salon* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(engine::testing::findByClass<GoogleAnalytics>(s).size(), 1u);
    auto delivered = [] {
        const auto& lines = engine::LogRecord::instance().lines();
        return std::find(lines.begin(), lines.end(), "POST test1 completed") != lines.end();
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!delivered() && std::chrono::steady_clock::now() < until) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(delivered());
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_NE(targets.front().find("cd=CAThairsalon&"), std::string::npos) << targets.front();
    }
    GoogleAnalytics::setEndpoint("");
    server.stop();
    listener.join();
}

}  // namespace
