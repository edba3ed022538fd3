#include "VYRParticle.h"

#include "engine/base/Log.h"

VYRParticle* VYRParticle::particleAdd(engine::Node* parent, const std::string& file, float x, float y) {
    auto* system = new VYRParticle();
    // A file that cannot be loaded (logged with its name) shows nothing where it would
    // have been: the scene is still made.
    if (!system->initWithFile(file)) system->initStandIn(file);
    engine::autoreleased(system);
    system->setPosition(x, y);
    if (parent) parent->addChild(system, 0);
    return system;
}

void VYRParticle::particleChange(const std::string& file) {
    (void)file;
    engine::engineAssert(false, "VYRParticle: particle change not implemented.");
}
