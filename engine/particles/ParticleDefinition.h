#pragma once
// The settings of one kind of particle system, and the reader of particle-definition
// files: Apple property-list XML whose top dictionary holds the emitter's numbers, a
// texture file name and optionally the texture itself as base64 of (gzip-compressed) PNG.
//
// The reader never fails on a value: a missing key or a value of the wrong type keeps
// the default below, with one log line naming the file. Only a missing file, malformed
// XML or a document without a top dictionary give no definition.
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {

/// How particles move: straight lines bent by accelerations, or circles about the emitter.
enum class EmitterMode { Gravity = 0, Radius = 1 };

/// A colour with float channels 0..1 (the definition files' form).
struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const ParticleColor&) const = default;
};

struct ParticleDefinition {
    /// Most particles alive at once; files are capped at kMaxParticles.
    int maxParticles = 50;
    static constexpr int kMaxParticles = 10000;
    /// Seconds of emission; negative: endless.
    float duration = -1;
    /// Particles per second; negative: maxParticles / lifespan.
    float emissionRate = -1;
    /// Direction of travel in degrees, counter-clockwise from +x (y up).
    float angle = 90, angleVariance = 10;
    float lifespan = 1, lifespanVariance = 0.25f;
    /// Edge length of a particle's square; a negative finish size means "as at the start".
    float startSize = 16, startSizeVariance = 4;
    float finishSize = -1, finishSizeVariance = 0;
    ParticleColor startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    /// Spin of each square in degrees, clockwise, at birth and at death.
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    /// Birth positions spread over +-variance around the emitter.
    Vec2 sourceVariance{0, 0};
    EmitterMode mode = EmitterMode::Gravity;

    // Gravity mode.
    float speed = 60, speedVariance = 20;
    Vec2 gravity{0, 0};
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // Radius mode: the distance runs from the start radius to the end radius over a
    // particle's life while its angle turns by rotatePerSecond degrees each second.
    float startRadius = 0, startRadiusVariance = 0;  // "maxRadius" in the files
    float endRadius = 0, endRadiusVariance = 0;      // "minRadius"
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    BlendFunc blend = BlendFunc::premultiplied();
    /// Bare file name of the texture (directories in the file are dropped).
    std::string textureFileName;
    /// The embedded image as the file gives it (base64), or empty.
    std::string textureImageData;

    /// The rate actually used: emissionRate, or maxParticles / lifespan when it is negative.
    float effectiveEmissionRate() const;
};

/// Reads a definition file found through FileUtils; nullopt (and a log line naming it)
/// when it is missing, too large, not well-formed XML or has no top dictionary.
std::optional<ParticleDefinition> loadParticleDefinition(const std::string& file);
/// The same for text in memory; `name` is used in log lines.
std::optional<ParticleDefinition> parseParticleDefinition(std::string_view xml, const std::string& name);

/// The engine blend factor of a GL enum number (0, 1, 0x300..0x307); nullopt for others.
std::optional<BlendFactor> blendFactorFromGl(long glEnum);

}  // namespace engine
