#pragma once
// Health checks of a running game, made after every monkey event and by a script's `check`
// command: the running scene's tree holds no position, anchor, size, scale, rotation or
// world transform that is NaN or infinite; the tree stays within a node and a
// particle-system bound; and the recording audio backend never hands out an effect id that
// is still live. The checker reads the engine's state and changes nothing (it keeps its
// own record of the effect ids it has seen live). The action manager, too, must stay
// within a bound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>

namespace engine {
struct AudioRecord;
}

namespace desktop {

class Invariants {
public:
    /// Most nodes the running scene's tree may hold. The busiest scene seen under the monkey
    /// (the hair salon, every strand, tool and sparkle) peaks at about 400; far more than
    /// that is growth without end.
    static constexpr std::size_t kMaxNodes = 5000;
    /// Most particle systems the running scene may hold at once; the busiest scenes peak at
    /// about 12 (a few bursts per tap, a tool's stream).
    static constexpr std::size_t kMaxParticleSystems = 60;
    /// Most actions the director's action manager may hold (those of nodes that have left
    /// the scene included, which is how a leak shows); the busiest scene peaks at about 300.
    static constexpr std::size_t kMaxActions = 3000;

    /// Runs every check now: empty when they all hold, else the first failure in words
    /// ("node 12 (Sprite 'comb.png') has a scaleX of nan").
    std::string check();
    /// Nodes in the running scene's tree at the last check, and the most seen at any check.
    std::size_t nodeCount() const { return nodes_; }
    std::size_t peakNodeCount() const { return peakNodes_; }
    /// Particle systems at the last check, and the most seen.
    std::size_t particleSystemCount() const { return particleSystems_; }
    std::size_t peakParticleSystemCount() const { return peakParticleSystems_; }
    /// The most actions held at any check.
    std::size_t peakActionCount() const { return peakActions_; }

    /// Reads audio calls made since the last check, oldest first: an effect id handed out
    /// while an earlier effect of that id is still live is a failure (in words; else empty).
    /// `stillLive` then tells which ids are live now, for the next check.
    std::string noteAudioCalls(std::span<const engine::AudioRecord> calls, const std::function<bool(unsigned)>& stillLive);

private:
    std::string checkTree();
    std::string checkSounds();

    std::size_t nodes_ = 0, peakNodes_ = 0;
    std::size_t particleSystems_ = 0, peakParticleSystems_ = 0;
    std::size_t peakActions_ = 0;
    std::uint64_t audioSeen_ = 0;      // audio calls already read
    std::set<unsigned> liveEffects_;   // effect ids live at the last check
};

}  // namespace desktop
