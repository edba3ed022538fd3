// The stand-in's sound output (libtobbelmere_surface, behind com.marrowfen.host.HostSound): an
// SDL output device, opened by the host and handed to the game library, whose playing backend
// asks it for buffers from then on, as a device's host would give the game its platform's
// audio output. A run without sound (--headless) opens none, and the game records what it
// would play.
//
// Ownership: the output nativeOpenOutput makes belongs to whoever it is handed to: the game
// library (EngineRenderer.nativeSetSoundOutput), which deletes it through its virtual
// destructor, or nativeCloseOutput when it is never handed on.
#include <jni.h>

#include <cstdint>
#include <memory>

#include "engine/audio/SoundOutput.h"
#include "linux/SdlSoundOutput.h"

extern "C" {

JNIEXPORT jlong JNICALL Java_com_marrowfen_host_HostSound_nativeOpenOutput(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
    std::unique_ptr<engine::SoundOutput> output = desktop::SdlSoundOutput::open();  // null (logged) without a device
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(output.release()));
}

JNIEXPORT void JNICALL Java_com_marrowfen_host_HostSound_nativeCloseOutput(JNIEnv* env, jclass cls, jlong handle) {
    (void)env;
    (void)cls;
    delete reinterpret_cast<engine::SoundOutput*>(static_cast<std::intptr_t>(handle));
}

}  // extern "C"
