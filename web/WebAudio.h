#pragma once
// The audio service on a page: the browser decodes each sound (decodeAudioData) and Web
// Audio plays it, music and effects each through a gain of their own. The page's script
// (web/shell/platform.js, Module.tbAudio) does the playing; this side reads the files, keeps
// the ids and the state the getters answer from. Browsers play nothing before the page's
// first touch: the touch resumes the audio context, a track asked for before it starts then
// from its beginning, and effects asked for before it are not played at all (never late in
// a heap). The service owns what it handed the page; main thread only.
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace web {

class WebAudio final : public engine::AudioEngine {
public:
    WebAudio() = default;
    ~WebAudio() override;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool willPlayMusic() const override { return !music_.empty(); }
    bool isMusicPlaying() const override;
    float musicVolume() const override { return musicVolume_; }
    void setMusicVolume(float volume) override;

    unsigned playEffect(const std::string& file, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    float effectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;

private:
    /// Hands `file`'s bytes to the page to decode, once (or has the page fetch a file still on
    /// its way); false (logged) when the site has no such file.
    bool load(const std::string& file);

    std::set<std::string> loaded_;
    std::string music_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace web
