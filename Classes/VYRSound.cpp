/*
 * Passes sound calls on to the audio engine and keeps a list of looping effects so that they end
 * with their scene. playEffect lists a loop under the scene in charge, or under null while a scene
 * is being made; endSceneMaking then gives the null entries their scene. The director's scene-end
 * callback stops what that scene still owns, while stopEffect and stopAllEffects drop entries
 * before stopping the sound.
 */
#include "VYRSound.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/transitions/TransitionScene.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

// The looping effects still playing, each with its scene. The owner is only compared, never
// followed: it is forgotten when the scene ends. Null: the scene being made.
struct OwnedLoop {
    unsigned id;
    const engine::Scene* owner;
};

struct LoopOwners {
    std::vector<OwnedLoop> loops;
    // Depth of nested beginSceneMaking calls; new loops stay without an owner until the outermost
    // one ends.
    int making = 0;
    bool observing = false;

    static LoopOwners& instance() {
        static LoopOwners owners;
        return owners;
    }
    // The scene in charge now: the running one, or during a transition its new scene.
    static const engine::Scene* sceneInCharge() {
        if (!engine::Director::exists()) return nullptr;
        const engine::Scene* running = engine::Director::instance().runningScene();
        // A transition is itself the running scene, so without this step the loop would be tied to
        // the transition.
        if (const auto* t = dynamic_cast<const engine::TransitionScene*>(running)) return t->incoming();
        return running;
    }
    void own(unsigned id) {
        // Registered once, with the first loop; the callback can keep this because the instance is
        // a function static.
        if (!observing) {
            observing = true;
            engine::Director::addSceneEndObserver(this, [this](engine::Scene* scene) { stopLoopsOf(scene); });
        }
        const engine::Scene* owner = making > 0 ? nullptr : sceneInCharge();
        // Null is stored only during making. Listing a loop that has no scene at all would hand it
        // to the next scene made.
        if (making > 0 || owner) loops.push_back({id, owner});
    }
    void forget(unsigned id) {
        std::erase_if(loops, [&](const OwnedLoop& l) { return l.id == id; });
    }
    void stopLoopsOf(const engine::Scene* scene) {
        // Taken out first: stopping may not reach back into the list.
        std::vector<OwnedLoop> ending;
        std::erase_if(loops, [&](const OwnedLoop& l) {
            if (l.owner != scene) return false;
            ending.push_back(l);
            return true;
        });
        for (const OwnedLoop& l : ending) audio().stopEffect(l.id);
    }
};
}  // namespace

void VYRSound::applyPreloadMusic(const std::string& file) { audio().preloadMusic(file); }
void VYRSound::playMusic(const std::string& file, bool loop) { audio().playMusic(file, loop); }
void VYRSound::stopMusic(bool release) { audio().stopMusic(release); }
void VYRSound::pauseMusic() { audio().pauseMusic(); }
void VYRSound::resumeMusic() { audio().resumeMusic(); }
void VYRSound::rewindMusic() { audio().rewindMusic(); }
bool VYRSound::checkPlayMusic() { return audio().willPlayMusic(); }
bool VYRSound::checkMusicPlaying() { return audio().isMusicPlaying(); }
float VYRSound::fetchMusicVolume() { return audio().musicVolume(); }
void VYRSound::applyMusicVolume(float volume) { audio().setMusicVolume(volume); }
float VYRSound::fetchEffectsVolume() { return audio().effectsVolume(); }
void VYRSound::applyEffectsVolume(float volume) { audio().setEffectsVolume(volume); }
unsigned VYRSound::playEffect(const std::string& file, bool loop) {
    const unsigned id = audio().playEffect(file, loop);
    // Id 0 means nothing plays, and one-shots end by themselves, so neither is listed.
    if (loop && id != 0) LoopOwners::instance().own(id);
    return id;
}
void VYRSound::pauseEffect(unsigned id) { audio().pauseEffect(id); }
void VYRSound::resumeEffect(unsigned id) { audio().resumeEffect(id); }
void VYRSound::stopEffect(unsigned id) {
    LoopOwners::instance().forget(id);
    audio().stopEffect(id);
}
void VYRSound::pauseAllEffects() { audio().pauseAllEffects(); }
void VYRSound::resumeAllEffects() { audio().resumeAllEffects(); }
void VYRSound::stopAllEffects() {
    LoopOwners::instance().loops.clear();
    audio().stopAllEffects();
}
void VYRSound::preloadEffect(const std::string& file) { audio().preloadEffect(file); }
void VYRSound::unloadEffect(const std::string& file) { audio().unloadEffect(file); }

void VYRSound::beginSceneMaking() { ++LoopOwners::instance().making; }

void VYRSound::endSceneMaking(engine::Scene* made) {
    LoopOwners& owners = LoopOwners::instance();
    // With making at 2, the first end leaves 1 and returns, ignoring its scene; the second reaches
    // 0 and assigns the owners. An end without a begin stays at 0 and still assigns.
    if (owners.making > 0) --owners.making;
    if (owners.making > 0) return;
    // Loops of the scene just made go with it; without a scene to show they stop now.
    for (OwnedLoop& l : owners.loops)
        if (!l.owner) l.owner = made;
    // With made null the owners above stayed null, so this stops just the unclaimed loops.
    if (!made) owners.stopLoopsOf(nullptr);
}

int VYRSound::ownedLoopCount() { return static_cast<int>(LoopOwners::instance().loops.size()); }
