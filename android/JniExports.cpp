// The functions the Java VM calls: the library load, the renderer's surface creation, frame,
// pause, resume and shutdown, the three natives of the host's bridge class, and the host's
// store of a setting. The renderer's thread is the
// game's thread; the bridge's natives may arrive on any other, so they are queued onto the
// game's thread, where the scene and the settings live.
//
// Built for the desktop's Java host stand-in (TB_DESKTOP_HOST), the drawing surface is the
// desktop runner's window: the first nativeInit opens it, each nativeRender plays one
// frame of it by hand, and nativeShutdown closes it after the engine's ordered shutdown.
#include <jni.h>

#include <string>

#include "android/NativeEntry.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniCalls.h"
#include "engine/jni/JniStrings.h"

#ifdef TB_DESKTOP_HOST
#include "desktop/GameLink.h"
#include "desktop/Runner.h"
#endif

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    engine::jni::setJavaVM(vm);
    return 0x10004;  // JNI 1.4
}

JNIEXPORT void JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass cls, jint width,
                                                                           jint height) {
    (void)env;
    (void)cls;
#ifdef TB_DESKTOP_HOST
    // The first surface opens the window, which starts the game through game::nativeInit.
    if (!desktop::hostedGameStarted()) {
        desktop::startHostedGame(width, height, desktop::linkedGame());
        return;
    }
#endif
    game::nativeInit(width, height);
}

JNIEXPORT jboolean JNICALL Java_com_marrowfen_engine_EngineRenderer_nativeRender(JNIEnv* env, jclass cls) {
    (void)env;
    (void)cls;
#ifdef TB_DESKTOP_HOST
    return desktop::stepHostedGame() ? JNI_TRUE : JNI_FALSE;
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
#ifdef TB_DESKTOP_HOST
    desktop::stopHostedGame();
#else
    game::nativeShutdown();
#endif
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
