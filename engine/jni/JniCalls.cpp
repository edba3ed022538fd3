/*
 * Looks up and calls Java methods by name, and records how each attempt ended. Lookups go through
 * findAndRecord; calls go through callAndRecord, which checks the arguments against the signature
 * and then lets perform find the method, build the Java values, call it and collect any exception.
 * Both get their JNIEnv from the VM stored by setJavaVM, attaching the current thread if needed;
 * until a VM is set, well-formed calls end as NoVm. GlobalRef and MethodInfo own the references
 * that outlive a call or lookup.
 */
#include "engine/jni/JniCalls.h"

#include <atomic>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/jni/JniStrings.h"

namespace engine::jni {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Atomic because calls may come from any thread while the VM is being set.
std::atomic<JavaVM*> gVm{nullptr};

// Detaches the thread at its exit when this layer attached it. Threads the VM made, or
// attached by someone else, are left alone.
struct AttachedThread {
    // Stays null unless envFor attached this thread, so the destructor knows whether a detach is
    // its job.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

// Returns the current thread's env, attaching the thread only when GetEnv reports it detached. Any
// other failure, such as an unsupported JNI version, gives null.
JNIEnv* envFor(JavaVM* vm) {
    if (vm == nullptr) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, kJniVersion);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) return nullptr;
    char threadName[] = "native";
    JavaVMAttachArgs attachArgs{kJniVersion, threadName, nullptr};
#if defined(__ANDROID__)
    // Android's jni.h declares the first parameter as JNIEnv**, the JDK's as void**, hence the two
    // forms.
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(&attached, &attachArgs) != JNI_OK) return nullptr;
    env = attached;
#else
    if (vm->AttachCurrentThread(&env, &attachArgs) != JNI_OK) return nullptr;
#endif
    // Set only after a successful attach; it arms the detach at thread exit.
    tAttached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

// Pushes a local reference frame for one call and pops it (releasing every local reference
// made inside) when the call is done.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, std::size_t capacity) : env_(env) {
        ok_ = env_->PushLocalFrame(static_cast<jint>(capacity)) == 0;
        if (!ok_) env_->ExceptionClear();  // OutOfMemoryError
    }
    ~LocalFrame() {
        // Popped only if the push worked, or it would release the caller's frame. Passing null
        // carries no reference out, so an object result must be made global before this runs.
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    // A copy would pop the same frame twice.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_ = false;
};

// Locals a call makes besides its string arguments: class, result, exception and its
// class and text.
constexpr std::size_t kFrameBase = 8;

// Lets null names be recorded as empty text, since a std::string cannot be built from a null
// pointer.
std::string textOf(const char* s) { return s != nullptr ? s : ""; }

// Someone left an exception pending; JNI forbids further calls until it is cleared.
void clearStaleException(JNIEnv* env, const char* className, const char* name) {
    // Without this, the check after the call would blame the old exception on the new method.
    if (auto text = takeException(env))
        log("jni: cleared a Java exception left pending before %s.%s: %s", className, name, text->c_str());
}

// Holds a class reference only when the outcome is Found; the default outcome already fits a
// failed FindClass.
struct Lookup {
    jclass classRef = nullptr;  // a local reference
    jmethodID method = nullptr;
    CallOutcome outcome = CallOutcome::ClassNotFound;
};

// Finds the class and the method (no exception may be pending); a failure clears the NoClassDefFoundError or
// NoSuchMethodError it raised.
Lookup lookUp(JNIEnv* env, const char* className, const char* name, const char* signature, bool isStatic) {
    Lookup result;
    result.classRef = env->FindClass(className);
    if (result.classRef == nullptr) {
        takeException(env);
        return result;
    }
    result.method = isStatic ? env->GetStaticMethodID(result.classRef, name, signature)
                             : env->GetMethodID(result.classRef, name, signature);
    if (result.method == nullptr) {
        takeException(env);
        // findAndRecord opens no local frame, so the reference has to be released here.
        env->DeleteLocalRef(result.classRef);
        result.classRef = nullptr;
        result.outcome = CallOutcome::MethodNotFound;
        return result;
    }
    result.outcome = CallOutcome::Found;
    return result;
}

std::optional<MethodInfo> findAndRecord(const char* className, const char* name, const char* signature,
                                        bool isStatic) {
    CallRecord entry{clock::now(), textOf(className), textOf(name), textOf(signature), {}, isStatic, false,
                     CallOutcome::NoVm};
    std::optional<MethodInfo> found;
    JNIEnv* env = currentEnv();
    if (env == nullptr) {
        entry.outcome = CallOutcome::NoVm;
    } else if (className == nullptr || name == nullptr || signature == nullptr) {
        // Null names are caught before they reach JNI, which does not accept them; a null class
        // name takes precedence over the other two.
        entry.outcome = className == nullptr ? CallOutcome::ClassNotFound : CallOutcome::MethodNotFound;
    } else {
        clearStaleException(env, className, name);
        const Lookup l = lookUp(env, className, name, signature, isStatic);
        entry.outcome = l.outcome;
        entry.found = l.outcome == CallOutcome::Found;
        // MethodInfo takes over the local class reference and deletes it in its destructor.
        if (entry.found) found.emplace(env, l.classRef, l.method);
    }
    addCallRecord(std::move(entry));
    return found;
}

enum class Kind { StaticVoid, StaticObject, InstanceVoid };

// Only points at the caller's strings and arguments, so it must not outlive the call it describes.
struct Call {
    Kind kind;
    jobject target;  // instance calls only
    const char* className;
    const char* name;
    const char* signature;
    std::span<const Arg> args;
};

// The signature "(ILjava/lang/String;)V" has the shape "IL" with result 'V', so it needs exactly
// an 'I' and an 'L' argument and a void call. Types must match exactly: an 'I' does not fit a 'J'.
// JNI itself does not check this, and a mismatch there is undefined behaviour.
bool argumentsFit(const Call& c) {
    if (c.signature == nullptr) return false;
    const auto shape = parseSignature(c.signature);
    if (!shape || shape->parameters.size() != c.args.size()) return false;
    if (shape->result != (c.kind == Kind::StaticObject ? 'L' : 'V')) return false;
    for (std::size_t i = 0; i < c.args.size(); ++i)
        if (shape->parameters[i] != c.args[i].type) return false;
    return true;
}

// Gives text such as: I 5, L "hi".
std::string describeArguments(std::span<const Arg> args) {
    std::string s;
    for (const Arg& a : args) {
        if (!s.empty()) s += ", ";
        s += a.type;
        s += a.isString ? " \"" + a.text + "\"" : " " + a.text;
    }
    return s;
}

// Runs one call inside its own local frame. `result` receives an object result.
CallOutcome perform(JNIEnv* env, const Call& c, GlobalRef* result, bool& found) {
    clearStaleException(env, c.className, c.name);
    // Room for one Java string per argument on top of the base: three arguments ask for 11
    // references.
    LocalFrame frame(env, kFrameBase + c.args.size());
    if (!frame.ok()) {
        log("jni: no room for local references to call %s.%s", c.className, c.name);
        return CallOutcome::Threw;
    }
    const bool isStatic = c.kind != Kind::InstanceVoid;
    const Lookup l = lookUp(env, c.className, c.name, c.signature, isStatic);
    if (l.outcome != CallOutcome::Found) return l.outcome;
    // Set before the target checks, so NullTarget and WrongTarget entries still show the method as
    // found.
    found = true;
    if (!isStatic) {
        // Has to come before IsInstanceOf, which answers true for a null object whatever the
        // class.
        if (c.target == nullptr) return CallOutcome::NullTarget;
        if (!env->IsInstanceOf(c.target, l.classRef)) return CallOutcome::WrongTarget;
    }

    std::vector<jvalue> values;
    values.reserve(c.args.size());
    for (const Arg& a : c.args) {
        jvalue v = a.value;
        // A string argument holds only its text until now, because making the Java string needs an
        // env. The new reference belongs to the frame and goes away with it.
        if (a.isString) {
            v.l = newJavaString(env, a.text);
            if (v.l == nullptr) {
                log("jni: could not make a Java string to call %s.%s", c.className, c.name);
                return CallOutcome::Threw;
            }
        }
        values.push_back(v);
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();

    jobject returned = nullptr;
    switch (c.kind) {
        case Kind::StaticVoid: env->CallStaticVoidMethodA(l.classRef, l.method, argv); break;
        case Kind::StaticObject: returned = env->CallStaticObjectMethodA(l.classRef, l.method, argv); break;
        case Kind::InstanceVoid: env->CallVoidMethodA(c.target, l.method, argv); break;
    }
    // Checked before the returned object is used, since that value means nothing after a throw.
    if (auto thrown = takeException(env)) {
        log("jni: %s.%s%s threw %s", c.className, c.name, c.signature, thrown->c_str());
        return CallOutcome::Threw;
    }
    // Made global while the frame still holds the local reference. A Java null gives an empty
    // GlobalRef, yet the call still counts as Called.
    if (result != nullptr) *result = GlobalRef::to(env, returned);
    return CallOutcome::Called;
}

// The time is taken before the call but the entry is added after it, so calls made from inside the
// Java method appear earlier in the record than the outer one.
CallOutcome callAndRecord(const Call& c, GlobalRef* result) {
    CallRecord entry{clock::now(), textOf(c.className), textOf(c.name), textOf(c.signature), {},
                     c.kind != Kind::InstanceVoid, false, CallOutcome::NoVm};
    entry.arguments.reserve(c.args.size());
    for (const Arg& a : c.args) entry.arguments.push_back(a.text);

    if (c.className == nullptr || c.name == nullptr || !argumentsFit(c)) {
        // A fault in the calling code, so it is logged even without a VM.
        log("jni: %s.%s%s does not fit the call (%s)", entry.className.c_str(), entry.method.c_str(),
            entry.signature.c_str(), describeArguments(c.args).c_str());
        entry.outcome = CallOutcome::BadArguments;
    } else if (JNIEnv* env = currentEnv()) {
        // Without an env this branch is skipped and the entry keeps its initial NoVm.
        entry.outcome = perform(env, c, result, entry.found);
    }
    const CallOutcome outcome = entry.outcome;
    addCallRecord(std::move(entry));
    return outcome;
}

}  // namespace

void setJavaVM(JavaVM* vm) { gVm.store(vm); }

JavaVM* javaVM() { return gVm.load(); }

// May attach the calling thread as a side effect.
JNIEnv* currentEnv() { return envFor(gVm.load()); }

// Clears the pending exception and returns its toString text, or nothing when none was pending.
// Callers use it both as the check for a throw and as the cleanup.
std::optional<std::string> takeException(JNIEnv* env) {
    if (env == nullptr || !env->ExceptionCheck()) return std::nullopt;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the text is fetched, because toString cannot be called while an exception is
    // pending; the local reference keeps the object reachable.
    env->ExceptionClear();
    std::string text = "an exception";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString == nullptr) {
        // The failed method lookup raised an exception of its own.
        env->ExceptionClear();
    } else {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();  // toString itself threw; keep the plain description
        } else if (s != nullptr) {
            text = toStdString(env, s);
            env->DeleteLocalRef(s);
        }
    }
    // Released by hand because some callers, such as findAndRecord, have no local frame around
    // this.
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    return text;
}

GlobalRef GlobalRef::to(JNIEnv* env, jobject obj) {
    GlobalRef ref;
    if (env == nullptr || obj == nullptr) return ref;
    // The VM is kept rather than the env, since an env is valid on one thread only and the
    // reference may be released on another.
    if (env->GetJavaVM(&ref.vm_) != JNI_OK) return ref;
    ref.ref_ = env->NewGlobalRef(obj);
    if (ref.ref_ == nullptr) env->ExceptionClear();  // OutOfMemoryError
    return ref;
}

GlobalRef::GlobalRef(GlobalRef&& other) noexcept
    : vm_(std::exchange(other.vm_, nullptr)), ref_(std::exchange(other.ref_, nullptr)) {}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept {
    if (this != &other) {
        // Releases the reference held so far before taking over the other one, which is left empty
        // so that it is deleted once.
        reset();
        vm_ = std::exchange(other.vm_, nullptr);
        ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
}

void GlobalRef::reset() {
    if (ref_ != nullptr) {
        // Asks for the env of the thread running now, which may attach it.
        if (JNIEnv* env = envFor(vm_)) env->DeleteGlobalRef(ref_);
    }
    ref_ = nullptr;
    vm_ = nullptr;
}

MethodInfo::MethodInfo(MethodInfo&& other) noexcept
    : env(std::exchange(other.env, nullptr)),
      classRef(std::exchange(other.classRef, nullptr)),
      methodID(std::exchange(other.methodID, nullptr)) {}

MethodInfo& MethodInfo::operator=(MethodInfo&& other) noexcept {
    if (this != &other) {
        // The old class reference is deleted through the env it came with, before both are
        // replaced.
        if (env != nullptr && classRef != nullptr) env->DeleteLocalRef(classRef);
        env = std::exchange(other.env, nullptr);
        classRef = std::exchange(other.classRef, nullptr);
        methodID = std::exchange(other.methodID, nullptr);
    }
    return *this;
}

// Local references belong to the thread that made them, so a MethodInfo must be destroyed on the
// thread that did the lookup. A moved-from one has null fields and deletes nothing.
MethodInfo::~MethodInfo() {
    if (env != nullptr && classRef != nullptr) env->DeleteLocalRef(classRef);
}

std::optional<MethodInfo> findStaticMethod(const char* className, const char* name, const char* signature) {
    return findAndRecord(className, name, signature, true);
}

std::optional<MethodInfo> findMethod(const char* className, const char* name, const char* signature) {
    return findAndRecord(className, name, signature, false);
}

// Reduces a JNI signature to one code per parameter plus the result: "(I[JLjava/lang/String;)V"
// gives parameters "ILL" and result 'V'. Malformed text gives nullopt.
std::optional<SignatureShape> parseSignature(std::string_view sig) {
    std::size_t i = 0;
    // Reads one type at i; returns its code, or 0 when malformed.
    auto readType = [&](bool allowVoid) -> char {
        const std::size_t start = i;
        while (i < sig.size() && sig[i] == '[') ++i;
        const bool array = i > start;
        if (i >= sig.size()) return 0;
        const char c = sig[i++];
        switch (c) {
            case 'Z': case 'B': case 'C': case 'S': case 'I': case 'J': case 'F': case 'D':
                // An array is an object to JNI whatever its elements, so "[I" yields 'L'.
                return array ? 'L' : c;
            case 'V':
                // Void is valid only as a plain result, never as a parameter or array element.
                return allowVoid && !array ? 'V' : 0;
            case 'L': {
                const std::size_t end = sig.find(';', i);
                // Rejects a class name with no closing semicolon and the empty name "L;".
                if (end == std::string_view::npos || end == i) return 0;
                i = end + 1;
                return 'L';
            }
            default:
                return 0;
        }
    };
    if (sig.empty() || sig[0] != '(') return std::nullopt;
    i = 1;
    SignatureShape shape;
    while (i < sig.size() && sig[i] != ')') {
        const char t = readType(false);
        if (t == 0) return std::nullopt;
        shape.parameters += t;
    }
    // The text ended before a closing bracket.
    if (i >= sig.size()) return std::nullopt;
    ++i;  // ')'
    shape.result = readType(true);
    // Anything left after the result is an error: in "()VX" reading stops at 3 of 4 characters.
    if (shape.result == 0 || i != sig.size()) return std::nullopt;
    return shape;
}

namespace detail {
Arg stringArg(std::string_view text) {
    Arg a;
    a.type = 'L';
    a.text = std::string(text);
    // Tells perform to build the Java string from the text; the value is not used for strings.
    a.isString = true;
    return a;
}
Arg objectArg(jobject obj) {
    Arg a;
    a.type = 'L';
    a.value.l = obj;
    // The text serves the record and the log only; the reference itself is what gets passed.
    a.text = obj == nullptr ? "null" : "<object>";
    return a;
}
Arg numberArg(char type, jvalue value, std::string text) {
    Arg a;
    a.type = type;
    a.value = value;
    a.text = std::move(text);
    return a;
}
}  // namespace detail

// False covers every outcome but Called; the record tells them apart.
bool callStaticVoidArgs(const char* className, const char* name, const char* signature, std::span<const Arg> args) {
    return callAndRecord({Kind::StaticVoid, nullptr, className, name, signature, args}, nullptr) ==
           CallOutcome::Called;
}

GlobalRef callStaticObjectArgs(const char* className, const char* name, const char* signature,
                               std::span<const Arg> args) {
    GlobalRef result;
    callAndRecord({Kind::StaticObject, nullptr, className, name, signature, args}, &result);
    // Empty after any failure and also when Java returned null.
    return result;
}

// The target must be an instance of the named class, or the method is not run.
bool callVoidArgs(jobject target, const char* className, const char* name, const char* signature,
                  std::span<const Arg> args) {
    return callAndRecord({Kind::InstanceVoid, target, className, name, signature, args}, nullptr) ==
           CallOutcome::Called;
}

}  // namespace engine::jni
