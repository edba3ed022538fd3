#pragma once
// The playing audio backend: decodes effects into memory (through SoundDecoder), streams
// the music on its own decoder thread and mixes both whenever the audio thread asks
// for a buffer (render). The platform's SoundOutput asks for them; without an output,
// tests drive render themselves. It owns its output, stopped before the music thread goes.
//
// Threads. API calls come from the main thread and never wait on audio: each becomes
// a command in a queue that render takes up with a try-lock, so neither side ever
// blocks on the other. Effects are decoded on the main thread when first played or
// preloaded (they are short); playMusic only opens its file there, so a bad file is
// reported at once, and the music thread does the decoding, one block at a time, into
// a lock-free ring that render reads. Nothing on the audio thread decodes, allocates
// or frees. Decoded effects belong to the main thread's cache; one dropped by
// unloadEffect is freed only after render has taken up the command that stopped it.
//
// Commands wait for render: a MixingAudio whose render is never called queues them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MusicRing.h"
#include "engine/audio/SoundOutput.h"

namespace engine {

class SoundStream;

class MixingAudio : public AudioEngine, public SoundSource {
public:
    /// Starts the music thread; render may be called from then on. Without an output,
    /// whoever calls render must have stopped before the destructor.
    MixingAudio();
    /// Starts the music thread, then `output` asking for buffers. started() tells whether
    /// the output plays.
    explicit MixingAudio(std::unique_ptr<SoundOutput> output);
    /// Stops the output, then joins the music thread.
    ~MixingAudio() override;
    /// Whether the output given to the constructor plays.
    bool started() const { return started_; }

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

    /// Audio thread (one at a time): fills `out` with `frames` frames of PcmFormat.
    void render(float* out, std::size_t frames) override;

    // Figures the audio thread publishes after each render, readable from any thread.

    /// Effects playing or held.
    std::size_t activeVoices() const { return activeVoices_.load(std::memory_order_acquire); }
    /// Frames rendered so far.
    std::uint64_t renderedFrames() const { return renderedFrames_.load(std::memory_order_acquire); }
    /// Music frames mixed so far, all tracks together.
    std::uint64_t musicFramesPlayed() const { return musicFrames_.load(std::memory_order_acquire); }
    /// Effects decoded and cached (main thread).
    std::size_t cachedEffects() const { return clips_.size(); }
    /// Unloaded effects whose data waits for render to let go of it (main thread).
    std::size_t retiredEffects() const { return retired_.size(); }

private:
    struct Command {
        enum class Op : std::uint8_t {
            Play, Pause, Resume, Stop, PauseAll, ResumeAll, StopAll, StopClip,
            EffectsVolume, MusicVolume, MusicTrack, PauseMusic, ResumeMusic
        };
        Op op;
        unsigned id = 0;
        const PcmClip* clip = nullptr;
        bool loop = false;
        float value = 0;
        std::uint64_t generation = 0;  // MusicTrack: the track render follows from now on
        std::uint64_t seq = 0;
    };
    // What the main thread asks of the music thread; a newer request replaces an
    // older one not yet taken up.
    struct MusicRequest {
        enum class Kind : std::uint8_t { Play, Rewind, Stop };
        bool pending = false;
        Kind kind = Kind::Stop;
        std::uint64_t generation = 0;
        std::unique_ptr<SoundStream> decoder;  // Play: opened at its first frame
        std::string file;                        // the resource name, for log lines
        bool loop = false;
    };
    // Render's view of the music stream: takes the blocks of the track it follows,
    // skips those of older tracks, waits for those of a newer one.
    class StreamReader : public MusicSource {
    public:
        explicit StreamReader(MusicRing<32>& ring) : ring_(ring) {}
        std::size_t read(float* out, std::size_t frames) override;
        void follow(std::uint64_t generation);
        std::uint64_t generation() const { return generation_; }
        bool ended() const { return ended_; }
        std::uint64_t framesRead() const { return framesRead_; }

    private:
        MusicRing<32>& ring_;
        std::uint64_t generation_ = 0;
        std::size_t blockPos_ = 0;
        bool ended_ = false;
        std::uint64_t framesRead_ = 0;
    };
    enum class MusicState : std::uint8_t { Stopped, Playing, Paused };

    void send(Command command);
    void apply(const Command& command);
    void collectRetired();
    // Names a sound that cannot be decoded in the log, once per file.
    void undecodable(const std::string& file, const std::string& path);
    std::shared_ptr<PcmClip> clipFor(const std::string& file, const std::string& path);
    void requestMusic(MusicRequest::Kind kind, std::unique_ptr<SoundStream> decoder, const std::string& file);
    void startTrack(const std::string& file, const std::string& path, std::unique_ptr<SoundStream> decoder,
                    bool loop);
    void musicThread();

    // Main thread.
    std::map<std::string, std::shared_ptr<PcmClip>> clips_;  // by full path
    std::set<std::string> undecodable_;                      // effects that failed to decode, by full path
    std::vector<std::pair<std::uint64_t, std::shared_ptr<PcmClip>>> retired_;  // freed once seq is applied
    unsigned nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::string musicFile_;
    std::string musicPath_;
    bool musicLoop_ = false;
    MusicState musicState_ = MusicState::Stopped;
    std::uint64_t musicGeneration_ = 0;
    std::unique_ptr<SoundStream> preloaded_;

    // Main thread to render.
    std::mutex commandMutex_;
    std::vector<Command> pending_;

    // Main thread to music thread.
    std::mutex musicMutex_;
    std::condition_variable musicWake_;
    MusicRequest request_;
    bool quit_ = false;

    // Render (audio thread) only.
    std::vector<Command> inbox_;
    Mixer mixer_;
    MusicRing<32> ring_;
    StreamReader reader_{ring_};

    // Render to main thread.
    std::atomic<std::uint64_t> appliedSeq_{0};
    std::atomic<std::uint64_t> endedGeneration_{0};
    std::atomic<std::size_t> activeVoices_{0};
    std::atomic<std::uint64_t> renderedFrames_{0};
    std::atomic<std::uint64_t> musicFrames_{0};

    // The decoder's library stays loaded while this plays: effects and tracks are decoded throughout.
    std::shared_ptr<const void> codecs_;
    std::thread musicThread_;  // starts after everything it uses exists
    std::unique_ptr<SoundOutput> output_;  // last: asks for buffers once the rest exists
    bool started_ = false;
};

/// The playing backend on `output`. With no output (the platform could open none) or one
/// that does not start, the failure is logged and a RecordingAudio is made instead, so the
/// game runs on without sound.
std::unique_ptr<AudioEngine> playingAudio(std::unique_ptr<SoundOutput> output);

}  // namespace engine
