#pragma once
// Shared by the audio tests: the committed fixtures and small helpers over them.
#include <algorithm>
#include <chrono>
#include <string>

#include "engine/audio/FfmpegDecoder.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace audiotest {

// tone.mp3: 0.25 s of 44100 Hz stereo; tone.m4a: 0.25 s of 22050 Hz mono (AAC);
// broken.mp3: text under a sound's name.
inline const std::string kFixtures = TB_TEST_SOURCE_DIR "/engine/audio/fixtures";
constexpr std::size_t kToneFrames = 11025;  // 0.25 s at 44100 Hz

inline std::string fixture(const std::string& name) { return kFixtures + "/" + name; }

// The desktop's decoder, which the fixtures are decoded with.
inline engine::FfmpegDecoder& ffmpeg() {
    static engine::FfmpegDecoder decoder;
    return decoder;
}

// Makes the fixtures folder the resource folder, so calls name them as the game does.
inline void useFixtures() { engine::FileUtils::instance().setResourceRoot(kFixtures); }

// Whether some log line mentions `text`.
inline bool logMentions(const std::string& text) {
    const auto& lines = engine::LogRecord::instance().lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Waits for a state the audio or music thread brings about, calling `step` meanwhile; the
// bound turns a fault into a failure instead of a hang.
template <class Done, class Step>
bool waitFor(Done done, Step step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
    }
    return true;
}

}  // namespace audiotest
