// The device language from the locale variables, and the runner's command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "runner/Locale.h"
#include "runner/Options.h"

namespace runner {
namespace {

// A code comes out only when exactly two letters stand before the first "_", "." or "@", or make
// up the whole name, and it is lowercased: "EN_us" gives "en". "fil", "english", "e1" and an empty
// language part all give an empty code instead of a shortened guess.
TEST(Locale, LanguageOfLocaleName) {
    struct Case { const char* locale; const char* code; };
    for (auto c : {Case{"pt_BR.UTF-8", "pt"}, Case{"de_DE", "de"}, Case{"fr.UTF-8", "fr"}, Case{"en", "en"},
                   Case{"sr_RS@latin", "sr"}, Case{"ca@valencia", "ca"}, Case{"EN_us", "en"},
                   Case{"C", ""}, Case{"C.UTF-8", ""}, Case{"POSIX", ""}, Case{"", ""},
                   Case{"fil_PH.UTF-8", ""}, Case{"english", ""}, Case{"e1_XX", ""}, Case{"_US", ""}}) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(languageOfLocale(c.locale), c.code);
    }
}

TEST(Locale, FirstSetVariableDecides) {
    // Null stands for a variable that is not set. The values are passed as arguments, so this test
    // does not depend on the environment it runs in.
    struct Case { const char* all; const char* messages; const char* lang; const char* code; };
    for (auto c : {Case{"hr_HR.UTF-8", "de_DE", "fr_FR", "hr"},
                   Case{nullptr, "lv_LV", "fr_FR", "lv"},
                   Case{"", "", "th_TH.UTF-8", "th"},       // empty counts as unset
                   Case{nullptr, nullptr, "pt_PT", "pt"},
                   Case{"C", "de_DE", "fr_FR", ""},           // LC_ALL=C means no code, not "look further"
                   Case{nullptr, "POSIX", "fr_FR", ""},
                   Case{nullptr, nullptr, nullptr, ""}}) {
        // A null pointer must not reach std::string, so it is shown as "-". An empty value stays
        // blank, which keeps the two apart in a failure message.
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + "/" + (c.messages ? c.messages : "-") + "/" + (c.lang ? c.lang : "-"));
        EXPECT_EQ(languageFromLocaleVariables(c.all, c.messages, c.lang), c.code);
    }
}

// The second argument is the script path that --tour falls back on. The arguments hold no program
// name.
ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args, "/src/desktop/tour.script"); }

TEST(Options, ValuesAndFlags) {
    // Both spellings of a value are mixed here, "--frame 600x800" and "--data=/tmp/d", and "PT"
    // has to come back in lower case.
    const ParsedOptions p = parse({"--frame", "600x800", "--data=/tmp/d", "--lang", "PT", "--script", "s.txt", "--headless",
                                   "--seed", "42", "--out", "o", "--resources", "/r"});
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_EQ(o.frame, (FrameSize{600, 800}));
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.language, "pt");
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.outDir, "o");
    EXPECT_EQ(o.resourceDir, "/r");
    EXPECT_FALSE(o.help);
    EXPECT_TRUE(parse({"--help"}).options.help);
    const Options none = parse({}).options;
    // Options that were not given stay unset, so a caller can tell "not chosen" from a chosen
    // value.
    EXPECT_FALSE(none.frame || none.language || none.seed || none.headless || none.reportEndpoint);
    // The report endpoint may be empty: that turns the reports off.
    EXPECT_EQ(parse({"--report-endpoint", "http://127.0.0.1:9/collect"}).options.reportEndpoint, "http://127.0.0.1:9/collect");
    // An unset optional does not equal "", so this also shows that the empty value was recorded.
    EXPECT_EQ(parse({"--report-endpoint="}).options.reportEndpoint, "");
}

TEST(Options, BadCommandLines) {
    // Besides malformed and out-of-range values, the rows hold a missing or empty value, a value
    // given to a flag, and options that exclude each other, such as --tour with --script. Each row
    // needs at least one word, because the trace reads args.front().
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--frame", "600"}, {"--frame", "0x800"}, {"--frame", "600x"}, {"--frame", "600x800x2"}, {"--frame", "99999x2"},
             {"--lang", "por"}, {"--lang", "p1"}, {"--seed", "-1"}, {"--seed", "12ab"}, {"--script"}, {"--data="},
             {"--headless=yes"}, {"--bogus"}, {"stray"}, {"--tour", "d", "--script", "s"},
             {"--monkey", "0"}, {"--monkey", "-5"}, {"--monkey", "1e3"}, {"--monkey", "100000001"}, {"--monkey", "9", "--script", "s"},
             {"--monkey", "9", "--tour", "d"}, {"--record"}, {"--record", "r.script", "--headless"},
             {"--record", "r.script", "--monkey", "5"}}) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_NE(parse(args).error, "");
    }
}

TEST(Options, TourRepeatsWhateverTheMachine) {
    const Options o = parse({"--tour", "shots"}).options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "/src/desktop/tour.script");
    EXPECT_EQ(o.outDir, "shots");
    EXPECT_EQ(o.seed, 1u);
    EXPECT_EQ(o.language, "en");
    EXPECT_EQ(o.frame, (FrameSize{768, 1024}));
    EXPECT_EQ(o.dataDir, "");  // the runner makes a fresh folder
    // --tour comes last here, so its defaults must not overwrite choices made earlier on the line.
    const Options chosen = parse({"--lang", "de", "--seed", "7", "--frame", "300x400", "--tour", "x"}).options;
    EXPECT_EQ(chosen.language, "de");
    EXPECT_EQ(chosen.seed, 7u);
    EXPECT_EQ(chosen.frame, (FrameSize{300, 400}));
}

TEST(Options, MonkeyRunsHeadlessOnFixedSettingsItsReplayNames) {
    const Options o = parse({"--monkey", "20000"}).options;
    EXPECT_EQ(o.monkeyEvents, 20000);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.language, "en");
    EXPECT_EQ(o.frame, (FrameSize{768, 1024}));
    EXPECT_FALSE(o.seed);  // the runner picks one and prints it
    const Options chosen = parse({"--monkey=5", "--lang", "fr", "--frame", "300x400", "--seed", "3"}).options;
    EXPECT_EQ(chosen.language, "fr");
    EXPECT_EQ(chosen.frame, (FrameSize{300, 400}));
    EXPECT_EQ(chosen.seed, 3u);
    EXPECT_EQ(parse({"--record", "bug.script", "--seed", "4"}).options.recordFile, "bug.script");
}

TEST(Options, HelpListsEveryOption) {
    const std::string help = helpText("tobbelmere");
    for (const char* name : {"--frame", "--data", "--lang", "--resources", "--script", "--headless", "--seed", "--out",
                             "--tour", "--monkey", "--record", "--help"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

TEST(Options, LargestPortraitFrame) {
    // The frame is the largest 3:4 one that fits. In 1920x1032 the height limits it, 1032 * 3 / 4
    // = 774; in 1080x1920 the width does, 1080 * 4 / 3 = 1440. The 10x10 case shows the lower
    // bound of 96x128, which wins even over the space available.
    struct Case { int w, h; FrameSize frame; };
    for (auto c : {Case{1920, 1032, {774, 1032}}, Case{1080, 1920, {1080, 1440}}, Case{768, 1024, {768, 1024}},
                   Case{1000, 1000, {750, 1000}}, Case{10, 10, {96, 128}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const FrameSize f = fitPortrait(c.w, c.h);
        EXPECT_EQ(f, c.frame);
        // Cross-multiplying checks the ratio exactly in integers: 774 * 4 and 1032 * 3 are both
        // 3096.
        EXPECT_EQ(f.width * 4, f.height * 3);
    }
}

TEST(Options, DefaultDataFolderFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned; afterwards
    // that pointer only tells set from unset.
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(defaultDataDir(), "/data/home/tobbelmere");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // A relative XDG_DATA_HOME is passed over in favour of HOME, so the expected path can only be
    // built when HOME is set.
    if (!home.empty()) {
        EXPECT_EQ(defaultDataDir(), home + "/.local/share/tobbelmere");
    }
    // The environment belongs to the whole process, so the old state is put back for later tests.
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
    if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace runner
