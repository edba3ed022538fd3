#pragma once
// The first scene: the maker's splash picture with a play image on it. It waits, with no
// timer, sound or animation, until a touch ends on the play image, then opens the title.
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

class SplashActivity : public engine::Layer {
public:
    /// A new scene holding a new splash layer.
    static engine::Scene* scene();
    /// A new splash layer (autoreleased), or null when creation fails.
    static SplashActivity* create();
    bool init() override;

    void onTouchesBegan(const engine::TouchList& touches) override;
    void onTouchesMoved(const engine::TouchList& touches) override;
    void onTouchesEnded(const engine::TouchList& touches) override;
    void keyBackClicked() override;

    engine::Vec2 touchPoint;
    engine::Size winSize;
    float splashScaleX = 0;
    float splashScaleY = 0;
    engine::Sprite* splashSprite = nullptr;
    engine::Sprite* playSprite = nullptr;

private:
    void storeTouch(const engine::TouchList& touches);
};
