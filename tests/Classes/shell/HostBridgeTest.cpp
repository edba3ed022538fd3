// The bridge against a real JVM running the host's Java stand-in (host/java), with JNI
// checking on. The game's JNI exports are bound to the stand-in's native declarations, so
// the host's calls come from Java exactly as on the device: the renderer's nativeInit, and
// the bridge class's ScaleMyView and advertisement natives, also from another thread, and
// the drawing view's touches.
#include <gtest/gtest.h>

#include <jni.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "SplashActivity.h"
#include "demoClass.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Application.h"
#include "engine/net/HttpClient.h"
#include "engine/jni/JniCalls.h"
#include "engine/jni/JniStrings.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/engine/jni/TestVm.h"
#include "tests/support/Harness.h"

// The game library's exports (android/JniExports.cpp, linked into this test).
extern "C" {
// These prototypes must agree with the exports' definitions and with the descriptors that SetUp
// binds. C linkage keeps the names as JNI spells them: Java_, the package with underscores, the
// class, then the method. The second parameter is a jclass because the Java declarations are
// static; an instance native would receive a jobject there.
void Java_com_marrowfen_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass cls, jint width, jint height);
void Java_com_marrowfen_engine_EngineRenderer_nativeOnPause(JNIEnv* env, jclass cls);
void Java_com_marrowfen_engine_EngineRenderer_nativeOnResume(JNIEnv* env, jclass cls);
void Java_com_marrowfen_engine_EngineRenderer_nativeShutdown(JNIEnv* env, jclass cls);
void Java_com_marrowfen_engine_EngineRenderer_nativeTouchesBegin(JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
void Java_com_marrowfen_engine_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
void Java_com_marrowfen_engine_EngineRenderer_nativeTouchesEnd(JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
void Java_com_marrowfen_engine_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
void Java_com_marrowfen_engine_EngineRenderer_nativeKeyDown(JNIEnv* env, jclass cls, jint keyCode);
void Java_com_marrowfen_engine_EngineRenderer_nativeOnSurfaceChanged(JNIEnv* env, jclass cls, jint width, jint height);
void Java_com_marrowfen_tobbelmere_JNIBridge_ScaleMyView(JNIEnv* env, jclass cls, jstring text);
void Java_com_marrowfen_tobbelmere_JNIBridge_isAdColonyAdAvailable(JNIEnv* env, jclass cls);
void Java_com_marrowfen_tobbelmere_JNIBridge_AdColonyVideoShown(JNIEnv* env, jclass cls);
}

namespace {

namespace jni = engine::jni;
using engine::testing::Harness;

// JNI class names take slashes where Java source has dots; FindClass does not accept the dotted
// form.
constexpr const char* kRecord = "com/marrowfen/host/HostRecord";
constexpr const char* kBridge = "com/marrowfen/tobbelmere/JNIBridge";
constexpr const char* kRenderer = "com/marrowfen/engine/EngineRenderer";
// A descriptor includes the return type, and JNI looks a method up by name and descriptor
// together. A call expected with this one therefore also pins that the Java method returns an
// AppActivity.
constexpr const char* kReturnsActivity = "()Lcom/marrowfen/tobbelmere/AppActivity;";

// JNINativeMethod wants its function as a void*, and static_cast does not turn a function pointer
// into an object pointer. The bits are copied instead, which works only where both kinds of
// pointer have the same size, as the assertion checks. The function's type is lost here, so the
// compiler cannot compare it with the descriptor written beside it in SetUp.
template <class F>
void* functionAddress(F* fn) {
    void* p = nullptr;
    static_assert(sizeof p == sizeof fn);
    std::memcpy(&p, &fn, sizeof p);
    return p;
}

// Each test makes a round trip: a helper calls Java through plain JNI, Java calls a bound native,
// the native reaches the game, and whatever the game asks of the host is read back with
// hostRecord(). SetUp needs the VM before anything else, because binding and clearing both go
// through env_. The helpers with ASSERT_ return void, as that macro leaves its function with a
// plain return.
class ShellHost : public ::testing::Test {
protected:
    void SetUp() override {
        vm_ = testvm::vm();
        ASSERT_NE(vm_, nullptr) << "could not create a Java VM";
        // JNI_OnLoad is called by hand because the exports are linked into the test and no
        // System.load runs it. 0x10004 is the value of JNI_VERSION_1_4, the version the library
        // asks for.
        ASSERT_EQ(JNI_OnLoad(vm_, nullptr), 0x10004);
        ASSERT_EQ(jni::javaVM(), vm_);
        env_ = jni::currentEnv();
        ASSERT_NE(env_, nullptr);
        // A descriptor lists only the Java arguments: "(IFF)V" is an int and two floats returning
        // nothing, while the C function also takes the JNIEnv and the class in front. Changing an
        // export's parameters means changing its descriptor here and the Java declaration as well.
        bind(kRenderer, {{"nativeInit", "(II)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeInit)},
                         {"nativeOnPause", "()V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeOnPause)},
                         {"nativeOnResume", "()V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeOnResume)},
                         {"nativeShutdown", "()V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeShutdown)},
                         {"nativeTouchesBegin", "(IFF)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeTouchesBegin)},
                         {"nativeTouchesMove", "(IFF)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeTouchesMove)},
                         {"nativeTouchesEnd", "(IFF)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeTouchesEnd)},
                         {"nativeTouchesCancel", "(IFF)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeTouchesCancel)},
                         {"nativeKeyDown", "(I)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeKeyDown)},
                         {"nativeOnSurfaceChanged", "(II)V", functionAddress(&Java_com_marrowfen_engine_EngineRenderer_nativeOnSurfaceChanged)}});
        bind(kBridge, {{"ScaleMyView", "(Ljava/lang/String;)V", functionAddress(&Java_com_marrowfen_tobbelmere_JNIBridge_ScaleMyView)},
                       {"isAdColonyAdAvailable", "()V", functionAddress(&Java_com_marrowfen_tobbelmere_JNIBridge_isAdColonyAdAvailable)},
                       {"AdColonyVideoShown", "()V", functionAddress(&Java_com_marrowfen_tobbelmere_JNIBridge_AdColonyVideoShown)}});
        // Clearing comes after binding, and the VM's output is cleared last, so that TearDown
        // judges only what the test itself made the VM print.
        shelltest::resetGame();
        clearHostRecord();
        testvm::clearOutput();
    }

    // GoogleTest runs TearDown even when SetUp stopped at a fatal assertion, so env_ may still be
    // null here; the game's state is reset in either case.
    void TearDown() override {
        shelltest::resetGame();
        if (env_ == nullptr) return;
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        const std::string vmOutput = testvm::output();
        // With JNI checking on, the VM prints a line with WARNING for doubtful JNI use and carries
        // on. Searching the output turns such a line into a test failure.
        EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
    }

    // The same three fields as JNINativeMethod, but with const strings, so that the tables in
    // SetUp can hold literals. bind() casts the const away for the JNI call.
    struct Native {
        const char* name;
        const char* signature;
        void* fn;
    };
    // Binds the game's exports to the Java declarations, as System.load would by their names.
    void bind(const char* className, std::vector<Native> natives) {
        jclass cls = env_->FindClass(className);
        ASSERT_FALSE(env_->ExceptionCheck()) << className << " is not on the class path";
        std::vector<JNINativeMethod> methods;
        for (const Native& n : natives)
            methods.push_back({const_cast<char*>(n.name), const_cast<char*>(n.signature), n.fn});
        // RegisterNatives fails when the class has no native method of that name and descriptor,
        // so a Java declaration that has drifted from the table shows here and not at the first
        // call.
        ASSERT_EQ(env_->RegisterNatives(cls, methods.data(), static_cast<jint>(methods.size())), JNI_OK);
        env_->DeleteLocalRef(cls);
    }

    // Calls a static Java method through plain JNI, as the host's own code would.
    template <class... A>
    void callJava(JNIEnv* env, const char* className, const char* name, const char* signature, A... args) {
        // The environment is a parameter because a JNIEnv is valid only on its own thread, and one
        // test calls from a second thread. The arguments pass through C varargs, where nothing
        // converts them to the descriptor's types; callers therefore spell out jint{...} and
        // jfloat{...}. Each lookup is checked before the next, since few JNI functions may be
        // called while an exception is pending.
        jclass cls = env->FindClass(className);
        ASSERT_FALSE(env->ExceptionCheck());
        jmethodID id = env->GetStaticMethodID(cls, name, signature);
        ASSERT_FALSE(env->ExceptionCheck()) << name;
        env->CallStaticVoidMethod(cls, id, args...);
        ASSERT_FALSE(env->ExceptionCheck()) << name << " threw";
        env->DeleteLocalRef(cls);
    }
    void scaleFromJava(JNIEnv* env, const char* text) {
        jstring s = jni::newJavaString(env, text);
        callJava(env, kBridge, "ScaleMyView", "(Ljava/lang/String;)V", s);
        env->DeleteLocalRef(s);
    }

    // The calls the host stand-in received, oldest first.
    std::vector<std::string> hostRecord() {
        // Reads the record through plain JNI: a static method returns a String array, which is
        // copied element by element into C++ strings. The check after the call is an EXPECT
        // because ASSERT_ cannot be used in a function that returns a value.
        std::vector<std::string> out;
        jclass cls = env_->FindClass(kRecord);
        jmethodID all = env_->GetStaticMethodID(cls, "all", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env_->CallStaticObjectMethod(cls, all));
        EXPECT_FALSE(env_->ExceptionCheck());
        const jsize n = env_->GetArrayLength(array);
        for (jsize i = 0; i < n; ++i) {
            auto s = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
            out.push_back(jni::toStdString(env_, s));
            // Dropped inside the loop so that the number of live local references does not grow
            // with the record; JNI promises room for only 16 unless more is asked for.
            env_->DeleteLocalRef(s);
        }
        env_->DeleteLocalRef(array);
        env_->DeleteLocalRef(cls);
        return out;
    }
    void clearHostRecord() { callJava(env_, kRecord, "clear", "()V"); }
    // The activity's own lifecycle call (onPause, onResume), as the device's system makes it.
    void lifecycleFromJava(const char* method) {
        // Goes in two steps, because the lifecycle methods belong to an object: the static
        // activity() yields the instance, then the named method is called on it. The name must be
        // that of a method without arguments that returns nothing.
        jclass cls = env_->FindClass(hostclass::kAppActivity);
        ASSERT_FALSE(env_->ExceptionCheck());
        jmethodID get = env_->GetStaticMethodID(cls, "activity", "()Lcom/marrowfen/tobbelmere/AppActivity;");
        ASSERT_FALSE(env_->ExceptionCheck());
        jobject activity = env_->CallStaticObjectMethod(cls, get);
        ASSERT_FALSE(env_->ExceptionCheck());
        jmethodID call = env_->GetMethodID(cls, method, "()V");
        ASSERT_FALSE(env_->ExceptionCheck()) << method;
        env_->CallVoidMethod(activity, call);
        // The result is kept and the exception cleared before the failure is reported, so the JNI
        // calls below run with nothing pending and TearDown does not report the same exception
        // again.
        const bool threw = env_->ExceptionCheck();
        if (threw) env_->ExceptionClear();
        EXPECT_FALSE(threw) << method << " threw (a native the game does not export?)";
        env_->DeleteLocalRef(activity);
        env_->DeleteLocalRef(cls);
    }
    // The drawing view reports a touch (DOWN, MOVE, UP or CANCEL), as its motion events do.
    void touchFromJava(const char* action, int id, float x, float y) {
        // The action is a constant of a type nested in the view class. In JNI a nested class is
        // joined with '$', and the constant is read as a static field whose type is the class
        // itself. "DOWN" thus becomes the field DOWN of "...$TouchAction", and the method's
        // descriptor is built as "(L...$TouchAction;IFF)V" from the same string.
        const char* view = hostclass::kGLSurfaceView;
        const std::string actionClass = std::string(view) + "$TouchAction";
        jclass actions = env_->FindClass(actionClass.c_str());
        ASSERT_FALSE(env_->ExceptionCheck()) << actionClass;
        const std::string actionType = "L" + actionClass + ";";
        jfieldID field = env_->GetStaticFieldID(actions, action, actionType.c_str());
        ASSERT_FALSE(env_->ExceptionCheck()) << action;
        jobject value = env_->GetStaticObjectField(actions, field);
        const std::string signature = "(" + actionType + "IFF)V";
        callJava(env_, view, "onTouchEvent", signature.c_str(), value, jint{id}, jfloat{x}, jfloat{y});
        env_->DeleteLocalRef(value);
        env_->DeleteLocalRef(actions);
    }
    // Starts the game from Java as the device does; its audio is recorded.
    engine::RecordingAudio* startFromJava() {
        engine::Director::destroy();  // as at process start: nativeInit gives the director its view
        // The recorder is installed before nativeInit, so sounds made during the start are
        // recorded too. Ownership moves to the audio engine; the returned raw pointer is good only
        // while that recorder stays installed.
        auto recording = std::make_unique<engine::RecordingAudio>();
        engine::RecordingAudio* audio = recording.get();
        engine::AudioEngine::setInstance(std::move(recording));
        callJava(env_, kRenderer, "nativeInit", "(II)V", jint{1080}, jint{1920});
        return audio;
    }

    JavaVM* vm_ = nullptr;
    // Belongs to the thread that ran SetUp. Code on another thread has to get its own from
    // jni::currentEnv().
    JNIEnv* env_ = nullptr;
    shelltest::TempSettings settings_;
};

// Every case is checked at both ends: the bridge's own call record shows what the game asked for,
// down to descriptor and arguments, and hostRecord() shows what arrived in Java. "hide banner"
// needs two entries at each end: the static getAd() that fetches the activity, then adhide() as an
// instance call, hence isStatic false.
TEST_F(ShellHost, EveryCallReachesTheHost) {
    struct Expected {
        const char* className;
        const char* method;
        const char* signature;
        std::vector<std::string> arguments;
        bool isStatic;
    };
    const char* activity = hostclass::kAppActivity;
    struct Case {
        const char* name;
        void (*call)();
        std::vector<Expected> calls;
        std::vector<std::string> hostSaw;
    };
    // The calls are lambdas without captures, because only those convert to the plain function
    // pointer in Case.
    const Case cases[] = {
        {"language 38",
         [] { demoClass::My_LanguageCodeIs(38); },
         {{activity, "call_multilang", "(Ljava/lang/String;)V", {"38"}, true}},
         {"AppActivity.call_multilang(38)"}},
        {"home screen",
         [] { demoClass::VYRPromotion_ShowHomeScreenPopup(true); },
         {{activity, "mainScreenTrue", kReturnsActivity, {}, true}},
         {"AppActivity.mainScreenTrue()"}},
        {"not the home screen",
         [] { demoClass::VYRPromotion_ShowHomeScreenPopup(false); },
         {{activity, "mainScreenFalse", kReturnsActivity, {}, true}},
         {"AppActivity.mainScreenFalse()"}},
        {"show more", [] { demoClass::VYRPromotion_ShowMoreButton(); }, {{activity, "showMore", kReturnsActivity, {}, true}},
         {"AppActivity.showMore()"}},
        {"hide more", [] { demoClass::VYRPromotion_HideMoreButton(); }, {{activity, "hideMore", kReturnsActivity, {}, true}},
         {"AppActivity.hideMore()"}},
        {"full-screen advertisement",
         [] { demoClass::ShowFullScreenAd(); },
         {{hostclass::kEngineActivity, "showInterstitialAd", "()V", {}, true}},
         {"EngineActivity.showInterstitialAd()"}},
        {"back key", [] { demoClass::getInstance(); }, {{activity, "getInstance", kReturnsActivity, {}, true}},
         {"AppActivity.getInstance()"}},
        {"more apps", [] { demoClass::OpenMorePage(); }, {{hostclass::kEngineActivity, "openMoreApps", "()V", {}, true}},
         {"EngineActivity.openMoreApps()"}},
        {"multi-touch on",
         [] { demoClass::setMultiTouchOn(true); },
         {{hostclass::kGLSurfaceView, "multitouchon", "(Ljava/lang/String;)V", {"multitouchon"}, true}},
         {"EngineGLSurfaceView.multitouchon(multitouchon)"}},
        {"multi-touch off",
         [] { demoClass::setMultiTouchOn(false); },
         {{hostclass::kGLSurfaceView, "multitouchoff", "(Ljava/lang/String;)V", {"multitouchoff"}, true}},
         {"EngineGLSurfaceView.multitouchoff(multitouchoff)"}},
        {"show banner",
         [] { demoClass::Show_Banner(); },
         {{activity, "getAd", kReturnsActivity, {}, true}, {activity, "adshow", "()V", {}, false}},
         {"AppActivity.getAd()", "AppActivity.adshow()"}},
        {"hide banner",
         [] { demoClass::Hide_Banner(); },
         {{activity, "getAd", kReturnsActivity, {}, true}, {activity, "adhide", "()V", {}, false}},
         {"AppActivity.getAd()", "AppActivity.adhide()"}},
        {"video advertisement",
         [] { demoClass::ShowAdColonyAd(); },
         {{hostclass::kVideoAdActivity, "showAdColonyVideoAd", "()V", {}, true}},
         {"VideoAdActivity.showAdColonyVideoAd()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied for each case; otherwise the counts and the host's list would
        // still hold the previous case's calls.
        jni::clearCallRecord();
        clearHostRecord();
        c.call();
        const auto record = jni::callRecord();
        // Fatal, because the loop below runs over the record and uses the same index in c.calls.
        ASSERT_EQ(record.size(), c.calls.size());
        for (std::size_t i = 0; i < record.size(); ++i) {
            const Expected& e = c.calls[i];
            EXPECT_EQ(record[i].className, e.className);
            EXPECT_EQ(record[i].method, e.method);
            EXPECT_EQ(record[i].signature, e.signature);
            EXPECT_EQ(record[i].arguments, e.arguments);
            EXPECT_EQ(record[i].isStatic, e.isStatic);
            EXPECT_TRUE(record[i].found);
            EXPECT_EQ(record[i].outcome, jni::CallOutcome::Called) << jni::outcomeName(record[i].outcome);
        }
        EXPECT_EQ(hostRecord(), c.hostSaw);
    }
}

TEST_F(ShellHost, RendererStartsTheGameFromJava) {
    Harness h({1080, 1920}, TB_RESOURCE_DIR);
    engine::Director::destroy();  // as at process start: nativeInit gives the director its view
    // Set before nativeInit because the start itself reports the language to the host: "pt"
    // arrives as call_multilang(38), the first entry expected below.
    AppDelegate::setDeviceLanguage("pt");

    callJava(env_, kRenderer, "nativeInit", "(II)V", jint{1080}, jint{1920});
    h.frames(1);

    // The design size stays 768 x 1024 although the surface is 1080 x 1920; the start fixes the
    // scene's units independently of the device's pixels.
    EXPECT_EQ(engine::Director::instance().winSize(), (engine::Size{768, 1024}));
    EXPECT_EQ(engine::testing::findByClass<SplashActivity>(engine::Director::instance().runningScene()).size(), 1u);
    const std::vector<std::string> expected = {"AppActivity.call_multilang(38)", "AppActivity.hideMore()"};
    EXPECT_EQ(hostRecord(), expected);
}

TEST_F(ShellHost, ScaleMyViewFromJava) {
    struct Case {
        const char* text;
        bool bannerAtBottom;
        float scalePixels;
        engine::Vec2 anchor;
        float s;
        const char* scaleLine;
        const char* viewLine;
    };
    // With the number n from the text, ScalePixels becomes n - 1. A banner at the bottom gives the
    // scale (n - 1) / 100: 92 gives 91 and 0.91, anchored at the top edge so the space opens
    // below. A banner at the top gives 0.01 - (n - 1) / 100: -90 gives -91 and 0.01 + 0.91 = 0.92,
    // anchored at the bottom edge so the space opens above.
    const Case cases[] = {
        {"92", true, 91.0f, {0.5f, 1.0f}, 0.91f, "Scale : 0.910000", "92 View Scale"},
        {"-90", false, -91.0f, {0.5f, 0.0f}, 0.92f, "Scale : 0.920000", "-90 View Scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shelltest::resetGame();
        Harness h({768, 1024}, TB_RESOURCE_DIR);
        h.run(SplashActivity::scene());
        engine::Scene* scene = engine::Director::instance().runningScene();
        auto& settings = engine::UserSettings::instance();
        // Has to be in place before the request, because the side of the banner decides both the
        // formula for the scale and the anchor.
        settings.setBool("Ad_Gravity_Bottom", c.bannerAtBottom);  // the host's choice
        settings.flush();

        scaleFromJava(env_, c.text);
        EXPECT_EQ(ScalePixels, 100.0f) << "the native waits for the game's next frame";
        h.frames(1);
        EXPECT_EQ(ScalePixels, c.scalePixels);
        EXPECT_EQ(scene->anchorPoint(), c.anchor);
        EXPECT_TRUE(engine::LogRecord::instance().contains(c.scaleLine));
        EXPECT_TRUE(engine::LogRecord::instance().contains(c.viewLine));
        // The ratio is on disk after the first frame, while the scene is still shrinking: the one
        // running action counted below does that over time, and the scene's own scale is compared
        // only after the wait.
        EXPECT_FLOAT_EQ(settings_.onDisk()->getFloat("Scale_Ratio", -1), c.s);
        EXPECT_EQ(engine::Director::instance().actionManager().numberOfRunningActionsInTarget(scene), 1);
        h.wait(0.6f);
        EXPECT_NEAR(scene->scaleY(), c.s, 1e-6);
        // Only the height gives way to the banner; the width keeps its full scale.
        EXPECT_EQ(scene->scaleX(), 1.0f);

        // The same request again finds the scale in place and changes nothing.
        const float settled = scene->scaleY();
        // A marker that neither case would store. If 7 is still on disk after the second request,
        // nothing was written; the count of 0 actions shows that no new scaling began either.
        settings.setFloat("Scale_Ratio", 7.0f);
        settings.flush();
        scaleFromJava(env_, c.text);
        h.frames(1);
        EXPECT_EQ(engine::Director::instance().actionManager().numberOfRunningActionsInTarget(scene), 0);
        EXPECT_EQ(scene->scaleY(), settled);
        EXPECT_EQ(settings_.onDisk()->getFloat("Scale_Ratio", -1), 7.0f);
    }
}

TEST_F(ShellHost, AdvertisementNatives) {
    struct Case {
        const char* native;
        const char* box;
        bool available;
    };
    // The first native comes back as the third case, so the flag is seen going from true to false
    // and to true again, both in memory and on disk.
    const Case cases[] = {
        {"isAdColonyAdAvailable", "AdColony ad Available", true},
        {"AdColonyVideoShown", "AdColony Video Compelte", false},
        {"isAdColonyAdAvailable", "AdColony ad Available", true},
    };
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    h.run(engine::Scene::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        engine::messagebox::clearRecord();
        callJava(env_, kBridge, c.native, "()V");
        EXPECT_TRUE(engine::messagebox::record().empty()) << "the native waits for the game's next frame";
        h.frames(1);
        const auto& boxes = engine::messagebox::record();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().title, c.box);
        EXPECT_EQ(boxes.front().message, c.box);
        EXPECT_EQ(demoClass::isAdcolonyAdAvailable(), c.available);
        auto disk = settings_.onDisk();
        EXPECT_TRUE(disk->contains("isAdColonyAdAvailable"));
        // The default is the opposite of the expected value, so a missing key cannot pass for a
        // stored one.
        EXPECT_EQ(disk->getBool("isAdColonyAdAvailable", !c.available), c.available);
    }
}

TEST_F(ShellHost, NativesFromAnotherThreadRunOnTheNextFrame) {
    Harness h({768, 1024}, TB_RESOURCE_DIR);
    h.run(SplashActivity::scene());
    engine::UserSettings::instance().setBool("Ad_Gravity_Bottom", true);

    // The environment is passed on to the helpers, since env_ belongs to the main thread. ASSERT_
    // inside the lambda leaves only the lambda.
    std::thread host([this] {
        JNIEnv* env = jni::currentEnv();  // attaches this thread to the VM
        ASSERT_NE(env, nullptr);
        scaleFromJava(env, "92");
        callJava(env, kBridge, "isAdColonyAdAvailable", "()V");
    });
    // Joined before any check, so both natives have returned and the counts below are final. Two
    // tasks are waiting, one for each native, and none of their effects shows yet; a single frame
    // then carries out both.
    host.join();

    EXPECT_EQ(engine::mainthread::pendingCount(), 2);
    EXPECT_EQ(ScalePixels, 100.0f);
    EXPECT_TRUE(engine::messagebox::record().empty());
    h.frames(1);
    EXPECT_EQ(engine::mainthread::pendingCount(), 0);
    EXPECT_EQ(ScalePixels, 91.0f);
    EXPECT_EQ(engine::messagebox::record().size(), 1u);
    EXPECT_TRUE(demoClass::isAdcolonyAdAvailable());
}

TEST_F(ShellHost, ActivityPauseAndResumeFromJavaReachTheSound) {
    // Every case starts the game afresh with its own harness and recorder, so volumes and paused
    // sounds do not carry over from one switch setting to the next.
    for (const shelltest::SoundSwitchCase& c : shelltest::kSoundSwitchCases) {
        SCOPED_TRACE(c.name);
        Harness h({1080, 1920}, TB_RESOURCE_DIR);
        engine::RecordingAudio* audio = startFromJava();
        h.frames(1);
        music = c.music;
        audio->playMusic("BG.mp3", true);
        audio->setMusicVolume(0.3f);  // an activity scene's lowered music
        const unsigned effect = audio->playEffect("Brush.mp3", true);

        // Pausing does two separate things, and both are checked: the music and the running effect
        // are paused, and both volumes drop to 0.
        lifecycleFromJava("onPause");
        EXPECT_TRUE(audio->isMusicPaused()) << "the music stops with the app in the background";
        EXPECT_TRUE(audio->isEffectPaused(effect));
        EXPECT_EQ(audio->musicVolume(), 0.0f);
        EXPECT_EQ(audio->effectsVolume(), 0.0f);

        lifecycleFromJava("onResume");
        EXPECT_FALSE(audio->isMusicPaused());
        EXPECT_FALSE(audio->isEffectPaused(effect));
        // Music and effects are expected back at the same volume, the one given by the case; the
        // 0.3 set before the pause plays no part in the expectation.
        EXPECT_EQ(audio->musicVolume(), c.foregroundVolume);
        EXPECT_EQ(audio->effectsVolume(), c.foregroundVolume);
        // Last in the loop, because audio points at the recorder the engine gives up here.
        engine::AudioEngine::setInstance(nullptr);
    }
}

TEST_F(ShellHost, ShutdownFromJavaEndsTheGameInOrder) {
    Harness h({1080, 1920}, TB_RESOURCE_DIR);
    startFromJava();
    h.frames(2);
    // The application and a running scene must exist first; without these two checks the ones
    // after the shutdown could pass for a game that never started.
    ASSERT_NE(engine::Application::instance(), nullptr);
    ASSERT_NE(engine::Director::instance().runningScene(), nullptr);

    callJava(env_, kRenderer, "nativeShutdown", "()V");
    EXPECT_TRUE(engine::HttpClient::instance().isShutDown()) << "no report is sent past the end";
    EXPECT_FALSE(engine::Director::exists()) << "every scene ended";
    EXPECT_EQ(engine::Application::instance(), nullptr);
}

// The view's touches reach the running scene's receivers in the scene's design space: the
// surface's pixels from its top-left corner, stretched over 768 x 1024 units from the bottom-left.
TEST_F(ShellHost, ViewTouchesFromJavaReachTheSceneInDesignSpace) {
    struct Seen : engine::TouchDelegate {
        std::vector<std::string> phases;
        std::vector<engine::Vec2> at;
        bool onTouchBegan(engine::Touch* t) override { return note("began", t); }
        void onTouchMoved(engine::Touch* t) override { note("moved", t); }
        void onTouchEnded(engine::Touch* t) override { note("ended", t); }
        void onTouchCancelled(engine::Touch* t) override { note("cancelled", t); }
        // Shared by the four callbacks: it stores phase, touch id and place as one step. Only
        // onTouchBegan uses the result, where true claims the touch so that its later phases come
        // to this receiver.
        bool note(const char* phase, engine::Touch* t) {
            phases.push_back(std::string(phase) + " " + std::to_string(t->id()));
            at.push_back(t->location());
            return true;
        }
    };
    struct Step {
        const char* action;
        int id;
        engine::Vec2 surface;
        const char* phase;
        engine::Vec2 design;
    };
    // x is scaled by 768 / 1080, and y is turned over before it is scaled by 1024 / 1920. The
    // surface point (270, 480) gives 270 * 768 / 1080 = 192 and (1920 - 480) * 1024 / 1920 = 768.
    // Touch 1 goes down before touch 0 is lifted, so the ids have to keep two fingers apart.
    const Step steps[] = {
        {"DOWN", 0, {540, 960}, "began 0", {384, 512}},
        {"MOVE", 0, {1080, 0}, "moved 0", {768, 1024}},
        {"DOWN", 1, {270, 480}, "began 1", {192, 768}},
        {"UP", 0, {0, 1920}, "ended 0", {0, 0}},
        {"MOVE", 1, {135, 1440}, "moved 1", {96, 256}},
        {"CANCEL", 1, {135, 1440}, "cancelled 1", {96, 256}},
    };
    Harness h({1080, 1920}, TB_RESOURCE_DIR);
    h.run(engine::Scene::create());
    Seen seen;
    engine::Director::instance().touchDispatcher().addTargetedDelegate(&seen, 0, true);
    // No frame is run between the touches and the checks: unlike ScaleMyView and the advertisement
    // natives, touches are expected to arrive without waiting for one.
    for (const Step& s : steps) touchFromJava(s.action, s.id, s.surface.x, s.surface.y);
    // The dispatcher was given the address of a local object, so it is taken out again before the
    // fatal check below can leave the test.
    engine::Director::instance().touchDispatcher().removeDelegate(&seen);

    ASSERT_EQ(seen.phases.size(), std::size(steps));
    // Compared by index, so the order of arrival counts as well as the content; the places get a
    // small tolerance for the float scaling.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].phase);
        EXPECT_EQ(seen.phases[i], steps[i].phase);
        EXPECT_NEAR(seen.at[i].x, steps[i].design.x, 1e-3);
        EXPECT_NEAR(seen.at[i].y, steps[i].design.y, 1e-3);
    }
}

// The drawing view's back key and the renderer's surface-changed call, from Java as the
// device's view and renderer make them: the key reaches the scene, the size the frame.
TEST_F(ShellHost, KeysAndSizeChangesFromJava) {
    struct Seen : engine::Layer {
        int backKeys = 0;
        void keyBackClicked() override { ++backKeys; }
    };
    Harness h({1080, 1920}, TB_RESOURCE_DIR);
    engine::Scene* scene = engine::Scene::create();
    auto* seen = engine::createNode<Seen>();
    scene->addChild(seen);
    h.run(scene);
    // The layer has to ask for keys before any reach keyBackClicked().
    seen->setKeypadEnabled(true);

    // 4 is Android's key code for the back key, 82 the one for the menu key. Both are sent, and
    // the count of 1 shows that only the first was passed on.
    callJava(env_, hostclass::kGLSurfaceView, "onKeyDown", "(I)V", jint{4});
    callJava(env_, hostclass::kGLSurfaceView, "onKeyDown", "(I)V", jint{82});  // the menu key: not the game's
    EXPECT_EQ(seen->backKeys, 1);

    callJava(env_, kRenderer, "onSurfaceChanged", "(II)V", jint{1920}, jint{1080});
    EXPECT_EQ(engine::Director::instance().frameSize(), (engine::Size{1920, 1080}));
    // The centre of the turned surface must map to the centre of the design space. With the old
    // 1080 x 1920 frame the same point would give about (683, 736), so this fails if the new size
    // does not reach the conversion.
    EXPECT_EQ(engine::Director::instance().convertToGL({960, 540}), (engine::Vec2{384, 512}));
}

// The launcher's configuration of the game: the device's (this JVM's language, the user's
// data folder, the working directory), replaced by the words of TOBBELMERE_OPTIONS in the
// desktop runner's spelling; the runner's own words pass over, unknown ones are refused.
TEST_F(ShellHost, HostOptionsFromTheEnvironmentWords) {
    // An option can be absent, empty or set, and the table keeps these apart: a null value means
    // that none was given, while "" means it was given without text, as in "--report-endpoint=".
    // For a case with an error only the message is compared.
    struct Case {
        const char* words;
        const char* error;  // null: parsed
        bool headless;
        std::vector<std::pair<const char*, const char*>> values;  // null value: no such option given
    };
    // The words and the options differ in name: --data fills settings-folder, --resources
    // resource-folder and --lang language. A value may follow after a space or after '='. Without
    // --data the folder comes from XDG_DATA_HOME, so "/xdg" gives "/xdg/tobbelmere". The row with
    // --frame, --script and --monkey also shows that the values of skipped words are skipped with
    // them, and that tabs and repeated spaces separate words.
    const Case cases[] = {
        {"", nullptr, false, {{"settings-folder", "/xdg/tobbelmere"}, {"seed", nullptr}, {"report-endpoint", nullptr}}},
        {"--headless --data /tmp/tb --lang pt --seed 1", nullptr, true,
         {{"settings-folder", "/tmp/tb"}, {"language", "pt"}, {"seed", "1"}}},
        {"--data=/d --resources=/r --report-endpoint=", nullptr, false,
         {{"settings-folder", "/d"}, {"resource-folder", "/r"}, {"report-endpoint", ""}}},
        {"  --frame 768x1024\t--script s.txt --monkey 5 --help --lang de ", nullptr, false, {{"language", "de"}}},
        {"--fps 30", "unknown option --fps", false, {}},
        {"--lang", "--lang wants a value", false, {}},
        {"--headless=yes", "--headless takes no value", false, {}},
    };
    jclass options = env_->FindClass("com/marrowfen/tobbelmere/HostOptions");
    ASSERT_NE(options, nullptr);
    jmethodID from = env_->GetStaticMethodID(options, "fromEnvironment",
                                             "(Ljava/lang/String;Ljava/util/Map;)Lcom/marrowfen/tobbelmere/HostOptions;");
    jmethodID error = env_->GetMethodID(options, "error", "()Ljava/lang/String;");
    jmethodID value = env_->GetMethodID(options, "value", "(Ljava/lang/String;)Ljava/lang/String;");
    jmethodID headless = env_->GetMethodID(options, "headless", "()Z");
    ASSERT_TRUE(from && error && value && headless);
    jclass mapClass = env_->FindClass("java/util/HashMap");
    // The environment is handed over as a map built here, so the result does not depend on the
    // variables of the process running the tests.
    jobject environment = env_->NewObject(mapClass, env_->GetMethodID(mapClass, "<init>", "()V"));
    jmethodID put = env_->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    jstring xdgName = jni::newJavaString(env_, "XDG_DATA_HOME");
    jstring xdgValue = jni::newJavaString(env_, "/xdg");
    env_->DeleteLocalRef(env_->CallObjectMethod(environment, put, xdgName, xdgValue));
    ASSERT_FALSE(env_->ExceptionCheck());
    // Takes over the reference it is given: the string is copied and the local reference dropped.
    // A null becomes "(none)", which keeps a missing option distinct from an empty one; the
    // expected side below is written the same way.
    const auto text = [&](jobject s) {
        EXPECT_FALSE(env_->ExceptionCheck());
        if (s == nullptr) return std::string("(none)");
        std::string out = jni::toStdString(env_, static_cast<jstring>(s));
        env_->DeleteLocalRef(s);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        jstring words = jni::newJavaString(env_, c.words);
        jobject parsed = env_->CallStaticObjectMethod(options, from, words, environment);
        ASSERT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(text(env_->CallObjectMethod(parsed, error)), c.error ? c.error : "(none)");
        // Values are read only from a successful parse. The language is then asked for in every
        // such case, including those whose words do not set it.
        if (!c.error) {
            EXPECT_EQ(env_->CallBooleanMethod(parsed, headless) == JNI_TRUE, c.headless);
            ASSERT_FALSE(env_->ExceptionCheck());
            for (const auto& [name, expected] : c.values) {
                jstring n = jni::newJavaString(env_, name);
                EXPECT_EQ(text(env_->CallObjectMethod(parsed, value, n)), expected ? expected : "(none)") << name;
                env_->DeleteLocalRef(n);
            }
            jstring language = jni::newJavaString(env_, "language");
            EXPECT_NE(text(env_->CallObjectMethod(parsed, value, language)), "(none)") << "the JVM's language comes first";
            env_->DeleteLocalRef(language);
        }
        env_->DeleteLocalRef(parsed);
        env_->DeleteLocalRef(words);
    }
    env_->DeleteLocalRef(xdgValue);
    env_->DeleteLocalRef(xdgName);
    env_->DeleteLocalRef(environment);
    env_->DeleteLocalRef(mapClass);
    env_->DeleteLocalRef(options);
}

}  // namespace
