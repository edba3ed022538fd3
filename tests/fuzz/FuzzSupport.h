#pragma once
// What the fuzz targets share: a quiet engine log, a scratch folder of their own, and a
// check that stops the run (so libFuzzer keeps the input) when a property does not hold.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "desktop/Services.h"
#include "engine/base/Log.h"

namespace fuzz {

/// Turns the engine log's copy to standard error off and installs the desktop's services
/// (its image and sound decoders), once.
inline void quietLog() {
    static const bool done = [] {
        engine::LogRecord::instance().setEcho(false);
        desktop::installServices({.playSound = false});
        return true;
    }();
    (void)done;
}

/// A folder under the temporary folder for this process's files, made on first use and
/// removed when the process ends normally.
inline const std::string& scratchFolder() {
    struct Scratch {
        std::string path;
        Scratch() {
            std::filesystem::path p = std::filesystem::temp_directory_path() / ("tb-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(p);
            path = p.string();
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Scratch folder;
    return folder.path;
}

/// Aborts with `what` when `ok` is false.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
