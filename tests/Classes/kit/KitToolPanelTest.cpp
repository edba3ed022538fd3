// The swipeable tool panel and its lead finger, on a bench scene of three pages with one tool
// each: a table of a child's gestures (taps, jitters, spring-backs, swipes past either end,
// flicks while the panel settles, palms beside a working finger) against what the scene hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolPanel.h"
#include "VYRLayer.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;

// Three pages of 768 on a strip along the bottom (0 to 300 high); each page's tool is the
// box x 100 to 200, y 50 to 150 of its page. Everything the panel tells the bench is written
// down in words.
struct Bench : engine::Layer, ToolPanelScene {
    // A drag of turnDistance or more turns the page: 720 to 470 is exactly 250 and turns, 720 to
    // 600 is 120 and springs back. With bandEndsDrag false, a drag that climbs above y 300 goes
    // on, which the gesture rising to y 600 relies on.
    static constexpr ToolPanel::Rules kRules{.pages = 3, .pageWidth = 768, .band = 300, .bandEndsDrag = false,
                                             .turnDistance = 250, .modeAtStart = 0};
    ToolPanel panel{kRules, *this};
    VYRLayer* strip = nullptr;
    std::vector<VYRLayer*> pages;
    std::vector<std::string> heard;
    // The lead's latest place, in the bench's own space. touchOnPage is given only a page number,
    // so it reads the finger's position from here.
    Vec2 point;
    bool tool = false;  // the lead took a tool

    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        strip = VYRLayer::layerAdd(this, 0, 0, 0, 0, 3 * 768, 300);
        for (int k = 0; k < 3; ++k) {
            VYRLayer* page = VYRLayer::layerAdd(strip, 0, 0, 0, 0, 768, 300);
            // Pages lie side by side at x 0, 768 and 1536 of the strip, so moving the strip alone
            // brings another page into view.
            page->applyPosition(768.0f * static_cast<float>(k), 0);
            pages.push_back(page);
        }
        panel.attach(strip, pages);
        return true;
    }
    // Control makes a round trip: the bench hands the panel whole touch lists, the panel follows
    // one lead finger and calls back leadBegan, leadMoved and leadEnded, and these pass the lead's
    // point on to the panel's single-touch methods.
    void onTouchesBegan(const engine::TouchList& t) override { panel.touchesBegan(t); }
    void onTouchesMoved(const engine::TouchList& t) override { panel.touchesMoved(t); }
    void onTouchesEnded(const engine::TouchList& t) override { panel.touchesEnded(t); }
    void onTouchesCancelled(const engine::TouchList& t) override { panel.touchesCancelled(t); }

    // The point, the cleared tool flag and the "began" entry must all come before
    // panel.touchBegan: touchOnPage reads the point and sets the flag, and the tables expect
    // "began" ahead of "touched page".
    void leadBegan(const engine::Touch& t) override {
        point = t.location();
        tool = false;
        heard.push_back("began " + std::to_string(t.id()));
        panel.touchBegan(point);
    }
    // Moves are not written to heard, so a gesture's expected words don't depend on how many moves
    // it has.
    void leadMoved(const engine::Touch& t) override {
        point = t.location();
        panel.touchMoved(point);
    }
    // The entry is written before panel.touchEnded so that "left page 1 for 2" follows "ended
    // lifted". A cancelled lead takes the same path, which is why a cancelled swipe of 320 still
    // turns the page.
    void leadEnded(const engine::Touch* t, End how) override {
        // Indexed by the value of End, so the words must stay in the order of its enumerators.
        static constexpr const char* kHow[] = {"lifted", "cancelled", "gave way"};
        heard.push_back(std::string("ended ") + kHow[static_cast<int>(how)]);
        tool = false;
        panel.touchEnded();
        (void)t;
    }
    bool leadHoldsTool() const override { return tool; }
    // Pages count from 1, the vector from 0. The point goes through world space into the page's
    // own space, so the tool's box travels with the strip: with the strip at x -768, a finger at x
    // 150 is at 150 on page 2 too.
    PageTouch touchOnPage(int page) override {
        const engine::Rect box{100, 50, 100, 100};
        const Vec2 local = pages[static_cast<std::size_t>(page - 1)]->convertToNodeSpace(convertToWorldSpace(point));
        tool = box.containsPoint(local);
        heard.push_back((tool ? "took the tool of page " : "touched page ") + std::to_string(page));
        return {.tookTool = tool};
    }
    void pageLeft(int left, int page) override {
        heard.push_back("left page " + std::to_string(left) + " for " + std::to_string(page));
    }
};

// The helpers below fill this by position, so the order of the fields matters. A Wait uses only
// the seconds; the other kinds leave them at 0.
struct Step {
    enum Kind { Down, Move, Up, Cancel, Wait } kind;
    Vec2 at{};
    int finger = 0;
    float seconds = 0;
};
Step down(Vec2 p, int f = 0) { return {Step::Down, p, f}; }
Step move(Vec2 p, int f = 0) { return {Step::Move, p, f}; }
Step up(Vec2 p, int f = 0) { return {Step::Up, p, f}; }
Step cancel(Vec2 p, int f = 0) { return {Step::Cancel, p, f}; }
Step wait(float s) { return {Step::Wait, {}, 0, s}; }

struct Gesture {
    const char* name;
    // Reached by real swipes before the steps run, not set directly.
    int fromPage;
    std::vector<Step> steps;
    std::vector<std::string> heard;
    int page;
    // The touch mode expected right after the last step. It also decides whether the strip's
    // resting place is checked.
    int mode = ToolPanel::kRestMode;
};

TEST(KitToolPanel, GesturesAgainstWhatTheSceneHears) {
    using S = std::vector<std::string>;
    // Finger numbers tell the leads apart. A palm that moved 3 units gives way to finger 2 and its
    // later move and lift go unheard, while a finger that moved 20 keeps the lead and finger 2 is
    // never heard. The second flick starts after 0.05 s, before the settle is over, and must
    // already touch page 2.
    const Gesture gestures[] = {
        {"a tap on empty space", 1, {down({400, 60}), up({400, 60})}, S{"began 0", "touched page 1", "ended lifted"}, 1},
        {"a tap on the tool", 1, {down({150, 100}), up({150, 100})}, S{"began 0", "took the tool of page 1", "ended lifted"}, 1},
        {"a jitter inside the slop",
         1,
         {down({400, 60}), move({403, 60}), move({397, 60}), move({403, 61}), up({400, 60})},
         S{"began 0", "touched page 1", "ended lifted"},
         1},
        {"a spring-back", 1, {down({720, 40}), move({600, 40}), up({600, 40})},
         S{"began 0", "touched page 1", "ended lifted"}, 1},
        {"a swipe", 1, {down({720, 40}), move({560, 40}), move({470, 40}), up({470, 40})},
         S{"began 0", "touched page 1", "ended lifted", "left page 1 for 2"}, 2},
        {"a swipe back", 2, {down({60, 40}), move({320, 40}), up({320, 40})},
         S{"began 0", "touched page 2", "ended lifted", "left page 2 for 1"}, 1},
        {"a swipe past the last page", 3, {down({700, 40}), move({300, 40}), up({300, 40})},
         S{"began 0", "touched page 3", "ended lifted"}, 3},
        {"a swipe past the first page", 1, {down({60, 40}), move({500, 40}), up({500, 40})},
         S{"began 0", "touched page 1", "ended lifted"}, 1},
        {"the first direction locks the drag", 1, {down({600, 40}), move({500, 40}), move({900, 40}), up({900, 40})},
         S{"began 0", "touched page 1", "ended lifted"}, 1},
        {"a drag that rises off the band still turns", 1, {down({720, 40}), move({460, 40}), move({200, 600}), up({200, 600})},
         S{"began 0", "touched page 1", "ended lifted", "left page 1 for 2"}, 2},
        {"a swipe the system cancels still settles", 1, {down({720, 40}), move({400, 40}), cancel({400, 40})},
         S{"began 0", "touched page 1", "ended cancelled", "left page 1 for 2"}, 2},
        {"a tool stroke that ends on the panel", 1, {down({150, 100}), move({160, 600}), move({700, 40}), up({700, 40})},
         S{"began 0", "took the tool of page 1", "ended lifted"}, 1},
        {"two quick flicks turn two pages", 1,
         {down({720, 40}), move({460, 40}), up({460, 40}), wait(0.05f), down({720, 20}), move({460, 20}), up({460, 20})},
         S{"began 0", "touched page 1", "ended lifted", "left page 1 for 2", "began 0", "touched page 2", "ended lifted",
           "left page 2 for 3"},
         3},
        {"a palm on the panel gives way to the finger that takes the tool", 1,
         {down({400, 60}, 1), move({403, 60}, 1), down({150, 100}, 2), move({397, 60}, 1), up({150, 100}, 2),
          up({400, 60}, 1)},
         S{"began 1", "touched page 1", "ended gave way", "began 2", "took the tool of page 1", "ended lifted"}, 1},
        {"a finger holding the tool leaves other fingers resting", 1,
         {down({150, 100}, 1), move({150, 500}, 1), down({720, 40}, 2), move({300, 40}, 2), up({300, 40}, 2),
          up({150, 500}, 1)},
         S{"began 1", "took the tool of page 1", "ended lifted"}, 1},
        {"a finger dragging past the slop holds the panel", 1,
         {down({720, 40}, 1), move({700, 40}, 1), down({150, 100}, 2), move({400, 40}, 1), up({150, 100}, 2),
          up({400, 40}, 1)},
         S{"began 1", "touched page 1", "ended lifted", "left page 1 for 2"}, 2},
        {"a lift of a finger that never led changes nothing", 1, {up({150, 100}, 4), cancel({150, 100}, 5)}, S{}, 1,
         0},
        {"a touch held on empty space", 1, {down({400, 60})}, S{"began 0", "touched page 1"}, 1, ToolPanel::kDragMode},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // A new harness, scene and bench for each gesture, so no page, mode or half-finished
        // settle carries over to the next.
        Harness h;
        engine::Scene* scene = engine::Scene::create();
        Bench* bench = engine::createNode<Bench>();
        scene->addChild(bench);
        h.run(scene);
        // One swipe of 320 for each page to go, more than the 250 needed, then time to settle:
        // none for page 1, two for page 3.
        for (int p = 1; p < g.fromPage; ++p) {
            h.down({720, 10});
            h.move({400, 10});
            h.up({400, 10});
            h.wait(0.3f);
        }
        // From a wrong page the row's expectations would mean nothing, so a failure here ends the
        // whole test, later gestures included.
        ASSERT_EQ(bench->panel.page(), g.fromPage);
        // The swipes that led to the starting page were written down too and must not count.
        bench->heard.clear();
        for (const Step& s : g.steps) {
            switch (s.kind) {
                case Step::Down: h.down(s.at, s.finger); break;
                case Step::Move: h.move(s.at, s.finger); break;
                case Step::Up: h.up(s.at, s.finger); break;
                case Step::Cancel:
                    // Sent to the director directly, so the point has to be turned into view
                    // coordinates here.
                    engine::Director::instance().handleTouch(engine::TouchPhase::Cancelled, s.finger, Harness::toView(s.at));
                    break;
                // The continue goes on to the next step without the extra frame below, so a wait
                // lasts just the time given.
                case Step::Wait: h.wait(s.seconds); continue;
            }
            h.frames(1);
        }
        // Checked before any time to settle: the page changes and is reported when the finger
        // lifts, not when the strip arrives.
        EXPECT_EQ(bench->heard, g.heard);
        EXPECT_EQ(bench->panel.page(), g.page);
        EXPECT_EQ(bench->panel.touchMode(), g.mode);
        // A finger still down keeps the strip from settling, so only gestures that end in the rest
        // mode are checked for where it stops.
        if (g.mode == ToolPanel::kRestMode) {
            h.wait(0.3f);
            EXPECT_EQ(bench->strip->position(), Vec2(bench->panel.restX(g.page), 0)) << "at rest on its page";
        }
    }
}

// The strip follows the finger from where it is drawn, in its first direction only; a drag
// past the slop holds, one inside it does not.
TEST(KitToolPanel, TheStripFollowsTheFingerAndTheSlopDecidesWhoHolds) {
    Harness h;
    engine::Scene* scene = engine::Scene::create();
    Bench* bench = engine::createNode<Bench>();
    scene->addChild(bench);
    h.run(scene);
    struct Move {
        float x;
        float stripX;
        bool holds;
    };
    h.down({600, 40});
    h.frames(1);
    // The finger starts at 600 with the strip at 0. At 610 it has moved 10 and does not hold yet;
    // at 611 it has moved 11 and does. Going back to 500 is against the first direction, so the
    // strip stays at 11 and the hold remains. At 650 the strip is at 50, counted from the start of
    // the touch and not from the last move.
    for (const Move m : {Move{603, 3, false}, Move{610, 10, false}, Move{611, 11, true}, Move{500, 11, true},
                         Move{650, 50, true}}) {
        SCOPED_TRACE(m.x);
        h.move({m.x, 40});
        h.frames(1);
        EXPECT_EQ(bench->strip->position().x, m.stripX);
        EXPECT_EQ(bench->panel.leadHolds(), m.holds);
    }
    // Lifted only 50 from its start, well short of 250, so the strip springs back to page 1.
    h.up({650, 40});
    h.wait(0.3f);
    EXPECT_EQ(bench->strip->position().x, 0);
}

}  // namespace
