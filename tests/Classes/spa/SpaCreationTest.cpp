// The spa as it stands once created, on the real resource pack: every slot's node with
// its image, place, z-order, look and parent; the creation order where it decides the
// drawing order; the overlays below the opaque background drawn before it; the panel's
// entry slide with its tools live on the way; the first prompt; the report, the host
// calls and the chrome.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "LavelScreen.h"
#include "Spa.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRImage.h"
#include "VYRLayer.h"
#include "VYRParticle.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/Classes/SceneTest.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;

// Runs the created spa in the test harness and compares what its nodes and state fields hold with
// fixed expectations. A test calls start(), asserts that the result is not null, then reads the
// Spa's members directly. Later steps depend on time passing: frames move the panel, rebuild the
// draw list and carry out scene changes, so waits and checks must keep their order. Sounds, log
// lines and host calls are judged from records that the engine's test doubles keep, and tests
// clear the audio or log record just before the step they measure.
class SpaScene : public gametest::SceneTest {
protected:

    // Builds a new scene on each call and returns the running Spa. Callers assert it is not null
    // before using it, because the tests dereference it at once.
    Spa* start() {
        h.run(Spa::scene());
        return running<Spa>();
    }
    // Counts exact file name matches since the audio record was last cleared, so a test that cares
    // about one step clears the record first.
    int played(const std::string& file) const {
        return static_cast<int>(std::count_if(audio->records().begin(), audio->records().end(),
                                              [&](const auto& r) { return r.op == "playEffect" && r.file == file; }));
    }
    // Keeps the order of the calls and drops their arguments, so a comparison with a list checks
    // sequence and completeness together.
    static std::vector<std::string> hostMethods() {
        std::vector<std::string> out;
        for (const auto& c : engine::jni::callRecord()) out.push_back(c.method);
        return out;
    }
};

/// The image of a sprite, or the definition of a particle system.
std::string fileOf(const engine::Node* n) {
    // A null pointer or a node of another kind falls through both casts to "?", which matches no
    // file in the table and so shows up as a failed comparison.
    if (auto* s = dynamic_cast<const engine::Sprite*>(n)) return s->imageFile();
    if (auto* p = dynamic_cast<const engine::ParticleSystem*>(n)) return p->plistFile();
    return "?";
}

// One slot of the scene as creation leaves it. `page` 0: a child of the scene layer;
// 1 to 8: a tool on that panel page, at a page-local position.
struct Fact {
    const char* slot;
    // A plain function pointer, so the table can exist before any Spa does and be applied to
    // whichever one the test has just started.
    engine::Node* (*node)(Spa&);
    const char* file;
    int page;
    // Relative to the parent: for a tool on page 2 this is the place within that page, whatever
    // the panel's own offset is.
    Vec2 at;
    int z;
    int opacity = 255;
    float scale = 1;  // the design factors are 1 at 768 x 1024
    int tag = -1;
    bool visible = true;
};

// Expands to two initialisers, the text for the failure trace and a captureless lambda that
// fetches the member as a Node. One macro argument thus fills both slot and node, and the two
// cannot name different members.
#define SLOT(expr) #expr, [](Spa& s) -> engine::Node* { return s.expr; }

// Initialisers are positional and trailing ones may be left out. To give a late field, all before
// it must be written: the drops end in "-30, 255, 0", which is z-order -30, opacity 255 and scale
// 0. Large sets are sampled here, mostly by their first and last members; the loops in the first
// test check that the members between them exist.
const Fact kFacts[] = {
    // The cat, its overlays and the shower.
    {SLOT(background), "spa_background.png", 0, {384, 512}, 2},
    {SLOT(character), "spa_character.png", 0, {384, 512}, 2},
    {SLOT(catHair), "character-hair.png", 0, {376, 664}, 12},
    {SLOT(headTowel), "character-towel.png", 0, {354, 795}, -4},
    {SLOT(darkCircles), "eye-blackag.png", 0, {360, 609}, 5},
    {SLOT(faceMaskDirt), "face-dirty-mask.png", 0, {360, 609}, 6},
    {SLOT(faceDirt), "yello_mask.png", 0, {360, 609}, 6},
    {SLOT(faceRough), "face-ruf-mask.png", 0, {360, 609}, 7},
    {SLOT(hairDirt), "hair-dirty-mask.png", 0, {375, 667}, 13},
    {SLOT(shampooFoam), "shampoo-bubbles.png", 0, {370, 771}, -13, 0},
    {SLOT(creamMask), "cream-mask-1.png", 0, {361, 604}, -11},
    {SLOT(shower), "shower.png", 0, {645, 853}, 30},
    {SLOT(showerHead), "Icon-Small-50.png", 0, {4323, 34343}, -1},
    {SLOT(showerSpray), "shower_view1_particle.plist", 0, {50000, 50000}, 30},
    {SLOT(panelBackground), "tool_panel.png", 0, {384, 152}, 20},
    // The tools on the pages.
    {SLOT(panelShampooBottle), "shampoo_bottle_panel.png", 1, {195, 245}, 21},
    {SLOT(panelShampooSponge), "shampoo_sopnge_on_panel.png", 1, {571, 177}, 21},
    {SLOT(panelFaceBottle), "dairy_face_mask_clean_bottle_on_panel.png", 2, {195, 245}, 21},
    {SLOT(panelFaceSponge), "dairy_face_mask_clean_sponge_on_panel.png", 2, {571, 177}, 21},
    {SLOT(creamJars[0]), "cream-1.png", 3, {128, 204}, 21},
    {SLOT(creamJars[1]), "cream-2.png", 3, {308, 185}, 21},
    {SLOT(creamJars[2]), "cream-3.png", 3, {488, 204}, 21},
    {SLOT(creamJars[3]), "cream-4.png", 3, {668, 185}, 21},
    {SLOT(panelCreamBrushes[0]), "cream-1_brush.png", 3, {141, 207}, 30},
    {SLOT(panelCreamBrushes[1]), "cream-2_brush.png", 3, {321, 196}, 30},
    {SLOT(panelCreamBrushes[2]), "cream-3_brush.png", 3, {506, 207}, 30},
    {SLOT(panelCreamBrushes[3]), "cream-4_brush.png", 3, {678, 196}, 30},
    {SLOT(cucumberPlates[0]), "cumber_pleat.png", 4, {145, 193}, 21},
    {SLOT(cucumberPlates[3]), "cumber_pleat.png", 4, {631, 133}, 21},
    {SLOT(leftSlices[0]), "cumber_pleat_L1.png", 4, {98, 204}, 21},
    {SLOT(leftSlices[3]), "cumber_pleat_L4.png", 4, {589, 142}, 21},
    {SLOT(rightSlices[0]), "cumber_pleat_R1.png", 4, {194, 204}, 21},
    {SLOT(rightSlices[3]), "cumber_pleat_R4.png", 4, {678, 142}, 21},
    {SLOT(panelBrushes[0]), "brush-1.png", 5, {159, 204}, 21},
    {SLOT(panelBrushes[3]), "brush-4.png", 5, {422, 139}, 21},
    {SLOT(panelGlass), "water animation1.png", 5, {652, 206}, 21},
    {SLOT(panelTowel), "panel_towel.png", 6, {378, 164}, 21},
    {SLOT(panelSteam[0]), "steam-1.png", 7, {120, 245}, 21},
    {SLOT(panelSteam[3]), "steam-4.png", 7, {630, 214}, 21},
    {SLOT(panelDryer), "dryer.png", 8, {188, 183}, 21},
    // Dragged copies, hit areas and effects.
    {SLOT(creamBrushes[0]), "cream-1_brush.png", 0, {14001, 20007}, 30},
    {SLOT(creamBrushes[3]), "cream-4_brush.png", 0, {67008, 10096}, 30},
    {SLOT(brushes[0]), "brush-1.png", 0, {15900, 20400}, 50},
    {SLOT(brushes[3]), "brush-4.png", 0, {42200, 13900}, 50},
    {SLOT(glass), "water animation1.png", 0, {65200, 20600}, 50},
    {SLOT(glassMarker), "Icon-Small-50.png", 0, {50000, 50000}, -1},
    {SLOT(brushTip), "Icon-Small.png", 0, {50000, 50000}, -1},
    {SLOT(steamParticles[0]), "steamParicle1.plist", 0, {20000, 20000}, 500},
    {SLOT(steamParticles[3]), "steamParicle4.plist", 0, {20000, 20000}, 500},
    {SLOT(dryer), "dryer.png", 0, {18800, 18300}, 50},
    {SLOT(dryerNozzle), "Icon-Small.png", 0, {50000, 50000}, -1},
    {SLOT(dryerBlowArea), "dumy.png", 0, {100000, 100000}, -1},
    {SLOT(shampooBottleShadow), "shampoo_bottle_shdow.png", 0, {21300, 73500}, 30},
    {SLOT(shampooTargetMarker), "Icon-72.png", 0, {213, 735}, -1},
    {SLOT(shampooBottle), "shampoo_bottle_animation-1.png", 0, {3730, 7731}, 30},
    {SLOT(shampooBottleMarker), "Icon-72.png", 0, {3730, 7731}, -1},
    {SLOT(drops), "drops.png", 0, {314, 805}, -30, 255, 0},
    {SLOT(shampooSponge), "shampoo_sopnge.png", 0, {3730, 7731}, 31},
    {SLOT(applicatorTip), "fire.png", 0, {100000, 100000}, -1, 255, 3},
    {SLOT(faceBottleShadow), "dairy_face_mask_bottel-dumy.png", 0, {21300, 73500}, 30},
    {SLOT(faceTargetMarker), "Icon-72.png", 0, {279, 572}, -1},
    {SLOT(faceBottle), "dairy_face_mask_clean_bottle.png", 0, {3730, 7731}, 30},
    {SLOT(faceBottleMarker), "Icon-72.png", 0, {3730, 7731}, -1},
    {SLOT(faceSponge), "dairy_face_mask_clean_sponge.png", 0, {3730, 7731}, 31},
    {SLOT(bubbles[0]), "BUBBLES.png", 0, {521, 637}, -1, 0, 1, 10},
    {SLOT(bubbles[1]), "BUBBLES.png", 0, {521, 637}, -1, 0, 1, 10},
    {SLOT(bubbles[20]), "BUBBLES.png", 0, {485, 499}, -1, 0, 1, 10},
    {SLOT(bubbles[39]), "BUBBLES.png", 0, {194, 667}, -1, 0, 1, 10},
    {SLOT(cucumbersA[0]), "cumber_1.png", 0, {50000, 50000}, 23, 255, 1, 10},
    {SLOT(cucumbersB[0]), "cumber_1.png", 0, {50000, 50000}, 23, 255, 1, 10},
    {SLOT(cucumbersA[3]), "cumber_4.png", 0, {50000, 50000}, 23, 255, 1, 10},
    {SLOT(cucumbersB[3]), "cumber_4.png", 0, {50000, 50000}, 23, 255, 1, 10},
    {SLOT(mouthFoam), "brush1_colour_bubbles.png", 0, {371, 490}, 18, 0},
    {SLOT(glassTargetShadow), "water animation_shedow.png", 0, {100000, 100000}, 18},
    {SLOT(glassTargetMarker), "Icon-Small-50.png", 0, {100000, 100000}, -1},
    {SLOT(splash), "brush_splut.png", 0, {369, 574}, 22, 255, 0},
    {SLOT(faceTowel), "face_towel.png", 0, {100000, 100000}, 23},
    {SLOT(waterDrops[0]), "Water_Drop1_animation.png", 0, {245, 666}, 20, 255, 1, 1, false},
    {SLOT(waterDrops[14]), "Water_Drop1_animation.png", 0, {416, 494}, 20, 255, 1, 1, false},
    {SLOT(waterDrops[29]), "Water_Drop1_animation.png", 0, {353, 503}, 20, 255, 1, 1, false},
    {SLOT(steamTools[0]), "steam-1.png", 0, {12000, 20045}, 50},
    {SLOT(steamTools[3]), "steam-4.png", 0, {63000, 21004}, 50},
};

#undef SLOT

TEST_F(SpaScene, EverySlotHoldsItsNodeWhereItBelongs) {
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    // A null slot ends the whole test at the assertion, since the lines after it dereference the
    // node. The trace names the slot, as the failing line is the same for the whole table.
    for (const Fact& f : kFacts) {
        SCOPED_TRACE(f.slot);
        engine::Node* n = f.node(*spa);
        ASSERT_NE(n, nullptr);
        // Pages count from 1 and the array from 0, so a tool on page 5 must hang under
        // panelPages[4]. The cast gives both branches of the conditional one pointer type.
        engine::Node* parent = f.page == 0 ? static_cast<engine::Node*>(spa) : spa->panelPages[f.page - 1];
        EXPECT_EQ(n->parent(), parent);
        EXPECT_EQ(fileOf(n), f.file);
        EXPECT_EQ(n->position(), f.at);
        EXPECT_EQ(n->zOrder(), f.z);
        EXPECT_EQ(n->opacity(), f.opacity);
        EXPECT_FLOAT_EQ(n->scaleX(), f.scale);
        EXPECT_FLOAT_EQ(n->scaleY(), f.scale);
        EXPECT_EQ(n->tag(), f.tag);
        EXPECT_EQ(n->isVisible(), f.visible);
    }
    EXPECT_EQ(spa->shower->anchorPoint(), Vec2(0.5f, 0.1f));
    EXPECT_EQ(spa->dryer->anchorPoint(), Vec2(0.5f, 0.8f));
    EXPECT_EQ(spa->panelDryer->anchorPoint(), Vec2(0.5f, 0.8f));
    // With these factors the sprite adds no colour of its own: the result is the destination times
    // (1 - source alpha). An opaque pixel wipes what lies beneath it and a transparent one leaves
    // it as it was.
    EXPECT_EQ(spa->applicatorTip->blendFunc(),
              (engine::BlendFunc{engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha}));
    EXPECT_EQ(dynamic_cast<VYRImage*>(spa->applicatorTip), nullptr) << "made by the engine, not the kit";

    // Every set is full (bubbles: 40 of 50 slots), and the drops sit on their ring.
    for (std::size_t i = 0; i < spa->bubbles.size(); ++i) EXPECT_EQ(spa->bubbles[i] != nullptr, i < 40) << i;
    // The braced list of addresses compiles only while all these members share one array type. A
    // set of another type needs its own check, like the steam particles below.
    for (std::size_t i = 0; i < 4; ++i) {
        for (auto* set : {&spa->creamJars, &spa->panelCreamBrushes, &spa->cucumberPlates, &spa->leftSlices,
                          &spa->rightSlices, &spa->panelBrushes, &spa->panelSteam, &spa->creamBrushes, &spa->brushes,
                          &spa->cucumbersA, &spa->cucumbersB, &spa->steamTools})
            EXPECT_NE((*set)[i], nullptr) << i;
        EXPECT_NE(spa->steamParticles[i], nullptr) << i;
    }
    // The ring table is indexed by the drop's slot, so it must have at least as many entries as
    // there are drops.
    for (std::size_t i = 0; i < spa->waterDrops.size(); ++i) {
        EXPECT_EQ(spa->waterDrops[i]->position(), spa::kSweatDropRing[i]) << i;
        EXPECT_FALSE(spa->waterDrops[i]->isVisible()) << i;
    }
    // The pages: transparent 768 x 300 layers side by side inside the panel.
    for (int p = 1; p <= 8; ++p) {
        // Page p starts at 768 * (p - 1), so page 3 lies at 1536 and is in view when the panel
        // stands at x = -1536.
        VYRLayer* page = spa->panelPages[p - 1];
        EXPECT_EQ(page->parent(), spa->toolPanel) << p;
        EXPECT_EQ(page->position(), Vec2(768.0f * (p - 1), 0)) << p;
        EXPECT_EQ(page->zOrder(), 21) << p;
        // The page is transparent while its tools report an opacity of 255 in the table above, so
        // a layer's opacity must not be passed on to its children.
        EXPECT_EQ(page->opacity(), 0) << p;
        EXPECT_EQ(page->contentSize(), engine::Size(768, 300)) << p;
    }
    // The null checks above cannot notice a surplus node, but the exact count can: 4 + 4 + 4 = 12.
    EXPECT_EQ(spa->panelPages[3]->childrenCount(), 12u) << "four plates, four left and four right slices";
    // Wider than the pages need: eight pages of 768 take 6144 of the 8464 units. The page count
    // cannot be derived from this width.
    EXPECT_EQ(spa->toolPanel->contentSize(), engine::Size(8464, 300));
    EXPECT_EQ(spa->toolPanel->opacity(), 0);
    EXPECT_EQ(spa->toolPanel->zOrder(), 20);
}

// Checks the plain fields the game logic starts from, apart from the nodes. The two do not always
// mirror each other: creamOpacity starts at 0 while the cream mask node itself has opacity 255 and
// is hidden by its z-order of -11.
TEST_F(SpaScene, StateRecordAfterCreation) {
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    EXPECT_EQ(spa->panel.page(), 1);
    EXPECT_EQ(spa->panel.touchMode(), 1);
    // Dirt is counted down from full, so the number and the node's opacity must start at the same
    // value, 255.
    EXPECT_EQ(spa->faceDirtOpacity, 255);
    EXPECT_EQ(spa->faceDirt->opacity(), 255);
    for (int v : {spa->shampooFoamOpacity, spa->creamOpacity, spa->heldTool, spa->toolPicked, spa->rewardGiven,
                  spa->washable, spa->shampooBottleState, spa->faceBottleState, spa->bubblesOnFace, spa->creamChoice,
                  spa->cucumbersPlaced, spa->darkCirclesRemoved, spa->dropsLeft, spa->glassAtMouth, spa->rubSoundBusy,
                  spa->showerSoundOn})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(spa->panel.dragStartX(), 0);
    EXPECT_EQ(spa->panel.dragDistance(), 0);
    EXPECT_EQ(spa->dropAnimation, nullptr);

    // Position tables: the bubbles in their fields (1 and 2, 39 and 40 coincide, 41 to 50 unused).
    EXPECT_EQ(spa->bubbleX[0], 521);
    EXPECT_EQ(spa->bubbleY[0], 637);
    // Indices are zero-based, so bubbles 1 and 2 are entries 0 and 1, which share the point (521,
    // 637).
    EXPECT_EQ(spa->bubbleX[1], spa->bubbleX[0]);
    EXPECT_EQ(spa->bubbleX[37], 463);
    EXPECT_EQ(spa->bubbleY[37], 483);
    EXPECT_EQ(spa->bubbleX[38], 194);
    EXPECT_EQ(spa->bubbleY[39], 667);
    // The first entry past the forty bubbles in use. It stays 0 and its node slot stays null, so
    // loops over the bubbles must stop at 40 or test for null.
    EXPECT_EQ(spa->bubbleX[40], 0);
    // Ties the integer table to the nodes, so that a bubble cannot be moved in one and forgotten
    // in the other.
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_EQ(spa->bubbles[i]->position(), Vec2(static_cast<float>(spa->bubbleX[i]), static_cast<float>(spa->bubbleY[i])));
    EXPECT_EQ(spa->leftSlicePos[1], (Spa::IntPoint{276, 153}));
    EXPECT_EQ(spa->rightSlicePos[2], (Spa::IntPoint{527, 203}));
    // Origin and size, so this eye covers x 245 to 345 and y 565 to 665. The right one begins at x
    // 420, which leaves a gap of 75 units where a point belongs to neither.
    EXPECT_EQ(spa->leftEyeRect, engine::Rect(245, 565, 100, 100));
    EXPECT_EQ(spa->rightEyeRect, engine::Rect(420, 580, 100, 100));
}

// Siblings with the same z-order are drawn in the order they were added, so moving a creation step
// can change the picture without changing any number in the table. Each pair is checked by its
// places in the parent's child list.
TEST_F(SpaScene, CreationOrderDecidesTheDrawingOrderOfEqualZOrders) {
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    struct Pair {
        const char* name;
        engine::Node* first;
        engine::Node* second;
    };
    const Pair pairs[] = {
        {"character over the background", spa->background, spa->character},
        {"yellow dirt over the mud spots", spa->faceMaskDirt, spa->faceDirt},
        {"slices over the plates", spa->cucumberPlates[3], spa->leftSlices[0]},
        {"right slices after the left ones", spa->leftSlices[3], spa->rightSlices[0]},
        {"cucumbers A1, B1, A2", spa->cucumbersA[0], spa->cucumbersB[0]},
        {"cucumbers B1 before A2", spa->cucumbersB[0], spa->cucumbersA[1]},
        {"spray (step 4) before the cream brushes", spa->showerSpray, spa->creamBrushes[0]},
        {"shadow before the bottle", spa->shampooBottleShadow, spa->shampooBottle},
        {"toothbrushes before the steam pots", spa->brushes[3], spa->steamTools[0]},
        {"cucumbers before the face towel", spa->cucumbersB[3], spa->faceTowel},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        // Places can be compared only within one child list. Iterators from two different lists
        // have no defined order, so the test stops here if the parents differ.
        ASSERT_EQ(p.first->parent(), p.second->parent());
        const auto& kids = p.first->parent()->children();
        const auto a = std::find(kids.begin(), kids.end(), p.first);
        const auto b = std::find(kids.begin(), kids.end(), p.second);
        EXPECT_LT(a, b);
    }
    // The chrome stacks the settings button on top of the home and sound buttons.
    EXPECT_EQ(spa->homeMenu->zOrder(), 100);
    EXPECT_EQ(spa->soundMenu->zOrder(), 102);
    // All three buttons rest at (120, 830) until the chrome opens, so the highest z-order decides
    // which of them is on top there.
    EXPECT_EQ(spa->settingMenu->zOrder(), 104);
}

// The background has z-order 2 and the nodes tested here have negative ones. The test takes away
// the other reasons for not being seen, namely opacity, scale and distance, so that the drawing
// order alone is left to hide them.
TEST_F(SpaScene, OverlaysBelowTheOpaqueBackgroundAreDrawnBeforeIt) {
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    // Whatever their opacity, the overlays and hit areas stay hidden: make them fully
    // opaque and bring the hit areas on screen, then look at one frame's draw list.
    VYRImage* hidden[] = {spa->headTowel,        spa->shampooFoam,      spa->creamMask,        spa->bubbles[5],
                          spa->showerHead,       spa->glassMarker,      spa->brushTip,         spa->dryerNozzle,
                          spa->dryerBlowArea,    spa->shampooTargetMarker, spa->faceTargetMarker, spa->drops};
    // Scale matters too, because the drops are created at scale 0. Nodes already within the
    // screen's width keep their place: the shampoo target marker stays at x 213, while the blow
    // area at 100000 is brought to (300, 600).
    for (VYRImage* n : hidden) {
        n->applyAlpha(255);
        n->applyScale(1);
        if (n->position().x > 768) n->applyPosition(300, 600);
    }
    // Handled apart from the array because this sprite is not a VYRImage. It already has full
    // opacity and scale 3, so it needs no more than a place on the screen.
    spa->applicatorTip->setPosition(300, 600);
    // The draw list describes a drawn frame, so the changes above show in it after another frame
    // has run.
    h.frames(1);
    const auto& quads = engine::Director::instance().drawList().quads();
    // Returns all matches in ascending order, since several nodes can share one image: the shower
    // head and the glass marker both use Icon-Small-50.png.
    auto indexOf = [&](const char* file) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < quads.size(); ++i)
            if (quads[i].texture && quads[i].texture->name() == file) at.push_back(i);
        return at;
    };
    const auto bg = indexOf("spa_background.png");
    ASSERT_EQ(bg.size(), 1u);
    for (const char* file : {"character-towel.png", "shampoo-bubbles.png", "cream-mask-1.png", "BUBBLES.png",
                             "Icon-Small-50.png", "Icon-Small.png", "dumy.png", "Icon-72.png", "drops.png", "fire.png"}) {
        SCOPED_TRACE(file);
        const auto at = indexOf(file);
        ASSERT_FALSE(at.empty()) << "the hidden node is still drawn (into the background's back)";
        // Comparing the last match puts all quads with this image before the background. The loop
        // below compares the first match for the opposite reason.
        EXPECT_LT(at.back(), bg.front());
    }
    for (const char* file : {"spa_character.png", "character-hair.png", "yello_mask.png", "tool_panel.png", "shower.png"}) {
        SCOPED_TRACE(file);
        const auto at = indexOf(file);
        ASSERT_FALSE(at.empty());
        EXPECT_GT(at.front(), bg.front());
    }
    // The background covers the whole window without a single see-through pixel.
    EXPECT_EQ(quads[bg.front()].color.a, 255);
    std::ifstream file(std::string(TB_RESOURCE_DIR) + "/spa_background.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The quad's alpha covers just the tint, so the image itself is decoded as well: a transparent
    // pixel in the art would let the hidden nodes show through.
    const engine::Texture2D* decoded = engine::Texture2D::createWithPngData(png, "spa_background.png", true);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->pixelsWide(), 768);
    ASSERT_EQ(decoded->pixelsHigh(), 1024);
    const auto& px = decoded->pixels();
    std::size_t seeThrough = 0;
    // Four bytes make a pixel with alpha last, so the alpha values sit at 3, 7, 11 and so on. Each
    // comparison adds 1 to the count when that pixel is not opaque.
    for (std::size_t i = 3; i < px.size(); i += 4) seeThrough += px[i] != 255;
    EXPECT_EQ(seeThrough, 0u);
}

TEST_F(SpaScene, PanelSlidesInWithItsToolsLiveOnTheWay) {
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    // About 68.3 units a frame, as the slide covers 6144 units in 90 frames, or 1.5 seconds. It
    // serves as the tolerance, so being one frame early or late does not fail the test.
    constexpr float kPerFrame = 6144.0f / 90;  // the slide's step at 60 frames a second
    EXPECT_NEAR(spa->toolPanel->position().x, -6144, kPerFrame + 1);
    h.wait(0.75f - Harness::dt);
    // Half the time gives half the way, 6144 / 2 = 3072, which holds for a slide at constant speed
    // and would fail with easing.
    EXPECT_NEAR(spa->toolPanel->position().x, -3072, kPerFrame + 1);
    EXPECT_EQ(spa->toolPanel->position().y, 0);

    // Near the end page 1 shows partly: the sponge is hit where it is drawn, not at its home.
    h.wait(0.65f);
    const float panelX = spa->toolPanel->position().x;
    // About 1.4 of the 1.5 seconds have passed, so some 410 units should remain. The check below
    // on the sponge's home needs a clear distance; with the panel almost in place that touch would
    // hit the sponge.
    ASSERT_LT(panelX, -200);
    // Goes through the page's transform, which includes the moving panel, so the touch lands where
    // the sponge is drawn at this moment.
    const Vec2 shown = spa->panelPages[0]->convertToWorldSpace(spa->panelShampooSponge->position());
    EXPECT_NEAR(shown.x, 571 + panelX, 0.01);
    h.down(shown);
    h.frames(1);
    EXPECT_NEAR(spa->touchPoint.x, shown.x, 0.01);
    EXPECT_NEAR(spa->touchPoint.y, shown.y, 0.01);
    EXPECT_TRUE(spa->touchHits(spa->panelShampooSponge));
    EXPECT_TRUE(spa->touchHits(spa->toolPanel));
    h.up(shown);
    h.down({571, 177});
    EXPECT_FALSE(spa->touchHits(spa->panelShampooSponge)) << "its home is not reached yet";
    h.up({571, 177});

    // The waits now add up to about 1.6 seconds, past the end of the slide at 1.5.
    h.wait(0.2f);
    EXPECT_EQ(spa->toolPanel->position(), Vec2(0, 0));
    // The right position alone would not show that the slide has finished; an action still running
    // could move the panel again.
    EXPECT_EQ(spa->toolPanel->numberOfRunningActions(), 0);
    h.tap({571, 177});
    // The finger has already lifted: touchHits goes by the last touch point, which stays readable
    // after the tap.
    EXPECT_TRUE(spa->touchHits(spa->panelShampooSponge));
    EXPECT_FALSE(spa->touchHits(spa->panelShampooBottle));
    // A null node counts as not hit, so a slot without a node can be asked about.
    EXPECT_FALSE(spa->touchHits(nullptr));
}

TEST_F(SpaScene, FirstPromptOnlyWithTheSoundOn) {
    struct Case {
        int music;
        int plays;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.music);
        // A new harness for each case keeps the first spa and its sounds out of the second one's
        // result.
        Harness fresh({768, 1024}, TB_RESOURCE_DIR);
        audio->clearRecords();
        // Has to be set before the scene is created, because the prompt and the picture of the
        // sound button are both chosen during creation.
        music = c.music;
        fresh.run(Spa::scene());
        Spa* spa = running<Spa>();
        ASSERT_NE(spa, nullptr);
        EXPECT_EQ(played("apply the shampoo.mp3"), c.plays);
        // Counts effects of any file. Together with the check on the prompt's own file, an equal
        // total means nothing else was played.
        EXPECT_EQ(static_cast<int>(std::count_if(audio->records().begin(), audio->records().end(),
                                                 [](const auto& r) { return r.op == "playEffect"; })),
                  c.plays)
            << "no other sound at creation";
        // 0 stands for no sound, and a played effect must have another id. With the sound off the
        // expected id therefore stays 0, and the same comparison works for both cases.
        unsigned expectedId = 0;
        for (const auto& r : audio->records())
            if (r.op == "playEffect") expectedId = r.id;
        EXPECT_EQ(c.plays == 1, expectedId != 0);
        EXPECT_EQ(spa->promptSoundIds[spa::kPromptShampoo], expectedId);
        // Starts at 1 because slot 0 is the shampoo prompt just checked; the other slots must
        // still be empty.
        for (int slot = 1; slot < spa::kPromptCount; ++slot) EXPECT_EQ(spa->promptSoundIds[slot], 0u) << slot;
        EXPECT_EQ(spa->soundItem->normalImageFile(), c.music ? "setting_sound_on.png" : "setting_sound_off.png");
    }
}

// Answers the usage report's GET /collect and keeps the query of each request.
class CollectServer {
public:
    // The handler runs on the server's side while the test reads from the main thread, so both go
    // through the mutex to reach the list.
    CollectServer() {
        server_.Get("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            screens_.push_back(req.get_param_value("cd"));
            res.set_header("Connection", "close");  // no keep-alive wait when the server stops
            res.set_content("ok", "text/plain");
        });
        // The system picks a free port, which avoids clashes with other programs. Binding comes
        // before the thread starts, so endpoint() is valid as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: the thread stays in its listening loop until the server is stopped, so
    // joining first would wait for ever. Destroying a thread that was not joined would end the
    // program.
    ~CollectServer() {
        server_.stop();
        thread_.join();
    }
    // The request handler and the thread both hold this object's address, so it must stay where it
    // was built.
    CollectServer(const CollectServer&) = delete;
    CollectServer& operator=(const CollectServer&) = delete;
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    // Returns a copy made under the lock, so the caller can read it while requests still arrive.
    std::vector<std::string> screens() {
        std::lock_guard lock(mutex_);
        return screens_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    // Started in the constructor's body, when the members declared below it already exist, and
    // joined in the destructor before any of them is destroyed.
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> screens_;
};

TEST_F(SpaScene, ReportsSpaAndTellsTheHostInOrder) {
    CollectServer server;
    // The endpoint is shared by the whole program, so it is kept here and put back once the report
    // has arrived; later tests would otherwise report to a server that is gone.
    const std::string builtEndpoint = GoogleAnalytics::endpoint();
    GoogleAnalytics::setEndpoint(server.endpoint());
    // The wait below looks for a success line, and one left by an earlier test would end it too
    // soon.
    engine::LogRecord::instance().clear();
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    // The reporting node is the layer's first child, at z-order 0.
    const auto reporters = engine::testing::findByClass<GoogleAnalytics>(spa);
    ASSERT_EQ(reporters.size(), 1u);
    EXPECT_EQ(reporters[0]->parent(), spa);
    EXPECT_EQ(reporters[0]->zOrder(), 0);
    for (engine::Node* child : spa->children()) {
        if (child == reporters[0]) continue;
        // The earliest arrival number among the children shows that the reporter was added before
        // the rest of the scene.
        EXPECT_LT(reporters[0]->orderOfArrival(), child->orderOfArrival());
    }
    // Wait (in real time) for the response to come back to the main thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Running frames lets the main thread take in the response, and the short sleep gives the
    // network threads time to work. After 20 seconds the loop gives up and the checks below
    // decide.
    while (!engine::LogRecord::instance().contains("Success. Thank You") && std::chrono::steady_clock::now() < until) {
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    GoogleAnalytics::setEndpoint(builtEndpoint);
    // Comparing whole lists also catches a second report or one for another screen.
    EXPECT_EQ(server.screens(), std::vector<std::string>{"Spa"});
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{"mainScreenFalse", "hideMore"}));
}

TEST_F(SpaScene, ChromeLeadsBackToTheSelection) {
    Spa* spa = start();
    ASSERT_NE(spa, nullptr);
    for (VYRButton* menu : {spa->homeMenu, spa->soundMenu, spa->settingMenu})
        EXPECT_EQ(menu->fetchPosition(), Vec2(120, 830));
    // The tag tells the state of the chrome: 1 while closed and, as checked after the tap, 2 once
    // open.
    EXPECT_EQ(spa->settingItem->fetchTag(), 1);
    EXPECT_FALSE(spa->homeMenu->fetchTouchEnable());
    EXPECT_FALSE(spa->soundMenu->fetchTouchEnable());

    // The panel opens in 0.3 s and is usable after 1.0 s; home stops every sound.
    h.tap({120, 830});
    h.wait(1.1f);
    EXPECT_EQ(spa->settingItem->fetchTag(), 2);
    EXPECT_EQ(spa->homeMenu->fetchPosition(), Vec2(250, 830));
    // Cleared after opening, so a stopAllEffects found later must come from leaving through the
    // home button.
    audio->clearRecords();
    h.tap({250, 830});
    h.frames(1);
    // The scene has been replaced by now, so the spa pointer must not be used from here on.
    ASSERT_NE(running<LavelScreen>(), nullptr);
    EXPECT_TRUE(std::any_of(audio->records().begin(), audio->records().end(),
                            [](const auto& r) { return r.op == "stopAllEffects"; }));

    // From the selection's spa button back in, and out with the back key.
    h.wait(0.4f);
    h.tap({200, 650});
    h.frames(1);
    ASSERT_NE(running<Spa>(), nullptr);
    // The back key must lead to the same screen as the home button, this time from a newly created
    // spa with its chrome closed.
    h.back();
    h.frames(1);
    EXPECT_NE(running<LavelScreen>(), nullptr);
}

// Creation has to survive images that cannot be loaded: the scene is still built, the log names
// what was not found, and the back key still works.
TEST_F(SpaScene, MissingArtLeavesItsPlacesEmptyWithTheFilesNamed) {
    Harness empty;  // a fresh resource folder without any art
    engine::LogRecord::instance().clear();
    // Created by hand instead of through start(), so the scene and the log can be examined before
    // it runs.
    engine::Scene* scene = Spa::scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->childrenCount(), 1u) << "the scene is made, its art drawn nowhere";
    const auto& lines = engine::LogRecord::instance().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("spa_background.png") != std::string::npos; }));
    // Running and leaving are part of the test, because drawing frames and handling the back key
    // must also cope with the empty places.
    empty.run(scene);
    empty.frames(2);
    empty.back();
    empty.frames(2);
    EXPECT_NE(running<LavelScreen>(), nullptr);
}

}  // namespace
