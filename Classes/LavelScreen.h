#pragma once
// The activity selection: four large picture buttons that pop up and pulse, a back
// button to the title, and a full-screen advertisement request on every visit.
#include "engine/nodes/Layer.h"

class VYRImage;
class VYRButtonImage;
class VYRButton;

class LavelScreen : public engine::Layer {
public:
    /// A new scene holding a new selection layer.
    static engine::Scene* scene();
    /// A new selection layer (autoreleased), or null when creation fails.
    static LavelScreen* create();
    bool init() override;

    /// Activity buttons: a click, then the activity's scene.
    void spa(engine::Ref* sender);
    void makeUp(engine::Ref* sender);
    void Dressup(engine::Ref* sender);
    void hair(engine::Ref* sender);
    /// Back button: a click, the press animation, a new title scene.
    void close(engine::Ref* sender);

    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    void keyBackClicked() override;

    engine::Vec2 touchPoint;
    VYRImage* background = nullptr;
    VYRButtonImage* backItem = nullptr;
    VYRButton* backMenu = nullptr;
    VYRButtonImage* spaItem = nullptr;
    VYRButton* spaMenu = nullptr;
    VYRButtonImage* makeUpItem = nullptr;
    VYRButton* makeUpMenu = nullptr;
    VYRButtonImage* dressUpItem = nullptr;
    VYRButton* dressUpMenu = nullptr;
    VYRButtonImage* hairItem = nullptr;
    VYRButton* hairMenu = nullptr;

private:
    /// A button popping up from nothing at a design point; null when its image is missing.
    VYRButtonImage* addPoppingButton(const char* image, void (LavelScreen::*callback)(engine::Ref*), float x, float y,
                                     VYRButton** menu);
    /// Plays the click (when the sound is on), then makes the scene and opens it.
    static void openActivity(engine::Scene* (*makeScene)());
};
