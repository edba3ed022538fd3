#pragma once
// The engine's native-call layer: the game calls static and instance methods of the host's
// Java classes by class name ("com/example/Activity"), method name and JNI signature.
//
// The layer keeps the Java VM handed over when the library is loaded and gives each thread
// its JNIEnv, attaching a thread the VM does not know yet (and detaching it when the thread
// exits). A class or method that is not there makes a call fail quietly: the Java exception
// is cleared and the caller gets false or an empty result. An exception thrown by the called
// method is cleared and logged, never left pending. Arguments are checked against the
// signature before anything reaches the VM. Every lookup and call goes into the call record
// (CallRecord.h). Every local reference made on the way is released before a call returns,
// so calls in a loop on a native thread do not pile references up.
//
// Nothing here needs libjvm at link time: all goes through the JNIEnv function table.
#include <jni.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/jni/CallRecord.h"

namespace engine::jni {

/// Keeps `vm` for every later call (null forgets it). JNI_OnLoad hands the VM over here.
void setJavaVM(JavaVM* vm);
/// The VM kept by setJavaVM, or null.
JavaVM* javaVM();
/// The calling thread's JNIEnv, attaching the thread to the VM when needed (such a thread
/// is detached when it exits); null without a VM. The env serves the calling thread only.
JNIEnv* currentEnv();
/// Clears a pending Java exception and returns its text (its toString()); nullopt when
/// none was pending.
std::optional<std::string> takeException(JNIEnv* env);

/// A global reference to a Java object, deleted when this goes. Move-only; usable on any
/// thread while the VM lives.
class GlobalRef {
public:
    GlobalRef() = default;
    /// A new global reference to `obj` (empty for null); `obj` stays the caller's.
    static GlobalRef to(JNIEnv* env, jobject obj);
    GlobalRef(GlobalRef&& other) noexcept;
    GlobalRef& operator=(GlobalRef&& other) noexcept;
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    ~GlobalRef() { reset(); }

    /// The object, or null.
    jobject get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    /// Deletes the reference now.
    void reset();

private:
    JavaVM* vm_ = nullptr;
    jobject ref_ = nullptr;
};

/// A method found by lookup: the looking-up thread's env, the class (a local reference
/// this object owns and deletes) and the method id. Use it on that thread only.
struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID methodID = nullptr;

    MethodInfo(JNIEnv* e, jclass c, jmethodID m) : env(e), classRef(c), methodID(m) {}
    MethodInfo(MethodInfo&& other) noexcept;
    MethodInfo& operator=(MethodInfo&& other) noexcept;
    MethodInfo(const MethodInfo&) = delete;
    MethodInfo& operator=(const MethodInfo&) = delete;
    ~MethodInfo();
};

/// Looks up a static method; nullopt (exception cleared) when the class or method is missing.
std::optional<MethodInfo> findStaticMethod(const char* className, const char* name, const char* signature);
/// Looks up an instance method the same way.
std::optional<MethodInfo> findMethod(const char* className, const char* name, const char* signature);

/// What a JNI signature takes and returns, as type codes: Z B C S I J F D, L for any
/// reference (objects and arrays), V for a void result.
struct SignatureShape {
    std::string parameters;  // one code per parameter
    char result = 'V';
};
/// The shape of `signature`, or nullopt when it is not a well-formed method signature.
std::optional<SignatureShape> parseSignature(std::string_view signature);

/// One argument of a call: its type code (as in SignatureShape), its value and its text
/// for the record. A string argument is kept as UTF-8 and becomes a Java string only for
/// the call (and is deleted right after).
struct Arg {
    char type = 'L';
    jvalue value{};
    std::string text;
    bool isString = false;
};

namespace detail {
template <class>
inline constexpr bool kUnsupportedArgument = false;
Arg stringArg(std::string_view text);
Arg objectArg(jobject obj);
Arg numberArg(char type, jvalue value, std::string text);
}  // namespace detail

/// Converts one C++ value to an argument. The Java types map one to one: bool or jboolean
/// (Z), jbyte (B), jchar or char16_t (C), jshort (S), jint (I), jlong (J), jfloat (F),
/// jdouble (D); any text (const char*, std::string, std::string_view) passes as a new Java
/// string; jobject, its kinds, GlobalRef and nullptr pass as a reference. Other types do
/// not compile, so a value is never silently widened into a different Java type.
template <class T>
Arg toArg(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return detail::objectArg(nullptr);
    } else if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, jboolean>) {
        jvalue j{};
        j.z = v ? JNI_TRUE : JNI_FALSE;
        return detail::numberArg('Z', j, v ? "true" : "false");
    } else if constexpr (std::is_same_v<U, jbyte>) {
        jvalue j{};
        j.b = v;
        return detail::numberArg('B', j, std::to_string(v));
    } else if constexpr (std::is_same_v<U, jchar> || std::is_same_v<U, char16_t>) {
        jvalue j{};
        j.c = static_cast<jchar>(v);
        return detail::numberArg('C', j, std::to_string(static_cast<unsigned>(v)));
    } else if constexpr (std::is_same_v<U, jshort>) {
        jvalue j{};
        j.s = v;
        return detail::numberArg('S', j, std::to_string(v));
    } else if constexpr (std::is_same_v<U, jint>) {
        jvalue j{};
        j.i = v;
        return detail::numberArg('I', j, std::to_string(v));
    } else if constexpr (std::is_same_v<U, jlong>) {
        jvalue j{};
        j.j = v;
        return detail::numberArg('J', j, std::to_string(v));
    } else if constexpr (std::is_same_v<U, jfloat>) {
        jvalue j{};
        j.f = v;
        return detail::numberArg('F', j, formatString("%g", static_cast<double>(v)));
    } else if constexpr (std::is_same_v<U, jdouble>) {
        jvalue j{};
        j.d = v;
        return detail::numberArg('D', j, formatString("%g", v));
    } else if constexpr (std::is_same_v<U, GlobalRef>) {
        return detail::objectArg(v.get());
    } else if constexpr (std::is_convertible_v<U, jobject>) {
        return detail::objectArg(v);
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return v == nullptr ? detail::objectArg(nullptr) : detail::stringArg(v);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return detail::stringArg(std::string_view(v));
    } else {
        static_assert(detail::kUnsupportedArgument<U>, "no Java type for this argument type");
    }
}

/// Calls a static void method; true when it was found and returned normally.
bool callStaticVoidArgs(const char* className, const char* name, const char* signature, std::span<const Arg> args);
/// Calls a static method that returns an object; its result as a global reference (empty
/// when the call failed, threw or returned null).
GlobalRef callStaticObjectArgs(const char* className, const char* name, const char* signature,
                               std::span<const Arg> args);
/// Calls the void instance method of `className` on `target`; true when `target` is a
/// non-null object of that class and the method returned normally.
bool callVoidArgs(jobject target, const char* className, const char* name, const char* signature,
                  std::span<const Arg> args);

/// callStaticVoidArgs with the arguments converted by toArg.
template <class... A>
bool callStaticVoid(const char* className, const char* name, const char* signature, const A&... args) {
    const std::array<Arg, sizeof...(A)> list{toArg(args)...};
    return callStaticVoidArgs(className, name, signature, list);
}
/// callStaticObjectArgs with the arguments converted by toArg. Dropping the result is fine.
template <class... A>
GlobalRef callStaticObject(const char* className, const char* name, const char* signature, const A&... args) {
    const std::array<Arg, sizeof...(A)> list{toArg(args)...};
    return callStaticObjectArgs(className, name, signature, list);
}
/// callVoidArgs with the arguments converted by toArg.
template <class... A>
bool callVoid(jobject target, const char* className, const char* name, const char* signature, const A&... args) {
    const std::array<Arg, sizeof...(A)> list{toArg(args)...};
    return callVoidArgs(target, className, name, signature, list);
}

}  // namespace engine::jni
