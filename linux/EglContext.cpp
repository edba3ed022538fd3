/*
 * Gets an OpenGL ES 2.0 context through EGL without a window and gives it an output to draw into.
 * Creation walks a table of platforms; each try fills a holder of EGL handles, and a try that
 * fails partway is undone by that holder's destructor before the next begins. The first platform
 * that yields both a context and an output wins. Resizing goes through the same output step as
 * creation. A count of users per display, shared by every context in the process, decides when a
 * display connection is closed.
 */
#include "linux/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace desktop {

namespace {

// The platforms tried in order, each where the client library offers it: Mesa's surfaceless
// platform and the device platform need no display; the default display is the last resort.
struct PlatformChoice {
    EGLenum platform;  // 0: eglGetDisplay(EGL_DEFAULT_DISPLAY)
    // Null only for the default display, which platformDisplay returns before it looks at
    // extensions.
    const char* extension;
    const char* name;
};
constexpr PlatformChoice kPlatforms[] = {
    {EGL_PLATFORM_SURFACELESS_MESA, "EGL_MESA_platform_surfaceless", "surfaceless"},
    {EGL_PLATFORM_DEVICE_EXT, "EGL_EXT_platform_device", "device"},
    {0, nullptr, "default"},
};

// Matches whole words of a space-separated list: "EGL_EXT_platform_device" is not found inside a
// longer name that merely begins with it, because the character after the match must be a space or
// the end. A null list, which EGL gives when a query fails, counts as having nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list || !name) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLDisplay platformDisplay(const PlatformChoice& choice) {
    if (choice.platform == 0) return eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // Client extensions are asked for without a display, since none is open yet; an EGL that
    // cannot answer returns null, and the platform is skipped.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, choice.extension)) return EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    if (choice.platform == EGL_PLATFORM_DEVICE_EXT) {
        // The first device (Mesa lists its software device among them).
        auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
        EGLDeviceEXT device = nullptr;
        EGLint count = 0;
        // Room for one device is offered, so count comes back as 0 or 1.
        if (!queryDevices || !queryDevices(1, &device, &count) || count < 1) return EGL_NO_DISPLAY;
        return getPlatformDisplay(choice.platform, device, nullptr);
    }
    return getPlatformDisplay(choice.platform, EGL_DEFAULT_DISPLAY, nullptr);
}

// Contexts made on one display share its connection (EGL hands out one per platform), so
// it is terminated only when the last of them goes.
int& displayUsers(EGLDisplay display) {
    static std::vector<std::pair<EGLDisplay, int>> users;
    for (auto& [d, n] : users)
        if (d == display) return n;
    // A new display starts at 0 and the caller adjusts the count through the reference at once;
    // adding another display can move the entries, so the reference must not be kept.
    return users.emplace_back(display, 0).second;
}

}  // namespace

// Holds whatever one try has obtained so far. A display other than EGL_NO_DISPLAY means that the
// try has been counted in displayUsers, which the destructor relies on.
struct EglContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;  // the pbuffer; none when drawing into the framebuffer below
    GLuint framebuffer = 0, colour = 0;   // the output without a pbuffer, and its colour texture

    ~Egl() {
        if (display == EGL_NO_DISPLAY) return;
        // The framebuffer and texture belong to the context, so it has to be current while they
        // are deleted.
        if (context != EGL_NO_CONTEXT && eglMakeCurrent(display, surface, surface, context)) {
            if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
            if (colour) glDeleteTextures(1, &colour);
        }
        // Released first, because EGL puts off destroying a context or surface that is still
        // current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        // With two contexts on one display the count goes from 2 to 1 and the connection stays;
        // the second destructor brings it to 0 and closes it.
        if (--displayUsers(display) == 0) eglTerminate(display);
    }

    // A pbuffer of w x h, or without pbuffer configurations a framebuffer with one colour
    // buffer, made current and bound.
    bool makeOutput(int w, int h) {
        // The first call tries a pbuffer, and so does a resize of one; an output that began as a
        // framebuffer skips straight to the code below.
        if (surface != EGL_NO_SURFACE || !framebuffer) {
            const EGLint attributes[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
            EGLSurface made = config ? eglCreatePbufferSurface(display, config, attributes) : EGL_NO_SURFACE;
            if (made != EGL_NO_SURFACE) {
                // A pbuffer's size is fixed when it is made, so a resize makes a new one and
                // switches to it before the old one is destroyed.
                eglMakeCurrent(display, made, made, context);
                if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
                surface = made;
                return true;
            }
        }
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return false;
        // A texture of 8 bits a channel (OpenGL ES 2.0's renderbuffers have at most 5 without an extension).
        if (!framebuffer) glGenFramebuffers(1, &framebuffer);
        if (!colour) glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // On a resize this gives the same texture new storage, so the framebuffer and texture
        // names stay as they were.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};

EglContext::EglContext(std::unique_ptr<Egl> egl) : egl_(std::move(egl)) {}
// Defined here, where Egl is a complete type, as the unique_ptr needs in order to delete it.
EglContext::~EglContext() = default;

std::unique_ptr<EglContext> EglContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        engine::log("EglContext: no surface of %dx%d", width, height);
        return nullptr;
    }
    for (const PlatformChoice& choice : kPlatforms) {
        auto egl = std::make_unique<Egl>();
        egl->display = platformDisplay(choice);
        if (egl->display == EGL_NO_DISPLAY) continue;
        if (!eglInitialize(egl->display, nullptr, nullptr)) {
            // Clearing the display keeps the destructor from lowering a count that was never
            // raised.
            egl->display = EGL_NO_DISPLAY;
            continue;
        }
        ++displayUsers(egl->display);
        if (!eglBindAPI(EGL_OPENGL_ES_API)) continue;
        const EGLint pbufferConfig[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
        const EGLint anyConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, hence the check of count too.
        if (!eglChooseConfig(egl->display, pbufferConfig, &egl->config, 1, &count) || count < 1) {
            egl->config = nullptr;
            // Without a pbuffer configuration the context needs none at all (surfaceless).
            const char* extensions = eglQueryString(egl->display, EGL_EXTENSIONS);
            EGLConfig any = nullptr;
            // With this extension the context is created with a null config; without it, any ES
            // 2.0 config will do.
            if (!hasExtension(extensions, "EGL_KHR_no_config_context") &&
                (!eglChooseConfig(egl->display, anyConfig, &any, 1, &count) || count < 1))
                continue;
            egl->context = EGL_NO_CONTEXT;
            const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
            egl->context = eglCreateContext(egl->display, any, EGL_NO_CONTEXT, contextAttributes);
        } else {
            const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
            egl->context = eglCreateContext(egl->display, egl->config, EGL_NO_CONTEXT, contextAttributes);
        }
        if (egl->context == EGL_NO_CONTEXT) continue;
        if (!egl->makeOutput(width, height)) continue;
        std::unique_ptr<EglContext> made(new EglContext(std::move(egl)));
        made->platform_ = choice.name;
        made->width_ = width;
        made->height_ = height;
        return made;
    }
    engine::log("EglContext: no OpenGL ES 2.0 context to be had through EGL (error 0x%x)", eglGetError());
    return nullptr;
}


bool EglContext::makeCurrent() {
    if (!eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context)) {
        engine::log("EglContext: cannot make the context current (error 0x%x)", eglGetError());
        return false;
    }
    // With no EGL surface the context has no default framebuffer to draw into, so its own is bound
    // again.
    if (egl_->framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, egl_->framebuffer);
    return true;
}

bool EglContext::resize(int width, int height) {
    // The size is checked before any EGL call, and width_ and height_ change only after the new
    // output is in place.
    if (width <= 0 || height <= 0 || !egl_->makeOutput(width, height)) {
        engine::log("EglContext: cannot resize the surface to %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace desktop
