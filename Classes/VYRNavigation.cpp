#include "VYRNavigation.h"

#include "engine/director/Director.h"
#include "engine/transitions/TransitionScene.h"

namespace {
engine::Director& director() { return engine::Director::instance(); }
}  // namespace

void VYRNavigation::presentView(engine::Scene* scene) { director().replaceScene(scene); }
void VYRNavigation::presentView(engine::Scene* scene, int kind, float duration) {
    if (auto* transition = engine::TransitionScene::create(kind, duration, scene)) director().replaceScene(transition);
}
void VYRNavigation::pushView(engine::Scene* scene) { director().pushScene(scene); }
void VYRNavigation::popView() { director().popScene(); }
void VYRNavigation::popToRootView() { director().popToRootScene(); }
void VYRNavigation::end() { director().end(); }
void VYRNavigation::pause() { director().pause(); }
void VYRNavigation::resume() { director().resume(); }
