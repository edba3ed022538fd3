// The functions the Java VM calls: the library load, the renderer's surface creation and
// the three natives of the host's bridge class. Natives that arrive on a thread other than
// the game's are queued onto the game's thread, where the scene and settings live.
#include <jni.h>

#include <string>

#include "android/NativeEntry.h"
#include "engine/base/MainThread.h"
#include "engine/jni/JniCalls.h"
#include "engine/jni/JniStrings.h"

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
    game::nativeInit(width, height);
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

}  // extern "C"
