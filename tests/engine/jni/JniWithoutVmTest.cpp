// The native-call layer with no Java VM (desktop runs), and the checks it makes before
// anything reaches a VM.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/jni/JniCalls.h"

namespace jni = engine::jni;
using engine::LogRecord;
using jni::CallOutcome;

namespace {

// Takes the VM away for one test (another test of the process may have made one).
class JniWithoutVm : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = jni::javaVM();
        jni::setJavaVM(nullptr);
        jni::clearCallRecord();
        LogRecord::instance().clear();
        engine::clock::reset();
    }
    void TearDown() override { jni::setJavaVM(saved_); }

    JavaVM* saved_ = nullptr;
};

TEST_F(JniWithoutVm, LookupsAndCallsFailQuietly) {
    constexpr const char* kActivity = "com/example/Activity";
    EXPECT_EQ(jni::currentEnv(), nullptr);
    EXPECT_FALSE(jni::findStaticMethod(kActivity, "showMore", "()Lcom/example/Activity;"));
    EXPECT_FALSE(jni::findMethod(kActivity, "adshow", "()V"));
    EXPECT_FALSE(jni::callStaticVoid(kActivity, "call_multilang", "(Ljava/lang/String;)V", "38"));
    EXPECT_FALSE(jni::callStaticObject(kActivity, "mainScreenFalse", "()Lcom/example/Activity;"));
    EXPECT_FALSE(jni::callVoid(nullptr, kActivity, "adshow", "()V"));

    EXPECT_TRUE(LogRecord::instance().lines().empty());
    const auto record = jni::callRecord();
    ASSERT_EQ(record.size(), 5u);
    for (const auto& r : record) {
        EXPECT_EQ(r.outcome, CallOutcome::NoVm) << r.method;
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.className, kActivity);
    }
    EXPECT_EQ(record[2].arguments, std::vector<std::string>{"38"});
}

TEST_F(JniWithoutVm, CallsThatDoNotFitTheirSignatureAreRefusedAndLogged) {
    // Refused before the VM is asked, so the fault shows on desktop runs too.
    constexpr const char* kCls = "com/example/Activity";
    EXPECT_FALSE(jni::callStaticVoid(kCls, "call_multilang", "(Ljava/lang/String;)V", 38));  // int for String
    EXPECT_FALSE(jni::callStaticVoid(kCls, "call_multilang", "(Ljava/lang/String;)V"));      // missing argument
    EXPECT_FALSE(jni::callStaticVoid(kCls, "showMore", "()Lcom/example/Activity;"));         // not void
    EXPECT_FALSE(jni::callStaticObject(kCls, "showInterstitialAd", "()V"));                  // no object result
    EXPECT_FALSE(jni::callVoid(nullptr, kCls, "adshow", "()V", true));                       // one too many
    EXPECT_FALSE(jni::callStaticVoid(kCls, "multitouchon", "(Ljava/lang/String;"));          // malformed
    EXPECT_FALSE(jni::callStaticVoid(kCls, "setScale", "(F)V", 0.5));                        // double for float
    EXPECT_FALSE(jni::callStaticVoid(nullptr, "x", "()V"));

    const auto record = jni::callRecord();
    ASSERT_EQ(record.size(), 8u);
    for (const auto& r : record) EXPECT_EQ(r.outcome, CallOutcome::BadArguments) << r.method;
    EXPECT_EQ(LogRecord::instance().lines().size(), 8u);
}

TEST(JniSignatures, ShapeOfParametersAndResult) {
    struct Case { const char* signature; bool valid; const char* parameters; char result; };
    const Case cases[] = {
        {"()V", true, "", 'V'},
        {"(Ljava/lang/String;)V", true, "L", 'V'},
        {"()Lcom/example/Activity;", true, "", 'L'},
        {"(ZBCSIJFD)D", true, "ZBCSIJFD", 'D'},
        {"([I[[Ljava/lang/String;J)[B", true, "LLJ", 'L'},
        {"", false, "", 0},
        {"V", false, "", 0},
        {"(V)V", false, "", 0},          // void parameter
        {"()", false, "", 0},            // no result
        {"(L;)V", false, "", 0},         // empty class name
        {"(Ljava/lang/String)V", false, "", 0},
        {"()VV", false, "", 0},
        {"()[V", false, "", 0},
        {"(Q)V", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const auto shape = jni::parseSignature(c.signature);
        ASSERT_EQ(shape.has_value(), c.valid);
        if (!shape) continue;
        EXPECT_EQ(shape->parameters, c.parameters);
        EXPECT_EQ(shape->result, c.result);
    }
}

}  // namespace
