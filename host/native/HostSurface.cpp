// The stand-in's own native helper (libtobbelmere_surface), behind com.marrowfen.host.HostSurface:
// the GL view's drawing surface, an OpenGL ES 2.0 context on an offscreen EGL surface of the
// view's size (linux/EglContext.h, Mesa without a display), made current on the renderer's
// thread before the game's nativeInit, given a new size when the view's changes, and its
// pixels read back for screenshots. A size larger than the context can draw is refused. The
// game library never makes or owns a context; this helper is the host's part.
//
// Ownership: a handle is a Surface made by nativeCreate and deleted by nativeDestroy, on the
// thread the context is current on.
#include <jni.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "linux/EglContext.h"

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

// The largest surface the current context draws: its viewport and its textures (the game's
// offscreen targets are the surface's size) limit it.
void largestSurface(int& width, int& height) {
    GLint viewport[2] = {0, 0};
    GLint texture = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    width = std::min(viewport[0], texture);
    height = std::min(viewport[1], texture);
}

// Whether the current context can draw width x height; if not, an IllegalArgumentException
// that says how much it can is pending (a larger surface takes the process down in the driver).
bool fits(JNIEnv* env, int width, int height) {
    int most = 0, mostHigh = 0;
    largestSurface(most, mostHigh);
    if (width <= most && height <= mostHigh) return true;
    const std::string why = "a surface of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels is larger than the GL context can draw (at most " + std::to_string(most) + " x " +
                            std::to_string(mostHigh) + ")";
    if (jclass refused = env->FindClass("java/lang/IllegalArgumentException")) env->ThrowNew(refused, why.c_str());
    return false;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_marrowfen_host_HostSurface_nativeCreate(JNIEnv* env, jclass cls, jint width, jint height) {
    (void)cls;
    if (width <= 0 || height <= 0) return 0;
    // The context is made on a surface of one pixel, and given the asked size once its limits
    // say it can draw that much.
    std::unique_ptr<desktop::EglContext> context = desktop::EglContext::create(1, 1);
    if (!context) return 0;  // EglContext said why
    if (!fits(env, width, height)) return 0;
    if (!context->resize(width, height)) return 0;  // EglContext said why
    auto* surface = new Surface{std::move(context), {}};
    surface->description = glString(GL_RENDERER) + ", " + glString(GL_VERSION) + " (EGL " + surface->context->platform() +
                           " platform, " + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(surface));
}

JNIEXPORT jboolean JNICALL Java_com_marrowfen_host_HostSurface_nativeResize(JNIEnv* env, jclass cls, jlong handle,
                                                                            jint width, jint height) {
    (void)cls;
    Surface* surface = surfaceOf(handle);
    if (width <= 0 || height <= 0 || !fits(env, width, height)) return JNI_FALSE;
    // A new pbuffer (or framebuffer texture) of that size, made current and bound as the output.
    return surface->context->resize(width, height) ? JNI_TRUE : JNI_FALSE;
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
