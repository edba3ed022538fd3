#include "runner/Invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "runner/Dump.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/transitions/TransitionScene.h"

namespace runner {

namespace {

struct NamedValue {
    const char* name;
    float value;
};

// The node's numbers that must be finite.
std::vector<NamedValue> numbersOf(const engine::Node& n) {
    const engine::AffineTransform& m = n.nodeToWorldTransform();
    return {{"x", n.position().x},          {"y", n.position().y},          {"anchorX", n.anchorPoint().x},
            {"anchorY", n.anchorPoint().y}, {"width", n.contentSize().width}, {"height", n.contentSize().height},
            {"scaleX", n.scaleX()},         {"scaleY", n.scaleY()},         {"rotation", n.rotation()},
            {"world a", m.a},               {"world b", m.b},               {"world c", m.c},
            {"world d", m.d},               {"world tx", m.tx},             {"world ty", m.ty}};
}

std::string describe(const engine::Node& n, std::size_t index) {
    std::string what = "node " + std::to_string(index) + " (" + n.kind();
    if (std::string cls = gameClassName(n); !cls.empty()) what += " " + cls;
    return what + ")";
}

// A node by what it shows, for findings that have no tree index: "Sprite VYRImage 'comb.png'".
std::string shown(const engine::Node& n) {
    std::string what = n.kind();
    if (std::string cls = gameClassName(n); !cls.empty()) what += " " + cls;
    std::string file = imageOf(n);
    if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(&n)) file = particles->plistFile();
    if (!file.empty()) what += " '" + file + "'";
    return what;
}

std::string point(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool parked(engine::Vec2 p) { return !(std::fabs(p.x) < Invariants::kParked && std::fabs(p.y) < Invariants::kParked); }

// Whether a point lies far out of the window, where scenes keep what they do not show (a
// tool's dragged copy, a taken tool): more than a window's size beyond its edges.
bool outOfSight(engine::Vec2 p) {
    const engine::Size win = engine::Director::instance().winSize();
    return !(p.x >= -win.width && p.x <= 2 * win.width && p.y >= -win.height && p.y <= 2 * win.height);
}

// Whether any of the node's content (its anchor point, for a node without a size), moved by
// `shift` in the scene, shows in the window.
bool onScreen(const engine::Node& n, engine::Vec2 shift) {
    const engine::Size win = engine::Director::instance().winSize();
    const engine::Size s = n.contentSize();
    const engine::AffineTransform& m = n.nodeToWorldTransform();
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    const engine::Vec2 a = n.anchorPointInPoints();
    for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0}, engine::Vec2{0, s.height},
                                engine::Vec2{s.width, s.height}, a}) {
        const engine::Vec2 w = m.apply(corner) + shift;
        left = std::min(left, w.x);
        right = std::max(right, w.x);
        bottom = std::min(bottom, w.y);
        top = std::max(top, w.y);
    }
    return right >= 0 && left <= win.width && top >= 0 && bottom <= win.height;
}

// Whether a page shows in the window (more than its edge).
bool pageOnShow(const engine::Node& page) {
    const engine::Size win = engine::Director::instance().winSize();
    const engine::Vec2 left = page.convertToWorldSpace({0, 0});
    const engine::Vec2 right = page.convertToWorldSpace({page.contentSize().width, 0});
    return std::max(left.x, right.x) > 0.5f && std::min(left.x, right.x) < win.width - 0.5f;
}

// Whether the scene is drawn about as large as it is: the host's banners shrink it by a tenth;
// a scene scaled to a sliver or several times over magnifies every move.
bool ordinaryScale(const engine::Node& scene) {
    const auto ordinary = [](float s) { return s >= 0.5f && s <= 1.5f; };
    return ordinary(scene.scaleX()) && ordinary(scene.scaleY());
}

// Whether `children` holds the pages of a panel: two or more layers of one width, each at a
// whole number of page widths along the strip.
std::vector<const engine::Node*> pagesAmong(const std::vector<engine::Node*>& children) {
    std::vector<const engine::Node*> pages;
    float width = 0;
    if (children.size() < 2) return {};
    for (const engine::Node* c : children) {
        const float w = c->contentSize().width;
        if (!(w > 0) || c->position().y != 0 || !dynamic_cast<const engine::Layer*>(c)) continue;
        if (width > 0 && w != width) return {};
        width = w;
        const float slot = c->position().x / w;
        if (slot != std::round(slot)) return {};
        pages.push_back(c);
    }
    if (pages.size() < 2) return {};
    return pages;
}

// The running scene, unless a transition is under way (its scenes are on their way in or out).
const engine::Scene* settledScene() {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    return dynamic_cast<const engine::TransitionScene*>(scene) ? nullptr : scene;
}

// The kinds of target holding the most actions, and whether they are in the running scene:
// "12 Sprite x 250 actions, off the scene; ...".
std::string heaviestActionTargets() {
    struct Held { int targets = 0, actions = 0; };
    std::map<std::string, Held> byKind;
    const engine::Node* scene = engine::Director::instance().runningScene();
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
        out += std::to_string(sorted[i].second.targets) + " " + sorted[i].first + ": " +
               std::to_string(sorted[i].second.actions) + " actions";
    }
    return out;
}

/// The first answer `check` gives that is not empty, over the shown nodes under `root` (a
/// hidden node hides its subtree), depth first; empty when there is none.
template <class Answer, class Check>
Answer firstShown(const engine::Node& root, Check check) {
    std::vector<const engine::Node*> pending{&root};
    while (!pending.empty()) {
        const engine::Node* n = pending.back();
        pending.pop_back();
        if (!n->isVisible()) continue;
        if (Answer a = check(*n); a != Answer{}) return a;
        for (const engine::Node* child : n->children()) pending.push_back(child);
    }
    return {};
}

}  // namespace

std::vector<const engine::Node*> panelPages(const engine::Node& root) {
    std::vector<const engine::Node*> pages, pending{&root};
    while (!pending.empty()) {
        const engine::Node* n = pending.back();
        pending.pop_back();
        if (auto found = pagesAmong(n->children()); !found.empty()) pages.insert(pages.end(), found.begin(), found.end());
        for (const engine::Node* child : n->children()) pending.push_back(child);
    }
    return pages;
}

Invariants::Invariants(GameProbe probe) : scenesMade_(engine::Scene::madeCount()), probe_(std::move(probe)) {
    volumesOn_ = !probe_.soundOn || probe_.soundOn();
}

std::string Invariants::check() {
    if (!pending_.empty()) return pending_;
    for (auto part : {&Invariants::checkTree, &Invariants::checkSounds, &Invariants::checkLoops, &Invariants::checkToolsHome,
                      &Invariants::checkEmitters, &Invariants::checkParkedActions})
        if (std::string failed = (this->*part)(); !failed.empty()) return failed;
    return {};
}

void Invariants::fail(std::string what) {
    if (pending_.empty()) pending_ = std::move(what);
}

void Invariants::frameEnded() {
    ++frame_;
    noteScene();
    noteSwitchAndVoices();
    noteLoops();
    notePlaces();
    noteTools();
    movedALittle_ = otherInput_ = false;
}

void Invariants::noteTouch(int id, engine::TouchPhase phase, engine::Vec2 design) {
    // As the director takes touches: a began of a finger already down, or any other phase of
    // one that is not, changes nothing.
    lastTouchFrame_ = frame_;
    noteToolStroke(id, phase, design);
    const auto finger = fingers_.find(id);
    const bool down = finger != fingers_.end();
    switch (phase) {
    case engine::TouchPhase::Began:
        if (down) return;
        fingers_[id] = design;
        otherInput_ = true;
        return;
    case engine::TouchPhase::Moved:
        if (!down) return;
        (distance(finger->second, design) <= kSmallMove ? movedALittle_ : otherInput_) = true;
        finger->second = design;
        return;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
        if (!down) return;
        fingers_.erase(finger);
        otherInput_ = true;
        return;
    }
}

void Invariants::noteOtherInput() { otherInput_ = true; }

void Invariants::noteScene() {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (scene != scene_) {
        // A new scene: its tools find their homes, its nodes their places.
        scene_ = scene;
        ++sceneSerial_;
        sceneName_ = runningSceneName();
        homes_.clear();
        stripHomes_.clear();
        places_.clear();
        parkedEmitters_.clear();
    }
    const std::uint64_t made = engine::Scene::madeCount();
    if (made - scenesMade_ > 1)
        fail(std::to_string(made - scenesMade_) + " scenes were built in one frame (frame " + std::to_string(frame_) +
             ", " + sceneName_ + " running): one tap or key builds at most one");
    scenesMade_ = made;
}

void Invariants::noteTools() {
    // Tools on panel pages are home where they are first seen, at the end of their scene's
    // first frame (before any action has moved them) or of the frame that added them. A tool
    // sent far out of sight is out for use when nodes came into sight from far out in that
    // same frame (its dragged copy, say): it stays out as long as one of them is in sight.
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return;
    for (const engine::Node* page : panelPages(*scene)) {
        stripHomes_.try_emplace(page->parent(), page->parent()->position());
        for (const engine::Node* tool : page->children()) {
            const std::string image = imageOf(*tool);
            auto home = homes_.find(tool);
            if (home == homes_.end() || home->second.page != page || home->second.image != image) {
                homes_[tool] = {page, tool->position(), image, outOfSight(tool->position()), {}};
                continue;
            }
            const bool away = outOfSight(tool->position());
            if (away && !home->second.parked) home->second.standIns = arrivals_;
            if (!away) home->second.standIns.clear();
            home->second.parked = away;
        }
    }
}

void Invariants::noteLoops() {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance());
    if (!audio) return;
    // A loop belongs to the scene running at the end of the frame it began in.
    for (const engine::AudioRecord& r : freshCalls(*audio, loopAudioSeen_))
        if (r.op == "playEffect" && r.loop && r.id != 0) loops_[r.id] = {sceneSerial_, sceneName_, r.file, !fingers_.empty()};
}

void Invariants::notePlaces() {
    // Every shown node's place at the end of each frame, in the walk's order (a tree that did
    // not change walks the same way), made of numbers and pointers only: what a node is gets
    // named only in a finding. Compared after a frame whose only input was small moves of
    // touches; and the nodes that came from far out of sight are this frame's arrivals.
    arrivals_.clear();
    const engine::Scene* scene = settledScene();
    if (!scene) {
        places_.clear();
        return;
    }
    // While the host's view scaling animates the scene, everything drifts from the fingers.
    const engine::AffineTransform& view = scene->nodeToWorldTransform();
    const bool viewSteady = view.a == view_.a && view.b == view_.b && view.c == view_.c && view.d == view_.d &&
                            view.tx == view_.tx && view.ty == view_.ty;
    view_ = view;
    const bool compare = !fingers_.empty() && movedALittle_ && !otherInput_ && viewSteady && ordinaryScale(*scene);
    std::vector<Place> now;
    now.reserve(places_.size());
    // Each node with whether it or a parent runs an action: an animation may move it fast.
    std::vector<std::pair<const engine::Node*, bool>> pending{{scene, false}};
    while (!pending.empty()) {
        const auto [n, parentAnimated] = pending.back();
        pending.pop_back();
        if (!n->isVisible()) continue;
        const bool animated = parentAnimated || n->numberOfRunningActions() > 0;
        now.push_back({n, n->parent(), &typeid(*n), n->convertToWorldSpaceAR({0, 0}), animated});
        // Parked where its scene put it (the host's view scaling moves the whole scene, not it).
        if (dynamic_cast<const engine::ParticleSystem*>(n) && parked(n->position())) parkedEmitters_.insert(n);
        for (const engine::Node* child : n->children()) pending.emplace_back(child, animated);
    }
    std::vector<Place> sorted;  // the last frame's places by node, made when the walks differ
    const auto byNode = [](const Place& x, const Place& y) { return x.node < y.node; };
    const auto placeBefore = [&](std::size_t i) -> const Place* {
        if (i < places_.size() && places_[i].node == now[i].node) return &places_[i];
        if (sorted.empty()) {
            sorted = places_;
            std::sort(sorted.begin(), sorted.end(), byNode);
        }
        auto it = std::lower_bound(sorted.begin(), sorted.end(), now[i], byNode);
        return it != sorted.end() && it->node == now[i].node ? &*it : nullptr;
    };
    constexpr float kFarJumpSquared = kFarJump * kFarJump;
    // The far jumps of the frame, each with whether it is a tool snapping to its finger (a tool
    // taken far from its handle); what jumps by the very same shift goes with such a tool (its
    // nozzle, its hit area, placed at an offset from the finger).
    struct Jump {
        std::size_t index;
        const Place* before;
        engine::Vec2 shift;
        bool toFinger;
    };
    std::vector<Jump> jumps;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const Place& place = now[i];
        const Place* before = placeBefore(i);
        if (!before || before->parent != place.parent || before->type != place.type) continue;
        if (outOfSight(before->world) && !outOfSight(place.world)) arrivals_.push_back(place.node);
        const engine::Vec2 shift = place.world - before->world;
        if (!compare || shift.x * shift.x + shift.y * shift.y <= kFarJumpSquared || parked(before->world) ||
            parked(place.world) || before->animated || place.animated)
            continue;
        // Thrown from where it was seen (the node's transform now, moved back for then); a node
        // that comes from out of sight to the finger is a tool taken up.
        if (!onScreen(*place.node, -shift)) continue;
        // A tool that snaps to a finger is that finger's, unless another finger held it: a tool
        // that leaves its finger for another is thrown.
        const auto heldNow = fingerAt(place.world), heldBefore = fingerAt(before->world);
        jumps.push_back({i, before, shift, heldNow != fingers_.end() && (heldBefore == fingers_.end() || heldBefore == heldNow)});
    }
    for (const Jump& jump : jumps) {
        if (jump.toFinger) continue;
        const bool withATool = std::any_of(jumps.begin(), jumps.end(), [&](const Jump& other) {
            return other.toFinger && distance(other.shift, jump.shift) <= 1;
        });
        if (withATool) continue;
        const Place& place = now[jump.index];
        const Place* before = jump.before;
        fail(shown(*place.node) + " jumped from " + point(before->world) + " to " + point(place.world) + " in one frame (frame " +
             std::to_string(frame_) + ") in " + sceneName_ + ", after touches that moved at most " +
             std::to_string(static_cast<int>(kSmallMove)) + " units");
        break;
    }
    places_ = std::move(now);
}

bool Invariants::standInInSight(const std::vector<const engine::Node*>& standIns) const {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (standIns.empty() || !scene) return false;
    // Looked for in the tree as it is (never through the pointers, whose nodes may be gone).
    return firstShown<bool>(*scene, [&](const engine::Node& n) {
        return std::find(standIns.begin(), standIns.end(), &n) != standIns.end() && onScreen(n, {0, 0});
    });
}

std::map<int, engine::Vec2>::const_iterator Invariants::fingerAt(engine::Vec2 p) const {
    auto nearest = fingers_.end();
    for (auto f = fingers_.begin(); f != fingers_.end(); ++f)
        if (nearest == fingers_.end() || distance(f->second, p) < distance(nearest->second, p)) nearest = f;
    // Where a finger was a frame ago, too: it moved a little.
    return nearest != fingers_.end() && distance(nearest->second, p) <= kFingerReach + kSmallMove ? nearest : fingers_.end();
}

std::span<const engine::AudioRecord> Invariants::freshCalls(engine::RecordingAudio& audio, std::uint64_t& seen) const {
    const auto& records = audio.records();
    const std::uint64_t fresh = audio.recordsMade() - seen;
    seen = audio.recordsMade();
    // Calls dropped from a full record before this read are not seen; a read after every
    // frame or event takes far fewer than the record keeps.
    const std::size_t first = fresh >= records.size() ? 0 : records.size() - static_cast<std::size_t>(fresh);
    return std::span(records).subspan(first);
}

std::string Invariants::checkLoops() {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance());
    if (!audio) return {};
    std::erase_if(loops_, [&](const auto& loop) { return !audio->isEffectLooping(loop.first); });
    if (!settledScene()) return {};
    const bool rested = fingers_.empty() && frame_ - lastTouchFrame_ >= kSettleFrames;
    for (const auto& [id, loop] : loops_) {
        const std::string what = "the looping effect '" + loop.file + "' (id " + std::to_string(id) + ") started ";
        if (loop.scene != sceneSerial_)
            return what + "in " + loop.sceneName + " still plays in " + sceneName_ + ": leaving a scene stops the loops it started";
        if (loop.byTouch && rested)
            return what + "while a finger was down in " + loop.sceneName + " still plays " +
                   std::to_string(kSettleFrames / 60) + " s after the last finger lifted";
    }
    return {};
}

std::string Invariants::checkToolsHome() {
    if (!fingers_.empty() || frame_ - lastTouchFrame_ < kSettleFrames) return {};
    const engine::Scene* scene = settledScene();
    if (!scene || scene != scene_) return {};
    const std::string rested = ", " + std::to_string(kSettleFrames / 60) + " s after the last finger lifted";
    for (const engine::Node* page : panelPages(*scene)) {
        // The strip rests with a page over the window, as it rested when first seen.
        const engine::Node* strip = page->parent();
        if (auto home = stripHomes_.find(strip); home != stripHomes_.end() && strip->numberOfRunningActions() == 0) {
            const float width = page->contentSize().width;
            const float off = std::fmod(std::fabs(strip->position().x - home->second.x), width);
            if (std::min(off, width - off) > kHomeSlack || std::fabs(strip->position().y - home->second.y) > kHomeSlack)
                return "the tool panel in " + sceneName_ + " rests at " + point(strip->position()) +
                       ", between its pages (first seen at " + point(home->second) + ")" + rested;
        }
        // Its tools out of sight, or the whole scene drawn so large or small by the host that
        // what is in sight of the window says little.
        if (!pageOnShow(*page) || !ordinaryScale(*scene)) continue;
        for (const engine::Node* tool : page->children()) {
            auto home = homes_.find(tool);
            // A tool under an action is on its way (home, or a hop that says "take me").
            if (home == homes_.end() || home->second.page != page || !tool->isVisible() || tool->numberOfRunningActions() > 0)
                continue;
            if (home->second.parked && standInInSight(home->second.standIns)) continue;
            if (distance(tool->position(), home->second.spot) > kHomeSlack)
                return "the panel tool " + shown(*tool) + " rests at " + point(tool->position()) +
                       " on its page on show in " + sceneName_ + ", not at its home spot " + point(home->second.spot) + rested;
        }
    }
    return {};
}

void Invariants::noteSwitchAndVoices() {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance());
    if (!audio) return;
    // The switch as the calls show it: the music volume goes to 0 when the switch goes off and
    // up again when it goes on, so a sound started between two turns of the switch in one
    // frame is read against the turn before it. The game's own switch, read at the frame's
    // end, keeps a trip to the background (volumes 0, switch on) from counting as off.
    const bool switchOn = !probe_.soundOn || probe_.soundOn();
    for (const engine::AudioRecord& r : freshCalls(*audio, switchAudioSeen_)) {
        if (r.op == "setMusicVolume") volumesOn_ = r.value > 0;
        if (r.op == "stopAllEffects") voices_.clear();
        if (r.op == "stopEffect") voices_.erase(r.id);
        const bool starts = r.op == "playEffect" || r.op == "playMusic";
        if (starts && !switchOn && !volumesOn_)
            fail("'" + r.file + "' started in " + sceneName_ + " with the sound switched off (frame " + std::to_string(frame_) +
                 "): switched off, the game is silent");
        if (r.op != "playEffect" || r.id == 0 || !probe_.isVoice || !probe_.isVoice(r.file)) continue;
        std::erase_if(voices_, [&](const auto& v) { return !audio->isEffectLive(v.first); });
        for (const auto& [id, file] : voices_)
            if (id != r.id)
                fail("the voice '" + r.file + "' started in " + sceneName_ + " while '" + file + "' (id " + std::to_string(id) +
                     ") still spoke (frame " + std::to_string(frame_) + "): one voice at a time");
        voices_[r.id] = r.file;
    }
    if (switchOn) volumesOn_ = true;
}

std::optional<float> Invariants::panelTop() const {
    // A scene the host draws as a sliver or several times over puts the finger elsewhere.
    const engine::Scene* scene = settledScene();
    if (!scene || !ordinaryScale(*scene)) return std::nullopt;
    std::optional<float> top;
    for (const engine::Node* page : panelPages(*scene)) {
        if (!pageOnShow(*page)) continue;
        const float y = page->convertToWorldSpace({0, page->contentSize().height}).y;
        top = std::max(top.value_or(y), y);
    }
    return top;
}

void Invariants::noteToolStroke(int id, engine::TouchPhase phase, engine::Vec2 design) {
    // One finger begun above the tool panels strokes the scene: each of its moves there
    // reaches the tool shown in use, or the tool shows a mode that does nothing.
    if (!probe_.tool) return;
    const bool first = fingers_.empty();
    switch (phase) {
    case engine::TouchPhase::Began: {
        const std::optional<float> top = panelTop();
        stroke_ = {};
        if (first && top && design.y > *top) stroke_ = {true, id, 0, probe_.tool().worked};
        return;
    }
    case engine::TouchPhase::Moved: {
        if (!stroke_.on || id != stroke_.id || fingers_.size() != 1) {
            stroke_.on = stroke_.on && fingers_.size() == 1;
            return;
        }
        const std::optional<float> top = panelTop();
        const GameProbe::Tool tool = probe_.tool();
        if (tool.worked != stroke_.worked || !tool.shown || !tool.followed) {
            stroke_.worked = tool.worked;
            stroke_.moves = 0;
        }
        if (!top) {
            stroke_.on = false;
            return;
        }
        if (design.y <= *top) return;
        if (++stroke_.moves > kIdleToolMoves && tool.shown && tool.worked == stroke_.worked) {
            fail("a tool shows in use in " + sceneName_ + ", but " + std::to_string(kIdleToolMoves) +
                 " moves of the finger over the scene reached no tool (frame " + std::to_string(frame_) + ")");
            stroke_.on = false;
        }
        return;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled: stroke_ = {}; return;
    }
}

std::string Invariants::checkEmitters() {
    if (!fingers_.empty() || frame_ - lastTouchFrame_ < kSettleFrames) return {};
    const engine::Scene* scene = settledScene();
    if (!scene || scene != scene_) return {};
    return firstShown<std::string>(*scene, [&](const engine::Node& n) -> std::string {
        const auto* emitter = dynamic_cast<const engine::ParticleSystem*>(&n);
        if (!emitter || !emitter->isActive() || !parkedEmitters_.contains(&n)) return {};
        if (parked(n.position()) || !onScreen(n, {0, 0})) return {};
        return shown(n) + " emits at " + point(n.convertToWorldSpaceAR({0, 0})) + " in " + sceneName_ +
               " with no finger down, " + std::to_string(kSettleFrames / 60) +
               " s after the last lifted: a tool's emitter is parked after use";
    });
}

std::string Invariants::checkParkedActions() {
    const engine::Scene* scene = settledScene();
    // A scene the host draws as a sliver or several times over puts everything far away.
    if (!scene || !ordinaryScale(*scene)) return {};
    return firstShown<std::string>(*scene, [&](const engine::Node& n) -> std::string {
        // Sprites parked where their scene put them: a strip a far finger dragged away (and the
        // tools on it) settles back into sight on its action.
        if (n.numberOfRunningActions() == 0 || !dynamic_cast<const engine::Sprite*>(&n) || !parked(n.position())) return {};
        return shown(n) + " runs " + std::to_string(n.numberOfRunningActions()) + " action(s) parked at " +
               point(n.position()) + " in " + sceneName_ + ", out of sight: only what is drawn moves";
    });
}

std::string Invariants::checkTree() {
    nodes_ = 0;
    particleSystems_ = 0;
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return {};
    std::vector<const engine::Node*> pending{scene};
    while (!pending.empty()) {
        const engine::Node* n = pending.back();
        pending.pop_back();
        const std::size_t index = nodes_++;
        if (nodes_ > kMaxNodes) return "the scene holds more than " + std::to_string(kMaxNodes) + " nodes";
        for (const NamedValue& v : numbersOf(*n))
            if (!std::isfinite(v.value))
                return describe(*n, index) + " has a " + v.name + " of " + std::to_string(v.value);
        if (dynamic_cast<const engine::ParticleSystem*>(n) && ++particleSystems_ > kMaxParticleSystems)
            return "the scene holds more than " + std::to_string(kMaxParticleSystems) + " particle systems";
        for (const engine::Node* child : n->children()) pending.push_back(child);
    }
    const auto actions = static_cast<std::size_t>(std::max(0, engine::Director::instance().actionManager().totalActions()));
    peakActions_ = std::max(peakActions_, actions);
    if (actions > kMaxActions)
        return "the action manager holds " + std::to_string(actions) + " actions, more than " +
               std::to_string(kMaxActions) + " (" + heaviestActionTargets() + ")";
    if (nodes_ > peakNodes_) peakNodes_ = nodes_;
    if (particleSystems_ > peakParticleSystems_) peakParticleSystems_ = particleSystems_;
    return {};
}

std::string Invariants::checkSounds() {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine::AudioEngine::instance());
    if (!audio) return {};
    return noteAudioCalls(freshCalls(*audio, audioSeen_), [audio](unsigned id) { return audio->isEffectLive(id); });
}

std::string Invariants::noteAudioCalls(std::span<const engine::AudioRecord> calls, const std::function<bool(unsigned)>& stillLive) {
    for (const engine::AudioRecord& r : calls) {
        if (r.op == "stopAllEffects") liveEffects_.clear();
        if (r.op == "stopEffect") liveEffects_.erase(r.id);
        if (r.op != "playEffect" || r.id == 0) continue;
        if (!liveEffects_.insert(r.id).second)
            return "effect id " + std::to_string(r.id) + " (" + r.file + ") was handed out again while still live";
    }
    std::erase_if(liveEffects_, [&](unsigned id) { return !stillLive(id); });
    return {};
}

}  // namespace runner
