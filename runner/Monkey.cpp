#include "runner/Monkey.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "runner/Dump.h"
#include "runner/Invariants.h"
#include "runner/ExitStatus.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/jni/CallRecord.h"
#include "engine/platform/MessageBox.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"

namespace runner {

namespace {

// --- the event mix --------------------------------------------------------------------

enum class Kind {
    TapMenuItem, TapSprite, DragSprite, TapAnywhere, DragAnywhere, Fingers, OddTouch, Burst, Wait, Back, Away,
    ScaleView, AdNative, BannerSide, Stroke, Hold, Palm, TwoButtons, TapBurst, PanelStroke, PanelTap, PanelPalm,
    SwipePastEnd, QuickDrop
};

struct Weight {
    Kind kind;
    int weight;
};

// How often each kind of event comes, out of the sum of the weights.
// A child's gestures (strokes, a tool held still, a palm, two buttons at once, bursts of
// taps) come as often as single taps and drags.
constexpr Weight kMix[] = {
    {Kind::TapMenuItem, 20}, {Kind::TapSprite, 12}, {Kind::DragSprite, 12}, {Kind::TapAnywhere, 6},
    {Kind::DragAnywhere, 4}, {Kind::Fingers, 6},    {Kind::OddTouch, 3},    {Kind::Burst, 3},    {Kind::Wait, 8},
    {Kind::Back, 4},         {Kind::Away, 3},       {Kind::ScaleView, 3},   {Kind::AdNative, 1},
    {Kind::BannerSide, 1},   {Kind::Stroke, 12},    {Kind::Hold, 6},        {Kind::Palm, 6},     {Kind::TwoButtons, 5},
    {Kind::TapBurst, 6},     {Kind::PanelStroke, 4}, {Kind::PanelTap, 4},   {Kind::PanelPalm, 4}, {Kind::SwipePastEnd, 2},
    {Kind::QuickDrop, 4},
};

// Where the cat's hair and face are in every activity: the middle of the window, above the panel.
constexpr float kHairLeft = 180, kHairRight = 590, kHairBottom = 420, kHairTop = 880;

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

std::string sceneName() { return runningSceneName(); }

// What a finger could press: the centres of the visible menu items, sprites and panel tools
// inside the window.
struct Targets {
    std::vector<engine::Vec2> menuItems;
    std::vector<engine::Vec2> sprites;
    std::vector<engine::Vec2> tools;  // the children of tool panel pages on show
    float panelTop = 0;               // the top of the tool panels on show; 0 for none
    int pages = 0;                    // the pages of the widest panel
};

bool inWindow(engine::Vec2 p, engine::Size win) { return p.x >= 0 && p.y >= 0 && p.x <= win.width && p.y <= win.height; }

void collect(const engine::Node& n, Targets& out, engine::Size win) {
    if (!n.isVisible()) return;
    const engine::Size s = n.contentSize();
    const engine::Vec2 centre = n.convertToWorldSpace({s.width / 2, s.height / 2});
    const bool inside = inWindow(centre, win);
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
    const engine::Scene* scene = director.runningScene();
    if (!scene) return t;
    collect(*scene, t, director.winSize());
    const std::vector<const engine::Node*> pages = panelPages(*scene);
    std::map<const engine::Node*, int> pagesOf;
    for (const engine::Node* page : pages) {
        t.pages = std::max(t.pages, ++pagesOf[page->parent()]);
        const engine::Vec2 left = page->convertToWorldSpace({0, 0});
        const engine::Vec2 top = page->convertToWorldSpace({0, page->contentSize().height});
        // Within the window: the host's view scaling may draw the scene anywhere, or nowhere.
        if (left.x < director.winSize().width && left.x + page->contentSize().width > 0 && std::isfinite(top.y))
            t.panelTop = std::clamp(std::max(t.panelTop, top.y), 0.0f, director.winSize().height);
    }
    for (const engine::Node* page : pages)
        for (const engine::Node* tool : page->children()) {
            const engine::Size s = tool->contentSize();
            const engine::Vec2 centre = tool->convertToWorldSpace({s.width / 2, s.height / 2});
            if (tool->isVisible() && inWindow(centre, director.winSize())) t.tools.push_back(centre);
        }
    return t;
}

// The runner's host under the health checks, its frames timed.
class TimedHost final : public CheckedHost {
public:
    TimedHost(ScriptHost& inner, GameProbe probe) : CheckedHost(inner, std::move(probe)), buckets_(kFrameBuckets, 0) {}

    void frame() override {
        const auto start = std::chrono::steady_clock::now();
        inner().frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        checks().frameEnded();
        ++buckets_[std::min(kFrameBuckets - 1, static_cast<std::size_t>(seconds / kBucketSeconds))];
        ++frames_;
    }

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
    std::vector<std::string> stroke(const Targets& targets, bool still);
    std::vector<std::string> palm(const Targets& targets);
    std::vector<std::string> twoButtons(const Targets& targets);
    std::vector<std::string> tapBurst(const Targets& targets);
    std::vector<std::string> panelStroke(const Targets& targets);
    std::vector<std::string> panelTap(const Targets& targets);
    std::vector<std::string> panelPalm(const Targets& targets);
    std::vector<std::string> swipePastEnd(const Targets& targets);
    std::vector<std::string> quickDrop(const Targets& targets);
    // A point on the panel band (its lower part, below the tools, half the time).
    engine::Vec2 onThePanel(const Targets& targets) {
        const int top = std::max(20, static_cast<int>(std::clamp(targets.panelTop, 0.0f, 1024.0f)) - 10);
        return {static_cast<float>(between(10, 758)), static_cast<float>(chance(50) ? between(5, 60) : between(5, top))};
    }
    // A tool to take: a panel tool on show, else a menu item or a sprite, else anywhere.
    engine::Vec2 tool(const Targets& targets);
    engine::Vec2 onTheHair() {
        return {static_cast<float>(between(static_cast<int>(kHairLeft), static_cast<int>(kHairRight))),
                static_cast<float>(between(static_cast<int>(kHairBottom), static_cast<int>(kHairTop)))};
    }
    // With `percent` chance, a child's look at what the gesture did: a rest long enough for the
    // checks of a scene at rest (two seconds after the last finger lifted).
    void rest(std::vector<std::string>& lines, int percent) {
        if (chance(percent)) lines.push_back("frames " + std::to_string(between(125, 160)));
    }
    // Lines that carry finger `id` from `from` to `to` in `steps` moves, a frame after each.
    std::vector<std::string> carry(int id, engine::Vec2 from, engine::Vec2 to, int steps);
    std::vector<std::string> walk();
    // Runs one line (as the script interpreter reads it); false when the run must end.
    bool play(const std::string& line);
    // Runs an event's lines and its check; false when the run must end.
    bool playEvent(const std::vector<std::string>& lines);
    void report(long events) const;
    void printFailure(long events);

    ScriptHost& host_;
    MonkeySettings settings_;
    TimedHost timed_{host_, settings_.probe};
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
    struct Peak {
        long kib = 0;
        long event = 0;
        std::string scene;
    } peakAnonymous_;  // the most anonymous resident memory after an event, and where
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

engine::Vec2 Monkey::tool(const Targets& targets) {
    if (!targets.tools.empty() && chance(85)) return oneOf(targets.tools);
    if (!targets.menuItems.empty() && chance(50)) return oneOf(targets.menuItems);
    if (!targets.sprites.empty()) return oneOf(targets.sprites);
    return anywhere();
}

std::string fingerLine(int id, const char* phase, const std::string& where) {
    return "touch " + std::to_string(id) + " " + phase + " " + where;
}

std::vector<std::string> Monkey::carry(int id, engine::Vec2 from, engine::Vec2 to, int steps) {
    std::vector<std::string> lines;
    for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        lines.push_back(fingerLine(id, "move", at(from + (to - from) * f)));
        lines.push_back("frames 1");
    }
    return lines;
}

// A tool taken (carried from the panel, or tapped to select it) and worked over the hair or
// the face for a second or more: stroked about, or held still with a finger's tremble. Now
// and then the stroke is cut short: the back key, a trip to the background, the system's
// cancel, or another finger on a button (the chrome's home, say) while the stroke goes on.
std::vector<std::string> Monkey::stroke(const Targets& targets, bool still) {
    std::vector<std::string> lines;
    const engine::Vec2 from = tool(targets);
    engine::Vec2 p = onTheHair();
    if (chance(50)) {
        lines = {fingerLine(0, "down", at(from)), "frames 1", fingerLine(0, "up", at(from)),
                 "frames " + std::to_string(between(1, 10)), fingerLine(0, "down", at(p)), "frames 1"};
    } else {
        lines = {fingerLine(0, "down", at(from)), "frames 1"};
        const std::vector<std::string> way = carry(0, from, p, between(4, 15));
        lines.insert(lines.end(), way.begin(), way.end());
    }
    const int frames = still ? between(60, 150) : between(60, 180);
    const int cut = pick(100);
    const int cutAt = between(10, frames - 1);
    const std::string button = targets.menuItems.empty() ? at(anywhere()) : at(oneOf(targets.menuItems));
    float heading = static_cast<float>(between(0, 359)) * 0.0174533f;
    for (int f = 0; f < frames; ++f) {
        if (f == cutAt) {
            if (cut < 10) {
                lines.push_back("key back");
            } else if (cut < 20) {
                lines.insert(lines.end(), {"background", "frames " + std::to_string(between(0, 20)), "foreground"});
            } else if (cut < 32) {
                lines.insert(lines.end(), {fingerLine(0, "cancel", at(p)), "frames 1"});
                rest(lines, 50);
                return lines;
            } else if (cut < 40) {
                lines.insert(lines.end(), {fingerLine(1, "down", button), "frames 1", fingerLine(1, "up", button)});
            }
        }
        if (still) {
            // A resting finger still trembles by a unit now and then.
            if (chance(40)) lines.push_back(fingerLine(0, "move", at(p + engine::Vec2{static_cast<float>(between(-1, 1)),
                                                                                      static_cast<float>(between(-1, 1))})));
        } else {
            heading += static_cast<float>(between(-40, 40)) * 0.0174533f;
            const float step = static_cast<float>(between(3, 15));
            engine::Vec2 next = p + engine::Vec2{std::cos(heading) * step, std::sin(heading) * step};
            if (next.x < kHairLeft || next.x > kHairRight || next.y < kHairBottom || next.y > kHairTop) {
                heading += 3.14159f;  // turn back at the edge of the head
                next = p;
            }
            p = next;
            lines.push_back(fingerLine(0, "move", at(p)));
        }
        lines.push_back("frames 1");
    }
    lines.insert(lines.end(), {fingerLine(0, "up", at(p)), "frames 1"});
    rest(lines, cut < 40 ? 50 : 25);
    return lines;
}

// A palm or a thumb on the screen: three to five fingers landing together (most in one
// frame), some resting and some wriggling, often while another finger carries a tool.
std::vector<std::string> Monkey::palm(const Targets& targets) {
    const int count = between(3, 5);
    const engine::Vec2 centre = chance(50) ? engine::Vec2{static_cast<float>(chance(50) ? between(0, 120) : between(648, 768)),
                                                          static_cast<float>(between(0, 1024))}
                                           : anywhere();
    std::vector<engine::Vec2> where;
    std::vector<bool> resting;
    std::vector<std::string> lines;
    for (int f = 1; f <= count; ++f) {
        where.push_back(centre + engine::Vec2{static_cast<float>(between(-90, 90)), static_cast<float>(between(-90, 90))});
        resting.push_back(chance(50));
        lines.push_back(fingerLine(f, "down", at(where.back())));
        if (chance(20)) lines.push_back("frames 1");
    }
    lines.push_back("frames 1");
    const bool carrying = chance(60);
    const engine::Vec2 from = tool(targets), to = onTheHair();
    if (carrying) lines.insert(lines.end(), {fingerLine(6, "down", at(from)), "frames 1"});
    const int frames = between(10, 90);
    for (int i = 0; i < frames; ++i) {
        for (int f = 1; f <= count; ++f) {
            if (resting[static_cast<std::size_t>(f - 1)] || !chance(30)) continue;
            engine::Vec2& p = where[static_cast<std::size_t>(f - 1)];
            p = p + engine::Vec2{static_cast<float>(between(-4, 4)), static_cast<float>(between(-4, 4))};
            lines.push_back(fingerLine(f, "move", at(p)));
        }
        if (carrying) {
            const float t = std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(std::max(1, frames / 2)));
            lines.push_back(fingerLine(6, "move", at(from + (to - from) * t)));
        }
        lines.push_back("frames 1");
    }
    if (carrying) lines.insert(lines.end(), {fingerLine(6, chance(10) ? "cancel" : "up", at(to)), "frames 1"});
    for (int f = 1; f <= count; ++f) {
        lines.push_back(fingerLine(f, chance(10) ? "cancel" : "up", at(where[static_cast<std::size_t>(f - 1)])));
        if (chance(40)) lines.push_back("frames 1");
    }
    lines.push_back("frames 1");
    rest(lines, 25);
    return lines;
}

// Two fingers on two buttons (or tools) in one frame, lifted together or one after the other.
std::vector<std::string> Monkey::twoButtons(const Targets& targets) {
    std::vector<engine::Vec2> choices = targets.menuItems;
    choices.insert(choices.end(), targets.tools.begin(), targets.tools.end());
    if (choices.empty()) choices = targets.sprites;
    if (choices.empty()) choices.push_back(anywhere());
    const std::string a = at(oneOf(choices)), b = chance(15) ? a : at(oneOf(choices));
    std::vector<std::string> lines{fingerLine(1, "down", a), fingerLine(2, "down", b), "frames 1"};
    if (chance(60)) {
        lines.insert(lines.end(), {fingerLine(1, "up", a), fingerLine(2, "up", b), "frames 1"});
    } else {
        lines.insert(lines.end(), {fingerLine(2, "up", b), "frames " + std::to_string(between(1, 6)), fingerLine(1, "up", a), "frames 1"});
    }
    rest(lines, 25);
    return lines;
}

// A burst of taps on one tool, a few frames apart (or two tools in turn, within a tenth of a
// second).
std::vector<std::string> Monkey::tapBurst(const Targets& targets) {
    const std::string first = at(tool(targets));
    const std::string second = chance(30) ? at(tool(targets)) : first;
    std::vector<std::string> lines;
    const int taps = between(3, 8);
    for (int i = 0; i < taps; ++i) {
        const std::string& p = i % 2 == 0 ? first : second;
        lines.push_back(fingerLine(0, "down", p));
        if (chance(50)) lines.push_back("frames 1");
        lines.push_back(fingerLine(0, "up", p));
        lines.push_back("frames " + std::to_string(between(1, 6)));
    }
    rest(lines, 25);
    return lines;
}

// A tool worked over the hair whose stroke ends on the panel: down onto the band, along it
// (a drag of the panel, a page turned by the same touch) and lifted there.
std::vector<std::string> Monkey::panelStroke(const Targets& targets) {
    if (targets.panelTop <= 0) return stroke(targets, false);
    std::vector<std::string> lines;
    const engine::Vec2 from = chance(50) ? tool(targets) : onThePanel(targets);
    const engine::Vec2 hair = onTheHair(), band = onThePanel(targets);
    const engine::Vec2 along{static_cast<float>(between(10, 758)), band.y};
    lines = {fingerLine(0, "down", at(from)), "frames 1"};
    for (const auto& [a, b, steps] : {std::tuple{from, hair, between(1, 8)}, std::tuple{hair, band, between(1, 6)},
                                      std::tuple{band, along, between(1, 10)}}) {
        const std::vector<std::string> way = carry(0, a, b, steps);
        lines.insert(lines.end(), way.begin(), way.end());
    }
    lines.insert(lines.end(), {fingerLine(0, chance(10) ? "cancel" : "up", at(along)), "frames 1"});
    rest(lines, 40);
    return lines;
}

// Taps on empty panel space (between and below the tools), then often a stroke with the tool
// that was selected.
std::vector<std::string> Monkey::panelTap(const Targets& targets) {
    if (targets.panelTop <= 0) return {"tap " + at(anywhere())};
    std::vector<std::string> lines;
    for (int i = between(1, 3); i > 0; --i) {
        const std::string p = at(onThePanel(targets));
        lines.insert(lines.end(), {fingerLine(0, "down", p), "frames " + std::to_string(between(1, 8)), fingerLine(0, "up", p),
                                   "frames " + std::to_string(between(1, 10))});
    }
    if (chance(60)) {
        const engine::Vec2 a = onTheHair(), b = onTheHair();
        lines.insert(lines.end(), {fingerLine(0, "down", at(a)), "frames 1"});
        const std::vector<std::string> way = carry(0, a, b, between(12, 30));
        lines.insert(lines.end(), way.begin(), way.end());
        lines.insert(lines.end(), {fingerLine(0, "up", at(b)), "frames 1"});
    }
    rest(lines, 30);
    return lines;
}

// A palm resting on the panel, jittering by a few units inside the slop, while another
// finger picks a tool (or not) and strokes the hair.
std::vector<std::string> Monkey::panelPalm(const Targets& targets) {
    if (targets.panelTop <= 0) return palm(targets);
    std::vector<std::string> lines;
    const engine::Vec2 rest0 = onThePanel(targets);
    lines = {fingerLine(1, "down", at(rest0)), "frames 1"};
    const bool picks = chance(40);
    const engine::Vec2 from = picks ? tool(targets) : onTheHair(), to = onTheHair();
    const int frames = between(15, 90), landAt = between(1, 5);
    for (int i = 0; i < frames; ++i) {
        const float dx = static_cast<float>(between(-3, 3)), dy = static_cast<float>(between(-2, 2));
        lines.push_back(fingerLine(1, "move", at(rest0 + engine::Vec2{dx, dy})));
        if (i == landAt) lines.push_back(fingerLine(2, "down", at(from)));
        if (i > landAt) {
            const float t = std::min(1.0f, static_cast<float>(i - landAt) / static_cast<float>(std::max(1, frames / 2)));
            lines.push_back(fingerLine(2, "move", at(from + (to - from) * t)));
        }
        lines.push_back("frames 1");
    }
    lines.insert(lines.end(), {fingerLine(2, "up", at(to)), "frames 1"});
    lines.insert(lines.end(), {fingerLine(1, chance(10) ? "cancel" : "up", at(rest0)), "frames 1"});
    rest(lines, 30);
    return lines;
}

// Swipes one way, more than the panel has pages: past its last page (or its first).
std::vector<std::string> Monkey::swipePastEnd(const Targets& targets) {
    if (targets.panelTop <= 0) return {"drag " + at(anywhere()) + " " + at(anywhere()) + " 8"};
    std::vector<std::string> lines;
    const bool forward = chance(60);
    for (int i = targets.pages + between(1, 2); i > 0; --i) {
        const float y = static_cast<float>(between(5, 60));
        const float x0 = forward ? static_cast<float>(between(600, 740)) : static_cast<float>(between(20, 160));
        const float x1 = forward ? x0 - static_cast<float>(between(260, 560)) : x0 + static_cast<float>(between(260, 560));
        lines.push_back("drag " + at({x0, y}) + " " + at({x1, y}) + " " + std::to_string(between(3, 10)));
        lines.push_back("frames " + std::to_string(between(1, 20)));
    }
    rest(lines, 30);
    return lines;
}

// A tool taken and dropped on the cat in a few quick moves (a flick).
std::vector<std::string> Monkey::quickDrop(const Targets& targets) {
    const engine::Vec2 from = tool(targets), to = onTheHair();
    std::vector<std::string> lines{"drag " + at(from) + " " + at(to) + " " + std::to_string(between(1, 6))};
    if (chance(40)) lines.push_back("tap " + at(to));  // a tap where it landed (a docked bottle pours)
    if (chance(40)) lines.push_back("tap " + at(tool(targets)));
    rest(lines, 30);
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
    // A short pause, or a child's look at what happened: long enough for the checks of a
    // scene at rest (two seconds after the last finger lifted).
    case Kind::Wait: return {"frames " + std::to_string(chance(50) ? between(1, 60) : between(125, 200))};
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
    case Kind::Stroke: return stroke(targets, false);
    case Kind::Hold: return stroke(targets, true);
    case Kind::Palm: return palm(targets);
    case Kind::TwoButtons: return twoButtons(targets);
    case Kind::TapBurst: return tapBurst(targets);
    case Kind::PanelStroke: return panelStroke(targets);
    case Kind::PanelTap: return panelTap(targets);
    case Kind::PanelPalm: return panelPalm(targets);
    case Kind::SwipePastEnd: return swipePastEnd(targets);
    case Kind::QuickDrop: return quickDrop(targets);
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
        if (const auto anonymous = static_cast<long>(residentMemory().anonymous / 1024); anonymous > peakAnonymous_.kib)
            peakAnonymous_ = {anonymous, done, sceneName()};
        if (done % settings_.memoryCheckpoint == 0 || done == settings_.events) {
            memory_.emplace_back(done, static_cast<long>(residentMemory().total / 1024));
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
    std::printf("monkey: peak anonymous resident memory %.1f MB, after event %ld (in %s)\n",
                static_cast<double>(peakAnonymous_.kib) / 1024, peakAnonymous_.event, peakAnonymous_.scene.c_str());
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

}  // namespace runner
