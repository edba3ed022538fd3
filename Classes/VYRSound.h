#pragma once
// VYRSound: static operations on the engine's audio service (one background music track
// and sound effects known by id). `file` names an audio file among the resources. The
// kit plays whatever it is asked to: callers check the sound switch (`music`) first.
#include <string>

class VYRSound {
public:
    /// Opens the music track ahead of playing it.
    static void applyPreloadMusic(const std::string& file);
    /// Plays the music track from its start, looping when `loop`.
    static void playMusic(const std::string& file, bool loop = false);
    /// Stops the music; `release` also forgets the track.
    static void stopMusic(bool release = false);
    /// Holds the music where it is.
    static void pauseMusic();
    /// Lets held music go on.
    static void resumeMusic();
    /// Plays the music again from its start.
    static void rewindMusic();
    /// Whether a music track is loaded and will play.
    static bool checkPlayMusic();
    /// Whether music is playing now.
    static bool checkMusicPlaying();
    /// Music volume, 0.0 to 1.0.
    static float fetchMusicVolume();
    /// Sets the music volume, 0.0 to 1.0.
    static void applyMusicVolume(float volume);
    /// Effects volume, 0.0 to 1.0.
    static float fetchEffectsVolume();
    /// Sets the effects volume, 0.0 to 1.0.
    static void applyEffectsVolume(float volume);
    /// Plays a sound effect, looping when `loop`; returns its id (0 when it cannot be played).
    static unsigned playEffect(const std::string& file, bool loop = false);
    /// Holds effect `id`.
    static void pauseEffect(unsigned id);
    /// Lets held effect `id` go on.
    static void resumeEffect(unsigned id);
    /// Ends effect `id`.
    static void stopEffect(unsigned id);
    /// Holds every effect.
    static void pauseAllEffects();
    /// Lets every held effect go on.
    static void resumeAllEffects();
    /// Ends every effect.
    static void stopAllEffects();
    /// Loads an effect's sound data now.
    static void preloadEffect(const std::string& file);
    /// Drops an effect's sound data.
    static void unloadEffect(const std::string& file);
};
