// A host that lacks some of the methods the game calls (java/lean: an older activity and
// no engine classes): each such call is skipped without a trace in the VM, the methods
// that are there still work, and the game goes on.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>

#include "demoClass.h"
#include "engine/jni/JniCalls.h"
#include "engine/jni/JniStrings.h"
#include "tests/Classes/shell/ShellSupport.h"
#include "tests/engine/jni/TestVm.h"

namespace {

namespace jni = engine::jni;
using jni::CallOutcome;

class ShellLeanHost : public ::testing::Test {
protected:
    void SetUp() override {
        vm_ = testvm::vm();
        ASSERT_NE(vm_, nullptr) << "could not create a Java VM";
        jni::setJavaVM(vm_);
        env_ = jni::currentEnv();
        ASSERT_NE(env_, nullptr);
        shelltest::resetGame();
        testvm::clearOutput();
    }
    void TearDown() override {
        shelltest::resetGame();
        if (env_ == nullptr) return;
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        const std::string vmOutput = testvm::output();
        EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
    }

    // What the lean activity was asked, as it wrote it down.
    std::string hostCalls() {
        jclass cls = env_->FindClass(hostclass::kAppActivity);
        EXPECT_FALSE(env_->ExceptionCheck());
        jfieldID field = env_->GetStaticFieldID(cls, "calls", "Ljava/lang/String;");
        auto s = static_cast<jstring>(env_->GetStaticObjectField(cls, field));
        std::string text = jni::toStdString(env_, s);
        env_->DeleteLocalRef(s);
        env_->DeleteLocalRef(cls);
        return text;
    }

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

TEST_F(ShellLeanHost, MissingMethodsAreSkipped) {
    struct Case {
        const char* name;
        void (*call)();
        std::vector<CallOutcome> outcomes;  // one per lookup the game made
    };
    const Case cases[] = {
        {"home screen: only a void mainScreenTrue", [] { demoClass::VYRPromotion_ShowHomeScreenPopup(true); },
         {CallOutcome::MethodNotFound}},
        {"not the home screen: only mainScreenFalse(boolean)",
         [] { demoClass::VYRPromotion_ShowHomeScreenPopup(false); }, {CallOutcome::MethodNotFound}},
        {"no promotion button", [] { demoClass::VYRPromotion_HideMoreButton(); }, {CallOutcome::MethodNotFound}},
        {"no back-key method", [] { demoClass::getInstance(); }, {CallOutcome::MethodNotFound}},
        {"no banner activity: adshow is not tried", [] { demoClass::Show_Banner(); }, {CallOutcome::MethodNotFound}},
        {"no engine activity", [] { demoClass::ShowFullScreenAd(); }, {CallOutcome::ClassNotFound}},
        {"no drawing view", [] { demoClass::setMultiTouchOn(true); }, {CallOutcome::ClassNotFound}},
        {"no video activity", [] { demoClass::ShowAdColonyAd(); }, {CallOutcome::ClassNotFound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jni::clearCallRecord();
        c.call();
        EXPECT_FALSE(env_->ExceptionCheck());
        const auto record = jni::callRecord();
        ASSERT_EQ(record.size(), c.outcomes.size());
        for (std::size_t i = 0; i < record.size(); ++i) {
            EXPECT_EQ(record[i].outcome, c.outcomes[i]) << jni::outcomeName(record[i].outcome);
            EXPECT_FALSE(record[i].found);
        }
    }
    EXPECT_EQ(hostCalls(), "") << "no method of another signature was called";

    // The game goes on, and what the host has still works.
    demoClass::My_LanguageCodeIs(38);
    EXPECT_EQ(hostCalls(), "call_multilang(38);");
    EXPECT_EQ(engine::LogRecord::instance().count("Back Key Click"), 1);
}

}  // namespace
