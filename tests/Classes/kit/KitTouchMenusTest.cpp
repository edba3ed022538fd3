// The touch-phase menus: when each activates its items, and that touches pass through
// them to the receivers underneath.
#include <gtest/gtest.h>

#include <functional>

#include "MenuPanel.h"
#include "VYRArray.h"
#include "VYRBeganMenu.h"
#include "VYRButtonImage.h"
#include "VYRMenuPanel.h"
#include "VYRMoveMenu.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;

// A scene with a touch layer underneath (all touches at once, as the scenes take them)
// and two 100 x 100 buttons A (tag 1) at (200, 300) and B (tag 2) at (300, 300).
struct Board : engine::Layer {
    std::vector<int> picked;
    int layerTouches = 0;
    VYRButtonImage* a = nullptr;
    VYRButtonImage* b = nullptr;

    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        a = VYRButtonImage::imageAdd("btn.png", nullptr, this, &Board::pick);
        b = VYRButtonImage::imageAdd("btn.png", nullptr, this, &Board::pick);
        if (!a || !b) return false;
        a->retain();  // kept for the tests whichever menu holds them
        b->retain();
        a->applyTag(1);
        b->applyTag(2);
        return true;
    }
    ~Board() override {
        if (a) a->release();
        if (b) b->release();
    }
    void pick(engine::Ref* sender) { picked.push_back(dynamic_cast<engine::Node*>(sender)->tag()); }
    void onTouchesBegan(const engine::TouchList&) override { ++layerTouches; }
    // Puts the two buttons in `menu` 100 apart around (250, 300).
    void hold(engine::Menu* menu) {
        a->setPosition(-50, 0);
        b->setPosition(50, 0);
        menu->setPosition(250, 300);
        if (!menu->parent()) addChild(menu);
    }
};

struct Fixture {
    Harness h;
    Board* board = nullptr;
    explicit Fixture(const std::function<engine::Menu*(Board*)>& makeMenu) {
        h.addImage("btn.png", 100, 100);
        engine::Scene* scene = engine::Scene::create();
        board = engine::createNode<Board>();
        scene->addChild(board);
        board->hold(makeMenu(board));
        h.run(scene);
    }
};

TEST(KitTouchMenus, BeganMenusActivateWhileTheFingerIsDown) {
    const std::function<engine::Menu*(Board*)> makers[] = {
        [](Board* b) { return VYRBeganMenu::create(b->a, b->b, nullptr); },
        [](Board* b) { return VYRBeganMenu::btnAdd(b, 0, 0, b->a, b->b, nullptr); },
        [](Board* b) { return VYRMoveMenu::btnAdd(b->a, b, 0, 0, b->b, nullptr); },
        [](Board* b) { return VYRMoveMenu::createWithArray(VYRArray::setObjects(b->a, b->b, nullptr)); },
    };
    for (std::size_t i = 0; i < std::size(makers); ++i) {
        SCOPED_TRACE(i);
        Fixture f(makers[i]);
        f.h.down({200, 300});
        f.h.frames(1);
        EXPECT_EQ(f.board->picked, (std::vector<int>{1}));
        f.h.move({300, 300});
        f.h.up({300, 300});
        f.h.frames(1);
        EXPECT_EQ(f.board->picked, (std::vector<int>{1}));  // lifting elsewhere changes nothing
        EXPECT_FALSE(f.board->b->isSelected());
    }
}

TEST(KitTouchMenus, PanelMenuActivatesOnLeavingEnteringAndLifting) {
    Fixture f([](Board* b) { return VYRMenuPanel::createWithItems(b->a, {b->b}); });
    f.h.down({200, 300});
    EXPECT_TRUE(f.board->picked.empty());  // not when the touch begins
    EXPECT_TRUE(f.board->a->isSelected());
    f.h.move({230, 300});  // still on A
    EXPECT_TRUE(f.board->picked.empty());
    f.h.move({300, 300});
    EXPECT_EQ(f.board->picked, (std::vector<int>{1, 2}));
    EXPECT_TRUE(f.board->b->isSelected());
    f.h.up({300, 300});
    EXPECT_EQ(f.board->picked, (std::vector<int>{1, 2, 2}));
    EXPECT_FALSE(f.board->b->isSelected());
}

TEST(KitTouchMenus, TouchesReachTheLayerUnderneath) {
    struct Case {
        const char* what;
        std::function<engine::Menu*(Board*)> make;
        bool passes;
        std::vector<int> pickedAfterTap;
    };
    const Case cases[] = {
        {"began menu", [](Board* b) { return VYRBeganMenu::create(b->a, b->b, nullptr); }, true, {1}},
        {"move menu", [](Board* b) { return VYRMoveMenu::create(b->a, b->b, nullptr); }, true, {1}},
        {"panel menu", [](Board* b) { return VYRMenuPanel::create(b->a, b->b, nullptr); }, true, {1}},
        {"menu panel", [](Board* b) { return MenuPanel::create(b->a, b->b, nullptr); }, true, {1}},
        {"the engine's menu swallows", [](Board* b) { return VYRButton::btnAdd(b->a, b, 0, 0); }, false, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.make);
        f.h.tap({200, 300});
        EXPECT_EQ(f.board->layerTouches, c.passes ? 1 : 0);
        EXPECT_EQ(f.board->picked, c.pickedAfterTap);
    }
}

// Each touch-phase menu follows one touch at a time: a second finger is refused (B neither
// selected nor activated); a cancelled touch ends without activation, and the menu takes the
// next touch.
TEST(KitTouchMenus, OneTouchAtATimeAndTheCancelPath) {
    struct Case {
        const char* what;
        std::function<engine::Menu*(Board*)> make;
        std::vector<int> pickedByTheFirstTouch;  // A activated when the touch begins
        std::vector<int> pickedByTheLastTap;     // the tap on B after the cancel
    };
    const Case cases[] = {
        {"began menu", [](Board* b) { return VYRBeganMenu::create(b->a, b->b, nullptr); }, {1}, {1, 2}},
        {"move menu", [](Board* b) { return VYRMoveMenu::create(b->a, b->b, nullptr); }, {1}, {1, 2}},
        {"panel menu", [](Board* b) { return VYRMenuPanel::create(b->a, b->b, nullptr); }, {}, {2}},
        {"menu panel", [](Board* b) { return MenuPanel::create(b->a, b->b, nullptr); }, {}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.make);
        auto* menu = dynamic_cast<engine::Menu*>(f.board->a->parent());
        ASSERT_NE(menu, nullptr);
        f.h.down({200, 300}, 0);
        f.h.frames(1);
        f.h.down({300, 300}, 1);
        f.h.frames(1);
        EXPECT_TRUE(f.board->a->isSelected());
        EXPECT_FALSE(f.board->b->isSelected()) << "the second finger is refused";
        EXPECT_EQ(f.board->picked, c.pickedByTheFirstTouch);
        engine::Director::instance().cancelAllTouches();
        EXPECT_FALSE(f.board->a->isSelected());
        EXPECT_EQ(menu->state(), engine::Menu::State::Waiting);
        EXPECT_EQ(f.board->picked, c.pickedByTheFirstTouch) << "a cancel activates nothing";
        f.h.tap({300, 300});
        EXPECT_EQ(f.board->picked, c.pickedByTheLastTap);
    }
}

TEST(KitTouchMenus, HiddenOrDisabledMenusRefuseTouches) {
    Fixture f([](Board* b) { return VYRBeganMenu::create(b->a, b->b, nullptr); });
    auto* menu = dynamic_cast<VYRBeganMenu*>(f.board->a->parent());
    ASSERT_NE(menu, nullptr);
    menu->applyHidden(true);
    f.h.tap({200, 300});
    menu->applyHidden(false);
    menu->applyEnabled(false);
    f.h.tap({200, 300});
    menu->applyEnabled(true);
    f.board->setVisible(false);  // an invisible ancestor
    f.h.tap({200, 300});
    EXPECT_TRUE(f.board->picked.empty());
    f.board->setVisible(true);
    f.h.tap({200, 300});
    EXPECT_EQ(f.board->picked, (std::vector<int>{1}));
}

}  // namespace

namespace {

TEST(KitTouchMenus, TheEnginesMenusComeFirst) {
    // A standard menu over the same spot, registered before the began menu: at the
    // menus' priority it claims and swallows the touch before the priority-0 menu sees it.
    Harness h;
    h.addImage("btn.png", 100, 100);
    engine::Scene* scene = engine::Scene::create();
    auto* board = engine::createNode<Board>();
    scene->addChild(board);
    VYRButtonImage* cover = VYRButtonImage::imageAdd("btn.png", nullptr, board, &Board::pick);
    cover->applyTag(9);
    VYRButton::btnAdd(cover, board, 200, 300);
    board->hold(VYRBeganMenu::create(board->a, board->b, nullptr));
    h.run(scene);
    h.tap({200, 300});
    EXPECT_EQ(board->picked, (std::vector<int>{9}));
    EXPECT_EQ(board->layerTouches, 0);
}

}  // namespace
