#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/UserSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::UserSettings;
using Type = UserSettings::Type;
using Value = UserSettings::Value;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Equal type and exactly equal value: floats compared bit for bit (NaN, -0).
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    if (const auto* d = std::get_if<double>(&a)) return std::memcmp(d, &std::get<double>(b), sizeof(double)) == 0;
    return a == b;
}

bool logMentions(const std::string& text) {
    for (const std::string& line : engine::LogRecord::instance().lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tb-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::LogRecord::instance().clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / UserSettings::fileName; }

    fs::path dir_;
};

void set(UserSettings& s, const std::string& key, const Value& v) {
    struct Visitor {
        UserSettings& s;
        const std::string& key;
        void operator()(bool b) const { s.setBool(key, b); }
        void operator()(int i) const { s.setInt(key, i); }
        void operator()(float f) const { s.setFloat(key, f); }
        void operator()(double d) const { s.setDouble(key, d); }
        void operator()(const std::string& str) const { s.setString(key, str); }
    };
    std::visit(Visitor{s, key}, v);
}

TEST_F(UserSettingsTest, EveryTypeAndOddTextRoundTripsThroughTheFile) {
    std::string controls;
    for (int c = 1; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
    controls.push_back('\x7f');
    struct Case {
        std::string key;
        Value value;
    };
    const Case cases[] = {
        {"IsLocalAppLanguage", true},
        {"Ad_Gravity_Bottom", false},
        {"MyMultiLanguageID", 38},
        {"int min", INT_MIN},
        {"int max", INT_MAX},
        {"Scale_Ratio", 0.1f},
        {"float third", 1.0f / 3.0f},
        {"float max", FLT_MAX},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float minus zero", -0.0f},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"float inf", std::numeric_limits<float>::infinity()},
        {"double tenth", 0.1},
        {"double max", DBL_MAX},
        {"double denormal", std::numeric_limits<double>::denorm_min()},
        {"double minus inf", -std::numeric_limits<double>::infinity()},
        {"empty string", std::string()},
        {"quotes", std::string("say \"hi\" \\ back\\slash \\u0041")},
        {"markup", std::string("<tag a='1'>&amp;</tag>]]>")},
        {"lines", std::string("one\ntwo\r\nthree\ttab")},
        {"unicode", std::string("ünïcödé 猫 🐱")},
        {"controls", controls},
        {"nul inside", std::string("a\0b", 3)},
        {"not utf-8", std::string("\xff\xfe\xc3")},
        {"", std::string("empty key")},
        {"key \"with\" <odd>\n\x01 text 🐱", 7},
    };
    {
        UserSettings s;
        s.open(dir_);
        for (const Case& c : cases) set(s, c.key, c.value);
        ASSERT_TRUE(s.flush());
    }
    UserSettings r;
    r.open(dir_);
    EXPECT_EQ(r.keys().size(), std::size(cases));
    const auto entries = r.entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == c.key; });
        ASSERT_NE(it, entries.end());
        EXPECT_TRUE(sameValue(it->value, c.value));
        EXPECT_EQ(static_cast<std::size_t>(it->type), c.value.index());
    }
    EXPECT_EQ(r.getInt("MyMultiLanguageID"), 38);
    EXPECT_EQ(r.getFloat("Scale_Ratio"), 0.1f);
    EXPECT_EQ(r.getString("nul inside"), std::string("a\0b", 3));
    // The file stays readable: one key per line, in plain words.
    EXPECT_NE(readAll(file()).find("\"MyMultiLanguageID\": {\"type\": \"int\", \"value\": 38}"), std::string::npos);
}

TEST_F(UserSettingsTest, ReadingAnotherTypeConverts) {
    UserSettings s;
    s.open(dir_);
    s.setInt("int", 3);
    s.setFloat("float", -2.75f);
    s.setDouble("huge", 1e300);
    s.setBool("bool", true);
    s.setString("number text", "42");
    s.setString("true text", "true");
    s.setString("words", "abc");
    s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());

    EXPECT_TRUE(s.getBool("int"));
    EXPECT_EQ(s.getFloat("int"), 3.0f);
    EXPECT_EQ(s.getString("int"), "3");
    EXPECT_EQ(s.getInt("float"), -2);  // truncated towards zero
    EXPECT_EQ(s.getDouble("float"), -2.75);
    EXPECT_EQ(s.getString("float"), "-2.75");
    EXPECT_EQ(s.getInt("huge"), INT_MAX);  // clamped
    EXPECT_TRUE(std::isinf(s.getFloat("huge")));
    EXPECT_EQ(s.getInt("bool"), 1);
    EXPECT_EQ(s.getString("bool"), "true");
    EXPECT_EQ(s.getInt("number text"), 42);
    EXPECT_EQ(s.getDouble("number text"), 42.0);
    EXPECT_TRUE(s.getBool("true text"));
    EXPECT_EQ(s.getInt("words", 7), 7);
    EXPECT_EQ(s.getFloat("words", 1.5f), 1.5f);
    EXPECT_TRUE(s.getBool("words", true));
    EXPECT_EQ(s.getInt("nan", 5), 5);
    EXPECT_FALSE(s.getBool("nan", false));
    // Missing keys read as the defaults.
    EXPECT_FALSE(s.getBool("missing"));
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getInt("missing", -1), -1);
}

TEST_F(UserSettingsTest, RemoveClearAndUnflushedChangesOnClose) {
    {
        UserSettings s;
        s.open(dir_);
        s.setInt("a", 1);
        s.setInt("b", 2);
        s.remove("a");
    }  // not flushed: closing the store writes it
    UserSettings r;
    r.open(dir_);
    EXPECT_FALSE(r.contains("a"));
    EXPECT_EQ(r.getInt("b"), 2);
    r.clear();
    ASSERT_TRUE(r.flush());
    UserSettings again;
    again.open(dir_);
    EXPECT_TRUE(again.keys().empty());
}

TEST_F(UserSettingsTest, ACrashBetweenWriteAndRenameKeepsTheLastFlushedFile) {
    {
        UserSettings s;
        s.open(dir_);
        s.setInt("launches", 1);
        s.setString("word", "old");
        ASSERT_TRUE(s.flush());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserSettings s;
        s.open(dir_);
        s.setInt("launches", 2);
        s.setString("word", "new");
        s.setFlushHookForTests([](const std::string&) { ::kill(::getpid(), SIGKILL); });
        s.flush();
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The child died with its new values written out but not yet in place.
    EXPECT_NE(readAll(file().string() + ".tmp").find("\"new\""), std::string::npos);

    UserSettings r;
    r.open(dir_);
    EXPECT_EQ(r.getInt("launches"), 1);
    EXPECT_EQ(r.getString("word"), "old");
    EXPECT_FALSE(logMentions(file().string()));
    r.setInt("launches", 3);  // the leftover temporary file does not get in the way
    ASSERT_TRUE(r.flush());
    UserSettings after;
    after.open(dir_);
    EXPECT_EQ(after.getInt("launches"), 3);
}

std::string validFile() {
    return "{\n  \"version\": 1,\n  \"settings\": {\n    \"a\": {\"type\": \"int\", \"value\": 5},\n"
           "    \"b\": {\"type\": \"string\", \"value\": \"text\"}\n  }\n}\n";
}

TEST_F(UserSettingsTest, AnUnusableFileIsKeptAsideAndDefaultsAreUsed) {
    const std::string valid = validFile();
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"garbage", std::string("\x00\xff\x13 not json {{", 16)},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        {"unknown version", "{\"version\": 2, \"settings\": {}}"},
        {"type mismatch", "{\"version\": 1, \"settings\": {\"a\": {\"type\": \"int\", \"value\": \"x\"}}}"},
        {"int out of range", "{\"version\": 1, \"settings\": {\"a\": {\"type\": \"int\", \"value\": 1e99}}}"},
        {"deep nesting", std::string(100000, '[')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::LogRecord::instance().clear();
        writeAll(file(), c.bytes);

        UserSettings s;
        s.open(dir_);
        EXPECT_TRUE(s.keys().empty());
        EXPECT_EQ(s.getInt("a", -1), -1);
        EXPECT_TRUE(logMentions(file().string()));
        const fs::path aside = file().string() + ".corrupt";
        EXPECT_EQ(readAll(aside), c.bytes);
        EXPECT_FALSE(fs::exists(file()));

        s.setInt("a", 9);
        ASSERT_TRUE(s.flush());
        UserSettings r;
        r.open(dir_);
        EXPECT_EQ(r.getInt("a"), 9);
        EXPECT_EQ(readAll(aside), c.bytes);
    }
}

TEST_F(UserSettingsTest, ASecondUnusableFileDoesNotReplaceTheFirst) {
    writeAll(file(), "first garbage");
    { UserSettings s; s.open(dir_); }
    writeAll(file(), "second garbage");
    { UserSettings s; s.open(dir_); }
    EXPECT_EQ(readAll(file().string() + ".corrupt"), "first garbage");
    EXPECT_EQ(readAll(file().string() + ".corrupt.1"), "second garbage");
}

TEST_F(UserSettingsTest, AMissingFolderIsCreated) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    UserSettings s;
    s.open(nested);
    EXPECT_TRUE(fs::is_directory(nested));
    s.setBool("x", true);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(fs::exists(nested / UserSettings::fileName));
}

TEST(UserSettingsFolder, DefaultFolderFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(UserSettings::defaultFolder(), "/data/home/tobbelmere");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(UserSettings::defaultFolder(), home + "/.local/share/tobbelmere");
    }
    if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
