// The native-call layer against a real JVM running the fake host in java/tb/jnitest, with
// JNI checking on: every test also fails when the VM reports an unchecked exception or
// local references piling up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/jni/JniCalls.h"
#include "engine/jni/JniStrings.h"
#include "tests/engine/jni/TestVm.h"

namespace jni = engine::jni;
using engine::LogRecord;
using jni::CallOutcome;

namespace {

// JNI wants class names with slashes and signatures as descriptors: parameter types in
// parentheses, then the return type, where V is void and L...; names a class. kTakesString
// therefore reads as one String in, nothing out.
constexpr const char* kHost = "tb/jnitest/FakeHost";
constexpr const char* kReturnsHost = "()Ltb/jnitest/FakeHost;";
constexpr const char* kTakesString = "(Ljava/lang/String;)V";

// The VM, the fake host's static fields, the call record, the log and the clock outlive a single
// test, so each test starts by resetting them and ends with the VM checks in TearDown. Host state
// is read with plain JNI, so a mistake in the tested layer can't hide itself and the reads add
// nothing to the call record.
class JniCalls : public ::testing::Test {
protected:
    // The order matters: currentEnv needs the VM set first, and resetHost needs env_. A fatal
    // failure here makes googletest skip the test body but still run TearDown.
    void SetUp() override {
        vm_ = testvm::vm();
        ASSERT_NE(vm_, nullptr) << "could not create a Java VM";
        jni::setJavaVM(vm_);
        env_ = jni::currentEnv();
        ASSERT_NE(env_, nullptr);
        resetHost();
        jni::clearCallRecord();
        LogRecord::instance().clear();
        engine::clock::reset();
        // Last, so that VM output caused by the set-up itself is not held against the test.
        testvm::clearOutput();
    }

    void TearDown() override {
        // SetUp may have stopped before it had an environment, and then there is nothing to check.
        if (env_ == nullptr) return;
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        // JNI checking reports misuse by printing a warning, not by failing the call, so the
        // printed text has to be searched.
        const std::string vmOutput = testvm::output();
        EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
    }

    // The fake host's state, read with plain JNI beside the layer under test.
    template <class Read>
    auto hostField(const char* field, const char* type, Read read) {
        // `type` is the field's JNI descriptor. Exceptions are checked after each lookup because
        // most JNI calls may not be made with one pending. `read` runs while the class reference
        // is still held; an object it returns has its own local reference, so deleting `host`
        // afterwards does not affect it.
        jclass host = env_->FindClass(kHost);
        EXPECT_FALSE(env_->ExceptionCheck());
        jfieldID id = env_->GetStaticFieldID(host, field, type);
        EXPECT_FALSE(env_->ExceptionCheck());
        auto value = read(host, id);
        env_->DeleteLocalRef(host);
        return value;
    }
    int hostInt(const char* field) {
        return hostField(field, "I", [this](jclass c, jfieldID f) { return env_->GetStaticIntField(c, f); });
    }
    // A local reference the caller deletes.
    jobject hostObject(const char* field, const char* type) {
        return hostField(field, type, [this](jclass c, jfieldID f) { return env_->GetStaticObjectField(c, f); });
    }
    // nullopt means the Java field is null, which toStdString alone would turn into an empty
    // string. The text is copied out before the local reference is deleted.
    std::optional<std::string> hostString(const char* field) {
        auto s = static_cast<jstring>(hostObject(field, "Ljava/lang/String;"));
        if (s == nullptr) return std::nullopt;
        std::string text = jni::toStdString(env_, s);
        env_->DeleteLocalRef(s);
        return text;
    }
    // Returns void because googletest's ASSERT macros can only be used in functions that do.
    void resetHost() {
        jclass host = env_->FindClass(kHost);
        ASSERT_FALSE(env_->ExceptionCheck()) << "test classes not on the class path";
        jmethodID reset = env_->GetStaticMethodID(host, "reset", "()V");
        ASSERT_FALSE(env_->ExceptionCheck());
        env_->CallStaticVoidMethod(host, reset);
        ASSERT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(host);
    }
    // The text of a Java string held by a global reference.
    std::string textOf(const jni::GlobalRef& s) { return jni::toStdString(env_, static_cast<jstring>(s.get())); }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

TEST_F(JniCalls, StaticCallPassesItsStringAndIsRecorded) {
    // Moves the clock off its reset value, so the recorded time of 2.5 can only come from reading
    // the clock at the call.
    engine::clock::advance(2.5);
    EXPECT_TRUE(jni::callStaticVoid(kHost, "call_multilang", kTakesString, engine::formatString("%d", 38)));

    EXPECT_EQ(hostString("lastLanguage"), "38");
    EXPECT_EQ(hostInt("languageCalls"), 1);
    const auto record = jni::callRecord();
    ASSERT_EQ(record.size(), 1u);
    const jni::CallRecord& r = record[0];
    EXPECT_DOUBLE_EQ(r.time, 2.5);
    EXPECT_EQ(r.className, kHost);
    EXPECT_EQ(r.method, "call_multilang");
    EXPECT_EQ(r.signature, kTakesString);
    EXPECT_EQ(r.arguments, std::vector<std::string>{"38"});
    EXPECT_TRUE(r.isStatic);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.outcome, CallOutcome::Called);
    // A successful call leaves its trace in the call record and writes nothing to the log.
    EXPECT_TRUE(LogRecord::instance().lines().empty());
}

TEST_F(JniCalls, EveryJavaTypeOfArgumentArrivesAsPassed) {
    EXPECT_TRUE(jni::callStaticVoid(kHost, "mixed", "(ZBCSIJFDLjava/lang/String;Ljava/lang/Object;)V", true,
                                    jbyte{-3}, jchar{0x263A}, jshort{-7}, 38, jlong{9000000000}, 1.5f, 2.25,
                                    "Tobbel", nullptr));
    EXPECT_EQ(hostString("lastMixed"), "true -3 9786 -7 38 9000000000 1.5 2.25 Tobbel null");
    // The record writes a jchar as its number, 0x263A being 9786, and a null object as "null".
    const std::vector<std::string> texts{"true", "-3", "9786", "-7", "38", "9000000000", "1.5", "2.25", "Tobbel", "null"};
    EXPECT_EQ(jni::callRecord().at(0).arguments, texts);
}

TEST_F(JniCalls, ObjectResultIsDiscardedOrCalledOn) {
    jni::callStaticObject(kHost, "mainScreenFalse", kReturnsHost);  // the result dropped at once
    EXPECT_EQ(hostInt("mainScreenFalseCalls"), 1);

    jni::GlobalRef ad = jni::callStaticObject(kHost, "getAd", kReturnsHost);
    ASSERT_TRUE(ad);
    jobject instance = hostObject("instance", "Ltb/jnitest/FakeHost;");
    // Two references to one object can have different values, so identity must be asked of the VM
    // and not tested with ==.
    EXPECT_TRUE(env_->IsSameObject(ad.get(), instance));
    env_->DeleteLocalRef(instance);
    EXPECT_TRUE(jni::callVoid(ad.get(), kHost, "adshow", "()V"));
    EXPECT_EQ(hostInt("adshowCalls"), 1);

    // A method that returns null: the call happened, the result is empty.
    EXPECT_FALSE(jni::callStaticObject(kHost, "nobody", kReturnsHost));
    const auto record = jni::callRecord();
    ASSERT_EQ(record.size(), 4u);
    // Entry 2 is adshow, after mainScreenFalse and getAd; it is the only call made on an instance.
    EXPECT_FALSE(record[2].isStatic);
    for (const auto& r : record) EXPECT_EQ(r.outcome, CallOutcome::Called) << r.method;
}

TEST_F(JniCalls, InstanceCallNeedsAnObjectOfTheNamedClass) {
    // A live object of an unrelated class. Using a method ID on an object of another class is
    // undefined in JNI, so the layer has to refuse before it makes the call.
    jni::GlobalRef other = jni::callStaticObject("tb/jnitest/Bystander", "make", "()Ltb/jnitest/Bystander;");
    ASSERT_TRUE(other);
    EXPECT_FALSE(jni::callVoid(other.get(), kHost, "adshow", "()V"));
    EXPECT_FALSE(jni::callVoid(nullptr, kHost, "adshow", "()V"));
    EXPECT_EQ(hostInt("adshowCalls"), 0);
    const auto record = jni::callRecord();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[1].outcome, CallOutcome::WrongTarget);
    EXPECT_EQ(record[2].outcome, CallOutcome::NullTarget);
    // A null target still counts as found: the method lookup succeeded, and only the object was
    // lacking.
    EXPECT_TRUE(record[2].found);
}

TEST_F(JniCalls, MissingClassOrMethodFailsQuietly) {
    // Lookups are recorded like calls, with Found as the outcome of a successful one. Static and
    // instance methods are looked up separately, so the same name and signature can succeed one
    // way and fail the other.
    struct Case { const char* cls; const char* name; const char* sig; bool isStatic; CallOutcome outcome; };
    const Case cases[] = {
        {kHost, "refuse", "()V", true, CallOutcome::Found},
        {kHost, "adshow", "()V", false, CallOutcome::Found},
        {"tb/jnitest/Missing", "refuse", "()V", true, CallOutcome::ClassNotFound},
        {kHost, "absent", "()V", true, CallOutcome::MethodNotFound},
        {kHost, "call_multilang", "()V", true, CallOutcome::MethodNotFound},  // wrong signature
        {kHost, "adshow", "()V", true, CallOutcome::MethodNotFound},          // instance method asked as static
        {kHost, "refuse", "()V", false, CallOutcome::MethodNotFound},         // static method asked as instance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.name + c.sig);
        const auto method = c.isStatic ? jni::findStaticMethod(c.cls, c.name, c.sig) : jni::findMethod(c.cls, c.name, c.sig);
        // A failed JNI lookup raises a Java error, which the layer must clear before it returns.
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(method.has_value(), c.outcome == CallOutcome::Found);
        if (method) {
            EXPECT_NE(method->classRef, nullptr);
            EXPECT_NE(method->methodID, nullptr);
        }
        const auto r = jni::callRecord().back();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.found, c.outcome == CallOutcome::Found);
        EXPECT_EQ(r.isStatic, c.isStatic);
    }

    // The calling functions fail in the same way as the bare lookups: a false or empty result and
    // a record entry, but no log line. Only the record tells a missing method from other failures.
    EXPECT_FALSE(jni::callStaticVoid("tb/jnitest/Missing", "call_multilang", kTakesString, "38"));
    EXPECT_FALSE(jni::callStaticObject(kHost, "absent", kReturnsHost));
    EXPECT_EQ(jni::callRecord().back().outcome, CallOutcome::MethodNotFound);
    EXPECT_EQ(hostInt("languageCalls"), 0);
    EXPECT_TRUE(LogRecord::instance().lines().empty());
}

TEST_F(JniCalls, ExceptionFromTheCalledMethodIsClearedAndLogged) {
    // False although the method was found and entered: a call that throws does not count as a
    // success.
    EXPECT_FALSE(jni::callStaticVoid(kHost, "refuse", "()V"));
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_FALSE(jni::callStaticObject(kHost, "refuseObject", kReturnsHost));
    EXPECT_FALSE(env_->ExceptionCheck());

    const auto record = jni::callRecord();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].outcome, CallOutcome::Threw);
    EXPECT_TRUE(record[0].found);
    auto& log = LogRecord::instance();
    // The log line joins class, method and signature, then gives the exception's class and
    // message.
    EXPECT_TRUE(log.contains("jni: tb/jnitest/FakeHost.refuse()V threw java.lang.IllegalStateException: host refused"));
    EXPECT_TRUE(log.contains("jni: tb/jnitest/FakeHost.refuseObject()Ltb/jnitest/FakeHost; threw "
                             "java.lang.UnsupportedOperationException: no activity"));
    // The VM is usable straight after.
    EXPECT_TRUE(jni::callStaticVoid(kHost, "call_multilang", kTakesString, "13"));
    EXPECT_EQ(hostString("lastLanguage"), "13");
}

TEST_F(JniCalls, ExceptionLeftPendingByOthersIsClearedBeforeTheCall) {
    jclass missing = env_->FindClass("tb/jnitest/Missing");  // leaves NoClassDefFoundError pending
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(jni::callStaticVoid(kHost, "call_multilang", kTakesString, "5"));
    EXPECT_EQ(hostString("lastLanguage"), "5");
    // The call itself succeeded, so the single line is about the exception that was already
    // pending.
    ASSERT_EQ(LogRecord::instance().lines().size(), 1u);
    EXPECT_NE(LogRecord::instance().lines()[0].find("NoClassDefFoundError"), std::string::npos);
}

TEST_F(JniCalls, NativeThreadIsAttachedForItsCallsAndDetachedWhenItExits) {
    jint before = -1, during = -1;
    int succeeded = 0;
    constexpr int kCalls = 200;  // well past the VM's 32 local references, were any kept
    // The worker only writes to the captured locals, and the assertions wait until after the join,
    // when reading them is free of races.
    std::thread worker([&] {
        void* env = nullptr;
        // GetEnv reports whether the thread is attached without attaching it, so this shows the
        // state before the layer's first call.
        before = vm_->GetEnv(&env, JNI_VERSION_1_6);
        for (int i = 0; i < kCalls; ++i) {
            // Each call adds 1 when it returns true, so full success gives 2 * 200 = 400.
            succeeded += jni::callStaticVoid(kHost, "noteThread", "()V");
            succeeded += jni::callStaticVoid(kHost, "call_multilang", kTakesString, std::to_string(i));
        }
        // Still attached between calls; the detach comes when the thread exits.
        during = vm_->GetEnv(&env, JNI_VERSION_1_6);
    });
    worker.join();

    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(during, JNI_OK);
    EXPECT_EQ(succeeded, 2 * kCalls);
    // The last pass has i = 199, so the host's final string is "199".
    EXPECT_EQ(hostString("lastLanguage"), std::to_string(kCalls - 1));
    // The Java thread that stood for the native one has ended: it was detached at exit.
    jobject thread = hostObject("lastThread", "Ljava/lang/Thread;");
    ASSERT_NE(thread, nullptr);
    jclass threadClass = env_->GetObjectClass(thread);
    jmethodID isAlive = env_->GetMethodID(threadClass, "isAlive", "()Z");
    ASSERT_FALSE(env_->ExceptionCheck());
    EXPECT_FALSE(env_->CallBooleanMethod(thread, isAlive));
    EXPECT_FALSE(env_->ExceptionCheck());
    env_->DeleteLocalRef(threadClass);
    env_->DeleteLocalRef(thread);
}

// The loop mixes successful, throwing and failed calls with bare lookups, because each path has
// its own references to release.
TEST_F(JniCalls, RepeatedCallsLeaveNoLocalReferencesBehind) {
    // The main thread has no Java frame to drop references with, so any kept one piles up
    // and the VM's check reports it (see TearDown).
    for (int i = 0; i < 100; ++i) {
        jni::callStaticVoid(kHost, "call_multilang", kTakesString, "38");
        jni::callStaticObject(kHost, "mainScreenFalse", kReturnsHost);
        // The global reference is released at the end of each pass, so these do not pile up
        // either.
        jni::GlobalRef ad = jni::callStaticObject(kHost, "getAd", kReturnsHost);
        jni::callVoid(ad.get(), kHost, "adshow", "()V");
        jni::callStaticVoid(kHost, "refuse", "()V");
        jni::callStaticVoid(kHost, "absent", "()V");
        jni::findStaticMethod(kHost, "refuse", "()V");
        jni::findMethod("tb/jnitest/Missing", "adshow", "()V");
    }
    EXPECT_EQ(hostInt("adshowCalls"), 100);
    // Eight calls or lookups a pass, 100 passes: failures and lookups are recorded as well, and
    // the record keeps all 800.
    EXPECT_EQ(jni::callRecord().size(), 800u);
}

TEST_F(JniCalls, StringsCrossToJavaAndBack) {
    struct Case { std::string utf8; const char* javaCodePoints; std::string back; };
    // The middle column is what Java sees, as code points in hex. The NUL case gives its length
    // because a plain literal would stop at "a". In the malformed case each bad byte becomes its
    // own U+FFFD: one for FF, two for C0 80, which is Java's modified UTF-8 form of NUL but is not
    // valid UTF-8.
    const Case cases[] = {
        {"", "", ""},
        {"38", "33 38", "38"},
        {"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", "67 72 FC DF 20 20AC", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"},
        {"\xF0\x9F\x98\xBA!", "1F63A 21", "\xF0\x9F\x98\xBA!"},                  // beyond the BMP
        {std::string("a\0b", 3), "61 0 62", std::string("a\0b", 3)},              // NUL inside
        {"x\xFFy\xC0\x80", "78 FFFD 79 FFFD FFFD", "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD"},  // malformed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.javaCodePoints);
        // Each text is converted twice, as a call argument here and directly through newJavaString
        // below, so both routes must agree.
        jni::GlobalRef seen = jni::callStaticObject(kHost, "codePoints", "(Ljava/lang/String;)Ljava/lang/String;", c.utf8);
        EXPECT_EQ(textOf(seen), c.javaCodePoints);
        jstring s = jni::newJavaString(env_, c.utf8);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(jni::toStdString(env_, s), c.back);
        env_->DeleteLocalRef(s);
    }
}

TEST_F(JniCalls, AnyJavaStringReadsAsUtf8) {
    struct Case { std::u16string units; std::string utf8; };
    // Java strings may hold unpaired surrogates, which UTF-8 cannot express; each becomes one
    // U+FFFD. A proper pair joins into one four-byte character.
    const Case cases[] = {
        {u"", ""},
        {u"a\U0001F63A", "a\xF0\x9F\x98\xBA"},
        {{u'a', char16_t{0xD800}, u'b'}, "a\xEF\xBF\xBD" "b"},  // lone high surrogate
        {{char16_t{0xDC00}, char16_t{0xD800}}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
    };
    for (const Case& c : cases) {
        // jchar and char16_t are distinct types, so the units are copied across and not cast.
        std::vector<jchar> units(c.units.begin(), c.units.end());
        jstring s = env_->NewString(units.data(), static_cast<jsize>(units.size()));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(jni::toStdString(env_, s), c.utf8);
        env_->DeleteLocalRef(s);
    }
    // A null reference reads as empty text and not as an error.
    EXPECT_EQ(jni::toStdString(env_, nullptr), "");
}

TEST_F(JniCalls, ArgumentsThatDoNotFitAreNeverPassed) {
    // The signature asks for a String but 38 is an int. JNI's variadic calls do not check this
    // themselves, so the layer compares arguments with the signature first and the host is never
    // reached.
    EXPECT_FALSE(jni::callStaticVoid(kHost, "call_multilang", kTakesString, 38));
    EXPECT_EQ(hostInt("languageCalls"), 0);
    EXPECT_EQ(jni::callRecord().at(0).outcome, CallOutcome::BadArguments);
    EXPECT_TRUE(LogRecord::instance().contains(
        "jni: tb/jnitest/FakeHost.call_multilang(Ljava/lang/String;)V does not fit the call (I 38)"));
}

}  // namespace
