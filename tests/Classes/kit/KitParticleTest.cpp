// The kit's particle system: a real subclass made from a definition file, its visibility
// read the other way round, and the unsupported change.
#include <gtest/gtest.h>

#include "VYRParticle.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace {

TEST(KitParticle, ParticleAddPlacesASystemFromItsFile) {
    engine::testing::Harness h({768, 1024}, TB_RESOURCE_DIR);
    engine::Scene* scene = engine::Scene::create();
    VYRParticle* spray = VYRParticle::particleAdd(scene, "shower_view1_particle.plist", 384, 911);
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->parent(), scene);
    EXPECT_EQ(spray->zOrder(), 0);
    EXPECT_EQ(spray->fetchPosition(), (engine::Vec2{384, 911}));
    EXPECT_EQ(spray->plistFile(), "shower_view1_particle.plist");
    h.run(scene);
    h.wait(0.5f);
    EXPECT_GT(spray->particleCount(), 0);
    EXPECT_EQ(engine::testing::findByClass<VYRParticle>(scene).size(), 1u);

    EXPECT_FALSE(spray->fetchHidden());
    spray->applyHidden(true);
    EXPECT_TRUE(spray->fetchHidden());  // true means hidden here

    spray->particleChange("ring.plist");
    EXPECT_TRUE(engine::LogRecord::instance().contains("Assert failed: VYRParticle: particle change not implemented."));
    EXPECT_EQ(spray->plistFile(), "shower_view1_particle.plist");

    // A missing file gives a stand-in that shows nothing and is done at once.
    VYRParticle* missing = VYRParticle::particleAdd(scene, "missing.plist", 0, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->parent(), scene);
    EXPECT_EQ(missing->plistFile(), "missing.plist");
    EXPECT_EQ(missing->totalParticles(), 0);
    h.frames(2);
    EXPECT_FALSE(missing->isActive());
}

}  // namespace
