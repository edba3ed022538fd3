// The functions the Java VM calls: the library load, the renderer's surface creation, frame,
// pause, resume, touches and shutdown, the three natives of the host's bridge class, and the
// host's store of a setting. The renderer's thread is the game's thread (the drawing view
// queues its touches there); the bridge's natives and the setting may arrive on any other, so
// they are queued onto the game's thread, where the scene and the settings live.
//
// Built as the game library (TB_HOSTED_GAME), the host's renderer thread has made its OpenGL
// ES 2.0 context current: the host's options come first (nativeSetHostOption), then the first
// nativeInit sets up the engine's services and starts the game drawing into that context
// (hosted/HostedGame.h), each nativeRender plays one frame into it, stepping the real time
// since the frame before, and nativeShutdown ends the game in order. Linked into a test
// instead, the test sets up the services, and each nativeRender steps 1/60 s.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/SoundOutput.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniCalls.h"
#include "engine/jni/JniStrings.h"
#include "hosted/NativeEntry.h"

#ifdef TB_HOSTED_GAME
#include "hosted/HostedGame.h"
#endif

namespace {
// A touch phase from the drawing view, in surface pixels from the top-left corner (the
// director's view space).
void touch(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    game::nativeTouch(phase, static_cast<int>(id), {static_cast<float>(x), static_cast<float>(y)});
}
}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    engine::jni::setJavaVM(vm);
    return 0x10004;  // JNI 1.4
}

// One of the host's options (hosted/HostConfig.h), before the first nativeInit; false (logged)
// when refused.
JNIEXPORT jboolean JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeSetHostOption(JNIEnv* env, jclass cls,
                                                                                        jstring name, jstring value) {
    (void)cls;
#ifdef TB_HOSTED_GAME
    return game::hosted::setOption(engine::jni::toStdString(env, name), engine::jni::toStdString(env, value)) ? JNI_TRUE
                                                                                                           : JNI_FALSE;
#else
    (void)env;
    (void)name;
    (void)value;
    return JNI_FALSE;  // a test sets the services up itself
#endif
}

// The sound output the host opened (a handle to an engine::SoundOutput of the host's own
// library), before the first nativeInit; the game owns it from this call on, taken or not.
JNIEXPORT jboolean JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeSetSoundOutput(JNIEnv* env, jclass cls,
                                                                                         jlong handle) {
    (void)env;
    (void)cls;
    std::unique_ptr<engine::SoundOutput> output(
        reinterpret_cast<engine::SoundOutput*>(static_cast<std::intptr_t>(handle)));
#ifdef TB_HOSTED_GAME
    return game::hosted::setSoundOutput(std::move(output)) ? JNI_TRUE : JNI_FALSE;
#else
    return JNI_FALSE;  // a test sets the services up itself
#endif
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass cls, jint width,
                                                                           jint height) {
    (void)env;
    (void)cls;
#ifdef TB_HOSTED_GAME
    // The first surface sets up the engine's services, which starts the game through game::nativeInit.
    if (!game::hosted::started()) {
        game::hosted::start(width, height);
        return;
    }
#endif
    game::nativeInit(width, height);
}

// The surface's new size (the renderer's surface-changed call): the director's frame, the touch
// conversion and the backend's output follow.
JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeOnSurfaceChanged(JNIEnv* env, jclass cls,
                                                                                       jint width, jint height) {
    (void)env;
    (void)cls;
    game::nativeSurfaceChanged(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeRender(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
#ifdef TB_HOSTED_GAME
    return game::hosted::frame() ? JNI_TRUE : JNI_FALSE;
#else
    game::nativeRender(1.0f / 60.0f);
    return JNI_TRUE;
#endif
}

// The activity's pause and resume, which the engine's Java side hands to the renderer's
// thread (the game's), as it does every renderer event: carried out at once.
JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeOnPause(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
    game::nativeEnterBackground();
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeOnResume(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
    game::nativeEnterForeground();
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeShutdown(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
#ifdef TB_HOSTED_GAME
    game::hosted::stop();
#else
    game::nativeShutdown();
#endif
}

// The drawing view's touches, which it queues onto the renderer's thread: carried out at once.
JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeTouchesBegin(JNIEnv* env, jclass cls, jint id,
                                                                                   jfloat x, jfloat y) {
    (void)env;
    (void)cls;
    touch(engine::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass cls, jint id,
                                                                                  jfloat x, jfloat y) {
    (void)env;
    (void)cls;
    touch(engine::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeTouchesEnd(JNIEnv* env, jclass cls, jint id,
                                                                                 jfloat x, jfloat y) {
    (void)env;
    (void)cls;
    touch(engine::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass cls, jint id,
                                                                                    jfloat x, jfloat y) {
    (void)env;
    (void)cls;
    touch(engine::TouchPhase::Cancelled, id, x, y);
}

// A key the drawing view took (the back key), by the platform's key code, queued onto the
// renderer's thread as touches are: carried out at once.
JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeKeyDown(JNIEnv* env, jclass cls, jint keyCode) {
    (void)env;
    (void)cls;
    game::nativeKeyDown(keyCode);
}

JNIEXPORT void JNICALL Java_com_marrowfen_tobbelmere_JNIBridge_ScaleMyView(JNIEnv* env, jclass cls, jstring text) {
    (void)cls;
    std::string value = engine::jni::toStdString(env, text);
    engine::mainthread::post([value = std::move(value)] { game::nativeScaleMyView(value); });
}

JNIEXPORT void JNICALL Java_com_marrowfen_tobbelmere_JNIBridge_isAdColonyAdAvailable(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
    engine::mainthread::post([] { game::nativeIsAdColonyAdAvailable(); });
}

JNIEXPORT void JNICALL Java_com_marrowfen_tobbelmere_JNIBridge_AdColonyVideoShown(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
    engine::mainthread::post([] { game::nativeAdColonyVideoShown(); });
}

// The host stores a setting it decides (the banner's side).
JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineSettings_nativeSetBool(JNIEnv* env, jclass cls, jstring key,
                                                                             jboolean value) {
    (void)cls;
    std::string name = engine::jni::toStdString(env, key);
    const bool on = value == JNI_TRUE;
    engine::mainthread::post([name = std::move(name), on] { game::nativeStoreSetting(name, on); });
}

}  // extern "C"
