/*
 * Simulates playback by arithmetic on game time: each sound gets a Course whose end is computed
 * when it starts, and queries compare that end with the clock, so no per-frame update is needed.
 * Calls are recorded, file names resolved, and stated lengths cached by full path. Since nothing
 * fires when a sound ends, finished effects stay in the map until the next playEffect clears them,
 * and queries must test liveness instead of mere presence.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>

#include "engine/audio/AudioLog.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"

namespace engine {

// A loop or a negative (unknown) length gets an infinite end, so only an explicit stop, removal or
// restart ends it.
void RecordingAudio::Course::start(double length, bool loop, double now) {
    state = State::Playing;
    endsAt = (loop || length < 0) ? kForever : now + length;
    remaining = kForever;
}

void RecordingAudio::Course::hold(double now) {
    // Ignoring a sound already held or finished keeps a second hold from overwriting `remaining`
    // with infinity.
    if (!playing(now)) return;
    // A 3 s sound started at 10 ends at 13; held at 11 it keeps 2, and released at 20 it ends at
    // 22.
    remaining = endsAt - now;
    endsAt = kForever;
    state = State::Paused;
}

void RecordingAudio::Course::release(double now) {
    if (state != State::Paused) return;
    state = State::Playing;
    endsAt = remaining == kForever ? kForever : now + remaining;
}

void RecordingAudio::record(const char* op, const std::string& file, bool loop, unsigned id, float value) {
    records_.push_back({clock::now(), op, file, loop, id, value});
    ++recordsMade_;
    if (records_.size() > recordCapacity_) {
        // Dropping a quarter at once spares shifting the vector on each call: at capacity 10000,
        // the 10001st record drops 2500 and leaves 7501. The minimum of 1 matters for capacities 1
        // and 2, where the quarter rounds down to 0.
        const std::size_t drop = std::max<std::size_t>(records_.size() / 4, 1);
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
}

void RecordingAudio::setRecordCapacity(std::size_t capacity) {
    // Zero is raised to 1, so the newest record is always kept.
    recordCapacity_ = std::max<std::size_t>(capacity, 1);
    if (records_.size() > recordCapacity_)
        records_.erase(records_.begin(), records_.end() - static_cast<std::ptrdiff_t>(recordCapacity_));
}

std::string RecordingAudio::resolve(const std::string& file) const {
    std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) audiolog::missingFile(file);
    return path;
}

// Negative results are cached too, so a damaged file is opened and logged only on its first use.
double RecordingAudio::lengthOf(const std::string& path, const std::string& file) {
    auto it = lengths_.find(path);
    if (it != lengths_.end()) return it->second;
    // Read when the sound is first needed, and only its own file: the others in its folder
    // may be anything (a FIFO would never answer). One that states no length is opened to
    // tell a sound without one from a damaged file, which is named once.
    SoundDecoder& decoder = SoundDecoder::instance();
    // Held across both the probe and the open that may follow it.
    const auto codecs = decoder.hold();
    const double length = decoder.probeDuration(path);
    if (length < 0 && !decoder.open(path)) audiolog::undecodable(file);
    return lengths_.emplace(path, length).first->second;
}

void RecordingAudio::dropFinishedEffects() {
    const double now = clock::now();
    std::erase_if(effects_, [now](const auto& e) { return !e.second.course.live(now); });
}

const RecordingAudio::Effect* RecordingAudio::liveEffect(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.course.live(clock::now()) ? &it->second : nullptr;
}

// Music.

void RecordingAudio::preloadMusic(const std::string& file) {
    record("preloadMusic", file);
    const std::string path = resolve(file);
    if (path.empty()) return;
    lengthOf(path, file);
    // A playing or held track keeps its name, because rewindMusic restarts whatever musicFile_
    // names.
    if (music_.state == State::Stopped) musicFile_ = file;
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    record("playMusic", file, loop, 0, musicVolume_);
    const std::string path = resolve(file);
    // A missing file leaves the current track running untouched.
    if (path.empty()) return;
    musicFile_ = file;
    musicLoop_ = loop;
    music_.start(lengthOf(path, file), loop, clock::now());
}

void RecordingAudio::stopMusic(bool releaseData) {
    record("stopMusic", {}, releaseData);
    music_.state = State::Stopped;
    // Without releaseData the name stays, so rewindMusic can start the stopped track again.
    if (releaseData) musicFile_.clear();
}

void RecordingAudio::pauseMusic() {
    record("pauseMusic");
    music_.hold(clock::now());
}

void RecordingAudio::resumeMusic() {
    record("resumeMusic");
    music_.release(clock::now());
}

void RecordingAudio::rewindMusic() {
    record("rewindMusic", musicFile_);
    if (musicFile_.empty()) return;
    // Looked up without resolve, so a file that has vanished is not logged here; its length of -1
    // then makes the track play until stopped.
    const std::string path = FileUtils::instance().fullPathFor(musicFile_);
    music_.start(path.empty() ? -1 : lengthOf(path, musicFile_), musicLoop_, clock::now());
}

bool RecordingAudio::isMusicPlaying() const { return music_.playing(clock::now()); }

void RecordingAudio::setMusicVolume(float volume) {
    // Clamped before recording, so the record shows the volume in force, not the one asked for.
    musicVolume_ = Mixer::clampVolume(volume);
    record("setMusicVolume", {}, false, 0, musicVolume_);
}

// Effects.

unsigned RecordingAudio::playEffect(const std::string& file, bool loop) {
    // Finished effects go first, so the limit below counts only live ones.
    dropFinishedEffects();
    const std::string path = resolve(file);
    if (path.empty()) {
        record("playEffect", file, loop, 0, effectsVolume_);
        return 0;
    }
    if (effects_.size() >= kMaxLiveEffects) {
        // The map is ordered by id, so the first one-shot found is the oldest as long as ids have
        // not wrapped. When all are loops, the lowest id goes instead.
        auto oldest = std::find_if(effects_.begin(), effects_.end(), [](const auto& e) { return !e.second.loop; });
        effects_.erase(oldest != effects_.end() ? oldest : effects_.begin());
    }
    const unsigned id = nextId_++;
    // Zero means failure to callers, so the counter skips it on overflow.
    if (nextId_ == 0) nextId_ = 1;
    Effect& e = effects_[id];
    e.file = file;
    e.loop = loop;
    e.course.start(lengthOf(path, file), loop, clock::now());
    record("playEffect", file, loop, id, effectsVolume_);
    return id;
}

void RecordingAudio::pauseEffect(unsigned id) {
    record("pauseEffect", {}, false, id);
    if (auto it = effects_.find(id); it != effects_.end()) it->second.course.hold(clock::now());
}

void RecordingAudio::resumeEffect(unsigned id) {
    record("resumeEffect", {}, false, id);
    if (auto it = effects_.find(id); it != effects_.end()) it->second.course.release(clock::now());
}

void RecordingAudio::stopEffect(unsigned id) {
    record("stopEffect", {}, false, id);
    effects_.erase(id);
}

void RecordingAudio::pauseAllEffects() {
    record("pauseAllEffects");
    // Effects already held keep their remaining time, since hold ignores them.
    for (auto& [id, e] : effects_) e.course.hold(clock::now());
}

void RecordingAudio::resumeAllEffects() {
    record("resumeAllEffects");
    // Also releases effects that were paused one by one with pauseEffect.
    for (auto& [id, e] : effects_) e.course.release(clock::now());
}

void RecordingAudio::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = Mixer::clampVolume(volume);
    record("setEffectsVolume", {}, false, 0, effectsVolume_);
}

void RecordingAudio::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
    const std::string path = resolve(file);
    if (!path.empty()) lengthOf(path, file);
}

void RecordingAudio::unloadEffect(const std::string& file) {
    record("unloadEffect", file);
    // Matches the name as passed to playEffect, ending every effect started under it; the cached
    // length stays.
    std::erase_if(effects_, [&file](const auto& e) { return e.second.file == file; });
}

bool RecordingAudio::isEffectLive(unsigned id) const { return liveEffect(id) != nullptr; }

bool RecordingAudio::isEffectPaused(unsigned id) const {
    const Effect* e = liveEffect(id);
    return e && e->course.state == State::Paused;
}

bool RecordingAudio::isEffectLooping(unsigned id) const {
    const Effect* e = liveEffect(id);
    return e && e->loop;
}

std::size_t RecordingAudio::liveEffectCount() const {
    const double now = clock::now();
    // Counts without erasing, as finished effects may still be in the map.
    return static_cast<std::size_t>(
        std::count_if(effects_.begin(), effects_.end(), [now](const auto& e) { return e.second.course.live(now); }));
}

}  // namespace engine
