#pragma once
// The audio service: one background music track and any number of sound effects,
// each effect known by the id its play call returned. Files are resource names,
// found through engine::FileUtils. Every call is made from the main thread and never
// waits for the sound device; a playing backend mixes on its own threads (an effect
// is decoded by the call that first plays or preloads it).
//
// A missing or undecodable file is logged with its name; an effect call then returns
// id 0, every later call with id 0 does nothing, and a failed playMusic leaves the
// current track as it was. The process-wide service is owned by AudioEngine itself
// (see setInstance); the platform installs its backend at start (playingAudio on its
// SoundOutput, or a RecordingAudio) and resets it (setInstance(nullptr)) before it shuts
// its sound device down.
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// The process-wide audio service. Until setInstance is called it is a
    /// RecordingAudio, which plays nothing (tests, headless runs).
    static AudioEngine& instance();
    /// Replaces the process-wide service; the old one is destroyed here (a playing
    /// backend stops its device and threads). Null puts a fresh RecordingAudio back.
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    // Background music: one track at a time.

    /// Opens `file` ahead of playMusic so that starting it later is quick.
    virtual void preloadMusic(const std::string& file) = 0;
    /// Starts `file` from its beginning, replacing any track; loops when `loop`.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    /// Stops the track; with `releaseData` also forgets it (willPlayMusic turns false).
    virtual void stopMusic(bool releaseData) = 0;
    /// Holds the playing track where it is.
    virtual void pauseMusic() = 0;
    /// Lets a held track go on; a stopped one stays stopped.
    virtual void resumeMusic() = 0;
    /// Starts the current track again from its beginning, and plays it.
    virtual void rewindMusic() = 0;
    /// Whether a track is loaded (preloaded, playing, held or stopped without release).
    virtual bool willPlayMusic() const = 0;
    /// Whether a track is playing now (not held, stopped or run to its end).
    virtual bool isMusicPlaying() const = 0;
    /// Music volume, 0..1.
    virtual float musicVolume() const = 0;
    /// Sets the music volume; values outside 0..1 are clamped.
    virtual void setMusicVolume(float volume) = 0;

    // Sound effects.

    /// Plays `file` once or looping; returns its id (counting up from 1), 0 on failure.
    virtual unsigned playEffect(const std::string& file, bool loop) = 0;
    /// Holds effect `id`.
    virtual void pauseEffect(unsigned id) = 0;
    /// Lets held effect `id` go on.
    virtual void resumeEffect(unsigned id) = 0;
    /// Ends effect `id`.
    virtual void stopEffect(unsigned id) = 0;
    /// Holds every effect.
    virtual void pauseAllEffects() = 0;
    /// Lets every held effect go on.
    virtual void resumeAllEffects() = 0;
    /// Ends every effect.
    virtual void stopAllEffects() = 0;
    /// Effects volume, 0..1 (applies to playing effects too).
    virtual float effectsVolume() const = 0;
    /// Sets the effects volume; values outside 0..1 are clamped.
    virtual void setEffectsVolume(float volume) = 0;
    /// Loads `file`'s sound data now so that playing it later is quick.
    virtual void preloadEffect(const std::string& file) = 0;
    /// Drops `file`'s sound data; effects still playing it end.
    virtual void unloadEffect(const std::string& file) = 0;

protected:
    AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;
};

}  // namespace engine
