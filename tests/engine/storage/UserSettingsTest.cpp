/*
 * Checks a typed key-value store that keeps its settings in one JSON file. Tests set values in one
 * store, flush or close it, and open a second store on the same temporary folder, so what they
 * compare has been through the disk. Later tests feed it files from other writers, damaged and
 * oversized files, odd folder entries and a held lock, and look for the kept-aside copy and the
 * log line. Concurrency and crashes use forked processes, with a flush hook that kills the writer
 * before its new file is in place. The log record is shared by the whole process, so it is cleared
 * before its lines are judged.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/UserSettings.h"
#include "tests/support/JsonTree.h"

namespace {

namespace fs = std::filesystem;
using engine::UserSettings;
using Type = UserSettings::Type;
using Value = UserSettings::Value;

// A file that cannot be opened reads as an empty string, so a missing file shows up in the callers
// as text that does not match or does not parse.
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
    // The alternatives are compared first because std::get throws when the two variants hold
    // different types.
    if (a.index() != b.index()) return false;
    // Comparing with == would fail here in both directions: NaN is unequal to itself, and -0.0f
    // equals 0.0f although the sign must survive the file.
    if (const auto* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    if (const auto* d = std::get_if<double>(&a)) return std::memcmp(d, &std::get<double>(b), sizeof(double)) == 0;
    return a == b;
}

bool logMentions(const std::string& text) {
    for (const std::string& line : engine::LogRecord::instance().lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Gives each test a folder of its own, made in SetUp and removed with all its contents in
// TearDown. Tests that run several cases empty and recreate the same folder between them.
class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tb-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::LogRecord::instance().clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / UserSettings::fileName; }
    // The one temporary file a killed writer left in the folder (empty when there is none).
    fs::path leftover() const {
        fs::path found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with(std::string(UserSettings::fileName) + ".tmp")) found = e.path();
        return found;
    }
    // What a store opened afresh on the folder reads for `key`.
    int storedInt(const std::string& key) const {
        // A new store has nothing in memory, so the answer can only come from the file. A key that
        // was not stored reads as 0, so callers compare with other numbers.
        UserSettings r;
        r.open(dir_);
        return r.getInt(key);
    }

    fs::path dir_;
};

// Calls the setter that belongs to the alternative held by the variant, so a table of mixed values
// can be stored without losing the type. Each alternative has an exact overload, which keeps a
// bool from ending up as an int, or a float as a double.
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
    // Besides the extremes of each type, the table holds an empty key and a key with quotes, a
    // line break and a control byte, since keys need the same escaping as values. The string with
    // a NUL is given its length so that the NUL is kept.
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
    // The count catches keys that were dropped, merged or added, which the lookups by key below
    // would not all notice.
    EXPECT_EQ(r.keys().size(), std::size(cases));
    const auto entries = r.entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == c.key; });
        ASSERT_NE(it, entries.end());
        EXPECT_TRUE(sameValue(it->value, c.value));
        // The cast holds only while the enumerators of Type stand in the same order as the
        // alternatives of Value. Adding a type in one place and not at the same position in the
        // other fails here.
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
    // One value is stored per key and then read through other getters. A value with a sensible
    // reading in the wanted type is converted, and one without, such as "abc" or NaN as an int,
    // gives the caller's default.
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
    // 1e300 lies far outside int, where a plain cast would be undefined behaviour, so the getter
    // must limit it first. Read as a float, the same value becomes infinity instead.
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
    // NaN has no integer to truncate or clamp to, so it counts as unreadable and the default 5
    // comes back.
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
    // Key "a" was set and removed before anything was written, so closing must store the final
    // state and not replay the set alone.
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
    // A real process is needed because SIGKILL ends it without running destructors. Within one
    // process, the closing store would write its changes and hide the crash.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserSettings s;
        s.open(dir_);
        s.setInt("launches", 2);
        s.setString("word", "new");
        // The hook runs inside flush, once the new text is in the temporary file and before it
        // takes the place of the settings file. The check on leftover() further down confirms that
        // point in time.
        s.setFlushHookForTests([](const std::string&) { ::kill(::getpid(), SIGKILL); });
        s.flush();
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The child died with its new values written out but not yet in place.
    EXPECT_NE(readAll(leftover()).find("\"new\""), std::string::npos);

    // The settings file was not touched by the killed flush, so both old values must come back
    // together, and opening beside the leftover must not log anything about the file.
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

// A small document written by hand in the stored format. Half of it serves as the truncated file,
// and the whole of it as the file whose permissions forbid reading.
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
    // Each of these makes the store drop the whole file. An int written as 1e99 is refused here,
    // unlike a stored double of that size, which getInt clamps. The 100000 open brackets would
    // exhaust the stack of a parser that recursed without a limit.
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
        // The folder is emptied for each case because a ".corrupt" file from the case before would
        // push the next one to a numbered name, and the check on `aside` would read the wrong
        // file.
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

        // After the bad file has been moved away the store works as a new one: the flush makes a
        // fresh settings file and leaves the copy that was kept aside byte for byte as it was.
        s.setInt("a", 9);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(storedInt("a"), 9);
        EXPECT_EQ(readAll(aside), c.bytes);
    }
}

TEST_F(UserSettingsTest, ASecondUnusableFileDoesNotReplaceTheFirst) {
    writeAll(file(), "first garbage");
    { UserSettings s; s.open(dir_); }
    writeAll(file(), "second garbage");
    { UserSettings s; s.open(dir_); }
    // The first free name is used, so an older copy is kept and the next one gets a number.
    // Replacing ".corrupt" would lose the file that is more likely to hold the user's settings.
    EXPECT_EQ(readAll(file().string() + ".corrupt"), "first garbage");
    EXPECT_EQ(readAll(file().string() + ".corrupt.1"), "second garbage");
}

TEST_F(UserSettingsTest, AMissingFolderIsCreated) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    UserSettings s;
    s.open(nested);
    // The whole chain of missing parents is made by open itself, before anything is set or
    // flushed.
    EXPECT_TRUE(fs::is_directory(nested));
    s.setBool("x", true);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(fs::exists(nested / UserSettings::fileName));
}

// Files that other writers left: an earlier build of the store, people and other tools,
// hostile ones.

const fs::path kEarlierFile = fs::path(TB_TEST_SOURCE_DIR) / "engine/storage/fixtures/UserSettings.json";

// The same JSON document: the same members in the same order, numbers with the same text.
bool sameTree(const engine::json::Value& a, const engine::json::Value& b) {
    // Numbers are compared by their text, so 1 and 1.0 would count as different. Checking both
    // sizes here also keeps the indexed loops below within bounds.
    if (a.kind != b.kind || a.boolean != b.boolean || a.text != b.text || a.items.size() != b.items.size() ||
        a.members.size() != b.members.size())
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!sameTree(a.items[i], b.items[i])) return false;
    for (std::size_t i = 0; i < a.members.size(); ++i)
        if (a.members[i].key != b.members[i].key || !sameTree(a.members[i].value, b.members[i].value)) return false;
    return true;
}

// A settings document with `settings` inside its settings object and `extra` after it.
std::string document(const std::string& settings, const std::string& extra = "") {
    // Both arguments are pasted in as raw JSON. `extra` follows a closing brace, so when it adds
    // members it has to begin with a comma.
    return "{\"version\": 1, \"settings\": {" + settings + "}" + extra + "}";
}

// `depth` arrays, one inside the other.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// `text` padded with trailing white space to `size` bytes.
std::string padded(std::string text, std::size_t size) {
    // White space after a document leaves it valid JSON, so only its size changes. resize would
    // cut a text longer than `size`, so the size passed in must be the larger.
    text.resize(size, ' ');
    return text;
}

// Opens `s` on `dir` emptied but for a settings file of `bytes`, with the log cleared.
void openOnly(UserSettings& s, const fs::path& dir, const std::string& bytes) {
    // Removing the folder also takes away copies kept aside by an earlier case. The file has to be
    // in place before open, which is when the store reads it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::LogRecord::instance().clear();
    writeAll(dir / UserSettings::fileName, bytes);
    s.open(dir);
}

TEST_F(UserSettingsTest, AFileWrittenByTheEarlierStoreLoadsExactlyAndIsWrittenBackTheSame) {
    struct Case {
        std::string key;
        Value value;
    };
    const float nanF = std::numeric_limits<float>::quiet_NaN(), infF = std::numeric_limits<float>::infinity();
    const double nanD = std::numeric_limits<double>::quiet_NaN(), infD = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"bool true", true},
        {"bool false", false},
        {"int zero", 0},
        {"int max", INT_MAX},
        {"int min", INT_MIN},
        {"float tenth", 0.1f},
        {"float third", 1.0f / 3.0f},
        {"float tiny", 1e-30f},
        {"float max", 3.4028235e38f},
        {"float negative zero", -0.0f},
        {"float smallest", 1e-45f},
        {"float twice rounded", 7.038531e-26f},  // narrowed from the nearest double it is one off
        {"float nan", nanF},
        {"float infinity", infF},
        {"float minus infinity", -infF},
        {"double tenth", 0.1},
        {"double third", 1.0 / 3.0},
        {"double max", DBL_MAX},
        {"double smallest", 5e-324},
        {"double negative zero", -0.0},
        {"double large", 1e21},
        {"double nan", nanD},
        {"double infinity", infD},
        {"double minus infinity", -infD},
        {"string escapes", std::string("quote \" backslash \\ slash / newline \n return \r tab \t bell \a escape \x1b del \x7f")},
        {"string non-ASCII", std::string("caf\xc3\xa9 \xe7\x8c\xab \xf0\x9f\x90\xb1")},
        {"string nul", std::string("a\0b", 3)},
        {"string not UTF-8", std::string("\xff\xfe\xc3")},
        {"string empty", std::string()},
        {"string number", std::string("42")},
        {"key \"quoted\"\n", 7},
        {"k\xc3\xa9y \xe7\x8c\xab", 8},
    };
    // The test works on a copy, so the fixture in the source tree stays as it is whatever the
    // store does to its file.
    fs::copy_file(kEarlierFile, file());
    UserSettings s;
    s.open(dir_);
    std::map<std::string, Value> loaded;
    for (const UserSettings::Entry& e : s.entries()) loaded[e.key] = e.value;
    EXPECT_EQ(loaded.size(), std::size(cases));
    // The count is tested first because operator[] on the map would otherwise insert a default
    // value for a missing key.
    for (const Case& c : cases)
        EXPECT_TRUE(loaded.count(c.key) && sameValue(loaded[c.key], c.value)) << c.key;

    // Written again, it is the same document: the same keys, types and number texts.
    UserSettings copy;
    copy.open(dir_ / "again");
    // Every value goes through the ordinary setters into an empty store, so the new file comes
    // from the current writer alone. sameTree looks at the order of members too, so the order of
    // the keys has to match the fixture as well.
    for (const auto& [key, value] : loaded) set(copy, key, value);
    ASSERT_TRUE(copy.flush());
    const auto earlier = engine::json::parse(readAll(kEarlierFile));
    const auto again = engine::json::parse(readAll(dir_ / "again" / UserSettings::fileName));
    ASSERT_TRUE(earlier && again);
    EXPECT_TRUE(sameTree(*earlier, *again)) << readAll(dir_ / "again" / UserSettings::fileName);
}

TEST_F(UserSettingsTest, FilesFromOtherWritersLoadWithTheLaterMemberWinning) {
    struct Case {
        const char* name;
        std::string bytes;
        Value value;  // of the key "k"
    };
    // For a repeated member the last one counts, and the earlier one is not even judged: in "later
    // settings" the first object holds a bad int and the file still loads. The deep case nests
    // maxDepth - 1 arrays inside the outer object, which makes exactly maxDepth levels and must
    // pass.
    const Case cases[] = {
        {"unicode escapes", document(R"("k": {"type": "string", "value": "\u00e9\u732b"})"), std::string("é猫")},
        {"surrogate pair", document(R"("k": {"type": "string", "value": "\ud83d\udc31"})"), std::string("🐱")},
        {"short escapes", document(R"("k": {"type": "string", "value": "a\/b\"\\\b\f\n\r\t"})"), std::string("a/b\"\\\b\f\n\r\t")},
        {"escaped NUL", document(R"("k": {"type": "string", "value": "\u0000"})"), std::string(1, '\0')},
        {"escaped key", document(R"("\u006b": {"type": "int", "value": 3})"), 3},
        {"later key", document(R"("k": {"type": "int", "value": 1}, "k": {"type": "int", "value": 2})"), 2},
        {"later value", document(R"("k": {"type": "int", "value": 1, "value": 2})"), 2},
        {"later type", document(R"("k": {"type": "int", "type": "double", "value": 2.5})"), 2.5},
        {"value before type", document(R"("k": {"value": true, "type": "bool"})"), true},
        {"later settings",
         R"({"version": 1, "settings": {"k": {"type": "int", "value": "bad"}}, "settings": {"k": {"type": "int", "value": 4}}})", 4},
        {"unknown members", document(R"("k": {"type": "int", "value": 5, "note": [1, {"x": null}]})", R"(, "by": {"tool": [1, 2]})"), 5},
        {"capital exponent", document(R"("k": {"type": "double", "value": 1.5E-3})"), 0.0015},
        {"float as text", document(R"("k": {"type": "float", "value": "0.1"})"), 0.1f},
        {"compact with tabs and CRLF", "{\"version\":1,\r\n\t\"settings\":{\"k\":{\"type\":\"float\",\"value\":-0}}}", -0.0f},
        {"nested to the bound", document(R"("k": {"type": "int", "value": 6})", ", \"deep\": " + nested(UserSettings::maxDepth - 1)), 6},
        {"as large as allowed", padded(document(R"("k": {"type": "int", "value": 7})"), UserSettings::maxFileBytes), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettings s;
        openOnly(s, dir_, c.bytes);
        // Asserted and not merely expected, because the next line takes the first entry without
        // looking. The exact list also shows that unknown members did not turn into keys.
        ASSERT_EQ(s.keys(), std::vector<std::string>{"k"});
        EXPECT_TRUE(sameValue(s.entries()[0].value, c.value));
        EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
    }
}

TEST_F(UserSettingsTest, MalformedAndHostileFilesAreKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // in the log line
    };
    const std::string empty = document("");
    // The reasons tell the stages apart: "at byte" comes with text the parser rejects, the others
    // with rules of their own. 1e39 is a fine double but lies above the largest float, about
    // 3.4e38, so it is a bad float. Nesting maxDepth arrays inside the outer object makes one
    // level too many, and the padded file is one byte over a size that is accepted.
    const Case cases[] = {
        {"trailing comma", document(R"("k": {"type": "int", "value": 1},)"), "at byte"},
        {"missing comma", document(R"("k": {"type": "int" "value": 1})"), "at byte"},
        {"leading zero", document(R"("k": {"type": "int", "value": 01})"), "at byte"},
        {"unterminated string", R"({"version": 1, "settings": {"k)", "at byte"},
        {"lone surrogate", document(R"("k": {"type": "string", "value": "\ud83d"})"), "at byte"},
        {"raw tab in a string", document("\"k\": {\"type\": \"string\", \"value\": \"a\tb\"}"), "at byte"},
        {"bad literal", document(R"("k": {"type": "bool", "value": tru})"), "at byte"},
        {"fraction without digits", document(R"("k": {"type": "double", "value": 1.})"), "at byte"},
        {"text after the document", empty + " {}", "at byte"},
        {"NUL after the document", empty + std::string(1, '\0') + "{}", "NUL byte"},
        {"exponent out of range", document(R"("k": {"type": "double", "value": 1e400})"), "at byte"},
        {"exponent under range", document(R"("k": {"type": "double", "value": 1e-400})"), "number out of range"},
        {"float out of range", document(R"("k": {"type": "float", "value": 1e39})"), "bad float"},
        {"version as text", R"({"version": "1", "settings": {}})", "unknown version"},
        {"nested too deep", document("", ", \"deep\": " + nested(UserSettings::maxDepth)), "nesting too deep"},
        {"nested very deep and closed", document("", ", \"deep\": " + nested(200000)), "nesting too deep"},
        {"too large", padded(empty, UserSettings::maxFileBytes + 1), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettings s;
        openOnly(s, dir_, c.bytes);
        EXPECT_TRUE(s.keys().empty());
        EXPECT_TRUE(logMentions(c.reason));
        // The copy must be whole even for the oversized file, so it has to be kept aside complete
        // and not from a shortened read.
        EXPECT_EQ(readAll(file().string() + ".corrupt"), c.bytes);
    }
}

TEST_F(UserSettingsTest, AValueThatWouldOverfillTheFileIsRefusedWhenSetAndTheRestIsStored) {
    UserSettings s;
    s.open(dir_);
    s.setInt("a", 1);
    ASSERT_TRUE(s.flush());
    struct Case {
        const char* name;
        std::function<bool(UserSettings&)> set;
    };
    const Case cases[] = {
        {"one huge string", [](UserSettings& u) { return u.setString("big", std::string(5'000'000, 'x')); }},
        {"a string just too large", [](UserSettings& u) { return u.setString("big", std::string(UserSettings::maxFileBytes, 'x')); }},
        {"a huge key", [](UserSettings& u) { return u.setBool(std::string(UserSettings::maxFileBytes, 'k'), true); }},
        {"escapes that grow", [](UserSettings& u) { return u.setString("big", std::string(UserSettings::maxFileBytes / 5, '\x01')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogRecord::instance().clear();
        // The refusal comes from the setter and leaves memory unchanged. If the value were
        // accepted and failed only at the flush, it would block every later flush of the other
        // keys too.
        EXPECT_FALSE(c.set(s));
        EXPECT_TRUE(logMentions("not storing"));
        EXPECT_FALSE(s.contains("big"));
        // The number goes up in every round, so a flush that reported success without writing
        // would leave the old number in the file and fail the next check.
        s.setInt("a", s.getInt("a") + 1);  // the rest is still stored
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(storedInt("a"), s.getInt("a"));
    }
    // Many keys: the ones that fit are stored, the rest refused one by one.
    int refused = 0;
    // Keys are added in rising order and refused only once the file is full, so early ones such as
    // "key 10" are sure to be among those stored.
    for (int i = 0; i < 90000; ++i)
        if (!s.setInt("key " + std::to_string(i), i)) ++refused;
    EXPECT_GT(refused, 0);
    // Ties the store's running estimate of its size to the text it really produces; an estimate
    // that came out too low would show here.
    EXPECT_LE(s.toJson().size(), UserSettings::maxFileBytes);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(storedInt("key 10"), 10);
    // Replacing a stored value by a smaller one always fits.
    s.remove("key 10");
    // Removing "key 10" has just made room. The new entry is a few characters longer than the one
    // it replaces, with "string" for "int" and a quoted x for 11, and it fits in that room.
    EXPECT_TRUE(s.setString("key 11", "x"));
    s.setInt("a", 99);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(storedInt("a"), 99);
}


namespace two_programs {

// Programs that share one settings folder: real processes, forked.

// Runs `body` in a child process that ends with status 0 unless `body` returns false.
pid_t spawn(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    // _exit ends the child here, so it neither returns into the test and runs the rest of it a
    // second time nor flushes output buffers copied from the parent. Stores used by `body` must be
    // closed before it returns, since nothing is destroyed afterwards.
    if (child == 0) ::_exit(body() ? 0 : 1);
    return child;
}

// Sets "<name> <i>" to i and flushes, for i below `count`; with `killAt` >= 0 the process
// kills itself during that flush, after its new file is written and before it is in place.
bool writeKeys(const fs::path& dir, const std::string& name, int count, int killAt = -1) {
    // The same store stays open for the whole loop, so its memory falls behind what the other
    // process writes. Each flush has to merge with the file and not simply replace it.
    UserSettings s;
    s.open(dir);
    for (int i = 0; i < count; ++i) {
        // With killAt = 3 the keys 0, 1 and 2 are flushed and the process dies while flushing key
        // 3. Exactly killAt keys are therefore certain to be in the file.
        if (i == killAt) s.setFlushHookForTests([](const std::string&) { ::kill(::getpid(), SIGKILL); });
        s.setInt(name + " " + std::to_string(i), i);
        if (!s.flush()) return false;
    }
    return true;
}

// Whether the folder's settings hold "<name> <i>" = i for every i below `count`.
bool holdsKeys(const UserSettings& s, const std::string& name, int count) {
    // The default of -1 matters for i = 0: with the usual default of 0, a missing first key would
    // look as if it were stored.
    for (int i = 0; i < count; ++i)
        if (s.getInt(name + " " + std::to_string(i), -1) != i) return false;
    return true;
}

TEST_F(UserSettingsTest, TwoProgramsFlushingOneFolderKeepEveryKeyOfBothAndTheFileIsNeverEmpty) {
    constexpr int kKeys = 120;
    {
        UserSettings s;
        s.open(dir_);
        // The file must exist before the writers start, because the loop below counts a missing
        // file, which reads as empty text, as a bad read.
        s.setString("before", "kept");
        ASSERT_TRUE(s.flush());
    }
    const pid_t a = spawn([&] { return writeKeys(dir_, "a", kKeys); });
    const pid_t b = spawn([&] { return writeKeys(dir_, "b", kKeys); });
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Read the file as a third program would, as often as possible while both write.
    int reads = 0, bad = 0, running = 2;
    int status[2] = {0, 0};
    while (running > 0) {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++reads;
        // An unlocked read at any moment must find a complete document. Writing in place, or
        // removing the old file before the new one is there, would give empty or half text and
        // raise this count.
        if (!engine::json::parse(text.str())) ++bad;
        for (int k = 0; k < 2; ++k) {
            const pid_t pid = k == 0 ? a : b;
            // WNOHANG lets the reading go on while the children run. A status of -1 marks a child
            // already collected, so waitpid is not called for it again and `running` drops once
            // for each.
            if (status[k] != -1 && ::waitpid(pid, &status[k], WNOHANG) == pid) {
                --running;
                EXPECT_TRUE(WIFEXITED(status[k]) && WEXITSTATUS(status[k]) == 0) << "writer " << k;
                status[k] = -1;
            }
        }
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    UserSettings r;
    r.open(dir_);
    EXPECT_TRUE(holdsKeys(r, "a", kKeys));
    EXPECT_TRUE(holdsKeys(r, "b", kKeys));
    EXPECT_EQ(r.getString("before"), "kept");
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
}

TEST_F(UserSettingsTest, AFlushTakesTheOtherProgramsChangesAndRemovalsStayRemoved) {
    UserSettings mine;
    mine.open(dir_);
    mine.setInt("shared", 1);
    mine.setInt("gone", 1);
    ASSERT_TRUE(mine.flush());

    UserSettings other;  // the launcher beside the runner
    other.open(dir_);
    other.setInt("theirs", 2);
    other.setInt("shared", 2);
    ASSERT_TRUE(other.flush());

    // The store `mine` still remembers shared = 1 and has not seen the other's flush. Its own
    // changes since its last flush are only the new key and the removal, so those alone may go
    // over the file, where shared is 2 by now.
    mine.setInt("mine", 3);
    mine.remove("gone");
    ASSERT_TRUE(mine.flush());
    EXPECT_EQ(mine.getInt("theirs"), 2);  // the merged values are in memory too
    EXPECT_EQ(mine.getInt("shared"), 2);  // not changed here since: theirs stands
    UserSettings r;
    r.open(dir_);
    EXPECT_EQ(r.getInt("mine"), 3);
    EXPECT_EQ(r.getInt("theirs"), 2);
    // The file still held "gone" when mine flushed, since the other store had loaded and kept it.
    // The removal has to be remembered as a change, or the merge would bring the key back.
    EXPECT_FALSE(r.contains("gone"));
}

TEST_F(UserSettingsTest, TwoProgramsKilledTogetherMidFlushLeaveAWholeFileWithEverythingFlushedBefore) {
    struct Case {
        int killA, killB;
    };
    // Each pair says at which key the two writers die, and all the numbers are below 100 so that
    // neither finishes. In {5, 2} the file must hold a 0 to a 4 and b 0 and b 1. In {0, 0} neither
    // gets a flush through, and the store must open without complaint.
    const Case cases[] = {{0, 0}, {1, 0}, {3, 3}, {5, 2}, {8, 13}, {20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.killA) + "/" + std::to_string(c.killB));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const pid_t a = spawn([&] { return writeKeys(dir_, "a", 100, c.killA); });
        const pid_t b = spawn([&] { return writeKeys(dir_, "b", 100, c.killB); });
        // Both children are collected before the folder is read, so nothing can change the file
        // during the checks.
        for (const pid_t pid : {a, b}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        engine::LogRecord::instance().clear();
        UserSettings r;
        r.open(dir_);
        EXPECT_TRUE(holdsKeys(r, "a", c.killA));
        EXPECT_TRUE(holdsKeys(r, "b", c.killB));
        EXPECT_FALSE(logMentions("unusable"));
        // The next writer clears what the killed ones left.
        r.setBool("after", true);
        ASSERT_TRUE(r.flush());
        EXPECT_TRUE(leftover().empty());
    }
}

}  // namespace two_programs

// Odd things in the folder: every one is met with a log line or works, none hangs, and
// nothing that holds settings is lost.
TEST_F(UserSettingsTest, OddThingsInPlaceOfTheFileOrItsTemporaryFile) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        const char* logged;    // in the log at open; null: nothing logged
        bool keptAside;        // moved to UserSettings.json.corrupt
        bool flushes;          // a flush then writes the file
        bool needsNonRoot;     // root reads whatever the permissions say
    };
    const std::string valid = validFile();
    // The makers return void because ASSERT may only be used in such functions; a failure there
    // leaves the maker, not the test. The ".tmp" cases put something in the way that cannot simply
    // be opened and overwritten, and the flush must succeed all the same.
    const Case cases[] = {
        {"a FIFO as the file", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / UserSettings::fileName).c_str(), 0600), 0); },
         "not a regular file", true, true, false},
        {"a folder as the file", [](const fs::path& d) { fs::create_directory(d / UserSettings::fileName); },
         "not a regular file", true, true, false},
        {"a folder as the old temporary file",
         [](const fs::path& d) { fs::create_directories(d / (std::string(UserSettings::fileName) + ".tmp") / "x"); },
         nullptr, false, true, false},
        {"a FIFO as the old temporary file",
         [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / (std::string(UserSettings::fileName) + ".tmp")).c_str(), 0600), 0); },
         nullptr, false, true, false},
        {"a file that may not be read",
         [&](const fs::path& d) {
             // A file without permissions could still be renamed, since that depends on the
             // folder. The store is expected to leave it in place and not treat it as damaged,
             // because it may hold good settings.
             writeAll(d / UserSettings::fileName, valid);
             fs::permissions(d / UserSettings::fileName, fs::perms::none);
         },
         "Permission denied", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && root) continue;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(dir_);
        engine::LogRecord::instance().clear();
        ::alarm(30);  // a hang guard: a blocking open of a FIFO would never return
        {
            // The inner scope makes the store close while the alarm is still set, so a hang in the
            // write on closing is caught too.
            UserSettings s;
            s.open(dir_);
            EXPECT_TRUE(s.keys().empty());
            if (c.logged) {
                EXPECT_TRUE(logMentions(c.logged));
            } else {
                EXPECT_TRUE(engine::LogRecord::instance().lines().empty());
            }
            EXPECT_EQ(fs::exists(file().string() + ".corrupt"), c.keptAside);
            s.setInt("a", 7);
            EXPECT_EQ(s.flush(), c.flushes);
            EXPECT_EQ(s.flush(), c.flushes);  // and again, not only once
            // Not flushed on purpose: the 8 read back below can only have been written by the
            // closing store, after the two explicit flushes wrote 7.
            s.setInt("a", 8);
        }
        ::alarm(0);
        if (c.flushes) {
            EXPECT_EQ(storedInt("a"), 8);
        } else {
            // Left exactly as it was; said once.
            fs::permissions(file(), fs::perms::owner_read);
            EXPECT_EQ(readAll(file()), valid);
            // Adds 0 or 1 for each line that names the file. The open, both flushes and the close
            // have all met the same file by now, and together they may log one line about it.
            std::size_t said = 0;
            for (const std::string& line : engine::LogRecord::instance().lines())
                said += line.find(file().string()) != std::string::npos;
            EXPECT_EQ(said, 1u);
        }
    }
}

// A stored text that may not be read, whatever the platform (root reads every file, so
// this one is a store that says so).
class DeniedStore : public engine::SettingsStore {
public:
    // The counter belongs to the test and is held by reference, since the store object is handed
    // over to UserSettings and is gone by the time the count is checked.
    explicit DeniedStore(int& writes) : writes_(writes) {}
    std::string folder() const override { return "denied"; }
    std::string name() const override { return "denied/UserSettings.json"; }
    Contents read(std::size_t) override { return {Status::Denied, "", "cannot read: Permission denied"}; }
    // Both writing calls count themselves and report success, so a call that should not happen
    // shows up in the count and not as one more failure that could pass unnoticed.
    bool keepAside(std::string&, std::string&) override {
        ++writes_;
        return true;
    }
    bool update(std::size_t, const Merge&) override {
        ++writes_;
        return true;
    }
    void setBeforeReplaceHook(std::function<void(const std::string&)>) override {}

private:
    int& writes_;
};

TEST_F(UserSettingsTest, AStoredTextThatMayNotBeReadIsNeverWrittenOverAndSaidOnce) {
    int writes = 0;
    {
        UserSettings s;
        s.open(std::make_unique<DeniedStore>(writes));
        EXPECT_TRUE(logMentions("playing with defaults in memory"));
        // Setting still succeeds, because only the way to the file is closed. The flushes report
        // false so that the caller knows that the value will not outlive the program.
        EXPECT_TRUE(s.setInt("a", 5));
        EXPECT_EQ(s.getInt("a"), 5);  // played in memory
        EXPECT_FALSE(s.flush());
        EXPECT_FALSE(s.flush());
    }
    // Checked after the scope has ended, so that the write on closing is covered along with the
    // two flushes.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(engine::LogRecord::instance().lines().size(), 1u);
}

// Another program that holds the folder's lock and does not let go (stopped mid-write):
// writes give up after a bounded wait, later ones only try, and nothing is lost once it goes.
TEST_F(UserSettingsTest, AFolderLockThatIsNotLetGoCostsOneBoundedWaitAndLosesNothing) {
    UserSettings s;
    s.open(dir_);
    // An flock lock belongs to the open file description, so one taken through this separate
    // descriptor shuts out the store even within the same process. No second program is needed.
    const int held = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    s.setInt("a", 1);
    EXPECT_FALSE(s.flush());  // waits a few seconds, then gives up
    s.setInt("b", 2);
    // The store remembers that the wait ran out, so this flush does not wait again. Otherwise a
    // stuck program would hold up every save by seconds.
    EXPECT_FALSE(s.flush());  // only tries
    std::size_t said = 0;
    for (const std::string& line : engine::LogRecord::instance().lines()) said += line.find("locked") != std::string::npos;
    EXPECT_EQ(said, 1u);
    ::close(held);  // the other program goes
    // Closing the only descriptor released the lock. Both failed flushes left their changes
    // pending, so this one writes "a" and "b" together.
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(storedInt("a"), 1);
    EXPECT_EQ(storedInt("b"), 2);
}

}  // namespace
