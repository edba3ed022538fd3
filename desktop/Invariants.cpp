/*
 * Checks the running game for states that must not occur and reports the first one found as text;
 * an empty string means that all held. One pass walks the node tree for non-finite numbers and
 * excessive counts, then weighs the action manager's total. The other replays the audio calls
 * recorded since the last check against a set of live effect ids. That set, the read position in
 * the record and the peaks carry over from one check to the next.
 */
#include "desktop/Invariants.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "desktop/Dump.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/particles/ParticleSystem.h"

namespace desktop {

namespace {

struct NamedValue {
    const char* name;
    float value;
};

// The node's numbers that must be finite.
std::vector<NamedValue> numbersOf(const engine::Node& n) {
    // The world matrix is tested beside the node's own values because finite scales can still
    // overflow when multiplied down a chain of parents.
    const engine::AffineTransform& m = n.nodeToWorldTransform();
    return {{"x", n.position().x},          {"y", n.position().y},          {"anchorX", n.anchorPoint().x},
            {"anchorY", n.anchorPoint().y}, {"width", n.contentSize().width}, {"height", n.contentSize().height},
            {"scaleX", n.scaleX()},         {"scaleY", n.scaleY()},         {"rotation", n.rotation()},
            {"world a", m.a},               {"world b", m.b},               {"world c", m.c},
            {"world d", m.d},               {"world tx", m.tx},             {"world ty", m.ty}};
}

// The index is the node's place in checkTree's visit order, not a stored id, so it shifts when the
// tree changes.
std::string describe(const engine::Node& n, std::size_t index) {
    std::string what = "node " + std::to_string(index) + " (" + n.kind();
    if (std::string cls = gameClassName(n); !cls.empty()) what += " " + cls;
    return what + ")";
}

// The kinds of target holding the most actions, and whether they are in the running scene:
// "12 Sprite x 250 actions, off the scene; ...".
std::string heaviestActionTargets() {
    struct Held { int targets = 0, actions = 0; };
    std::map<std::string, Held> byKind;
    const engine::Node* scene = engine::Director::instance().runningScene();
    // Needs a running scene, which checkTree has made sure of. Climbing to the topmost parent
    // tells targets still in the scene from detached ones, and the two are tallied apart even when
    // their kind is the same.
    engine::Director::instance().actionManager().forEachTarget([&](const engine::Node* target, int count) {
        const engine::Node* top = target;
        while (top->parent()) top = top->parent();
        std::string kind = target->kind();
        if (std::string cls = gameClassName(*target); !cls.empty()) kind += " " + cls;
        kind += top == scene ? ", in the scene" : ", off the scene";
        Held& h = byKind[kind];
        ++h.targets;
        h.actions += count;
    });
    std::vector<std::pair<std::string, Held>> sorted(byKind.begin(), byKind.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.actions > b.second.actions; });
    std::string out;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
        if (!out.empty()) out += "; ";
        // Twelve detached targets of kind Sprite with 250 actions between them read "12 Sprite,
        // off the scene: 250 actions".
        out += std::to_string(sorted[i].second.targets) + " " + sorted[i].first + ": " +
               std::to_string(sorted[i].second.actions) + " actions";
    }
    return out;
}

}  // namespace

std::string Invariants::check() {
    // A tree failure returns before the sounds are read, so audioSeen_ stays put and the next
    // check still covers those calls.
    if (std::string failed = checkTree(); !failed.empty()) return failed;
    return checkSounds();
}

std::string Invariants::checkTree() {
    nodes_ = 0;
    particleSystems_ = 0;
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return {};
    // An explicit stack keeps a deep tree from exhausting the call stack. The last child is taken
    // first: a scene with children A and B numbers the scene 0 and B 1, and A follows B's whole
    // subtree.
    std::vector<const engine::Node*> pending{scene};
    while (!pending.empty()) {
        const engine::Node* n = pending.back();
        pending.pop_back();
        const std::size_t index = nodes_++;
        // Tested inside the walk, so a runaway tree ends it at the first node over the limit.
        if (nodes_ > kMaxNodes) return "the scene holds more than " + std::to_string(kMaxNodes) + " nodes";
        for (const NamedValue& v : numbersOf(*n))
            if (!std::isfinite(v.value))
                return describe(*n, index) + " has a " + v.name + " of " + std::to_string(v.value);
        if (dynamic_cast<const engine::ParticleSystem*>(n) && ++particleSystems_ > kMaxParticleSystems)
            return "the scene holds more than " + std::to_string(kMaxParticleSystems) + " particle systems";
        for (const engine::Node* child : n->children()) pending.push_back(child);
    }
    // Clamped at zero because a negative count would turn into a huge unsigned one.
    const auto actions = static_cast<std::size_t>(std::max(0, engine::Director::instance().actionManager().totalActions()));
    peakActions_ = std::max(peakActions_, actions);
    if (actions > kMaxActions)
        return "the action manager holds " + std::to_string(actions) + " actions, more than " +
               std::to_string(kMaxActions) + " (" + heaviestActionTargets() + ")";
    // Reached only when every limit held, so a failed check leaves these two peaks alone, while
    // the action peak above already includes the count that failed.
    if (nodes_ > peakNodes_) peakNodes_ = nodes_;
    if (particleSystems_ > peakParticleSystems_) peakParticleSystems_ = particleSystems_;
    return {};
}

std::string Invariants::checkSounds() {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance());
    if (!audio) return {};
    const auto& records = audio->records();
    const std::uint64_t fresh = audio->recordsMade() - audioSeen_;
    audioSeen_ = audio->recordsMade();
    // Calls dropped from a full record before this check are not seen; a check after
    // every event reads far fewer than the record keeps.
    const std::size_t first = fresh >= records.size() ? 0 : records.size() - static_cast<std::size_t>(fresh);
    return noteAudioCalls(std::span(records).subspan(first), [audio](unsigned id) { return audio->isEffectLive(id); });
}

// Playing id 7, stopping it and playing 7 again passes; playing 7 twice with no stop between
// fails. Plays with id 0 are never entered, so they may repeat.
std::string Invariants::noteAudioCalls(std::span<const engine::AudioRecord> calls, const std::function<bool(unsigned)>& stillLive) {
    for (const engine::AudioRecord& r : calls) {
        if (r.op == "stopAllEffects") liveEffects_.clear();
        if (r.op == "stopEffect") liveEffects_.erase(r.id);
        if (r.op != "playEffect" || r.id == 0) continue;
        if (!liveEffects_.insert(r.id).second)
            return "effect id " + std::to_string(r.id) + " (" + r.file + ") was handed out again while still live";
    }
    // Effects that ended without a stop call leave the set here. This comes after the loop because
    // stillLive answers for the present moment, not for the time of each recorded call.
    std::erase_if(liveEffects_, [&](unsigned id) { return !stillLive(id); });
    return {};
}

}  // namespace desktop
