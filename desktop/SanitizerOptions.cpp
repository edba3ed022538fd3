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

// The runtime's __tls_get_addr hook takes a dynamic TLS block that happens to start 16
// bytes past a page boundary for one laid out by glibc before 2.25, and reads the two
// words in front of it as that block's bounds. Mesa's threads hold such blocks; on the
// rare run where one lands there, the exit leak scan dereferences garbage and dies
// ("Tracer caught signal 11"). Threads' static TLS and stacks are still scanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Keeps every shared library loaded until the process ends (see above).
extern "C" int dlclose(void*) { return 0; }
#endif
