/*
 * Builds the splash layer from two images and turns a touch lifted inside the play image into a
 * request to open the HelloWorld scene. Each touch event goes through storeTouch, so a release is
 * tested against the point just stored, in the layer's own coordinates.
 */
#include "SplashActivity.h"

#include "HelloWorld.h"
#include "VYRDesign.h"
#include "VYRNavigation.h"
#include "demoClass.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

engine::Scene* SplashActivity::scene() { return engine::sceneWith<SplashActivity>(); }

SplashActivity* SplashActivity::create() { return engine::createNode<SplashActivity>(); }

bool SplashActivity::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    winSize = engine::Director::instance().winSize();
    demoClass::VYRPromotion_HideMoreButton();
    splashScaleX = fx();
    splashScaleY = fy();

    // If either image is missing, init returns false, which is why the touch handler can use
    // playSprite without a null check.
    splashSprite = engine::Sprite::create("splash_marrowfen_portarit.png");
    if (!splashSprite) return false;
    splashSprite->setPosition(384, 512);
    splashSprite->setScaleX(splashScaleX);
    splashSprite->setScaleY(splashScaleY);
    addChild(splashSprite, 0);

    playSprite = engine::Sprite::create("play_portrait.png");
    if (!playSprite) return false;
    // The height comes from the window width, which puts the image at y = 177.
    playSprite->setPosition(398 * fx(), 236 * winSize.width / 1024);
    playSprite->setScaleX(splashScaleX);
    playSprite->setScaleY(splashScaleY);
    addChild(playSprite, 0);
    return true;
}

void SplashActivity::storeTouch(const engine::TouchList& touches) {
    // An empty list keeps the previous point; with several touches only the first counts.
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->location());
}

void SplashActivity::onTouchesBegan(const engine::TouchList& touches) { storeTouch(touches); }
void SplashActivity::onTouchesMoved(const engine::TouchList& touches) { storeTouch(touches); }

void SplashActivity::onTouchesEnded(const engine::TouchList& touches) {
    // Stored before the test so that the lift position decides: a drag that began elsewhere and
    // ends on the image also opens the title.
    storeTouch(touches);
    // Two fingers lifted on the play image in one frame open one title (spoken once).
    if (playSprite->boundingBox().containsPoint(touchPoint) && VYRNavigation::presentView(&HelloWorld::scene))
        engine::log("method called");
    engine::log("ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));
}

void SplashActivity::keyBackClicked() { demoClass::getInstance(); }
