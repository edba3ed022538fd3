#pragma once
// A particle system node: emits textured, coloured squares on the engine's clock and
// draws one quad per live particle.
//
// Particles live in the system's own space: they are born around its origin and move
// with the node when it is moved, scaled or rotated afterwards (a parked system carries
// its particles off screen with it). The simulation runs in update(), scheduled in init,
// so it advances only while the node is in the running scene. Each system draws its
// particles' randomness from its own small generator, seeded once from engine::random
// when the system is made, so a seeded run repeats exactly.
//
// Ownership: the node tree owns the system like any node; the system holds its texture.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/Node.h"
#include "engine/render/Texture2D.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/render/DrawList.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    /// Most particles a system may hold.
    static constexpr int kMaxTotalParticles = ParticleDefinition::kMaxParticles;
    /// Texture file the snow kind uses when the resources have it (else a generated flake).
    static constexpr const char* kSnowTextureFile = "snow.png";

    /// A system from a particle-definition file (found through FileUtils); null and a log
    /// line naming the file when it is missing or unreadable. A definition without a
    /// usable texture still gives a system (it draws nothing until setTexture).
    static ParticleSystem* create(const std::string& plistFile);
    /// The built-in falling snow: soft white flakes drifting down from the top edge over
    /// the window's width, without end.
    static ParticleSystem* createSnow();
    /// The falling-snow kind's settings (no texture), for systems built on the kind.
    static ParticleDefinition snowDefinition();
    /// A system from settings in memory with the given texture (may be null).
    static ParticleSystem* createWithDefinition(const ParticleDefinition& def, Texture2D* texture);

    // --- settings (take effect for particles born from now on) -------------------------
    void setGravity(Vec2 g) { def_.gravity = g; }
    Vec2 gravity() const { return def_.gravity; }
    /// Seconds of emission from the last reset; negative: endless.
    void setDuration(float seconds) { def_.duration = seconds; }
    float duration() const { return def_.duration; }
    /// Resizes the pool (capped at kMaxTotalParticles, logged); surplus live particles go.
    void setTotalParticles(int count);
    int totalParticles() const { return static_cast<int>(pool_.size()); }
    /// Particles per second (negative or non-finite: 0).
    void setEmissionRate(float perSecond);
    float emissionRate() const { return rate_; }
    /// The texture every particle shows (held by the system); null draws nothing.
    void setTexture(Texture2D* texture);
    Texture2D* texture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc b) { def_.blend = b; }
    BlendFunc blendFunc() const { return def_.blend; }
    void setSourcePositionVariance(Vec2 v) { def_.sourceVariance = v; }
    /// When on, a finished system (emission over, last particle gone) removes itself from its parent.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // --- running ------------------------------------------------------------------------
    /// Ends emission now; live particles play out.
    void stopSystem();
    /// Drops every particle and starts emission (and the duration) afresh.
    void resetSystem();
    /// Whether the system still emits.
    bool isActive() const { return active_; }
    int particleCount() const { return count_; }
    /// The definition file the system came from ("" for the snow kind and definitions in memory).
    const std::string& plistFile() const { return plistFile_; }
    /// The settings in force.
    const ParticleDefinition& definition() const { return def_; }

    /// One simulation step: emission, motion, ageing, and the self-removal when finished.
    void update(float dt) override;
    void draw(DrawList& list, PackedColor shown) override;
    void onEnter() override;
    void cleanup() override;
    const char* kind() const override { return "ParticleSystem"; }

    ParticleSystem();

protected:
    /// Sets this system up from a particle definition file (for subclasses made with
    /// `new`); false, with a log line naming the file, when it cannot be read.
    bool initWithFile(const std::string& plistFile);
    /// Sets this system up as the stand-in for `plistFile` that could not be loaded: it
    /// holds no particles, draws nothing and is done at once, so what shows it goes on.
    void initStandIn(const std::string& plistFile);

private:
    struct Particle {
        Vec2 pos;       // in the system's space
        Vec2 origin;    // birth offset (radius mode circles around it)
        Vec2 velocity;  // gravity mode
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radius mode (radians)
        ParticleColor color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    void initWithDefinition(const ParticleDefinition& def, Texture2D* texture, std::string plistFile);
    void emitOne();

    ParticleDefinition def_;
    std::string plistFile_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> pool_;  // live particles are pool_[0, count_)
    int count_ = 0;
    float rate_ = 0;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    std::uint64_t rng_ = 0;  // state of the system's own generator
    bool active_ = true;
    bool autoRemove_ = false;
    bool updateScheduled_ = false;
};

}  // namespace engine
