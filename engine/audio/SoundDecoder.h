#pragma once
// The sound-decoding service: sound files (by full path, as engine::FileUtils finds them)
// turned into the PcmFormat, whole or a block at a time. The platform installs its decoder
// at start (setInstance); until then the service decodes nothing, so every sound counts as
// undecodable. Decoders do not log (they also run on a music thread); callers log a
// failure with the file's name. The process-wide decoder is owned by SoundDecoder itself.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/Pcm.h"

namespace engine {

/// One sound being decoded incrementally. Used from one thread at a time; it owns its
/// decoding state and the open file.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    /// Writes up to `frames` frames to `out` (PcmFormat); returns how many. Fewer than
    /// asked only at the end of the sound.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    /// Whether every frame of the sound has been handed out.
    virtual bool atEnd() const = 0;
    /// Starts again from the first frame, giving the same frames as the first pass.
    /// False when the file can no longer be decoded (the stream is then at its end).
    virtual bool rewind() = 0;
    /// The file being decoded.
    virtual const std::string& path() const = 0;
};

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;

    /// The process-wide decoder (one that decodes nothing until setInstance).
    static SoundDecoder& instance();
    /// Replaces the process-wide decoder; null puts back the one that decodes nothing.
    /// Streams opened by the old one must be gone.
    static void setInstance(std::unique_ptr<SoundDecoder> decoder);

    /// Opens `path` for decoding; null when it cannot be opened or holds no sound we
    /// decode. Safe from any thread.
    virtual std::unique_ptr<SoundStream> open(const std::string& path) = 0;
    /// The sound's length in seconds as its container states it; negative when unknown or
    /// the file cannot be opened. Decodes nothing beyond what opening needs.
    virtual double probeDuration(const std::string& path) = 0;
    /// Keeps what decoding needs ready while the returned hold lives (a decoder that loads
    /// its library on demand keeps it loaded across many files); null when there is nothing
    /// to keep. The hold may outlive the decoder.
    virtual std::shared_ptr<const void> hold() { return nullptr; }

protected:
    SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
};

/// Decodes a whole file (full path) into memory with `decoder`; nullopt when it cannot be
/// decoded or holds no frames.
std::optional<PcmClip> decodeSound(SoundDecoder& decoder, const std::string& path);

}  // namespace engine
