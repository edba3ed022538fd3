#include "engine/audio/FfmpegLibrary.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

#define TB_STRING(x) #x
#define TB_SONAME(base, major) "lib" base ".so." TB_STRING(major)

// Opened in this order (each one's own dependencies come before it) and closed in reverse.
enum Library { avutil, swresample, avcodec, avformat, kLibraries };
constexpr std::array<const char*, kLibraries> kSonames = {
    TB_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), TB_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    TB_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), TB_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};

struct Loaded {
    FfmpegFunctions functions;
    std::array<void*, kLibraries> handles{};

    ~Loaded() {
#if !defined(__SANITIZE_ADDRESS__)
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            if (*it) dlclose(*it);
#endif
        // Leak-checked builds keep the libraries mapped: what they allocate for themselves when
        // loaded is still reachable from their data at exit, so it is not reported as ours.
    }
};

std::mutex mutex;
std::weak_ptr<const FfmpegFunctions> current;  // under `mutex`
std::atomic<int> holders{0};                   // libraries loaded and not yet closed
std::atomic<int> loads{0};
std::once_flag failureLogged;

// Opens the libraries and looks up every function; null (with the reason in `why`) when one
// is missing.
std::unique_ptr<Loaded> load(std::string& why) {
    auto loaded = std::make_unique<Loaded>();
    for (int i = 0; i < kLibraries; ++i) {
        loaded->handles[static_cast<std::size_t>(i)] = dlopen(kSonames[static_cast<std::size_t>(i)], RTLD_NOW | RTLD_LOCAL);
        if (!loaded->handles[static_cast<std::size_t>(i)]) {
            const char* error = dlerror();
            why = error ? error : kSonames[static_cast<std::size_t>(i)];
            return nullptr;
        }
    }
    FfmpegFunctions& f = loaded->functions;
#define TB_FFMPEG_LOOKUP(library, name)                                                           \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(loaded->handles[library], #name));          \
    if (!f.name) {                                                                                \
        why = std::string(kSonames[library]) + " has no " #name;                                  \
        return nullptr;                                                                           \
    }
    TB_FFMPEG_FUNCTIONS(TB_FFMPEG_LOOKUP)
#undef TB_FFMPEG_LOOKUP
    // FFmpeg's own messages would repeat what our callers log with the file's name.
    f.av_log_set_level(AV_LOG_FATAL);
    return loaded;
}

}  // namespace

std::shared_ptr<const FfmpegFunctions> FfmpegLibrary::acquire() {
    std::lock_guard lock(mutex);
    if (auto held = current.lock()) return held;
    std::string why;
    std::unique_ptr<Loaded> loaded = load(why);
    if (!loaded) {
        std::call_once(failureLogged, [&] { log("FfmpegLibrary: cannot load FFmpeg (%s); sounds are not decoded", why.c_str()); });
        return nullptr;
    }
    ++holders;
    ++loads;
    // The libraries close when the last hold goes, on whichever thread lets it go. A hold
    // taken meanwhile loads them again: the loader counts its own references.
    const FfmpegFunctions* functions = &loaded->functions;
    std::shared_ptr<const FfmpegFunctions> held(functions, [owned = loaded.release()](const FfmpegFunctions*) {
        delete owned;
        --holders;
    });
    current = held;
    return held;
}

bool FfmpegLibrary::loaded() { return holders.load() > 0; }
int FfmpegLibrary::loadCount() { return loads.load(); }

}  // namespace engine
