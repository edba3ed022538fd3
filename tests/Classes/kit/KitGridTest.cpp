// The kit's grid-effect creators and presentView with a transition.
#include <gtest/gtest.h>

#include <functional>

#include "VYRGridEffects.h"
#include "VYRNavigation.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/transitions/TransitionScene.h"
#include "tests/support/Harness.h"

namespace {

using engine::testing::Harness;

// Every row runs on the same node in one live scene, so a pass has to leave the node without a
// grid before the next begins. The grid is read straight after runAction with no frame between,
// which means an effect must attach its grid as it starts.
TEST(KitGridEffects, CreatorsTakeTheirGridAsColumnsAndRows) {
    struct Case {
        const char* name;
        // A factory rather than a ready effect: the table is built before the harness exists, so
        // creation waits until the loop calls it.
        std::function<engine::GridEffect*()> make;
        engine::GridSize grid;
        float duration;
    };
    // Grids are written columns first. Unequal counts such as {7, 9} for ripple would expose a
    // swap. Splitting into 5 rows expects {1, 5} and into 5 columns {5, 1}, while the flips take
    // only a duration and expect 8 by 8.
    const Case cases[] = {
        {"shaky", [] { return VYRShaky3D::applyShaky3D(0.5f, 5, 4, 3, true); }, {5, 4}, 0.5f},
        {"waves 3d", [] { return VYRWaves3D::applyWaves3D(1, 6, 2, 2, 10); }, {6, 2}, 1},
        {"flip x", [] { return VYRFlipX3D::applyFlipX3D(2); }, {8, 8}, 2},
        {"flip y", [] { return VYRFlipY3D::applyFlipY3D(2); }, {8, 8}, 2},
        {"ripple", [] { return VYRRipple3D::applyRipple3D(1, 7, 9, 384, 512, 200, 2, 20); }, {7, 9}, 1},
        {"liquid", [] { return VYRLiquid::applyLiquid(1, 3, 5, 2, 10); }, {3, 5}, 1},
        {"waves", [] { return VYRWaves::applyWaves(1, 4, 4, 2, 10, true, true); }, {4, 4}, 1},
        {"twirl", [] { return VYRTwirl::applyTwirl(1, 10, 12, 384, 512, 1, 2); }, {10, 12}, 1},
        {"shaky tiles", [] { return VYRShakyTiles3D::applyShakyTiles3D(1, 2, 3, 4, false); }, {2, 3}, 1},
        {"shattered tiles", [] { return VYRShatteredTiles3D::applyShatteredTiles3D(1, 3, 2, 4, true); }, {3, 2}, 1},
        {"shuffle", [] { return VYRShuffleTiles::applyShuffleTiles(1, 4, 5, 3); }, {4, 5}, 1},
        {"fade top-right", [] { return VYRFadeOutTRTiles::applyFadeOutTRTiles(1, 6, 8); }, {6, 8}, 1},
        {"fade bottom-left", [] { return VYRFadeOutBLTiles::applyFadeOutBLTiles(1, 6, 8); }, {6, 8}, 1},
        {"fade up", [] { return VYRFadeOutUpTiles::applyFadeOutUpTiles(1, 6, 8); }, {6, 8}, 1},
        {"fade down", [] { return VYRFadeOutDownTiles::applyFadeOutDownTiles(1, 6, 8); }, {6, 8}, 1},
        {"turn off", [] { return VYRTurnOffTiles::applyTurnOffTiles(1, 9, 3); }, {9, 3}, 1},
        {"waving tiles", [] { return VYRWavesTiles3D::applyWavesTiles3D(1, 4, 6, 2, 10); }, {4, 6}, 1},
        {"jumping tiles", [] { return VYRJumpTiles3D::applyJumpTiles3D(1, 4, 6, 2, 10); }, {4, 6}, 1},
        {"split rows", [] { return VYRSplitRows::applySplitRows(1, 5); }, {1, 5}, 1},
        {"split columns", [] { return VYRSplitCols::applySplitCols(1, 5); }, {5, 1}, 1},
        {"lens", [] { return VYRLens3D::applyLens3D(1, 12, 16, 384, 512, 300); }, {12, 16}, 1},
    };
    Harness h;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    h.run(scene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GridEffect* e = c.make();
        EXPECT_FLOAT_EQ(e->duration(), c.duration);
        node->runAction(e);
        // A null grid ends the whole test here, because the next check dereferences it.
        ASSERT_NE(node->grid(), nullptr);
        EXPECT_EQ(node->grid()->size(), c.grid);
        // No time passes in the loop, so stopping the action is what ends the effect, and it must
        // take the grid away too.
        node->stopAllActions();
        EXPECT_EQ(node->grid(), nullptr);
    }
}

// Kinds 34, 40 and -1 must leave the first scene running, without falling back to a plain scene
// change.
TEST(KitNavigation, PresentThroughATransitionOrNotAtAll) {
    struct Case {
        int kind;
        bool replaces;
    };
    for (auto c : {Case{VYRTransitionCrossFade, true}, Case{VYRTransitionPageTurn, true}, Case{VYRTransitionProgress, true},
                   Case{VYRTransitionZoomFlipY, true}, Case{34, false}, Case{40, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.kind);
        Harness h;
        engine::Director& d = engine::Director::instance();
        engine::Scene* first = engine::Scene::create();
        h.run(first);
        engine::Scene* next = engine::Scene::create();
        VYRNavigation::presentView(next, c.kind, 1.0f);
        // The running scene is read only after a frame, so the switch need not happen inside
        // presentView itself.
        h.frames(1);
        // The cast gives null for an ordinary scene, which tells a transition apart from a direct
        // replacement.
        auto* transition = dynamic_cast<engine::TransitionScene*>(d.runningScene());
        if (c.replaces) {
            ASSERT_NE(transition, nullptr);
            EXPECT_EQ(static_cast<int>(transition->style()), c.kind);
            EXPECT_EQ(transition->incoming(), next);
        } else {
            EXPECT_EQ(d.runningScene(), first);
        }
        // This outlasts the 1.0 second transition, and for refused kinds it also shows that no
        // late change follows.
        h.wait(1.1f);
        EXPECT_EQ(d.runningScene(), c.replaces ? next : first);
    }
}

}  // namespace
