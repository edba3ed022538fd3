// The stand-in's own native helper (libtobbelmere_surface), behind com.marrowfen.host.HostSurface:
// the GL view's drawing surface, an OpenGL ES 2.0 context on an offscreen EGL surface of the
// view's size (desktop/EglContext.h, Mesa without a display), made current on the renderer's
// thread before the game's nativeInit, and its pixels read back for screenshots. The game
// library never makes or owns a context; this helper is the host's part.
//
// Ownership: a handle is a Surface made by nativeCreate and deleted by nativeDestroy, on the
// thread the context is current on.
#include <jni.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop/EglContext.h"

namespace {

struct Surface {
    std::unique_ptr<desktop::EglContext> context;
    std::string description;
};

Surface* surfaceOf(jlong handle) { return reinterpret_cast<Surface*>(static_cast<std::intptr_t>(handle)); }

std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string("unknown");
}

// Rows as glReadPixels gives them (bottom first) turned into top row first.
void flipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(top) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(bottom) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_marrowfen_host_HostSurface_nativeCreate(JNIEnv* env, jclass cls, jint width, jint height) {
    (void)env;
    (void)cls;
    if (width <= 0 || height <= 0) return 0;
    std::unique_ptr<desktop::EglContext> context = desktop::EglContext::create(width, height);
    if (!context) return 0;  // EglContext said why
    auto* surface = new Surface{std::move(context), {}};
    surface->description = glString(GL_RENDERER) + ", " + glString(GL_VERSION) + " (EGL " + surface->context->platform() +
                           " platform, " + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(surface));
}

JNIEXPORT jstring JNICALL Java_com_marrowfen_host_HostSurface_nativeDescription(JNIEnv* env, jclass cls, jlong handle) {
    (void)cls;
    return env->NewStringUTF(surfaceOf(handle)->description.c_str());
}

JNIEXPORT void JNICALL Java_com_marrowfen_host_HostSurface_nativeFinish(JNIEnv* env, jclass cls, jlong handle) {
    (void)env;
    (void)cls;
    (void)handle;
    glFinish();
}

JNIEXPORT jbyteArray JNICALL Java_com_marrowfen_host_HostSurface_nativeReadPixels(JNIEnv* env, jclass cls, jlong handle) {
    (void)cls;
    const Surface* surface = surfaceOf(handle);
    const int width = surface->context->width();
    const int height = surface->context->height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // What the game drew last, from the framebuffer it draws into (still bound after its frame).
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    flipRows(rgba, width, height);
    jbyteArray out = env->NewByteArray(static_cast<jsize>(rgba.size()));
    if (out == nullptr) return nullptr;  // OutOfMemoryError pending
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(rgba.size()), reinterpret_cast<const jbyte*>(rgba.data()));
    return out;
}

JNIEXPORT void JNICALL Java_com_marrowfen_host_HostSurface_nativeDestroy(JNIEnv* env, jclass cls, jlong handle) {
    (void)env;
    (void)cls;
    delete surfaceOf(handle);
}

}  // extern "C"
