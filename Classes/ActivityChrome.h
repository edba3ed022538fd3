#pragma once
// The chrome of the four activity scenes: a settings button in the top-left corner that
// slides out a home button and a sound switch. Written once; each activity scene class
// inherits it (ActivityChrome<Scene>), so the members and operations live in every class
// under their own names, and `startButtonTuch` is scheduled on the scene's own layer.
//
// Panel states, kept in the settings item's tag: 1 closed or opening, 2 open. The home
// and sound menus take touches only while open.
//
// A button whose image is missing is left out (its loader logs the file): the scene runs
// without it, and every operation here skips what is missing.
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
        homeItem = VYRButtonImage::imageAdd("setting_menu.png", nullptr, this, &ActivityChrome::openMenu);
        homeMenu = addButton(homeItem, 100);
        if (homeMenu) homeMenu->applyTouchEnabled(false);

        soundItem = VYRButtonImage::imageAdd("setting_sound_on.png", nullptr, this, &ActivityChrome::openSound);
        if (soundItem && music == 0) soundItem->changeNormalImage("setting_sound_off.png");
        soundMenu = addButton(soundItem, 102);
        if (soundMenu) soundMenu->applyTouchEnabled(false);

        settingItem = VYRButtonImage::imageAdd("setting.png", nullptr, this, &ActivityChrome::openSetting);
        settingMenu = addButton(settingItem, 104);
        if (settingItem) settingItem->applyTag(kClosed);
    }

    /// Settings tapped: opens the panel (usable a second later) or closes it.
    void openSetting(engine::Ref* = nullptr) {
        if (!settingItem) return;
        settingMenu->stopAllActions();
        VYRActionEffects::VYREntryAction(settingItem, 0.1f, 0.1f, 10);
        settingItem->applyScale(0);
        if (music == 1) VYRSound::playEffect(kClick);
        const engine::Vec2 at = settingMenu->fetchPosition();
        const bool opening = settingItem->fetchTag() == kClosed;
        if (opening) {
            // A second tap while opening only updates the pending timer: still 1.0 s after the first.
            self()->scheduleOnce(engine::timerKeyOf(&ActivityChrome::startButtonTuch), [this](float) { startButtonTuch(); }, 1.0f);
        } else {
            settingItem->applyTag(kClosed);
        }
        for (const Slide& slide : kSlides) {
            VYRButton* menu = this->*slide.menu;
            if (!menu) continue;
            menu->stopAllActions();
            menu->applyTouchEnabled(false);
            if (opening)
                menu->applyAction(VYREaseBackOut::applyAction(VYRMoveTo::applyMove(0.3f, at.x + slide.dx * fx(), at.y)));
            else
                menu->applyAction(VYREaseBackIn::applyAction(VYRMoveTo::applyMove(0.3f, at.x, at.y)));
        }
    }

    /// Completes the opening: the panel is open and its two buttons take touches.
    void startButtonTuch() {
        if (settingItem) settingItem->applyTag(kOpen);
        if (homeMenu) homeMenu->applyTouchEnabled(true);
        if (soundMenu) soundMenu->applyTouchEnabled(true);
    }

    /// The sound switch of the chrome: off, or on again with the music at 0.3.
    void openSound(engine::Ref* = nullptr) {
        runPressAnimation(soundItem);
        if (music == 1) {
            if (soundItem) soundItem->changeNormalImage("setting_sound_off.png");
            VYRSound::applyMusicVolume(0);
            VYRSound::applyEffectsVolume(0);
            music = 0;
        } else {
            if (soundItem) soundItem->changeNormalImage("setting_sound_on.png");
            VYRSound::applyMusicVolume(0.3f);
            VYRSound::applyEffectsVolume(1.0f);
            music = 1;
            VYRSound::playEffect(kClick);
        }
    }

    /// Home: every effect stops (looping ones too) and the selection scene opens. A second
    /// home in the same frame (or after another scene change was asked for) does nothing.
    void openMenu(engine::Ref* = nullptr) {
        if (VYRNavigation::sceneChangeAsked()) return;
        runPressAnimation(homeItem);
        VYRSound::stopAllEffects();
        if (music == 1) VYRSound::playEffect(kClick);
        VYRNavigation::presentView(&newSelectionScene);
    }

    /// Shrinks the three buttons to nothing (while the spa drags a tool).
    void hideSettingButton() {
        for (VYRButtonImage* item : {settingItem, homeItem, soundItem})
            if (item) item->applyScale(0);
    }

    /// Brings the three buttons back to the button factor.
    void showSettingButton() {
        for (VYRButtonImage* item : {settingItem, homeItem, soundItem})
            if (item) item->applyScale(fb());
    }

    /// The back key: the selection scene at the next frame. The loops the activity started
    /// end with it (the sound registry); one-shot sounds play out.
    void chromeBackKey() { VYRNavigation::presentView(&newSelectionScene); }

private:
    static constexpr float kClosedX = 120, kClosedY = 830;
    static constexpr int kClosed = 1, kOpen = 2;
    static constexpr const char* kClick = "slection button.m4a";
    // The two buttons that slide out of the settings button, and how far.
    struct Slide {
        VYRButton* ActivityChrome::*menu;
        float dx;
    };
    static constexpr Slide kSlides[] = {{&ActivityChrome::homeMenu, 130}, {&ActivityChrome::soundMenu, 260}};
    Scene* self() { return static_cast<Scene*>(this); }
    /// A menu holding `item` at the closed spot of the scene's layer, scaled to the button
    /// factor, at `z`; null (nothing added) without an item.
    VYRButton* addButton(VYRButtonImage* item, int z) {
        if (!item) return nullptr;
        VYRButton* menu = VYRButton::btnAdd(item, self(), kClosedX * fx(), kClosedY * fy());
        item->applyScale(fb());
        menu->setZOrder(z);
        return menu;
    }
};
