#include "tests/engine/jni/TestVm.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// Under AddressSanitizer: the JVM handles SIGSEGV itself (null checks and safepoint polls in
// compiled code), so it must be free to install its handler; and what the JVM allocates
// for its own life is never freed, so leaks from inside libjvm are not ours to report.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }
#endif

namespace testvm {

namespace {

struct Output {
    std::mutex mutex;
    std::string text;
};
Output& captured() {
    static Output o;
    return o;
}

jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return n;
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    Output& o = captured();
    std::lock_guard lock(o.mutex);
    o.text.append(buf.data(), static_cast<std::size_t>(n));
    return n;
}

JavaVM* create() {
    std::string classPath = std::string("-Djava.class.path=") + TB_JNI_TEST_CLASSES;
    // The hook is passed as the option's extra pointer, as the invocation API asks.
    void* hook = nullptr;
    auto* fn = &captureOutput;
    static_assert(sizeof hook == sizeof fn);
    std::memcpy(&hook, &fn, sizeof hook);
    std::vector<std::string> flags = {
        classPath,
        "-Xcheck:jni",
        "-Xrs",                 // leave SIGINT, SIGTERM and SIGQUIT to the test runner
        "-XX:-UsePerfData",     // no hsperfdata files in /tmp
        "-XX:+UseSerialGC",     // few VM threads on a small machine
        "-XX:TieredStopAtLevel=1",
        "-Xmx64m",
    };
    std::vector<JavaVMOption> options;
    for (auto& f : flags) options.push_back({f.data(), nullptr});
    char vfprintfOption[] = "vfprintf";
    options.push_back({vfprintfOption, hook});

    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = static_cast<jint>(options.size());
    init.options = options.data();
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    void* env = nullptr;
    const jint result = JNI_CreateJavaVM(&created, &env, &init);
    if (result != JNI_OK) {
        std::fprintf(stderr, "JNI_CreateJavaVM failed (%d): %s\n", result, output().c_str());
        return nullptr;
    }
    return created;
}

}  // namespace

JavaVM* vm() {
    static JavaVM* theVm = create();
    return theVm;
}

std::string output() {
    Output& o = captured();
    std::lock_guard lock(o.mutex);
    return o.text;
}

void clearOutput() {
    Output& o = captured();
    std::lock_guard lock(o.mutex);
    o.text.clear();
}

}  // namespace testvm
