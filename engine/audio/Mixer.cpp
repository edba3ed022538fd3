/*
 * Adds effect voices and one music source into a float buffer that starts silent, then limits the
 * sum. Voices sit in an unordered vector: starting one appends it and ending one moves the last
 * voice into its place, so age is kept as a start number, not as a position. mix advances the
 * voices and drops finished one-shots; the other calls just edit the voices or settings that the
 * next mix reads.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::size_t kChannels = PcmFormat::channels;
}  // namespace

Mixer::Mixer(std::size_t maxVoices) : maxVoices_(std::max<std::size_t>(maxVoices, 1)) { voices_.reserve(maxVoices_); }

// std::clamp would hand NaN back, as its comparisons with NaN are false, so NaN is caught first.
float Mixer::clampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

Mixer::Voice* Mixer::find(unsigned id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const Mixer::Voice* Mixer::find(unsigned id) const { return const_cast<Mixer*>(this)->find(id); }

bool Mixer::play(unsigned id, const PcmClip* clip, bool loop) {
    if (!clip || clip->frames() == 0) return false;
    // Keeps ids unique, and frees the slot first so that restarting a voice in a full mixer evicts
    // no other.
    stop(id);
    if (voices_.size() >= maxVoices_) {
        auto oldest = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (!it->loop && (oldest == voices_.end() || it->started < oldest->started)) oldest = it;
        if (oldest == voices_.end()) return false;
        *oldest = voices_.back();
        voices_.pop_back();
    }
    voices_.push_back({id, clip, 0, loop, false, starts_++});
    return true;
}

void Mixer::pause(unsigned id) {
    if (Voice* v = find(id)) v->paused = true;
}

void Mixer::resume(unsigned id) {
    if (Voice* v = find(id)) v->paused = false;
}

void Mixer::stop(unsigned id) {
    if (Voice* v = find(id)) {
        *v = voices_.back();
        voices_.pop_back();
    }
}

void Mixer::pauseAll() {
    for (Voice& v : voices_) v.paused = true;
}

void Mixer::resumeAll() {
    for (Voice& v : voices_) v.paused = false;
}

void Mixer::stopAll() { voices_.clear(); }

void Mixer::stopClip(const PcmClip* clip) {
    std::erase_if(voices_, [clip](const Voice& v) { return v.clip == clip; });
}

void Mixer::setEffectsVolume(float volume) { effectsVolume_ = clampVolume(volume); }

void Mixer::setMusicVolume(float volume) { musicVolume_ = clampVolume(volume); }

bool Mixer::isActive(unsigned id) const { return find(id) != nullptr; }

bool Mixer::isPaused(unsigned id) const {
    const Voice* v = find(id);
    return v && v->paused;
}

// Relies on v.pos < length: play refuses empty clips, and on reaching length the voice wraps to 0
// or ends. A looping clip of 100 frames at pos 90, asked for 64, gives 10 frames, wraps, gives 54
// more and is left at pos 54.
bool Mixer::mixVoice(Voice& v, float* out, std::size_t frames, float gain) const {
    const std::size_t length = v.clip->frames();
    const float* samples = v.clip->samples.data();
    while (frames > 0) {
        const std::size_t n = std::min(frames, length - v.pos);
        const float* src = samples + v.pos * kChannels;
        for (std::size_t i = 0; i < n * kChannels; ++i) out[i] += src[i] * gain;
        out += n * kChannels;
        frames -= n;
        v.pos += n;
        if (v.pos == length) {
            if (!v.loop) return false;
            v.pos = 0;
        }
    }
    return true;
}

void Mixer::mixMusic(float* out, std::size_t frames) {
    while (frames > 0) {
        const std::size_t want = std::min(frames, kMusicChunk);
        const std::size_t got = std::min(music_->read(musicScratch_.data(), want), want);
        const float gain = musicVolume_;
        for (std::size_t i = 0; i < got * kChannels; ++i) out[i] += musicScratch_[i] * gain;
        out += want * kChannels;
        frames -= want;
        if (got < want) return;  // dry or ended: silence for the rest of this buffer
    }
}

void Mixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    const float gain = effectsVolume_;
    for (std::size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i];
        if (v.paused || mixVoice(v, out, frames, gain)) {
            ++i;
        } else {
            // Unless v was itself the last, slot i now holds a voice not mixed yet, so i must not
            // advance.
            v = voices_.back();
            voices_.pop_back();
        }
    }
    if (music_ && !musicPaused_) mixMusic(out, frames);
    // Limiting waits for the full sum: 0.8 + 0.7 - 0.6 gives 0.9, while limiting after each source
    // would give 0.4.
    for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
