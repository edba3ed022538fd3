/*
 * Turns main-thread calls into numbered commands that render applies to the mixer before each
 * buffer, while a music thread decodes the current track into a ring of blocks. A music generation
 * number ties the two paths together: starting, stopping or rewinding raises it, the music thread
 * stamps it on its blocks, and the reader skips blocks with a lower one. Sequence numbers run the
 * other way, telling the main thread which commands render has applied and so when an unloaded
 * clip can be freed. The end of a track comes back as the generation that ended.
 */
#include "engine/audio/MixingAudio.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/audio/AudioLog.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {

namespace {
constexpr std::size_t kChannels = PcmFormat::channels;
// How long the music thread sleeps when the ring is full or it has nothing to do;
// the ring holds far more than this (32 blocks of 1024 frames, 0.74 s).
constexpr auto kMusicIdle = std::chrono::milliseconds(10);
}  // namespace

// Render's side of the music stream.

void MixingAudio::StreamReader::follow(std::uint64_t generation) {
    // A block of the old track may be half read at this point; read() pops it by its lower
    // generation, so the position can start over here.
    generation_ = generation;
    blockPos_ = 0;
    ended_ = false;
}

// Copies across block borders until the request is filled, the ring runs dry or the track ends.
// With 1024-frame blocks, a request for 1500 frames takes 1024 from the first and 476 from the
// second, and the next call goes on at frame 476.
std::size_t MixingAudio::StreamReader::read(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames && !ended_) {
        const MusicBlock* block = ring_.front();
        if (!block || block->generation > generation_) break;  // dry, or the next track is not here yet
        if (block->generation < generation_) {                 // a replaced track
            ring_.pop();
            blockPos_ = 0;
            continue;
        }
        // Can be 0 for a final block without frames; the copy then does nothing and the block
        // still ends the track below.
        const std::size_t n = std::min(frames - done, block->frames - blockPos_);
        std::memcpy(out + done * kChannels, block->samples.data() + blockPos_ * kChannels,
                    n * kChannels * sizeof(float));
        blockPos_ += n;
        done += n;
        if (blockPos_ == block->frames) {
            // Read before the pop, which hands the slot back to the music thread for writing.
            ended_ = block->last;
            blockPos_ = 0;
            ring_.pop();
        }
    }
    framesRead_ += done;
    return done;
}

MixingAudio::MixingAudio() : codecs_(SoundDecoder::instance().hold()), musicThread_([this] { musicThread(); }) {}

// The delegated constructor has finished by the time the output starts, so render may be called
// from within start().
MixingAudio::MixingAudio(std::unique_ptr<SoundOutput> output) : MixingAudio() {
    output_ = std::move(output);
    started_ = output_ && output_->start(*this);
}

MixingAudio::~MixingAudio() {
    // The output goes first so that render is no longer called while the rest is torn down.
    if (output_) output_->stop();
    {
        std::lock_guard lock(musicMutex_);
        quit_ = true;
    }
    musicWake_.notify_one();
    musicThread_.join();
}

// Main thread to render.

void MixingAudio::send(Command command) {
    // Retired clips are freed here, on the main thread, so one may wait until the next command
    // after render has let go of it.
    collectRetired();
    // Numbers rise in queue order, so the last command of a batch stands for the whole batch in
    // appliedSeq_.
    command.seq = nextSeq_++;
    std::lock_guard lock(commandMutex_);
    pending_.push_back(command);
}

void MixingAudio::collectRetired() {
    if (retired_.empty()) return;
    // Pairs with the release store in render: once a number is seen here, the mixer has already
    // dropped the clip stopped by that command. A clip retired under 7 goes when 7 or more is
    // applied.
    const std::uint64_t applied = appliedSeq_.load(std::memory_order_acquire);
    std::erase_if(retired_, [applied](const auto& r) { return r.first <= applied; });
}

void MixingAudio::render(float* out, std::size_t frames) {
    if (commandMutex_.try_lock()) {  // busy main thread: take the commands next time
        // inbox_ was emptied by the previous render, so the main thread gets back an empty vector
        // that keeps its capacity. The queue grows in send, not on the audio thread.
        inbox_.swap(pending_);
        commandMutex_.unlock();
    }
    for (const Command& c : inbox_) apply(c);
    // Must follow the apply loop, since the main thread may free clips as soon as it sees this
    // number.
    if (!inbox_.empty()) appliedSeq_.store(inbox_.back().seq, std::memory_order_release);
    // Without this, a render that fails to get the lock would apply the same commands again.
    inbox_.clear();

    mixer_.mix(out, frames);

    if (reader_.ended()) endedGeneration_.store(reader_.generation(), std::memory_order_release);
    activeVoices_.store(mixer_.activeVoices(), std::memory_order_release);
    renderedFrames_.fetch_add(frames, std::memory_order_acq_rel);
    musicFrames_.store(reader_.framesRead(), std::memory_order_release);
}

void MixingAudio::apply(const Command& c) {
    using Op = Command::Op;
    switch (c.op) {
        case Op::Play: mixer_.play(c.id, c.clip, c.loop); break;
        case Op::Pause: mixer_.pause(c.id); break;
        case Op::Resume: mixer_.resume(c.id); break;
        case Op::Stop: mixer_.stop(c.id); break;
        case Op::PauseAll: mixer_.pauseAll(); break;
        case Op::ResumeAll: mixer_.resumeAll(); break;
        case Op::StopAll: mixer_.stopAll(); break;
        case Op::StopClip: mixer_.stopClip(c.clip); break;
        case Op::EffectsVolume: mixer_.setEffectsVolume(c.value); break;
        case Op::MusicVolume: mixer_.setMusicVolume(c.value); break;
        // Serves play, stop and rewind alike. After a stop no block carries the new generation, so
        // the reader discards what is left of the old track and then gives silence. Any hold is
        // lifted, as the new track starts unpaused.
        case Op::MusicTrack:
            reader_.follow(c.generation);
            mixer_.setMusic(&reader_);
            mixer_.setMusicPaused(false);
            break;
        case Op::PauseMusic: mixer_.setMusicPaused(true); break;
        case Op::ResumeMusic: mixer_.setMusicPaused(false); break;
    }
}

// Main thread to music thread, and the music thread itself.

void MixingAudio::requestMusic(MusicRequest::Kind kind, std::unique_ptr<SoundStream> decoder,
                               const std::string& file) {
    std::unique_ptr<SoundStream> dropped;  // closed outside the lock
    {
        std::lock_guard lock(musicMutex_);
        // Replacing the pending Play would throw away its decoder, which the music thread has not
        // taken yet. Only the generation moves on, to match the MusicTrack command that
        // rewindMusic sends next.
        if (kind == MusicRequest::Kind::Rewind && request_.pending && request_.kind == MusicRequest::Kind::Play) {
            // The track has not started yet, so it starts at its beginning anyway.
            request_.generation = musicGeneration_;
        } else {
            dropped = std::move(request_.decoder);
            request_.kind = kind;
            request_.decoder = std::move(decoder);
            request_.generation = musicGeneration_;
            request_.file = file;
            request_.loop = musicLoop_;
        }
        request_.pending = true;
    }
    musicWake_.notify_one();
}

// Each turn takes up a pending request, waits if there is nothing to produce or no room, and
// otherwise decodes one block outside the lock. A request that arrives during decoding is seen on
// the next turn; the block finished meanwhile has the old generation and is skipped by the reader.
void MixingAudio::musicThread() {
    std::unique_ptr<SoundStream> decoder;
    std::string file;
    std::uint64_t generation = 0;
    bool loop = false;
    bool producing = false;
    bool rewind = false;
    std::size_t passFrames = 0;  // frames since the last (re)start, to stop an empty file looping
    // The name is copied into the posted call, because `file` may belong to another track by the
    // time it runs.
    auto fail = [&file] { mainthread::post([file] { audiolog::undecodable(file); }); };

    for (;;) {
        std::unique_ptr<SoundStream> retired;  // closed outside the lock
        {
            std::unique_lock lock(musicMutex_);
            if (quit_) return;
            if (request_.pending) {
                request_.pending = false;
                generation = request_.generation;
                switch (request_.kind) {
                    case MusicRequest::Kind::Play:
                        retired = std::move(decoder);
                        decoder = std::move(request_.decoder);
                        file = request_.file;
                        loop = request_.loop;
                        rewind = false;
                        passFrames = 0;
                        break;
                    case MusicRequest::Kind::Rewind: rewind = true; break;
                    case MusicRequest::Kind::Stop: retired = std::move(decoder); break;
                }
                // A track that has ended keeps its decoder, so a Rewind sets it producing again;
                // after a Stop there is none and this is false.
                producing = decoder != nullptr;
            }
            if (!producing || !ring_.beginWrite()) {
                // Render does not signal when it frees a block, so a full ring is polled by this
                // timeout. A request or quit wakes the thread sooner.
                musicWake_.wait_for(lock, kMusicIdle);
                continue;
            }
        }
        if (rewind) {
            rewind = false;
            passFrames = 0;
            if (!decoder->rewind()) {
                fail();
                // The block below then goes out with no frames and marked last, so render learns
                // that the track is over.
                producing = false;
            }
        }
        MusicBlock* block = ring_.beginWrite();  // not full: checked above, and only we write
        if (!block) continue;
        block->generation = generation;
        block->last = false;
        std::size_t n = 0;
        // A short read counts as the end of the file. A 2500-frame track gives blocks of 1024,
        // 1024 and 452 frames; when looping, the third is topped up with 572 frames from the
        // start. A track of exactly 2048 frames, played once, ends with a third block of 0 frames.
        while (producing && n < MusicBlock::kFrames) {
            const std::size_t got = decoder->read(block->samples.data() + n * kChannels, MusicBlock::kFrames - n);
            n += got;
            passFrames += got;
            if (n == MusicBlock::kFrames) break;
            // The end of the file: go round again, or end the track.
            if (loop && passFrames > 0 && decoder->rewind()) {
                // If the next pass yields nothing this stays 0, and the track ends instead of
                // rewinding forever.
                passFrames = 0;
                continue;
            }
            // Reached with frames in this pass only when the rewind itself failed.
            if (loop && passFrames > 0) fail();
            block->last = true;
            producing = false;
        }
        if (!producing) block->last = true;
        block->frames = n;
        // Publishes the block to render, so all its fields must be set before this.
        ring_.commitWrite();
    }
}

void MixingAudio::startTrack(const std::string& file, const std::string& path, std::unique_ptr<SoundStream> decoder,
                             bool loop) {
    // Raised first, so that the request and the command carry the same number. The two travel
    // separately and may arrive in either order: the reader waits for newer blocks and skips older
    // ones.
    ++musicGeneration_;
    musicFile_ = file;
    musicPath_ = path;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
    requestMusic(MusicRequest::Kind::Play, std::move(decoder), file);
    send({.op = Command::Op::MusicTrack, .generation = musicGeneration_});
}

// Music.

void MixingAudio::preloadMusic(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) return audiolog::missingFile(file);
    if (preloaded_ && preloaded_->path() == path) return;
    auto decoder = SoundDecoder::instance().open(path);
    if (!decoder) return undecodable(file, path);
    preloaded_ = std::move(decoder);
    // With nothing playing, the preloaded file becomes the current music, which rewindMusic can
    // then start. Otherwise the names stay with the track in progress.
    if (musicState_ == MusicState::Stopped) {
        musicFile_ = file;
        musicPath_ = path;
    }
}

void MixingAudio::playMusic(const std::string& file, bool loop) {
    const std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) return audiolog::missingFile(file);
    std::unique_ptr<SoundStream> decoder;
    if (preloaded_ && preloaded_->path() == path) decoder = std::move(preloaded_);
    else decoder = SoundDecoder::instance().open(path);
    // Returns before any state changes, so a track already playing goes on.
    if (!decoder) return undecodable(file, path);
    startTrack(file, path, std::move(decoder), loop);
}

void MixingAudio::stopMusic(bool releaseData) {
    if (musicState_ != MusicState::Stopped) {
        // Nothing is produced under this generation; it exists to make the reader drop the blocks
        // already decoded.
        ++musicGeneration_;
        musicState_ = MusicState::Stopped;
        requestMusic(MusicRequest::Kind::Stop, nullptr, musicFile_);
        send({.op = Command::Op::MusicTrack, .generation = musicGeneration_});
    }
    if (releaseData) {
        // Without releaseData the names stay, and rewindMusic can open the stopped track again.
        musicFile_.clear();
        musicPath_.clear();
        preloaded_.reset();
    }
}

void MixingAudio::pauseMusic() {
    // A track that has played to its end does not count as playing, so it cannot become Paused.
    if (!isMusicPlaying()) return;
    musicState_ = MusicState::Paused;
    send({.op = Command::Op::PauseMusic});
}

void MixingAudio::resumeMusic() {
    if (musicState_ != MusicState::Paused) return;
    musicState_ = MusicState::Playing;
    send({.op = Command::Op::ResumeMusic});
}

void MixingAudio::rewindMusic() {
    if (musicFile_.empty()) return;
    if (musicState_ == MusicState::Stopped) {
        // The music thread let go of a stopped track: open it afresh.
        std::unique_ptr<SoundStream> decoder;
        if (preloaded_ && preloaded_->path() == musicPath_) decoder = std::move(preloaded_);
        else decoder = SoundDecoder::instance().open(musicPath_);
        if (!decoder) return audiolog::undecodable(musicFile_);
        // The names passed are the members that startTrack assigns to; assigning a string to
        // itself leaves it unchanged.
        return startTrack(musicFile_, musicPath_, std::move(decoder), musicLoop_);
    }
    // The new generation discards what was decoded ahead of the rewind. A paused track plays again
    // afterwards.
    ++musicGeneration_;
    musicState_ = MusicState::Playing;
    requestMusic(MusicRequest::Kind::Rewind, nullptr, musicFile_);
    send({.op = Command::Op::MusicTrack, .generation = musicGeneration_});
}

bool MixingAudio::isMusicPlaying() const {
    // musicState_ stays Playing when a track runs out; the ended generation tells the difference.
    // Both numbers start at 0, but the first track gets 1, so it does not look ended.
    return musicState_ == MusicState::Playing &&
           endedGeneration_.load(std::memory_order_acquire) != musicGeneration_;
}

void MixingAudio::setMusicVolume(float volume) {
    musicVolume_ = Mixer::clampVolume(volume);
    send({.op = Command::Op::MusicVolume, .value = musicVolume_});
}

// Effects.

void MixingAudio::undecodable(const std::string& file, const std::string& path) {
    // Music and effects share this set. It limits the logging here, while clipFor also uses it to
    // avoid decoding a bad file again.
    if (undecodable_.insert(path).second) audiolog::undecodable(file);
}

std::shared_ptr<PcmClip> MixingAudio::clipFor(const std::string& file, const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    if (undecodable_.contains(path)) return nullptr;  // named once already
    auto decoded = decodeSound(SoundDecoder::instance(), path);
    if (!decoded) {
        undecodable(file, path);
        return nullptr;
    }
    auto clip = std::make_shared<PcmClip>(std::move(*decoded));
    // The cache keeps the clip alive for the commands and voices that hold its bare pointer, until
    // unloadEffect moves it to retired_.
    clips_.emplace(path, clip);
    return clip;
}

unsigned MixingAudio::playEffect(const std::string& file, bool loop) {
    const std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) {
        audiolog::missingFile(file);
        return 0;
    }
    const auto clip = clipFor(file, path);
    if (!clip) return 0;
    // The id is given out before render applies the command, so a voice the mixer refuses has one
    // too; later calls with it are ignored. 0 means failure, hence the step to 1 when the counter
    // wraps.
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    send({.op = Command::Op::Play, .id = id, .clip = clip.get(), .loop = loop});
    return id;
}

void MixingAudio::pauseEffect(unsigned id) {
    if (id != 0) send({.op = Command::Op::Pause, .id = id});
}

void MixingAudio::resumeEffect(unsigned id) {
    if (id != 0) send({.op = Command::Op::Resume, .id = id});
}

void MixingAudio::stopEffect(unsigned id) {
    if (id != 0) send({.op = Command::Op::Stop, .id = id});
}

void MixingAudio::pauseAllEffects() { send({.op = Command::Op::PauseAll}); }

void MixingAudio::resumeAllEffects() { send({.op = Command::Op::ResumeAll}); }

void MixingAudio::stopAllEffects() { send({.op = Command::Op::StopAll}); }

void MixingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = Mixer::clampVolume(volume);
    send({.op = Command::Op::EffectsVolume, .value = effectsVolume_});
}

void MixingAudio::preloadEffect(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) return audiolog::missingFile(file);
    clipFor(file, path);
}

void MixingAudio::unloadEffect(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathFor(file);
    auto it = clips_.find(path);
    if (it == clips_.end()) return;
    // Sent while the cache still owns the clip. Any Play queued earlier for it has a lower number
    // and is applied first, so this stops that voice too.
    send({.op = Command::Op::StopClip, .clip = it->second.get()});
    // nextSeq_ - 1 is the number send just gave to StopClip: if that was 12, nextSeq_ is now 13
    // and the clip waits for 12.
    retired_.emplace_back(nextSeq_ - 1, std::move(it->second));
    clips_.erase(it);
}

std::unique_ptr<AudioEngine> playingAudio(std::unique_ptr<SoundOutput> output) {
    if (output) {
        auto audio = std::make_unique<MixingAudio>(std::move(output));
        // If the output did not start, the engine is destroyed at the end of this block, joining
        // its music thread before the silent backend is made.
        if (audio->started()) return audio;
    }
    engine::log("AudioEngine: playing no sound (recording backend)");
    return std::make_unique<RecordingAudio>();
}

}  // namespace engine
