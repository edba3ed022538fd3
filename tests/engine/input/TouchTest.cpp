#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

using testing::Harness;

// A receiver that writes what it sees into a shared journal.
struct Recorder : TouchDelegate {
    std::string name;
    std::string* journal;
    bool claims = true;
    std::function<void()> onBegan;
    Recorder(std::string n, std::string* j) : name(std::move(n)), journal(j) {}
    bool onTouchBegan(Touch*) override {
        *journal += name + ".began ";
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { *journal += name + ".moved "; }
    void onTouchEnded(Touch*) override { *journal += name + ".ended "; }
    void onTouchesBegan(const TouchList&) override { *journal += name + ".all-began "; }
    void onTouchesEnded(const TouchList&) override { *journal += name + ".all-ended "; }
};

TEST(TouchDispatch, PrioritySwallowingAndEqualPriorityOrder) {
    std::string j;
    Recorder pager("pager", &j), menu("menu", &j), older("older", &j), newer("newer", &j), layer("layer", &j);
    TouchDispatcher d;
    d.addTargetedDelegate(&older, 0, false);
    d.addTargetedDelegate(&menu, -128, true);
    d.addTargetedDelegate(&pager, -150, false);
    d.addTargetedDelegate(&newer, 0, false);
    d.addStandardDelegate(&layer, 0);
    RefPtr<Touch> t = adopt(new Touch(0, {1, 1}));
    d.dispatch(TouchPhase::Began, {t.get()});
    d.dispatch(TouchPhase::Ended, {t.get()});
    // The pager sees the touch first and does not swallow; the menu swallows it.
    EXPECT_EQ(j, "pager.began menu.began pager.ended menu.ended ");

    j.clear();
    menu.claims = false;  // an unclaimed touch goes on: equal priorities newest first, then the layer
    RefPtr<Touch> u = adopt(new Touch(1, {1, 1}));
    d.dispatch(TouchPhase::Began, {u.get()});
    d.dispatch(TouchPhase::Ended, {u.get()});
    EXPECT_EQ(j, "pager.began menu.began newer.began older.began layer.all-began "
                 "pager.ended newer.ended older.ended layer.all-ended ");
}

TEST(TouchDispatch, ReceiversJoiningOrLeavingDuringADispatch) {
    std::string j;
    Recorder first("first", &j), second("second", &j), late("late", &j);
    TouchDispatcher d;
    d.addTargetedDelegate(&first, 0, false);
    d.addTargetedDelegate(&second, 1, false);
    first.onBegan = [&] {
        d.removeDelegate(&second);               // leaves at once: sees nothing more
        d.addTargetedDelegate(&late, -1, false);  // joins from the next event
    };
    RefPtr<Touch> t = adopt(new Touch(0, {0, 0}));
    d.dispatch(TouchPhase::Began, {t.get()});
    d.dispatch(TouchPhase::Ended, {t.get()});
    EXPECT_EQ(j, "first.began first.ended ");
    j.clear();
    first.onBegan = nullptr;
    RefPtr<Touch> u = adopt(new Touch(1, {0, 0}));
    d.dispatch(TouchPhase::Began, {u.get()});
    EXPECT_EQ(j, "late.began first.began ");
}

// A layer that logs the design points it receives.
struct TouchLayer : Layer {
    std::vector<Vec2> began;
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const TouchList& touches) override { began.push_back(touches.front()->location()); }
};

TEST(TouchDispatch, ViewPixelsConvertToDesignUnitsUnderExactFit) {
    Harness h({1080, 1920});
    Scene* scene = Scene::create();
    auto* layer = createNode<TouchLayer>();
    scene->addChild(layer);
    h.run(scene);
    EXPECT_EQ(Director::instance().winSize(), Size(768, 1024));
    Director::instance().handleTouch(TouchPhase::Began, 0, {540, 480});  // pixels, origin top-left
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_NEAR(layer->began[0].x, 384, 1e-3);
    EXPECT_NEAR(layer->began[0].y, 768, 1e-3);
}

// A point that is not a number or infinite (a host's bad arithmetic) would hit every
// rectangle: such a touch never begins, a move there is dropped, and an end there cancels the
// touch where it last was, so that a stroke ends without a tap.
TEST(TouchDispatch, NonFinitePointsNeverReachTheReceivers) {
    struct Seen : TouchDelegate {
        std::string journal;
        bool onTouchBegan(Touch* t) override { return note("began", t); }
        void onTouchMoved(Touch* t) override { note("moved", t); }
        void onTouchEnded(Touch* t) override { note("ended", t); }
        void onTouchCancelled(Touch* t) override { note("cancelled", t); }
        bool note(const char* phase, Touch* t) {
            journal += std::string(phase) + " " + std::to_string(t->id()) + " at " +
                       std::to_string(static_cast<int>(t->location().x)) + "," +
                       std::to_string(static_cast<int>(t->location().y)) + "; ";
            return true;
        }
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Step {
        TouchPhase phase;
        int id;
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* seen;
    };
    const Case cases[] = {
        {"a tap at NaN", {{TouchPhase::Began, 0, {nan, 10}}, {TouchPhase::Ended, 0, {nan, 10}}}, ""},
        {"a tap at infinity", {{TouchPhase::Began, 0, {10, inf}}, {TouchPhase::Ended, 0, {10, -inf}}}, ""},
        {"a move to NaN is dropped",
         {{TouchPhase::Began, 0, {10, 20}}, {TouchPhase::Moved, 0, {nan, nan}}, {TouchPhase::Ended, 0, {30, 20}}},
         "began 0 at 10,1004; ended 0 at 30,1004; "},
        {"an end at infinity cancels where the finger was",
         {{TouchPhase::Began, 1, {10, 20}}, {TouchPhase::Moved, 1, {40, 20}}, {TouchPhase::Ended, 1, {inf, 20}},
          {TouchPhase::Moved, 1, {50, 20}}},
         "began 1 at 10,1004; moved 1 at 40,1004; cancelled 1 at 40,1004; "},
        {"a cancel at NaN still cancels",
         {{TouchPhase::Began, 2, {10, 20}}, {TouchPhase::Cancelled, 2, {nan, 0}}},
         "began 2 at 10,1004; cancelled 2 at 10,1004; "},
        {"the other finger goes on",
         {{TouchPhase::Began, 0, {10, 20}}, {TouchPhase::Began, 1, {nan, 20}}, {TouchPhase::Ended, 0, {12, 20}}},
         "began 0 at 10,1004; ended 0 at 12,1004; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({768, 1024});
        h.run(Scene::create());
        Seen seen;
        Director::instance().touchDispatcher().addTargetedDelegate(&seen, 0, true);
        for (const Step& s : c.steps) Director::instance().handleTouch(s.phase, s.id, s.at);
        Director::instance().touchDispatcher().removeDelegate(&seen);
        EXPECT_EQ(seen.journal, c.seen);
    }
}

TEST(Menus, TrackTheFingerAcrossItemsAndActivateTheOneUnderItAtTheEnd) {
    Harness h;
    h.addImage("item.png", 100, 100);
    std::vector<int> activated;
    auto makeItem = [&](int id) {
        return MenuItemImage::create("item.png", "", "", [&activated, id](Ref*) { activated.push_back(id); });
    };
    Scene* scene = Scene::create();
    auto* under = createNode<TouchLayer>();
    scene->addChild(under);
    Menu* menu = Menu::createWithItems({makeItem(1), makeItem(2)});
    menu->alignItemsHorizontallyWithPadding(0);
    menu->setPosition(300, 300);  // items centred at (250, 300) and (350, 300)
    scene->addChild(menu);
    h.run(scene);

    h.down({250, 300});
    h.move({350, 300});
    h.up({350, 300});
    EXPECT_EQ(activated, std::vector<int>{2});
    EXPECT_TRUE(under->began.empty()) << "a claimed touch is swallowed";

    h.tap({600, 600});  // on no item: the menu does not claim it, the layer gets it
    EXPECT_EQ(under->began.size(), 1u);

    menu->setTouchEnabled(false);
    h.tap({250, 300});
    EXPECT_EQ(activated, std::vector<int>{2});
}

// Two items 100 apart: 1 centred at (250, 300), 2 at (350, 300).
struct TwoItemMenu {
    std::vector<int> activated;
    Menu* menu = nullptr;
    MenuItem* items[2] = {};
    explicit TwoItemMenu(Harness& h) {
        h.addImage("item.png", 100, 100);
        for (int i = 0; i < 2; ++i)
            items[i] = MenuItemImage::create("item.png", "", "", [this, i](Ref*) { activated.push_back(i + 1); });
        menu = Menu::createWithItems({items[0], items[1]});
        menu->alignItemsHorizontallyWithPadding(0);
        menu->setPosition(300, 300);
        Scene* scene = Scene::create();
        scene->addChild(menu);
        h.run(scene);
    }
};

// Fingers tapping both items within one frame open one; a cancelled touch ends like a
// lifted one (unselected, the menu free again) and activates nothing.
TEST(Menus, OneItemPerFrameAndACancelledTouchActivatesNothing) {
    Harness h;
    TwoItemMenu m(h);
    h.down({250, 300}, 0);
    h.up({250, 300}, 0);
    h.down({350, 300}, 1);
    h.up({350, 300}, 1);
    h.frames(1);
    EXPECT_EQ(m.activated, std::vector<int>{1});
    h.tap({350, 300});
    EXPECT_EQ(m.activated, (std::vector<int>{1, 2})) << "the next frame takes a tap again";

    h.down({250, 300});
    h.down({350, 300}, 1);  // refused while the first is followed
    ASSERT_TRUE(m.items[0]->isSelected());
    EXPECT_FALSE(m.items[1]->isSelected());
    Director::instance().cancelAllTouches();
    EXPECT_FALSE(m.items[0]->isSelected());
    EXPECT_EQ(m.menu->state(), Menu::State::Waiting);
    h.frames(1);
    EXPECT_EQ(m.activated, (std::vector<int>{1, 2}));
    h.tap({250, 300});
    EXPECT_EQ(m.activated, (std::vector<int>{1, 2, 1}));
}

// Touches turned off while the menu follows a finger: that touch ends there (its end would
// never come, and the menu refused every later touch), and the menu works once turned on.
TEST(Menus, TurnedOffWhileFollowingATouchEndsIt) {
    Harness h;
    TwoItemMenu m(h);
    h.down({250, 300});
    m.menu->setTouchEnabled(false);
    EXPECT_FALSE(m.items[0]->isSelected());
    EXPECT_EQ(m.menu->state(), Menu::State::Waiting);
    h.up({250, 300});
    h.frames(1);
    m.menu->setTouchEnabled(true);
    h.tap({350, 300});
    EXPECT_EQ(m.activated, std::vector<int>{2});
}

// A menu or item at scale 0 is a line or a point on screen: it must claim no touch, neither
// anywhere (its singular transform must not map every touch onto its origin) nor at the
// point where it collapsed.
TEST(Menus, AMenuOrItemAtScaleZeroClaimsNoTouch) {
    Harness h;
    h.addImage("item.png", 100, 100);
    int activated = 0;
    Scene* scene = Scene::create();
    auto* under = createNode<TouchLayer>();
    scene->addChild(under);
    MenuItemImage* item = MenuItemImage::create("item.png", "", "", [&](Ref*) { ++activated; });
    Menu* menu = Menu::createWithItems({item});
    menu->setPosition(300, 300);
    scene->addChild(menu);
    h.run(scene);

    struct Case { const char* what; float menuScaleX, menuScaleY, itemScale; };
    for (auto c : {Case{"menu at 0", 0, 0, 1}, Case{"menu flat in x", 0, 1, 1}, Case{"menu flat in y", 1, 0, 1},
                   Case{"item at 0", 1, 1, 0}}) {
        SCOPED_TRACE(c.what);
        menu->setScaleX(c.menuScaleX);
        menu->setScaleY(c.menuScaleY);
        item->setScale(c.itemScale);
        for (Vec2 p : {Vec2(300, 300), Vec2(250, 250), Vec2(10, 10), Vec2(700, 900)}) h.tap(p);
        EXPECT_EQ(activated, 0);
    }
    EXPECT_EQ(under->began.size(), 16u) << "every tap went past the flattened menu";

    menu->setScale(1);
    item->setScale(1);
    h.tap({300, 300});
    EXPECT_EQ(activated, 1) << "back at full size the item works again";
}

}  // namespace
}  // namespace engine
