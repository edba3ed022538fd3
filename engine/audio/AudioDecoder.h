#pragma once
// Sound file decoding with FFmpeg: MP3 and AAC (.m4a) files, turned into the PcmFormat
// (resampled and mixed to stereo as needed). Files are read through our own file I/O,
// never through FFmpeg's URL handling, and only a short list of containers and codecs
// is accepted. The decoders do not log (they also run on the music thread); callers
// log a failure with the file's name. FFmpeg is loaded while a decoder lives or a probe
// runs (see FfmpegLibrary).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/Pcm.h"

namespace engine {

/// Decodes a sound file incrementally: each read hands out the next frames. One
/// thread at a time; it owns its FFmpeg state and the open file.
class StreamDecoder {
public:
    /// Opens `path` (a full path) for decoding; null when it cannot be opened or holds
    /// no sound we decode.
    static std::unique_ptr<StreamDecoder> open(const std::string& path);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    /// Writes up to `frames` frames to `out` (PcmFormat); returns how many. Fewer than
    /// asked only at the end of the sound.
    std::size_t read(float* out, std::size_t frames);
    /// Whether every frame of the sound has been handed out.
    bool atEnd() const;
    /// Starts again from the first frame (the file is opened afresh, so every pass
    /// gives the same frames). False when the file can no longer be decoded.
    bool rewind();
    /// The sound's length in seconds as its container states it; negative when unknown
    /// or the file cannot be opened. Decodes nothing beyond what opening needs.
    static double probeDuration(const std::string& path);
    /// The file being decoded.
    const std::string& path() const { return path_; }

private:
    struct State;
    StreamDecoder(std::string path, std::unique_ptr<State> state);
    std::string path_;
    std::unique_ptr<State> state_;
};

/// Decodes a whole file (full path) into memory; nullopt when it cannot be decoded.
std::optional<PcmClip> decodeAudioFile(const std::string& path);

}  // namespace engine
