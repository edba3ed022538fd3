// The game library as a host loads it, ended without nativeShutdown: a host that ends its
// process (or lets its VM exit) without calling it still gets the game's ordered shutdown at
// exit, and the process ends cleanly, not in a crash of that shutdown.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using Init = void (*)(void*, void*, int, int);
using Render = unsigned char (*)(void*, void*);

// Loads the game library, starts the game (no GL context: it draws nothing), plays `frames`
// frames and ends the process without nativeShutdown.
[[noreturn]] void playAndExit(int frames) {
    if (::chdir(TB_RESOURCE_DIR) != 0) std::_Exit(3);
    void* library = ::dlopen(TB_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) std::_Exit(4);
    auto init = reinterpret_cast<Init>(::dlsym(library, "Java_com_marrowfen_engine_EngineRenderer_nativeInit"));
    auto render = reinterpret_cast<Render>(::dlsym(library, "Java_com_marrowfen_engine_EngineRenderer_nativeRender"));
    if (!init || !render) std::_Exit(5);
    init(nullptr, nullptr, 768, 1024);
    for (int i = 0; i < frames; ++i) render(nullptr, nullptr);
    std::exit(0);  // the exit handlers, the game's shutdown among them, run here
}

TEST(GameLibraryExit, EndingWithoutNativeShutdownEndsCleanly) {
    for (const int frames : {0, 1, 30}) {
        SCOPED_TRACE(frames);
        EXPECT_EXIT(playAndExit(frames), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
