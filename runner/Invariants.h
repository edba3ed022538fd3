#pragma once
// Health checks of a running game, made after every monkey event and by a script's `check`
// command. At any moment: the running scene's tree holds no position, anchor, size, scale,
// rotation or world transform that is NaN or infinite; the tree stays within a node and a
// particle-system bound and the action manager within an action bound; the recording audio
// backend never hands out an effect id that is still live. Over the frames, as a child
// plays: at most one scene is built per frame; no looping effect outlives the scene it was
// started in; a small touch move throws no node far off; and once every finger has lifted
// and two seconds have passed, no loop started while a finger was down plays on, every tool
// panel at rest shows a page over the window and every tool at rest on the page on show is
// at its home spot (a panel or tool under an action is on its way), and no particle system
// that was parked out of sight (a tool's emitter) emits on screen. What the game tells of
// itself (GameProbe) adds: no sound plays while the sound switch is off; a voice never starts
// while another still speaks; a tool shown in use does not let a stroke of the finger over
// the scene pass without its moves reaching it. And no node parked far out of sight runs an
// action (a hint that hops what nobody sees).
//
// The checker reads the engine's state and changes nothing: it keeps its own record of
// effect ids, scenes, fingers and home spots. A CheckedHost feeds it every frame and input
// of a run; a frame's finding is reported by the next check.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <typeinfo>
#include <string>
#include <vector>

#include "runner/Script.h"
#include "engine/base/Geometry.h"

namespace engine {
struct AudioRecord;
class Node;
class RecordingAudio;
}  // namespace engine

namespace runner {

/// What the checks may ask the game; each part may be empty, and its check is then off.
struct GameProbe {
    /// Whether the game's sound switch is on.
    std::function<bool()> soundOn;
    /// Whether a sound file is spoken (a voice of the game).
    std::function<bool(const std::string& file)> isVoice;
    /// The running scene's tool as the child sees it: whether one shows selected, whether the
    /// scene follows a finger now (a button may have taken the touch), and how many of the
    /// finger's moves have reached a tool so far.
    struct Tool {
        bool shown = false;
        bool followed = false;
        std::uint64_t worked = 0;
    };
    std::function<Tool()> tool;
};

/// The pages of the tool panels in `root`'s tree, by how panels are built: two or more layers
/// of one width, side by side one page width apart, as the children of one strip. The tools
/// are the pages' own children.
std::vector<const engine::Node*> panelPages(const engine::Node& root);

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
    /// Frames after the last finger lifted by which every panel tool is home again (2 s).
    static constexpr long kSettleFrames = 120;
    /// How far from its home spot a resting tool may be (design units).
    static constexpr float kHomeSlack = 2;
    /// A touch move of at most this much (design units)...
    static constexpr float kSmallMove = 8;
    /// ...moves no node by more than this within its frame (design units).
    static constexpr float kFarJump = 200;
    /// A node this close to a finger (design units) is where that finger holds it.
    static constexpr float kFingerReach = 16;
    /// Points this far out are parking spots (hidden tools, idle emitters), not places.
    static constexpr float kParked = 10000;
    /// A stroke of one finger over the scene, begun and kept above the tool panels, may pass
    /// this many moves without reaching the tool shown in use.
    static constexpr int kIdleToolMoves = 10;

    explicit Invariants(GameProbe probe = {});

    /// Runs every check now: empty when they all hold, else the first failure in words
    /// ("node 12 (Sprite 'comb.png') has a scaleX of nan").
    std::string check();
    /// One frame has run: the scenes built since the last frame, the looping effects
    /// started, the nodes a small move threw; a failure waits for the next check.
    void frameEnded();
    /// A touch phase the game was given, in design units.
    void noteTouch(int id, engine::TouchPhase phase, engine::Vec2 design);
    /// Input other than touches (the back key, background, foreground, a host call).
    void noteOtherInput();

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
    // A looping effect, the scene it began in, and whether a finger was down then (a tool's
    // sound, which ends with the touch).
    struct Loop {
        std::uint64_t scene;
        std::string sceneName, file;
        bool byTouch;
    };
    // A panel tool's home: its page and its place there when first seen; whether it is far out
    // of sight now, and the nodes that came into sight when it went there.
    struct Home {
        const engine::Node* page;
        engine::Vec2 spot;
        std::string image;
        bool parked;
        std::vector<const engine::Node*> standIns;
    };
    // A node's place in the scene at the end of a frame, and what it is.
    struct Place {
        const engine::Node* node;
        const engine::Node* parent;
        const std::type_info* type;
        engine::Vec2 world;
        bool animated;  // it or a parent runs an action
    };

    std::string checkTree();
    std::string checkSounds();
    std::string checkLoops();
    std::string checkToolsHome();
    std::string checkEmitters();
    std::string checkParkedActions();
    // The sounds of the frame against the sound switch and the one voice at a time.
    void noteSwitchAndVoices();
    // A stroke's move against the tool shown in use.
    void noteToolStroke(int id, engine::TouchPhase phase, engine::Vec2 design);
    // The top of the tool panels on show (design units), or none.
    std::optional<float> panelTop() const;
    void noteScene();
    void noteLoops();
    void notePlaces();
    void noteTools();
    // Whether one of `standIns` is in the running scene's tree, shown in the window.
    bool standInInSight(const std::vector<const engine::Node*>& standIns) const;
    std::span<const engine::AudioRecord> freshCalls(engine::RecordingAudio& audio, std::uint64_t& seen) const;
    void fail(std::string what);
    // The finger nearest to `p` if it holds what is there (within reach), else fingers_.end().
    std::map<int, engine::Vec2>::const_iterator fingerAt(engine::Vec2 p) const;

    std::size_t nodes_ = 0, peakNodes_ = 0;
    std::size_t particleSystems_ = 0, peakParticleSystems_ = 0;
    std::size_t peakActions_ = 0;
    std::uint64_t audioSeen_ = 0;      // audio calls already read by the check
    std::set<unsigned> liveEffects_;   // effect ids live at the last check

    std::string pending_;                 // the first failure found in a frame, for the next check
    long frame_ = 0;                      // frames ended so far
    const void* scene_ = nullptr;         // the running scene at the last frame's end
    std::uint64_t sceneSerial_ = 0;       // one more for every scene that came to run
    std::string sceneName_;
    std::uint64_t scenesMade_ = 0;        // scenes made up to the last frame's end
    std::uint64_t loopAudioSeen_ = 0;     // audio calls already read for loops
    std::map<unsigned, Loop> loops_;      // looping effects started, by id
    std::map<int, engine::Vec2> fingers_; // touches down, where they last were
    long lastTouchFrame_ = 0;             // the frame count when a touch last came
    bool movedALittle_ = false;           // since the last frame: a touch moved a little...
    bool otherInput_ = false;             // ...or other input came
    std::vector<Place> places_;           // every shown node's place, in the walk's order, at the last frame's end
    std::vector<const engine::Node*> arrivals_;  // nodes that came from far out of sight in the last frame
    engine::AffineTransform view_;        // the running scene's own transform at the last frame's end
    std::map<const engine::Node*, Home> homes_;    // the running scene's panel tools
    std::map<const engine::Node*, engine::Vec2> stripHomes_;  // its panels' strips, where first seen

    GameProbe probe_;
    std::uint64_t switchAudioSeen_ = 0;   // audio calls already read for the switch and the voices
    bool volumesOn_ = true;               // the music volume as last set: above 0 while the switch is on
    std::map<unsigned, std::string> voices_;  // voices started and not stopped, by id
    std::set<const engine::Node*> parkedEmitters_;  // particle systems seen parked in this scene
    struct ToolStroke {
        bool on = false;         // one finger, begun above the panels, is stroking
        int id = 0;
        int moves = 0;           // its moves above the panels since the tool last worked
        std::uint64_t worked = 0;
    } stroke_;
};

/// A script host that forwards everything to `inner` and feeds its Invariants with every
/// frame and input, answering `check` with them. Borrows `inner`.
class CheckedHost : public ScriptHost {
public:
    explicit CheckedHost(ScriptHost& inner, GameProbe probe = {}) : inner_(inner), invariants_(std::move(probe)) {}

    void frame() override {
        inner_.frame();
        invariants_.frameEnded();
    }
    void touch(engine::TouchPhase phase, engine::Vec2 design) override {
        invariants_.noteTouch(0, phase, design);
        inner_.touch(phase, design);
    }
    void fingerTouch(int id, engine::TouchPhase phase, engine::Vec2 design) override {
        invariants_.noteTouch(id, phase, design);
        inner_.fingerTouch(id, phase, design);
    }
    void backKey() override { other(); inner_.backKey(); }
    void enterBackground() override { other(); inner_.enterBackground(); }
    void enterForeground() override { other(); inner_.enterForeground(); }
    void native(NativeCall call, const std::string& text) override { other(); inner_.native(call, text); }
    bool screenshot(const std::string& path) override { return inner_.screenshot(path); }
    bool dump(const std::string& path) override { return inner_.dump(path); }
    bool stopRequested() const override { return inner_.stopRequested(); }
    std::string check() override { return invariants_.check(); }

    const Invariants& invariants() const { return invariants_; }

protected:
    ScriptHost& inner() { return inner_; }
    Invariants& checks() { return invariants_; }

private:
    void other() { invariants_.noteOtherInput(); }

    ScriptHost& inner_;
    Invariants invariants_;
};

}  // namespace runner
