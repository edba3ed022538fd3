/*
 * Passes scene changes to the director, letting presentView start one only while no other is
 * pending. The maker forms check first and build afterwards, whereas the scene forms receive a
 * finished scene and must discard it when refused. The stack and pause calls go straight to the
 * director.
 */
#include "VYRNavigation.h"

#include "VYRSound.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/transitions/TransitionScene.h"

namespace {
engine::Director& director() { return engine::Director::instance(); }

// Whether a change may be asked for now; logs the one refused.
bool mayChangeScene() {
    if (!VYRNavigation::sceneChangeAsked()) return true;
    engine::log("VYRNavigation: a scene change is already asked for; this one is ignored");
    return false;
}

// Runs the maker with the sound registry told, so that its loops go with the scene.
engine::Scene* makeScene(const VYRSceneMaker& make) {
    VYRSound::beginSceneMaking();
    engine::Scene* scene = make ? make() : nullptr;
    if (!scene) {
        engine::log("VYRNavigation: the scene could not be made; showing an empty scene");
        scene = engine::Scene::create();
    }
    // This also runs for the fallback scene, so a maker that returns null still has its begin
    // matched by an end.
    VYRSound::endSceneMaking(scene);
    return scene;
}

// A scene that will not be shown ends now, so that nothing it started lives on.
void discard(engine::Scene* scene) {
    // A scene that is next, running or already active is still in use and must not be cleaned up.
    if (!scene || scene == director().nextScene() || scene == director().runningScene() || scene->isRunning()) return;
    // Holds a reference so the scene outlives its own cleanup, even if that drops others.
    engine::RefPtr<engine::Scene> keep(scene);
    scene->cleanup();
}
}  // namespace

// Testing exists() first means that asking never calls instance() when there is no director.
bool VYRNavigation::sceneChangeAsked() { return engine::Director::exists() && director().nextScene() != nullptr; }

bool VYRNavigation::presentView(const VYRSceneMaker& make) {
    if (!mayChangeScene()) return false;
    director().replaceScene(makeScene(make));
    return true;
}

bool VYRNavigation::presentView(const VYRSceneMaker& make, int kind, float duration) {
    // Both tests come before makeScene, so a refused change or unknown kind never runs the maker
    // and its side effects.
    if (!mayChangeScene() || !engine::TransitionScene::nameOf(kind)) return false;
    director().replaceScene(engine::TransitionScene::create(kind, duration, makeScene(make)));
    return true;
}

void VYRNavigation::presentView(engine::Scene* scene) {
    if (!scene) return;
    if (!mayChangeScene()) return discard(scene);
    director().replaceScene(scene);
}

void VYRNavigation::presentView(engine::Scene* scene, int kind, float duration) {
    if (!scene || !engine::TransitionScene::nameOf(kind)) return;
    if (!mayChangeScene()) return discard(scene);
    // The running scene is replaced only if a transition was really created.
    if (auto* transition = engine::TransitionScene::create(kind, duration, scene)) director().replaceScene(transition);
}

void VYRNavigation::pushView(engine::Scene* scene) { director().pushScene(scene); }
void VYRNavigation::popView() { director().popScene(); }
void VYRNavigation::popToRootView() { director().popToRootScene(); }
void VYRNavigation::end() { director().end(); }
void VYRNavigation::pause() { director().pause(); }
void VYRNavigation::resume() { director().resume(); }
