// Particle definitions: one row per .plist the game loads, written as an Apple property
// list with the emitter keys the engine's loader reads.
#pragma once

#include <string>
#include <vector>

namespace gen {

struct Rgba {
    double r, g, b, a;
};

// One emitter. Angles in degrees (0 right, 90 up), sizes in pixels, times in seconds,
// colours 0..1. emissionRate 0 leaves the key out (the loader then uses
// maxParticles / particleLifespan).
struct ParticleDef {
    const char* file = "";
    const char* scene = "";
    const char* role = "";
    const char* texture = "";
    double maxParticles = 50, duration = -1, emissionRate = 0;
    double angle = 90, angleVariance = 0, speed = 0, speedVariance = 0;
    double life = 1, lifeVariance = 0;
    double startSize = 16, startSizeVariance = 0, finishSize = 16, finishSizeVariance = 0;
    Rgba startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0}, finishColor{1, 1, 1, 0},
        finishColorVariance{0, 0, 0, 0};
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    double sourceVarianceX = 0, sourceVarianceY = 0;
    int emitterType = 0;  // 0 gravity, 1 radius
    double gravityX = 0, gravityY = 0, radialAccel = 0, radialAccelVariance = 0, tangentialAccel = 0,
           tangentialAccelVariance = 0;
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0, rotatePerSecond = 0,
           rotatePerSecondVariance = 0;
    int blendSource = 770, blendDestination = 771;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
};

// Every particle definition the generator writes.
const std::vector<ParticleDef>& particleDefs();
// The property-list text for one definition (fixed key order and number format).
std::string plistText(const ParticleDef& d);

}  // namespace gen
