#include "desktop/Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "desktop/Dump.h"
#include "desktop/Invariants.h"
#include "desktop/Runner.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/platform/MessageBox.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"

namespace desktop {

namespace {

// --- the event mix --------------------------------------------------------------------

enum class Kind {
    TapMenuItem, TapSprite, DragSprite, TapAnywhere, DragAnywhere, Fingers, OddTouch, Burst, Wait, Back, Away,
    ScaleView, AdNative, BannerSide
};

struct Weight {
    Kind kind;
    int weight;
};

// How often each kind of event comes, out of the sum of the weights.
constexpr Weight kMix[] = {
    {Kind::TapMenuItem, 22}, {Kind::TapSprite, 14}, {Kind::DragSprite, 14}, {Kind::TapAnywhere, 8},
    {Kind::DragAnywhere, 5}, {Kind::Fingers, 8},    {Kind::OddTouch, 3},    {Kind::Burst, 3},    {Kind::Wait, 9},
    {Kind::Back, 4},         {Kind::Away, 3},       {Kind::ScaleView, 3},   {Kind::AdNative, 1},
    {Kind::BannerSide, 1},
};

// Texts for the host's view-scaling call: banners of every height, and what a broken host
// might send.
constexpr const char* kScaleTexts[] = {
    "100", "90", "50", "1", "0", "-1", "-250", "2147483647", "2147483648", "-2147483649", "99999999999999999999",
    "abc", "42px", "+7", "-", "1e9", "0x10", "\xc2\xbd", "12 34", "007", "\x01\x02", "NaN", "inf",
};

// Points far from the window, which touches may still report.
constexpr float kFarPoints[] = {-1000000, -500, -1, 0, 768, 1024, 1025, 5000, 1000000};

// A scene change takes effect at the next frame; entry animations take up to 1.5 s.
constexpr int kSettleFrames = 100;
// A walk to the least visited scene starts after every this many events.
constexpr long kWalkEvery = 150;
// What the monkey learns is bounded, so that a long run's memory stays flat: a scene's
// tried menu items and known ways out are forgotten once there are this many (buttons
// that move, such as thumbnails in a sliding strip, give ever new points).
constexpr std::size_t kMostLearnedPerScene = 256;
// Frame times are counted in buckets of 10 microseconds up to 0.1 s (longer ones in the last).
constexpr std::size_t kFrameBuckets = 10000;
constexpr double kBucketSeconds = 1e-5;

std::string num(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }

std::string sceneName() {
    const engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return "(none)";
    for (const engine::Node* child : scene->children())
        if (dynamic_cast<const engine::Layer*>(child)) {
            std::string cls = gameClassName(*child);
            return cls.empty() ? child->kind() : cls;
        }
    return scene->kind();
}

// What a finger could press: the centres of the visible menu items and sprites inside the window.
struct Targets {
    std::vector<engine::Vec2> menuItems;
    std::vector<engine::Vec2> sprites;
};

void collect(const engine::Node& n, Targets& out, engine::Size win) {
    if (!n.isVisible()) return;
    const engine::Size s = n.contentSize();
    const engine::Vec2 centre = n.convertToWorldSpace({s.width / 2, s.height / 2});
    const bool inside = centre.x >= 0 && centre.y >= 0 && centre.x <= win.width && centre.y <= win.height;
    if (auto* item = dynamic_cast<const engine::MenuItem*>(&n)) {
        const auto* menu = dynamic_cast<const engine::Menu*>(n.parent());
        if (inside && item->isEnabled() && (!menu || menu->isEnabled())) out.menuItems.push_back(centre);
    } else if (dynamic_cast<const engine::Sprite*>(&n) && inside && n.opacity() > 0 && s.width > 0 && s.height > 0) {
        out.sprites.push_back(centre);
    }
    for (const engine::Node* child : n.children()) collect(*child, out, win);
}

Targets findTargets() {
    Targets t;
    engine::Director& director = engine::Director::instance();
    if (const engine::Scene* scene = director.runningScene()) collect(*scene, t, director.winSize());
    return t;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Forwards to the runner's host, timing its frames and answering `check` with the monkey's checks.
class TimedHost final : public ScriptHost {
public:
    explicit TimedHost(ScriptHost& inner) : inner_(inner), buckets_(kFrameBuckets, 0) {}

    void frame() override {
        const auto start = std::chrono::steady_clock::now();
        inner_.frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++buckets_[std::min(kFrameBuckets - 1, static_cast<std::size_t>(seconds / kBucketSeconds))];
        ++frames_;
    }
    void touch(engine::TouchPhase phase, engine::Vec2 design) override { inner_.touch(phase, design); }
    void fingerTouch(int id, engine::TouchPhase phase, engine::Vec2 design) override { inner_.fingerTouch(id, phase, design); }
    void backKey() override { inner_.backKey(); }
    void enterBackground() override { inner_.enterBackground(); }
    void enterForeground() override { inner_.enterForeground(); }
    void native(NativeCall call, const std::string& text) override { inner_.native(call, text); }
    bool screenshot(const std::string& path) override { return inner_.screenshot(path); }
    bool dump(const std::string& path) override { return inner_.dump(path); }
    bool stopRequested() const override { return inner_.stopRequested(); }
    std::string check() override { return invariants_.check(); }

    const Invariants& invariants() const { return invariants_; }
    long frames() const { return frames_; }
    /// The frame time (seconds, to the bucket's upper edge) that `fraction` of the frames stay within.
    double percentile(double fraction) const {
        const long wanted = std::max(1L, static_cast<long>(std::ceil(fraction * static_cast<double>(frames_))));
        long seen = 0;
        for (std::size_t i = 0; i < buckets_.size(); ++i)
            if ((seen += buckets_[i]) >= wanted) return static_cast<double>(i + 1) * kBucketSeconds;
        return static_cast<double>(buckets_.size()) * kBucketSeconds;
    }

private:
    ScriptHost& inner_;
    Invariants invariants_;
    std::vector<long> buckets_;
    long frames_ = 0;
};

class Monkey {
public:
    Monkey(ScriptHost& host, const MonkeySettings& settings)
        : host_(host), settings_(settings), rng_(settings.seed ^ 0x6d6f6e6b6579ULL), transcript_(settings.scriptPath) {
        script_.name = settings.scriptPath;
        transcript_ << "# Monkey run, seed " << settings.seed << ": replay with\n# " << settings.replayCommand
                    << " --script " << settings.scriptPath << "\n";
    }

    int run();

private:
    int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T>
    const T& oneOf(const std::vector<T>& v) { return v[static_cast<std::size_t>(pick(static_cast<int>(v.size())))]; }
    engine::Vec2 anywhere() { return {static_cast<float>(between(0, 768)), static_cast<float>(between(0, 1024))}; }
    std::string at(engine::Vec2 p) { return num(p.x) + " " + num(p.y); }

    Kind pickKind();
    std::vector<std::string> makeEvent(Kind kind, const Targets& targets);
    std::vector<std::string> fingers(const Targets& targets);
    std::vector<std::string> oddTouch();
    std::vector<std::string> burst(const Targets& targets);
    std::vector<std::string> walk();
    // Runs one line (as the script interpreter reads it); false when the run must end.
    bool play(const std::string& line);
    // Runs an event's lines and its check; false when the run must end.
    bool playEvent(const std::vector<std::string>& lines);
    void report(long events) const;
    void printFailure(long events);

    ScriptHost& host_;
    MonkeySettings settings_;
    TimedHost timed_{host_};
    std::mt19937_64 rng_;
    std::ofstream transcript_;
    std::deque<std::string> lastLines_;  // the transcript's tail, printed on a failure
    Script script_;
    int lineNo_ = 2;  // the transcript's line, for messages (after its two comment lines)
    std::string failure_;
    std::map<std::string, long> visits_;                                   // scene -> events begun in it
    std::map<std::string, std::map<std::string, std::string>> edges_;      // scene -> line -> scene it led to
    std::map<std::string, std::set<std::string>> triedItems_;              // scene -> menu items tapped
    std::vector<std::pair<long, long>> memory_;                           // (events, KiB)
};

Kind Monkey::pickKind() {
    int total = 0;
    for (const Weight& w : kMix) total += w.weight;
    int r = pick(total);
    for (const Weight& w : kMix)
        if ((r -= w.weight) < 0) return w.kind;
    return Kind::TapMenuItem;
}

std::vector<std::string> Monkey::fingers(const Targets& targets) {
    const int count = between(2, 3);
    std::vector<engine::Vec2> where;
    std::vector<std::string> lines;
    for (int f = 1; f <= count; ++f) {
        const bool onSprite = !targets.sprites.empty() && chance(60);
        where.push_back(onSprite ? oneOf(targets.sprites) : anywhere());
        lines.push_back("touch " + std::to_string(f) + " down " + at(where.back()));
        if (chance(60)) lines.push_back("frames 1");  // else the next finger lands in the same frame
    }
    const int moves = between(1, 12);
    for (int m = 0; m < moves; ++m) {
        const int f = between(1, count);
        engine::Vec2& p = where[static_cast<std::size_t>(f - 1)];
        p = p + engine::Vec2{static_cast<float>(between(-60, 60)), static_cast<float>(between(-60, 60))};
        lines.push_back("touch " + std::to_string(f) + " move " + at(p));
        if (chance(70)) lines.push_back("frames 1");
    }
    for (int f = count; f >= 1; --f) {
        lines.push_back("touch " + std::to_string(f) + (chance(20) ? " cancel " : " up ") + at(where[static_cast<std::size_t>(f - 1)]));
        if (chance(50)) lines.push_back("frames 1");
    }
    lines.push_back("frames 1");
    return lines;
}

std::vector<std::string> Monkey::oddTouch() {
    const auto far = [&] {
        return num(kFarPoints[pick(std::size(kFarPoints))]) + " " + num(kFarPoints[pick(std::size(kFarPoints))]);
    };
    switch (pick(5)) {
    case 0: return {"touch " + std::to_string(between(4, 9)) + " move " + at(anywhere()), "frames 1"};  // a finger never down
    case 1: return {"touch " + std::to_string(between(4, 9)) + " up " + at(anywhere()), "key back", "frames 1"};
    case 2: return {"down " + at(anywhere()), "down " + at(anywhere()), "up " + at(anywhere())};  // down twice
    case 3: return {"down " + far(), "move " + far(), "up " + far()};
    default: return {"tap " + far()};
    }
}

// Inputs that reach the game within one frame: a double tap on a button, a button and the
// back key, the back key twice, a button and a trip away.
std::vector<std::string> Monkey::burst(const Targets& targets) {
    const std::string p = at(targets.menuItems.empty() ? anywhere() : oneOf(targets.menuItems));
    const std::vector<std::string> tap{"touch 0 down " + p, "touch 0 up " + p};
    std::vector<std::string> lines = tap;
    switch (pick(4)) {
    case 0: lines.insert(lines.end(), tap.begin(), tap.end()); break;
    case 1: lines.push_back("key back"); break;
    case 2: lines = {"key back", "key back"}; break;
    default: lines.insert(lines.end(), {"background", "foreground"}); break;
    }
    lines.push_back("frames 1");
    return lines;
}

std::vector<std::string> Monkey::makeEvent(Kind kind, const Targets& targets) {
    const std::string scene = sceneName();
    auto spriteAt = [&] { return oneOf(targets.sprites); };
    switch (kind) {
    case Kind::TapMenuItem: {
        if (targets.menuItems.empty()) return {"tap " + at(anywhere())};
        // Menu items not yet tried in this scene come first, so new scenes are found soon.
        std::vector<std::string> untried;
        for (engine::Vec2 p : targets.menuItems)
            if (!triedItems_[scene].contains(at(p))) untried.push_back(at(p));
        const std::string where = !untried.empty() && chance(70) ? oneOf(untried) : at(oneOf(targets.menuItems));
        if (triedItems_[scene].size() >= kMostLearnedPerScene) triedItems_[scene].clear();
        triedItems_[scene].insert(where);
        return {"tap " + where};
    }
    case Kind::TapSprite: return {"tap " + at(targets.sprites.empty() ? anywhere() : spriteAt())};
    case Kind::DragSprite: {
        const engine::Vec2 from = targets.sprites.empty() ? anywhere() : spriteAt();
        return {"drag " + at(from) + " " + at(anywhere()) + " " + std::to_string(between(2, 20))};
    }
    case Kind::TapAnywhere: return {"tap " + at(anywhere())};
    case Kind::DragAnywhere: return {"drag " + at(anywhere()) + " " + at(anywhere()) + " " + std::to_string(between(1, 30))};
    case Kind::Fingers: return fingers(targets);
    case Kind::OddTouch: return oddTouch();
    case Kind::Burst: return burst(targets);
    case Kind::Wait: return {"frames " + std::to_string(between(1, 120))};
    case Kind::Back: return {"back"};
    case Kind::Away: {
        // Now and then the host's calls come out of order: away twice, back without leaving.
        if (chance(10)) return {chance(50) ? "foreground" : "background", "frames 1", "foreground"};
        std::vector<std::string> lines{"background", "frames " + std::to_string(between(0, 30))};
        if (chance(30)) lines.push_back("tap " + at(anywhere()));  // input that arrives while away
        if (chance(10)) lines.push_back("background");
        lines.push_back("foreground");
        return lines;
    }
    case Kind::ScaleView: {
        std::string text = kScaleTexts[pick(std::size(kScaleTexts))];
        if (chance(30)) text = std::to_string(between(-300, 300));
        return {"native ScaleMyView " + text};
    }
    case Kind::AdNative: return {chance(50) ? "native isAdColonyAdAvailable" : "native AdColonyVideoShown"};
    case Kind::BannerSide: return {std::string("setting Ad_Gravity_Bottom bool ") + (chance(50) ? "true" : "false")};
    }
    return {"frames 1"};
}

// The taps and back keys that lead, by what the run has seen change scenes, from here to
// the reachable scene visited least (breadth first); empty when no scene is known to be
// reachable.
std::vector<std::string> Monkey::walk() {
    const std::string here = sceneName();
    std::map<std::string, std::pair<std::string, std::string>> cameFrom;  // scene -> (previous scene, line)
    std::queue<std::string> pending;
    pending.push(here);
    cameFrom[here] = {"", ""};
    while (!pending.empty()) {
        const std::string s = pending.front();
        pending.pop();
        for (const auto& [line, next] : edges_[s])
            if (!cameFrom.contains(next)) {
                cameFrom[next] = {s, line};
                pending.push(next);
            }
    }
    std::string target;
    for (const auto& [scene, step] : cameFrom)
        if (scene != here && (target.empty() || visits_[scene] < visits_[target])) target = scene;
    std::vector<std::string> lines;
    for (std::string s = target; !target.empty() && s != here; s = cameFrom[s].first) {
        lines.insert(lines.begin(), "frames " + std::to_string(kSettleFrames));
        lines.insert(lines.begin(), cameFrom[s].second);
    }
    return lines;
}

bool Monkey::play(const std::string& line) {
    ScriptError error;
    std::optional<Script> parsed = parseScript(line, settings_.scriptPath, &error);
    if (!parsed || parsed->commands.size() != 1) {
        failure_ = "the monkey wrote a line the interpreter does not take: '" + line + "' (" + error.message + ")";
        return false;
    }
    transcript_ << line << "\n";
    ++lineNo_;
    lastLines_.push_back(line);
    if (lastLines_.size() > 40) lastLines_.pop_front();
    Command& cmd = parsed->commands.front();
    cmd.line = lineNo_;
    const RunResult r = runCommand(script_, cmd, timed_, settings_.outDir);
    switch (r.end) {
    case RunResult::End::Finished: return true;
    case RunResult::End::Failed: failure_ = r.error; return false;
    case RunResult::End::Stopped: case RunResult::End::Quit: failure_ = "the game ended"; return false;
    }
    return false;
}

bool Monkey::playEvent(const std::vector<std::string>& lines) {
    const std::string before = sceneName();
    for (const std::string& line : lines)
        if (!play(line)) return false;
    if (!play("check")) return false;
    const std::string after = sceneName();
    // One tap or back key that changed the scene is a way the monkey can walk again.
    if (after != before && lines.size() == 1 && (lines.front().starts_with("tap ") || lines.front() == "back")) {
        if (edges_[before].size() >= kMostLearnedPerScene) edges_[before].clear();
        edges_[before][lines.front()] = after;
    }
    if (after != before && !play("frames " + std::to_string(kSettleFrames))) return false;
    return true;
}

int Monkey::run() {
    if (!transcript_) {
        std::printf("monkey: cannot write the transcript %s\n", settings_.scriptPath.c_str());
        return kExitFailure;
    }
    std::printf("monkey: seed %llu, %ld events\n", static_cast<unsigned long long>(settings_.seed), settings_.events);
    long done = 0;
    bool ok = play("frames " + std::to_string(kSettleFrames)) && play("check");
    while (ok && done < settings_.events) {
        ++visits_[sceneName()];
        std::vector<std::string> lines;
        if (done > 0 && done % kWalkEvery == 0) lines = walk();
        if (lines.empty()) lines = makeEvent(pickKind(), findTargets());
        ok = playEvent(lines);
        ++done;
        if (done % settings_.memoryCheckpoint == 0 || done == settings_.events) {
            memory_.emplace_back(done, residentKiB());
            // The engine's records grow to their capacities and then hold steady; how full
            // they are explains memory that still grows early in a run.
            const auto* audio = dynamic_cast<const engine::RecordingAudio*>(&engine::AudioEngine::instance());
            std::printf("monkey: after %ld events: resident memory %.1f MB, %zu nodes; records kept: %zu log lines, "
                        "%zu audio calls, %zu host calls, %zu message boxes\n",
                        done, static_cast<double>(memory_.back().second) / 1024, timed_.invariants().nodeCount(),
                        engine::LogRecord::instance().lines().size(), audio ? audio->records().size() : 0,
                        engine::jni::callRecord().size(), engine::messagebox::record().size());
            std::fflush(stdout);
        }
    }
    if (ok && !settings_.dumpPath.empty()) ok = play("dump " + settings_.dumpPath);
    report(done);
    transcript_.close();
    if (!ok) {
        printFailure(done);
        return kExitFailure;
    }
    std::printf("monkey: every check held; the transcript: %s\n", settings_.scriptPath.c_str());
    return kExitOk;
}

void Monkey::report(long events) const {
    const Invariants& inv = timed_.invariants();
    std::printf("monkey: seed %llu, %ld events, %ld frames, peak %zu nodes, peak %zu particle systems, peak %zu actions\n",
                static_cast<unsigned long long>(settings_.seed), events, timed_.frames(), inv.peakNodeCount(),
                inv.peakParticleSystemCount(), inv.peakActionCount());
    std::printf("monkey: frame time (the game's step; headless runs draw only for screenshots) p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n", timed_.percentile(0.5) * 1000,
                timed_.percentile(0.9) * 1000, timed_.percentile(0.99) * 1000, timed_.percentile(0.999) * 1000);
    std::string scenes;
    for (const auto& [scene, count] : visits_) scenes += " " + scene + " " + std::to_string(count) + ",";
    if (!scenes.empty()) scenes.pop_back();
    std::printf("monkey: events begun per scene:%s\n", scenes.c_str());
    std::fflush(stdout);
}

void Monkey::printFailure(long events) {
    std::printf("monkey: FAILED at event %ld: %s\n", events, failure_.c_str());
    std::printf("monkey: the transcript that replays it: %s; its last lines:\n", settings_.scriptPath.c_str());
    for (const std::string& line : lastLines_) std::printf("    %s\n", line.c_str());
    std::printf("monkey: replay: %s --script %s\n", settings_.replayCommand.c_str(), settings_.scriptPath.c_str());
    std::fflush(stdout);
}

}  // namespace

int runMonkey(ScriptHost& host, const MonkeySettings& settings) {
    // The game's log stays in its record (dumps read it) but not on the terminal: a long
    // run would bury the report.
    engine::LogRecord::instance().setEcho(false);
    Monkey monkey(host, settings);
    return monkey.run();
}

}  // namespace desktop
