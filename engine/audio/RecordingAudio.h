#pragma once
// The audio backend of tests and headless runs: plays nothing, keeps every call in
// order with its game time, and tracks enough state for the queries to answer as a
// playing backend would. Like the others it checks that each file exists, so a
// scripted run sees its missing sounds (logged, id 0, and recorded with id 0).
//
// A one-shot effect or track counts as playing for the length its file states, in
// game time (engine::clock), with held time not counted; when the length cannot be
// read it plays until stopped. Queries (volumes, isMusicPlaying, ...) are not recorded.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

/// One call made on the audio service.
struct AudioRecord {
    double t = 0;      ///< game time of the call (engine::clock::now())
    std::string op;    ///< the method's name: "playEffect", "setMusicVolume", ...
    std::string file;  ///< the file named by the call, empty for none
    bool loop = false; ///< the call's flag: loop for play calls, releaseData for stopMusic
    unsigned id = 0;   ///< the effect id returned or passed (0 for none or failure)
    float value = 0;   ///< the volume set; for play calls the volume in force; else 0
};

class RecordingAudio : public AudioEngine {
public:
    static constexpr std::size_t kDefaultRecordCapacity = 10000;
    /// At most this many effects are tracked as live; beyond it the oldest one-shot
    /// effect is taken as finished (a long run of unmeasurable clicks stays bounded).
    static constexpr std::size_t kMaxLiveEffects = 256;

    RecordingAudio() = default;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool willPlayMusic() const override { return !musicFile_.empty(); }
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

    /// Every call so far, oldest first (at most the record capacity).
    const std::vector<AudioRecord>& records() const { return records_; }
    /// Calls recorded since the backend was made, those dropped or forgotten included: the
    /// kept records are the last records().size() of them.
    std::uint64_t recordsMade() const { return recordsMade_; }
    /// Forgets the records (the state stays).
    void clearRecords() { records_.clear(); }
    /// Bounds the records kept; past it the oldest quarter is dropped.
    void setRecordCapacity(std::size_t capacity);

    /// Whether effect `id` plays or is held now.
    bool isEffectLive(unsigned id) const;
    /// Whether effect `id` is live and held.
    bool isEffectPaused(unsigned id) const;
    /// Whether effect `id` is live and looping.
    bool isEffectLooping(unsigned id) const;
    /// Number of live effects.
    std::size_t liveEffectCount() const;
    /// The loaded track's resource name, empty for none.
    const std::string& musicFile() const { return musicFile_; }
    /// Whether the track is held.
    bool isMusicPaused() const { return music_.state == State::Paused; }

private:
    enum class State { Stopped, Playing, Paused };
    static constexpr double kForever = std::numeric_limits<double>::infinity();
    // A sound's course in game time: it ends at `endsAt` while playing; while held,
    // `remaining` keeps what is left.
    struct Course {
        State state = State::Stopped;
        double endsAt = kForever;
        double remaining = kForever;
        void start(double length, bool loop, double now);
        void hold(double now);
        void release(double now);
        bool playing(double now) const { return state == State::Playing && now < endsAt; }
        bool live(double now) const { return state == State::Paused || playing(now); }
    };
    struct Effect {
        std::string file;
        bool loop = false;
        Course course;
    };

    void record(const char* op, const std::string& file = {}, bool loop = false, unsigned id = 0, float value = 0);
    // Full path of `file`, logging it when missing (empty then).
    std::string resolve(const std::string& file) const;
    // The file's stated length in seconds, read once per file; negative when unknown. The
    // first file of a folder reads the lengths of the folder's other sounds too.
    // The length `path` (the sound `file`) states, read on first use; negative when unknown.
    double lengthOf(const std::string& path, const std::string& file);
    void dropFinishedEffects();
    const Effect* liveEffect(unsigned id) const;

    std::vector<AudioRecord> records_;
    std::uint64_t recordsMade_ = 0;
    std::size_t recordCapacity_ = kDefaultRecordCapacity;
    std::map<std::string, double> lengths_;
    std::map<unsigned, Effect> effects_;
    unsigned nextId_ = 1;
    std::string musicFile_;
    bool musicLoop_ = false;
    Course music_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
