#pragma once
// VYRSound: static operations on the engine's audio service (one background music track
// and sound effects known by id). `file` names an audio file among the resources. The
// kit plays whatever it is asked to: callers check the sound switch (`music`) first.
//
// No looping effect outlives its scene: each loop is kept with the scene that owns it and
// stops when the director reports that scene's end, whatever way the scene is left (home,
// back key, any replacement, a transition, shutdown). One-shot effects play out. The owner
// is the running scene (during a transition, the transition's new scene); a loop started
// while the navigation makes the next scene belongs to that scene. A loop started when no
// scene runs or is being made belongs to no scene. A scene waiting under a pushed one
// keeps its loops.
#include <string>

namespace engine {
class Scene;
}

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
    /// Plays a sound effect, looping when `loop` (then owned by the scene in charge, see
    /// above); returns its id (0 when it cannot be played).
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

    /// The navigation brackets the making of a scene with these: loops started in between
    /// belong to `made` (the scene it presents; null when none is presented: they stop).
    static void beginSceneMaking();
    static void endSceneMaking(engine::Scene* made);
    /// Number of looping effects kept with a scene (or waiting for the scene being made).
    static int ownedLoopCount();
};
