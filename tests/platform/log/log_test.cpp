/*
 * Tests the log file, the bracketed options text and the name tables. The log and the options each
 * take their settings from an environment variable and keep them, so the fixtures set or clear the
 * variable first and then call the matching reset function. Log times come from a fake counter,
 * which lets whole files be compared exactly. The name tests reset nothing and use their own "t-"
 * aliases to stay clear of other entries.
 */
#include "platform/clock/clock.h"
#include "platform/log/log.h"
#include "platform/log/names.h"
#include "platform/log/options.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds handed to the platform clock. The value set in SetUp, 3725500, is 1 hour, 2 minutes
// and 5.5 seconds, which the log prints as [1:02:05.50].
uint64_t fake_ms;
uint64_t fake_counter() { return fake_ms; }

struct LogFile : testing::Test {
    std::string path;
    void SetUp() override
    {
        std::string tmpl = testing::TempDir() + "rvlogXXXXXX";
        // mkstemp fills in the X characters inside tmpl's own buffer and creates an empty file.
        // The descriptor is closed at once because only the name is needed.
        int fd = mkstemp(tmpl.data());
        close(fd);
        path = tmpl;
        unsetenv("BRAM_LOGFILE");
        log_test_reset();
        fake_ms = 3725500;
        time_set_hooks(fake_counter, nullptr);
    }
    void TearDown() override
    {
        log_test_reset();
        time_set_hooks(nullptr, nullptr);
        unsetenv("BRAM_LOGFILE");
        remove(path.c_str());
    }
};

TEST_F(LogFile, FirstMessageNamesTheFileAndIsNotWritten)
{
    log_printf("%s", ("BRAM_LOGFILE=" + path).c_str());
    log_printf("hello %d\n", 7);
    EXPECT_EQ(read_text(path), "[1:02:05.50] Logfile \"" + path + "\" opened\n"
                               "[1:02:05.50] BRAM 0.31\n"
                               "[1:02:05.50] hello 7\n");
}

TEST_F(LogFile, EnvironmentWinsAndAnyOtherFirstMessageIsThirdLine)
{
    setenv("BRAM_LOGFILE", path.c_str(), 1);
    // Hours are not wrapped at a day: 52 hours, 13 minutes and 7450 ms print as [52:13:07.45].
    fake_ms = uint64_t(52) * 3600000 + 13 * 60000 + 7450;
    log_printf("first\n");
    EXPECT_EQ(read_text(path), "[52:13:07.45] Logfile \"" + path + "\" opened\n"
                               "[52:13:07.45] BRAM 0.31\n"
                               "[52:13:07.45] first\n");
}

TEST_F(LogFile, EnvironmentPathSkipsTheGamesFirstMessage)
{
    setenv("BRAM_LOGFILE", path.c_str(), 1);
    // With the path already given by the environment, this message neither switches the file nor
    // appears in it.
    log_printf("BRAM_LOGFILE=/nonexistent/elsewhere.txt");
    log_printf("next\n");
    std::string text = read_text(path);
    EXPECT_EQ(text.find("elsewhere"), std::string::npos);
    EXPECT_NE(text.find("] next\n"), std::string::npos);
}

TEST_F(LogFile, AppendAndRewriteModes)
{
    // ">>" appends to an existing file, while ">" and a bare path both start it again.
    struct { const char* prefix; bool keeps; } cases[] = {{">>", true}, {">", false}, {"", false}};
    for (auto c : cases) {
        { std::ofstream(path) << "old\n"; }
        // Without the reset, the log opened for the previous case would stay in use.
        log_test_reset();
        setenv("BRAM_LOGFILE", (c.prefix + path).c_str(), 1);
        log_printf("x\n");
        std::string text = read_text(path);
        // rfind with position 0 can match only at the start, so this asks whether the old content
        // is still in front.
        EXPECT_EQ(text.rfind("old\n", 0) == 0, c.keeps) << c.prefix;
        EXPECT_NE(text.find("Logfile \"" + path + "\" opened"), std::string::npos) << c.prefix;
    }
}

TEST_F(LogFile, NoPathMeansNoLogForTheWholeRun)
{
    log_printf("plain first message\n");
    // The choice was made at the first message, so setting the variable now has no effect and the
    // file from SetUp stays empty.
    setenv("BRAM_LOGFILE", path.c_str(), 1);
    log_printf("later\n");
    EXPECT_EQ(read_text(path), "");
}

TEST_F(LogFile, ErrorLineAndUnformattedPathText)
{
    log_printf("%s", ("BRAM_LOGFILE=" + path).c_str());
    log_error("Can't create window!\n");
    // An error gets the "Error: " prefix and one more newline after its own, which leaves a blank
    // line.
    EXPECT_NE(read_text(path).find("] Error: Can't create window!\n\n"), std::string::npos);
}

struct Options : testing::Test {
    void TearDown() override
    {
        unsetenv("BRAM_OPTIONS");
        opt_test_reset();
    }
    void set(const char* text)
    {
        // The variable has to be in place before the reset, so that the next option read sees the
        // new text.
        setenv("BRAM_OPTIONS", text, 1);
        opt_test_reset();
    }
};

TEST_F(Options, SwitchesAndNumbers)
{
    // The first entry of a name wins, text outside brackets is skipped, and names are matched in
    // exact case. Numbers may follow a blank and stop at the first other character, so "-12x"
    // gives -12. An empty value gives the fallback, and one too large for an int is held at
    // 2147483647.
    struct { const char* text; const char* name; bool is_bool; int fallback, want; } cases[] = {
        {"[threaded:on]", "threaded", true, 0, 1},
        {"[threaded:yes]", "threaded", true, 0, 1},
        {"[threaded:off]", "threaded", true, 1, 0},
        {"[threaded:no]", "threaded", true, 1, 0},
        {"[threaded:YES]", "threaded", true, 0, 0},
        {"[threaded:yes", "threaded", true, 0, 0},
        {"[dsnd:no][dsnd:yes]", "dsnd", true, 1, 0},
        {"junk [waveout:off] junk", "waveout", true, 1, 0},
        {"", "dsnd", true, 1, 1},
        {"[sound-rate: 44100]", "sound-rate", false, 22050, 44100},
        {"[sound-rate:-12x]", "sound-rate", false, 22050, -12},
        {"[sound-rate:]", "sound-rate", false, 22050, 22050},
        {"[Sound-rate:8000]", "sound-rate", false, 22050, 22050},
        {"[sound-rate:99999999999]", "sound-rate", false, 22050, 2147483647},
    };
    for (auto c : cases) {
        set(c.text);
        int got = c.is_bool ? opt_bool(c.name, c.fallback) : opt_int(c.name, c.fallback);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST(Names, AliasesResolveOneStepAndKeepTheFirst)
{
    EXPECT_EQ(alias_add("t-mouse-x", "Mouse.axis[0]"), 1);
    EXPECT_EQ(alias_add("t-mouse-x", "Other"), 0);
    EXPECT_STREQ(alias_resolve("t-mouse-x"), "Mouse.axis[0]");
    EXPECT_EQ(alias_add("t-a", "t-b"), 1);
    EXPECT_EQ(alias_add("t-b", "t-c"), 1);
    // Only one step is followed: "t-a" gives "t-b" even though "t-b" is itself an alias of "t-c".
    EXPECT_STREQ(alias_resolve("t-a"), "t-b");
    const char* plain = "t-not-an-alias";
    EXPECT_EQ(alias_resolve(plain), plain);
    // Aliases are case-sensitive. A match would have returned "Mouse.axis[0]", which starts with
    // 'M'.
    EXPECT_EQ(alias_resolve("T-MOUSE-X")[0], 'T');
}

TEST(Names, PoolReturnsOneCopyPerText)
{
    // b1 and b2 hold the same text at different addresses, so equal results show that the pool
    // compares text, and a result different from b1's own pointer shows that it made a copy.
    std::string b1 = "B-pool", a = "A-pool", b2 = "B-pool";
    const char* pb = name_intern(b1.c_str());
    const char* pa = name_intern(a.c_str());
    EXPECT_EQ(name_intern(b2.c_str()), pb);
    EXPECT_NE(pa, pb);
    EXPECT_NE(pb, b1.c_str());
    EXPECT_STREQ(pb, "B-pool");
}

TEST(Names, LooseCompare)
{
    struct { const char* a; const char* b; int sign; } cases[] = {
        {"Right_Ctrl", "right ctrl", 0},
        {"Page_Down", "PAGE\tDOWN", 0},
        {"Page Down", "page  down", 1},   // runs of blanks are not collapsed
        {"Esc", "Escape", -1},
        {"abc", "abd", -1},
        {"", "", 0},
    };
    for (auto c : cases) {
        int r = name_compare_loose(c.a, c.b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 first.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

}  // namespace
