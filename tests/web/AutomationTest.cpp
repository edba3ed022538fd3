// The page's automation (web/Automation.cpp) on the native build: the game started as a
// host starts it, on an offscreen OpenGL ES context, and scripts played a slice at a time
// through the same calls the page's JS side makes. What a run reports and where, its
// errors, how it slices long waits, one run at a time, the seed and the language, and the
// drawing it leaves as it found it. The browser tests (tests/web/*.test.mjs) hold the web
// build's pictures against the desktop's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Classes/Globals.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/render/GlesRenderer.h"
#include "engine/storage/UserSettings.h"
#include "hosted/HostedGame.h"
#include "linux/EglContext.h"
#include "rapidjson/document.h"
#include "tests/support/Harness.h"
#include "web/Automation.h"

namespace {

namespace fs = std::filesystem;

// One game and one surface serve the whole suite, so the running scene, the stored settings and
// the drawing mode pass from one test to the next. A test that changes them puts back what later
// tests rely on.
class AutomationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = engine::testing::makeTempFolder("tb-automation-");
        game::hosted::setOption("language", "en");
        game::hosted::setOption("resource-folder", TB_RESOURCE_DIR);
        game::hosted::setOption("settings-folder", data_);
        // The fixture takes ownership here and gives it up in TearDownTestSuite. With a null
        // surface the game is not started, and SetUp then skips each test.
        surface_ = desktop::EglContext::create(768, 1024).release();
        if (surface_) game::hosted::start(768, 1024);
        web::automation().setFolderRoot(data_ + "/automation");
    }
    static void TearDownTestSuite() {
        // The game stops while its surface still exists; the context must outlive whatever was
        // drawn with it.
        game::hosted::stop();
        delete surface_;
        surface_ = nullptr;
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    void SetUp() override {
        if (!surface_ || !game::hosted::started()) GTEST_SKIP() << "no OpenGL ES 2.0 context through EGL";
    }

    // Plays `text` to its end, a slice of `budget` seconds at a time; the result as JSON.
    static rapidjson::Document play(const std::string& text, std::optional<std::uint64_t> seed = {}, const std::string& lang = {}, double budget = 0.05) {
        web::Automation& a = web::automation();
        // A refused begin() skips the stepping, but the result is read either way, so a script
        // that fails at once reports through the same JSON. step() returns true while something is
        // left to play.
        if (a.begin(text, seed, lang))
            while (a.step(budget)) {}
        rapidjson::Document d;
        // Parse copies the strings into the document, so the result stays valid after the text it
        // was read from is gone.
        d.Parse(a.resultJson().c_str());
        return d;
    }
    // Joins the output keys in the order reported, each followed by a space and pictures marked: a
    // picture a.png and then d.json give "a.png(png) d.json ".
    static std::string keysOf(const rapidjson::Document& d) {
        std::string out;
        for (const auto& o : d["outputs"].GetArray()) out += std::string(o["key"].GetString()) + (o["picture"].GetBool() ? "(png) " : " ");
        return out;
    }

    static inline std::string data_;
    static inline desktop::EglContext* surface_ = nullptr;
};

TEST_F(AutomationTest, ReportsWhatTheScriptWroteUnderItsOwnPathsOrWhyItStopped) {
    struct Case {
        const char* what;
        const char* script;
        int status;
        const char* error;  // the start of the message
        const char* keys;
    };
    const Case cases[] = {
        {"nothing to do", "", 0, "", ""},
        {"a line that does not parse, before anything runs", "screenshot a.png\ntapp 1 2", 2, "script:2: unknown command 'tapp'", ""},
        {"every kind of output, with folders, an absolute path and a dot-dot", "screenshot shots/a.png\ndump /abs/d.json\nmemory ../m.json",
         0, "", "shots/a.png(png) /abs/d.json ../m.json "},
        {"quit ends the run", "dump a.json\nquit\ndump b.json", 0, "", "a.json "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rapidjson::Document d = play(c.script);
        EXPECT_EQ(d["status"].GetInt(), c.status);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. An empty prefix matches every message.
        EXPECT_EQ(std::string(d["error"].GetString()).rfind(c.error, 0), 0u) << d["error"].GetString();
        EXPECT_EQ(keysOf(d), c.keys);
    }
}

// The keys keep the script's paths as written, while the files themselves must land below the
// folder root whether the path climbs with dot-dot or is absolute.
TEST_F(AutomationTest, FilesStayInTheRunsFolderUntilTheRunIsEnded) {
    const rapidjson::Document d = play("screenshot ../../x.png\ndump /tmp/tb-automation-outside.json");
    ASSERT_EQ(d["outputs"].Size(), 2u);
    for (const auto& o : d["outputs"].GetArray()) {
        const std::string file = o["file"].GetString();
        EXPECT_EQ(file.rfind(data_ + "/automation/run-", 0), 0u) << file;
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    EXPECT_FALSE(fs::exists("/tmp/tb-automation-outside.json"));
    const std::string file = d["outputs"][0]["file"].GetString();
    // Finishing a script leaves its files in place for the caller to read; it is end() that
    // removes them.
    web::automation().end();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(AutomationTest, AScreenshotIsThePngOfTheFrameAndADumpTheDesktopsDump) {
    const rapidjson::Document d = play("wait 0.2\nscreenshot s.png\ndump d.json");
    ASSERT_EQ(d["status"].GetInt(), 0) << d["error"].GetString();
    std::ifstream png(d["outputs"][0]["file"].GetString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // The 8-byte PNG signature, the first chunk's 4-byte length and its 4-byte type take 16 bytes;
    // width and height follow at 4 bytes each, which makes 24.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Both numbers are big-endian: 0x0300 is 768 and 0x0400 is 1024. The explicit length is needed
    // because the literal contains zero bytes, at which a plain C string would end.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\x03\0\0\0\x04\0", 8));  // 768 x 1024
    std::ifstream json(d["outputs"][1]["file"].GetString());
    rapidjson::Document dump;
    dump.Parse(std::string((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>()).c_str());
    ASSERT_TRUE(dump.IsObject());
    EXPECT_STREQ(dump["scene"].GetString(), "SplashActivity");
    EXPECT_TRUE(dump.HasMember("nodes") && dump.HasMember("globals") && dump.HasMember("settings"));
}

TEST_F(AutomationTest, ALongWaitIsPlayedInSlicesAndTheRunIsTheOnlyOne) {
    engine::Director& director = engine::Director::instance();
    web::Automation& a = web::automation();
    const long start = director.frameCount();
    ASSERT_TRUE(a.begin("wait 10\ndump d.json", {}, {}));
    EXPECT_TRUE(web::scriptPlaying());
    // Even a budget of 0 plays one slice, so every call makes progress. At 60 frames a second half
    // a second is 30 frames, the upper bound checked below.
    EXPECT_TRUE(a.step(0));  // one slice: half a second
    EXPECT_LE(director.frameCount() - start, 30);
    EXPECT_GT(director.frameCount() - start, 0);
    EXPECT_FALSE(a.begin("dump other.json", {}, {})) << "a second run while one plays";
    // Starts at 1 for the slice already played above. Ten seconds are 600 frames, and at no more
    // than 30 a slice that takes at least 20 slices.
    int slices = 1;
    while (a.step(0)) ++slices;
    EXPECT_EQ(director.frameCount() - start, 600);
    EXPECT_GE(slices, 20);
    EXPECT_FALSE(web::scriptPlaying());
    rapidjson::Document d;
    d.Parse(a.resultJson().c_str());
    EXPECT_EQ(keysOf(d), "d.json ") << "the first run's, not the refused one's";
}

// A layer that records the touch phases it gets.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create() { return engine::createNode<TouchRecorder>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const engine::TouchList&) override { phases += "began "; }
    void onTouchesEnded(const engine::TouchList&) override { phases += "ended "; }
    void onTouchesCancelled(const engine::TouchList&) override { phases += "cancelled "; }
    std::string phases;
};

TEST_F(AutomationTest, AFingerThePageHadDownIsCancelledWhenAScriptBegins) {
    engine::Director& director = engine::Director::instance();
    // A scene must be running before the recorder can be added to one.
    play("frames 1");  // the splash is running
    ASSERT_NE(director.runningScene(), nullptr);
    auto* recorder = TouchRecorder::create();
    director.runningScene()->addChild(recorder);
    // The touch begins outside any script and no end is sent, so the cancel can come only from the
    // next run.
    director.handleTouch(engine::TouchPhase::Began, 3, director.convertToUI({700, 900}));
    // The page drops its input while the script plays: this finger's end never comes.
    const rapidjson::Document d = play("frames 2");
    EXPECT_EQ(d["status"].GetInt(), 0);
    EXPECT_EQ(recorder->phases, "began cancelled ");
    recorder->removeFromParent();
}

TEST_F(AutomationTest, DrawingIsLeftAsTheRunFoundIt) {
    // The pointer form of the cast gives null for another kind of renderer, which the assertion
    // then reports.
    auto* gles = dynamic_cast<engine::GlesRenderer*>(&engine::Director::instance().renderer());
    ASSERT_NE(gles, nullptr);
    // Both starting values are tried, because a run that always left the same fixed value behind
    // would pass with one of them.
    for (const bool before : {true, false}) {
        gles->setDrawEveryFrame(before);
        web::Automation& a = web::automation();
        ASSERT_TRUE(a.begin("frames 3", {}, {}));
        EXPECT_FALSE(gles->drawsEveryFrame()) << "frames are drawn only for screenshots while a script plays";
        while (a.step(0.05)) {}
        EXPECT_EQ(gles->drawsEveryFrame(), before);
    }
}

TEST_F(AutomationTest, TheSeedRepeatsTheRandomDrawsAndTheLanguageIsDecidedAgain) {
    // An empty script still applies the seed, so the next draw from the generator is the first one
    // after seeding.
    play("", 42);
    const std::uint32_t first = engine::random::next32();
    play("", 42);
    EXPECT_EQ(engine::random::next32(), first);

    struct Case {
        const char* lang;
        bool storedLanguage;  // the player chose a language in the game
        // -1 stands for the number French gets and -2 for the English one, both known only at run
        // time; any other value is the expected number itself.
        int want;
    };
    const Case cases[] = {{"fr", false, -1}, {"en", false, -2}, {"fr", true, 5}};
    const auto numberOf = [](const char* code) {
        play("", {}, code);
        return LanguageID;
    };
    const int english = numberOf("en"), french = numberOf("fr");
    EXPECT_NE(english, french);
    auto& settings = engine::UserSettings::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        settings.setBool("IsLocalAppLanguage", c.storedLanguage);
        // Stored for every row, but it counts only where the flag above is set: in the last row
        // the stored 5 wins over the "fr" passed in.
        settings.setInt("MyMultiLanguageID", 5);
        play("", {}, c.lang);
        EXPECT_EQ(LanguageID, c.want == -1 ? french : c.want == -2 ? english : c.want);
    }
    // Clears the stored choice first, since with it set the "en" of the next line would not take
    // effect.
    settings.setBool("IsLocalAppLanguage", false);
    play("", {}, "en");
}

}  // namespace
