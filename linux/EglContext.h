#pragma once
// An offscreen OpenGL ES 2.0 context for headless drawing (scripts, screenshots, tests,
// benchmarks, the Java stand-in's GL thread): EGL on Mesa without a display, through the
// surfaceless platform, else the device platform, else the default display. The context
// draws into a pbuffer of the asked size; where the display has no pbuffer configuration,
// into a framebuffer object of its own, bound as the output.
//
// Ownership: owns the EGL display connection, the context and its surface (or framebuffer);
// they go when the object goes. The context is current on the thread that made it.
#include <memory>
#include <string>

namespace desktop {

class EglContext {
public:
    /// A GLES 2 context drawing into width x height pixels, current on the calling thread.
    /// Null (logged) when EGL or a GLES 2 context is not to be had.
    static std::unique_ptr<EglContext> create(int width, int height);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    /// Makes the context current on the calling thread again; false (logged) when EGL refuses.
    bool makeCurrent();
    /// Gives the drawing surface a new size (made current, its pixels lost); false when refused.
    bool resize(int width, int height);
    /// Which EGL platform the context is on: "surfaceless", "device" or "default".
    const std::string& platform() const { return platform_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Egl;
    explicit EglContext(std::unique_ptr<Egl> egl);
    std::unique_ptr<Egl> egl_;
    std::string platform_;
    int width_ = 0, height_ = 0;
};

}  // namespace desktop
