#pragma once
// VYRParticle: the kit's particle system, made from a particle-definition file (.plist).
// Shared members (VYRNodeOps.h): position, rotation, scale, applyHidden, and applyAction
// (the title scene moves its spray with the shower head).
//
// Ownership: created systems are autoreleased and kept by their parent.
#include <string>

#include "VYRNodeOps.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"  // the system holds its texture: complete for our destructor

class VYRParticle : public vyr::NodeOps<engine::ParticleSystem, vyr::kPlace | vyr::kRotate | vyr::kScale | vyr::kHide |
                                                                       vyr::kAct> {
public:
    /// A system from `file` at (x, y), added to `parent` with z-order 0. A file that cannot
    /// be read (logged with its name) gives a stand-in that shows nothing and is done at once.
    static VYRParticle* particleAdd(engine::Node* parent, const std::string& file, float x, float y);
    /// Not supported: logs "VYRParticle: particle change not implemented." as an assertion failure and changes nothing.
    void particleChange(const std::string& file);
    /// True when the system is hidden (unlike VYRImage::fetchHidden).
    bool fetchHidden() const { return !isVisible(); }
};
