#include "VYRSound.h"

#include "engine/audio/AudioEngine.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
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
unsigned VYRSound::playEffect(const std::string& file, bool loop) { return audio().playEffect(file, loop); }
void VYRSound::pauseEffect(unsigned id) { audio().pauseEffect(id); }
void VYRSound::resumeEffect(unsigned id) { audio().resumeEffect(id); }
void VYRSound::stopEffect(unsigned id) { audio().stopEffect(id); }
void VYRSound::pauseAllEffects() { audio().pauseAllEffects(); }
void VYRSound::resumeAllEffects() { audio().resumeAllEffects(); }
void VYRSound::stopAllEffects() { audio().stopAllEffects(); }
void VYRSound::preloadEffect(const std::string& file) { audio().preloadEffect(file); }
void VYRSound::unloadEffect(const std::string& file) { audio().unloadEffect(file); }
