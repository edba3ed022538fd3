#pragma once
// The chrome of the four activity scenes: a settings button in the top-left corner that
// slides out a home button and a sound switch. Written once; each activity scene class
// inherits it (ActivityChrome<Scene>), so the members and operations live in every class
// under their own names, and `startButtonTuch` is scheduled on the scene's own layer.
//
// Panel states, kept in the settings item's tag: 1 closed or opening, 2 open. The home
// and sound menus take touches only while open.
#include "Globals.h"
#include "PressAnimation.h"
#include "VYRActionEffects.h"
#include "VYRActions.h"
#include "VYRButton.h"
#include "VYRButtonImage.h"
#include "VYRDesign.h"
#include "VYRNavigation.h"
#include "VYRSound.h"
#include "engine/director/Director.h"

class LavelScreen;
engine::Scene* newSelectionScene();  // LavelScreen::scene(), without the include cycle

template <class Scene>
class ActivityChrome {
public:
    VYRButtonImage* settingItem = nullptr;
    VYRButton* settingMenu = nullptr;
    VYRButtonImage* homeItem = nullptr;
    VYRButton* homeMenu = nullptr;
    VYRButtonImage* soundItem = nullptr;
    VYRButton* soundMenu = nullptr;

    /// Adds the three buttons to the scene's layer, stacked at (120, 830), closed.
    void createChrome() {
        Scene* layer = self();
        homeItem = VYRButtonImage::imageAdd("setting_menu.png", nullptr, this, &ActivityChrome::openMenu);
        homeMenu = VYRButton::btnAdd(homeItem, layer, kClosedX * fx(), kClosedY * fy());
        homeItem->applyScale(fb());
        homeMenu->setZOrder(100);
        homeMenu->applyTouchEnabled(false);

        soundItem = VYRButtonImage::imageAdd("setting_sound_on.png", nullptr, this, &ActivityChrome::openSound);
        soundMenu = VYRButton::btnAdd(soundItem, layer, kClosedX * fx(), kClosedY * fy());
        if (music == 0) soundItem->changeNormalImage("setting_sound_off.png");
        soundItem->applyScale(fb());
        soundMenu->setZOrder(102);
        soundMenu->applyTouchEnabled(false);

        settingItem = VYRButtonImage::imageAdd("setting.png", nullptr, this, &ActivityChrome::openSetting);
        settingMenu = VYRButton::btnAdd(settingItem, layer, kClosedX * fx(), kClosedY * fy());
        settingItem->applyScale(fb());
        settingMenu->setZOrder(104);
        settingItem->applyTag(kClosed);
    }

    /// Settings tapped: opens the panel (usable a second later) or closes it.
    void openSetting(engine::Ref* = nullptr) {
        settingMenu->stopAllActions();
        VYRActionEffects::VYREntryAction(settingItem, 0.1f, 0.1f, 10);
        settingItem->applyScale(0);
        if (music == 1) VYRSound::playEffect(kClick);
        homeMenu->stopAllActions();
        soundMenu->stopAllActions();
        homeMenu->applyTouchEnabled(false);
        soundMenu->applyTouchEnabled(false);
        const engine::Vec2 at = settingMenu->fetchPosition();
        if (settingItem->fetchTag() == kClosed) {
            // A second tap while opening only updates the pending timer: still 1.0 s after the first.
            self()->scheduleOnce(engine::timerKeyOf(&ActivityChrome::startButtonTuch), [this](float) { startButtonTuch(); }, 1.0f);
            homeMenu->applyAction(VYREaseBackOut::applyAction(VYRMoveTo::applyMove(0.3f, at.x + 130 * fx(), at.y)));
            soundMenu->applyAction(VYREaseBackOut::applyAction(VYRMoveTo::applyMove(0.3f, at.x + 260 * fx(), at.y)));
        } else {
            homeMenu->applyTouchEnabled(false);
            soundMenu->applyTouchEnabled(false);
            homeMenu->applyAction(VYREaseBackIn::applyAction(VYRMoveTo::applyMove(0.3f, at.x, at.y)));
            soundMenu->applyAction(VYREaseBackIn::applyAction(VYRMoveTo::applyMove(0.3f, at.x, at.y)));
            settingItem->applyTag(kClosed);
        }
    }

    /// Completes the opening: the panel is open and its two buttons take touches.
    void startButtonTuch() {
        settingItem->applyTag(kOpen);
        homeMenu->applyTouchEnabled(true);
        soundMenu->applyTouchEnabled(true);
    }

    /// The sound switch of the chrome: off, or on again with the music at 0.3.
    void openSound(engine::Ref* = nullptr) {
        runPressAnimation(soundItem);
        if (music == 1) {
            soundItem->changeNormalImage("setting_sound_off.png");
            VYRSound::applyMusicVolume(0);
            VYRSound::applyEffectsVolume(0);
            music = 0;
        } else {
            soundItem->changeNormalImage("setting_sound_on.png");
            VYRSound::applyMusicVolume(0.3f);
            VYRSound::applyEffectsVolume(1.0f);
            music = 1;
            VYRSound::playEffect(kClick);
        }
    }

    /// Home: every effect stops (looping ones too) and the selection scene opens.
    void openMenu(engine::Ref* = nullptr) {
        runPressAnimation(homeItem);
        VYRSound::stopAllEffects();
        if (music == 1) VYRSound::playEffect(kClick);
        VYRNavigation::presentView(newSelectionScene());
    }

    /// Shrinks the three buttons to nothing (while the spa drags a tool).
    void hideSettingButton() {
        settingItem->applyScale(0);
        homeItem->applyScale(0);
        soundItem->applyScale(0);
    }

    /// Brings the three buttons back to the button factor.
    void showSettingButton() {
        settingItem->applyScale(fb());
        homeItem->applyScale(fb());
        soundItem->applyScale(fb());
    }

    /// The back key: the selection scene at once; sounds keep playing.
    void chromeBackKey() { engine::Director::instance().replaceScene(newSelectionScene()); }

private:
    static constexpr float kClosedX = 120, kClosedY = 830;
    static constexpr int kClosed = 1, kOpen = 2;
    static constexpr const char* kClick = "slection button.m4a";
    Scene* self() { return static_cast<Scene*>(this); }
};
