/*
 * Shows the selection scene, with a back button and one button for each activity compiled into the
 * build. A table describes the activity buttons, and init walks it twice: first to create them and
 * store them in the layer's members, then to start their pulses. A tap runs the handler named in
 * the row, which passes the activity's scene function to openActivity. Scene changes go through
 * VYRNavigation, and sceneChangeAsked keeps a second tap from clicking or opening anything.
 */
#include "LavelScreen.h"

#include "GoogleAnalytics.h"
#include "Globals.h"
#include "HelloWorld.h"
#include "PressAnimation.h"
#include "TouchLog.h"
#include "VYRActionEffects.h"
#include "VYRActions.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRDesign.h"
#include "VYRImage.h"
#include "VYRMemoryManagement.h"
#include "VYRNavigation.h"
#include "VYRSound.h"
#include "demoClass.h"
#include "engine/director/Director.h"

// Each activity's button comes into the build with its scene class (game.cmake defines
// TB_HAS_<activity> for every scene class present).
#ifdef TB_HAS_SPA
#include "Spa.h"
#endif
#ifdef TB_HAS_MAKEUP
#include "MakeUp.h"
#endif
#ifdef TB_HAS_DRESSUP
#include "DressUp.h"
#endif
#ifdef TB_HAS_SALON
#include "CAT_hair_salon.h"
#endif

namespace {

constexpr const char* kClick = "slection button.m4a";

// The activity buttons in creation order (also the drawing order).
struct ActivityButton {
    // Null marks the closing row, which both loops in init skip. That row also keeps the array
    // from being empty when no activity is compiled in.
    const char* image;
    void (LavelScreen::*callback)(engine::Ref*);
    // Design coordinates; addPoppingButton multiplies them by fx() and fy().
    float x, y;
    float pulseDelay;
    // Pointers to members: they tell init which fields of the layer receive the new item and its
    // menu, so one loop can fill them all.
    VYRButtonImage* LavelScreen::*item;
    VYRButton* LavelScreen::*menu;
};
constexpr ActivityButton kActivityButtons[] = {
#ifdef TB_HAS_SPA
    {"spa.png", &LavelScreen::spa, 200, 650, 3.0f, &LavelScreen::spaItem, &LavelScreen::spaMenu},
#endif
#ifdef TB_HAS_MAKEUP
    {"makeup.png", &LavelScreen::makeUp, 570, 650, 3.01f, &LavelScreen::makeUpItem, &LavelScreen::makeUpMenu},
#endif
#ifdef TB_HAS_DRESSUP
    {"dress-up.png", &LavelScreen::Dressup, 200, 290, 3.02f, &LavelScreen::dressUpItem, &LavelScreen::dressUpMenu},
#endif
#ifdef TB_HAS_SALON
    {"hair-salon.png", &LavelScreen::hair, 570, 290, 3.03f, &LavelScreen::hairItem, &LavelScreen::hairMenu},
#endif
    {nullptr, nullptr, 0, 0, 0, nullptr, nullptr},  // end of the table
};

}  // namespace

engine::Scene* LavelScreen::scene() { return engine::sceneWith<LavelScreen>(); }

LavelScreen* LavelScreen::create() { return engine::createNode<LavelScreen>(); }

// Returns the item and hands back its menu through the last parameter. On failure it returns null
// and leaves that parameter untouched.
VYRButtonImage* LavelScreen::addPoppingButton(const char* image, void (LavelScreen::*callback)(engine::Ref*), float x,
                                              float y, VYRButton** menu) {
    VYRButtonImage* item = VYRButtonImage::imageAdd(image, nullptr, this, callback);
    if (!item) return nullptr;
    item->applyScaleX(fx());
    item->applyScaleY(fy());
    *menu = VYRButton::btnAdd(item, this, x * fx(), y * fy());
    (*menu)->stopAllActions();
    VYRActionEffects::VYREntryAction(item, 0.1f, 0.1f, 10);
    item->applyScale(0);  // the squash's first step takes over from nothing
    return item;
}

bool LavelScreen::init() {
    if (!Layer::init()) return false;
    reportView(this, "LavelScreen");
    demoClass::VYRPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // Runs before this scene loads its own pictures, so the clean-up comes between the old scene's
    // images and the new ones.
    VYRMemoryManagement::releaseUnusedImageCatch();
    demoClass::ShowFullScreenAd();

    background = VYRImage::imageAdd(this, "lavel_bg.png", 384 * fx(), 512 * fy());
    if (!background) return false;
    background->applyScaleX(fx());
    background->applyScaleY(fy());

    backItem = addPoppingButton("back.png", &LavelScreen::close, 659, 865, &backMenu);
    if (!backItem) return false;

    for (const ActivityButton& b : kActivityButtons) {
        if (!b.image) continue;
        this->*b.item = addPoppingButton(b.image, b.callback, b.x, b.y, &(this->*b.menu));
        // One missing button picture makes the whole scene fail, so the second loop can use each
        // item without a null check.
        if (!(this->*b.item)) return false;
    }
    // Attention pulses: periods differ by 0.01 s, so the buttons drift apart over time.
    for (const ActivityButton& b : kActivityButtons) {
        // The spa button waits 3 s and pulses for 0.2 s, a cycle of 3.2 s; make-up takes 3.21 s
        // and is a full second behind after 100 cycles. Each cycle ends at fb(), so the growth
        // does not add up.
        if (!b.image) continue;
        (this->*b.item)->applyAction(VYRRepeatForever::applyRepeatForever(VYRSequence::applySequence(
            VYRDelayTime::applyDelayTime(b.pulseDelay), VYRScaleTo::applyScale(0.1f, 1.1f * fb()),
            VYRScaleTo::applyScale(0.1f, fb()), nullptr)));
    }

    demoClass::VYRPromotion_ShowMoreButton();
    return true;
}

void LavelScreen::openActivity(engine::Scene* (*makeScene)()) {
    // A second button in the same frame (two fingers) opens nothing and clicks no more.
    if (VYRNavigation::sceneChangeAsked()) return;
    // The click first: making the scene already reports it, calls the host and may speak.
    if (music == 1) VYRSound::playEffect(kClick);
    // Receives the function and not a finished scene, so no scene is built when the check above
    // has already returned.
    VYRNavigation::presentView(makeScene);
}

// The four handlers exist in every build, but without its macro a handler has an empty body and no
// table row points to it.
void LavelScreen::spa(engine::Ref*) {
#ifdef TB_HAS_SPA
    openActivity(&Spa::scene);
#endif
}

void LavelScreen::makeUp(engine::Ref*) {
#ifdef TB_HAS_MAKEUP
    openActivity(&MakeUp::scene);
#endif
}

void LavelScreen::Dressup(engine::Ref*) {
#ifdef TB_HAS_DRESSUP
    openActivity(&DressUp::scene);
#endif
}

void LavelScreen::hair(engine::Ref*) {
#ifdef TB_HAS_SALON
    openActivity(&CAT_hair_salon::scene);
#endif
}

// Forwards to scene(), giving callers a selection scene without naming the class.
engine::Scene* newSelectionScene() { return LavelScreen::scene(); }

void LavelScreen::close(engine::Ref* sender) {
    (void)sender;
    // Has to precede the click and the animation, or a second tap in the same frame would repeat
    // both.
    if (VYRNavigation::sceneChangeAsked()) return;
    if (music == 1) VYRSound::playEffect(kClick);
    runPressAnimation(backItem);
    VYRNavigation::presentView(&HelloWorld::scene);
}

void LavelScreen::onTouchesBegan(const engine::TouchList& touches) {
    // An empty list leaves the last point as it was.
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void LavelScreen::onTouchesMoved(const engine::TouchList& touches) {
    if (!touches.empty()) touchPoint = touches.front()->location();
}

void LavelScreen::onTouchesEnded(const engine::TouchList& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->location();
    logTouchEnded(touchPoint);
}

// Leads to the same scene as close, but without click or press animation. It needs no check of its
// own, since presentView turns down a second change in the same frame.
void LavelScreen::keyBackClicked() { VYRNavigation::presentView(&HelloWorld::scene); }
