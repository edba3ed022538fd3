// Leak-check settings for sanitizer builds of the runner and its tests. The system's
// OpenGL stack (Mesa, which SDL loads for the accelerated renderer) keeps allocations
// for the life of the process; they are not ours to free, so they are suppressed by
// library. SDL unloads those libraries at SDL_Quit, after which the leak checker can no
// longer tell whose allocations they were; in these builds unloading is skipped, so it can.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:_dri.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n";
}

// Keeps every shared library loaded until the process ends (see above).
extern "C" int dlclose(void*) { return 0; }
#endif
