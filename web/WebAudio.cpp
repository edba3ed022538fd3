/*
 * Carries audio requests from the engine to the page's player, which does the decoding and
 * playing, through small JavaScript functions. Playing or preloading first goes through load,
 * which hands a file over once and remembers its name in a set. Music has one current track, named
 * by a string, while effects are told apart by ids counted up here. Pause, resume and stop calls
 * pass straight on, and volumes are also kept here so they can be read back without asking the
 * page.
 */
#include "web/WebAudio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

// Calls into the page's player (web/shell/platform.js).
EM_JS(void, tb_audio_decode, (const char* name, const unsigned char* data, int size), {
    Module.tbAudio.decode(UTF8ToString(name), HEAPU8.slice(data, data + size));
});
EM_JS(int, tb_audio_on_site, (const char* name), { return Module.tbHasResource(UTF8ToString(name)) ? 1 : 0; });
EM_JS(void, tb_audio_fetch, (const char* name), { Module.tbAudio.fetchAndDecode(UTF8ToString(name)); });
EM_JS(void, tb_audio_forget, (const char* name), { Module.tbAudio.forget(UTF8ToString(name)); });
// Operations that need no file pass a null name, which reaches the player as an empty string.
EM_JS(void, tb_audio_music, (int op, const char* name, int loop), {
    Module.tbAudio.music(op, name ? UTF8ToString(name) : "", !!loop);
});
EM_JS(int, tb_audio_music_playing, (), { return Module.tbAudio.musicPlaying() ? 1 : 0; });
EM_JS(void, tb_audio_effect, (int op, unsigned id, const char* name, int loop), {
    Module.tbAudio.effect(op, id, name ? UTF8ToString(name) : "", !!loop);
});
EM_JS(void, tb_audio_volume, (int music, float volume), { Module.tbAudio.volume(!!music, volume); });

namespace web {

namespace {
// The operations of tb_audio_music and tb_audio_effect (the page's player reads the same numbers).
enum Op { kPlay = 0, kStop = 1, kPause = 2, kResume = 3, kRewind = 4, kPauseAll = 5, kResumeAll = 6, kStopAll = 7 };
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The sounds live in the page and not in this object, so they have to be stopped explicitly here.
WebAudio::~WebAudio() {
    tb_audio_music(kStop, nullptr, 0);
    tb_audio_effect(kStopAll, 0, nullptr, 0);
}

bool WebAudio::load(const std::string& file) {
    if (loaded_.count(file)) return true;
    // A sound still on its way from the site is fetched for the player at once; one the
    // site does not have cannot be played.
    const auto data = engine::FileUtils::instance().readData(file);
    if (data && !data->empty()) {
        // The JavaScript side slices the bytes out of the heap, which copies them, so the buffer
        // may be freed when this method returns.
        tb_audio_decode(file.c_str(), data->data(), static_cast<int>(data->size()));
    } else if (!data && tb_audio_on_site(file.c_str())) {
        tb_audio_fetch(file.c_str());
    } else {
        engine::log("WebAudio: cannot read sound %s", file.c_str());
        return false;
    }
    // The name goes in once the file is handed over, not once it is decoded. A failed load is not
    // recorded, so a later call tries again.
    loaded_.insert(file);
    return true;
}

void WebAudio::preloadMusic(const std::string& file) {
    if (load(file)) music_ = file;
}

void WebAudio::playMusic(const std::string& file, bool loop) {
    if (!load(file)) return;  // the current track stays as it was
    music_ = file;
    tb_audio_music(kPlay, file.c_str(), loop ? 1 : 0);
}

// Without releaseData the track stays current, so willPlayMusic remains true and rewindMusic still
// reaches the player.
void WebAudio::stopMusic(bool releaseData) {
    tb_audio_music(kStop, nullptr, 0);
    if (releaseData) music_.clear();
}

void WebAudio::pauseMusic() { tb_audio_music(kPause, nullptr, 0); }
void WebAudio::resumeMusic() { tb_audio_music(kResume, nullptr, 0); }
void WebAudio::rewindMusic() {
    if (!music_.empty()) tb_audio_music(kRewind, nullptr, 0);
}
bool WebAudio::isMusicPlaying() const { return tb_audio_music_playing() != 0; }

void WebAudio::setMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    tb_audio_volume(1, musicVolume_);
}

// Returns 0 when the file cannot be loaded. Real ids start at 1, so the two do not collide.
unsigned WebAudio::playEffect(const std::string& file, bool loop) {
    if (!load(file)) return 0;
    const unsigned id = nextId_++;
    tb_audio_effect(kPlay, id, file.c_str(), loop ? 1 : 0);
    return id;
}

void WebAudio::pauseEffect(unsigned id) {
    // Id 0 is playEffect's failure result, so callers can pass that result on unchecked.
    if (id) tb_audio_effect(kPause, id, nullptr, 0);
}
void WebAudio::resumeEffect(unsigned id) {
    if (id) tb_audio_effect(kResume, id, nullptr, 0);
}
void WebAudio::stopEffect(unsigned id) {
    if (id) tb_audio_effect(kStop, id, nullptr, 0);
}
void WebAudio::pauseAllEffects() { tb_audio_effect(kPauseAll, 0, nullptr, 0); }
void WebAudio::resumeAllEffects() { tb_audio_effect(kResumeAll, 0, nullptr, 0); }
void WebAudio::stopAllEffects() { tb_audio_effect(kStopAll, 0, nullptr, 0); }

void WebAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    tb_audio_volume(0, effectsVolume_);
}

void WebAudio::preloadEffect(const std::string& file) { load(file); }

void WebAudio::unloadEffect(const std::string& file) {
    // Erasing the name first means a later load hands the file over again; a name that was not
    // loaded ends here.
    if (!loaded_.erase(file)) return;
    if (file == music_) return;  // the track keeps its data
    tb_audio_forget(file.c_str());
}

}  // namespace web
