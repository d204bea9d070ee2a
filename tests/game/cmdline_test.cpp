/*
 * Runs the command line parser on short argument lists and checks its return value, its exit
 * status, the messages it prints and the global variables the options set. Table-driven tests hand
 * their rows to run_cases, which clears the globals, has run parse one list and then lets the
 * row's own check look at the outcome. Since the parser writes to globals shared by the whole
 * program, a row is meaningful only if reset_all was called just before it. The matcher test at
 * the end works one level lower, on a single option name and a cursor over the arguments.
 */
#include "game/cmdline.h"

#include "bike/robots/robots.h"
#include "bike/physics/roost.h"
#include "foundation/core/debug.h"
#include "foundation/image/texture.h"
#include "foundation/model/model.h"
#include "track/terrain/detail.h"
#include "game/options.h"
#include "track/load/track_choice.h"
#include "game/settings/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Lies just past the argument list; reading it would be reading past argv.
constexpr const char* past_the_end = "past-the-end.rvdemo";

// Counts calls made through cmdline_open_home since the last reset_all, so a test can tell both
// that --open-home acted and that it did not.
int open_home_calls;

// SetUp stores this function in the cmdline_open_home hook, so a run records the call instead of
// carrying out the real action.
void fake_open_home()
{
    open_home_calls++;
}

// Puts the globals checked here back to their starting values, since nothing else clears them
// between two rows of one table. A new option that writes to another global needs a line here, or
// its value leaks into later rows. The hook set by SetUp is left alone, so this can be called in
// the middle of a test.
void reset_all()
{
    // The settings go first because settings_compute_derived works from them. The values it
    // derives, such as terrain_detail, are the defaults that rows with a refused argument expect
    // to find unchanged.
    settings_test_reset();
    settings_compute_derived();
    options = {};
    debug_level = 0;
    no_vertex_arrays = 0;
    // This one starts at 1, unlike its neighbours, so that --nolearn has something to switch off.
    learn = 1;
    practice = 0;
    erode = 0;
    editor_enabled = 0;
    track_folder = nullptr;
    open_home_calls = 0;
}

// Both numbers start at -1, which no test expects, so a status the parser never wrote cannot pass
// for 0 or 1. Rows that go on expect status 0, so the parser has to store it on success as well.
struct run_result {
    int ret = -1;
    int status = -1;
    std::string messages;
};

// Parses one argument list and collects what was printed. The caller gives just the arguments; the
// program name in front and the sentinel behind are added here.
run_result run(const std::vector<const char*>& args)
{
    // The first element of argv is the program's name, so the arguments under test start at index
    // 1.
    std::vector<const char*> argv = {"rutvale"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The count is taken before the sentinel is added. For {"--track"} argc is 2 while argv holds
    // 3 entries, so a parser that looks at argv[argc] finds a readable string that shows up in the
    // results, not undefined behaviour.
    int argc = int(argv.size());
    argv.push_back(past_the_end);

    // A temporary file stands in for the error stream because the parser writes to a FILE pointer;
    // it disappears when closed.
    std::FILE* messages = std::tmpfile();
    run_result r;
    r.ret = cmdline_parse_to(argc, argv.data(), messages, &r.status);
    // After writing, the position is at the end of the file, and C requires a repositioning call
    // between writing to a stream and reading from it.
    std::rewind(messages);
    char buf[512];
    size_t n;
    // Reads in blocks of up to 512 bytes until none are left, so long messages are collected
    // whole. The length is passed to append because the buffer has no terminating zero.
    while ((n = fread(buf, 1, sizeof buf, messages)) > 0)
        r.messages.append(buf, n);
    std::fclose(messages);
    return r;
}

// Resets before the test and again after it, so that tests elsewhere in the same program do not
// inherit option values from here.
struct CmdlineTest : testing::Test {
    void SetUp() override
    {
        reset_all();
        cmdline_open_home = fake_open_home;
    }
    void TearDown() override { reset_all(); }
};

// One row of a table: the arguments, the outcome expected of the parser and an optional look at
// the globals afterwards.
struct cmdline_case {
    std::vector<const char*> args;
    int ret;    // 1: start-up goes on
    int status; // exit status when it does not
    // Compared as a whole, line feed included, so an extra or repeated message fails the row too.
    const char* messages;
    // May be nullptr when the return value, status and messages say enough.
    std::function<void()> check;
};

const char* const ok = "";

// Runs the rows one by one. The checks here are EXPECT, so a failing row is reported and the
// following rows still run.
void run_cases(const std::vector<cmdline_case>& cases)
{
    for (const cmdline_case& c : cases) {
        // The brackets keep argument borders visible in a failure report: {"--roostfrequency", "
        // 40 dirt"} is shown as " [--roostfrequency] [ 40 dirt]", and an empty argument as " []".
        std::string line;
        for (const char* a : c.args)
            line += std::string(" [") + a + "]";
        SCOPED_TRACE(line);
        // Rows expect default values for options they do not give, so leftovers from the row
        // before would make the result depend on table order.
        reset_all();
        run_result r = run(c.args);
        EXPECT_EQ(r.ret, c.ret);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.messages, c.messages);
        // Catches a parser that runs one past the end and takes the sentinel for a file name.
        // EXPECT_STRNE is reached only with a demo argument present, since most rows leave it
        // null.
        if (options.demo_argument) {
            EXPECT_STRNE(options.demo_argument, past_the_end);
        }
        // A nullptr in the table becomes an empty std::function, and calling that would throw.
        if (c.check)
            c.check();
    }
}

TEST_F(CmdlineTest, Flags)
{
    // Where two flags set the same variable the later one wins, not the higher: --super-debug
    // stores 2, then --debug stores 1. The two hidden flags are checked in pairs to show that
    // neither touches the other's variable. A lone "-" counts as a bad option, not as a file name.
    run_cases({
        {{}, 1, 0, ok, [] { EXPECT_EQ(options.demo_argument, nullptr); }},
        {{"--fugly"}, 1, 0, ok, [] { EXPECT_EQ(options.fugly, 1); }},
        {{"--nosound"}, 1, 0, ok, [] { EXPECT_EQ(options.no_sound, 1); }},
        {{"--novertexarrays"}, 1, 0, ok, [] { EXPECT_EQ(no_vertex_arrays, 1); }},
        {{"--nolearn"}, 1, 0, ok, [] { EXPECT_EQ(learn, 0); }},
        {{"--debug"}, 1, 0, ok, [] { EXPECT_EQ(debug_level, 1); }},
        {{"--super-debug"}, 1, 0, ok, [] { EXPECT_EQ(debug_level, 2); }},
        {{"--super-debug", "--debug"}, 1, 0, ok, [] { EXPECT_EQ(debug_level, 1); }},
        {{"--practice"}, 1, 0, ok, [] { EXPECT_EQ(practice, 1); }},
        {{"--warp"}, 1, 0, ok, [] { EXPECT_EQ(options.warp, 1); }},
        {{"--record-video"}, 1, 0, ok, [] { EXPECT_EQ(options.record_video, 1); }},
        {{"--editor"}, 1, 0, ok, [] { EXPECT_EQ(editor_enabled, 1); }},
        {{"--hidden-pause"}, 1, 0, ok, [] { EXPECT_EQ(options.show_pause, 0); EXPECT_EQ(options.show_hud, 1); }},
        {{"--hidden-hud"}, 1, 0, ok, [] { EXPECT_EQ(options.show_hud, 0); EXPECT_EQ(options.show_pause, 1); }},
        {{"--accurate-skip"}, 1, 0, ok, [] { EXPECT_EQ(options.accurate_skip, 1); }},
        {{"--glfinish"}, 1, 0, ok, [] { EXPECT_EQ(options.gl_finish, 1); }},
        // A flag is matched exactly: no value, no prefix.
        {{"--fugly=1"}, 0, 1, "bad option '--fugly=1'\n", [] { EXPECT_EQ(options.fugly, 0); }},
        {{"--debugx"}, 0, 1, "bad option '--debugx'\n", nullptr},
        {{"--Debug"}, 0, 1, "bad option '--Debug'\n", nullptr},
        {{"--bogus"}, 0, 1, "bad option '--bogus'\n", nullptr},
        {{"-"}, 0, 1, "bad option '-'\n", nullptr},
        // Options before the bad one have been applied; the program ends anyway.
        {{"--debug", "--bogus", "--warp"}, 0, 1, "bad option '--bogus'\n",
         [] { EXPECT_EQ(options.warp, 0); }},
    });
}

TEST_F(CmdlineTest, ClampedNumbers)
{
    // Out-of-range numbers are pulled to the nearest limit and parsing goes on; text without a
    // number ends it. --texture-detail=9 becomes 4 and also sets the ground level, while
    // --ground-texture-detail leaves texture_detail at 1. Reading stops at the first character
    // that is not part of the number, so " 40 dirt" gives 40. --fake-lag divides by 1000 before
    // storing: 250 gives 0.25, and 2500 would give 2.5 but is held at 1. A NaN has to be refused
    // explicitly, because it compares false with both limits and clamping would not catch it.
    run_cases({
        {{"--texture-detail", "3"}, 1, 0, ok,
         [] { EXPECT_EQ(texture_detail, 3); EXPECT_EQ(ground_texture_level, 3); }},
        {{"--texture-detail=9"}, 1, 0, ok,
         [] { EXPECT_EQ(texture_detail, 4); EXPECT_EQ(ground_texture_level, 4); }},
        {{"--texture-detail", "-2"}, 1, 0, ok, [] { EXPECT_EQ(texture_detail, 0); }},
        {{"--texture-detail", "two"}, 0, 1, "Bad arg for --texture-detail\n",
         [] { EXPECT_EQ(texture_detail, 1); }},
        {{"--ground-texture-detail=2"}, 1, 0, ok,
         [] { EXPECT_EQ(ground_texture_level, 2); EXPECT_EQ(texture_detail, 1); }},
        {{"--ground-texture-detail", ""}, 0, 1, "Bad arg for --ground-texture-detail\n", nullptr},
        {{"--roostfrequency", "5000"}, 1, 0, ok, [] { EXPECT_EQ(roost_frequency, 1000); }},
        {{"--roostfrequency", "99999999999999"}, 1, 0, ok,
         [] { EXPECT_EQ(roost_frequency, 1000); }},
        {{"--roostfrequency=-5"}, 1, 0, ok, [] { EXPECT_EQ(roost_frequency, 0); }},
        {{"--roostfrequency", " 40 dirt"}, 1, 0, ok, [] { EXPECT_EQ(roost_frequency, 40); }},
        {{"--roostfrequency", "x"}, 0, 1, "Bad arg for --roostfrequency\n", nullptr},
        {{"--erode", "2"}, 1, 0, ok, [] { EXPECT_EQ(erode, 1.0f); }},
        {{"--erode=2"}, 1, 0, ok, [] { EXPECT_EQ(erode, 1.0f); }},
        {{"--erode", "-1"}, 1, 0, ok, [] { EXPECT_EQ(erode, 0.0f); }},
        {{"--erode", "0.25"}, 1, 0, ok, [] { EXPECT_EQ(erode, 0.25f); }},
        {{"--erode", "lots"}, 0, 1, "Bad arg for --erode\n", [] { EXPECT_EQ(erode, 0.0f); }},
        {{"--erode", "nan"}, 0, 1, "Bad arg for --erode\n", [] { EXPECT_EQ(erode, 0.0f); }},
        {{"--lod-scale", "0"}, 1, 0, ok, [] { EXPECT_EQ(lod_scale, 0.000001f); }},
        {{"--lod-scale", "1e9"}, 1, 0, ok, [] { EXPECT_EQ(lod_scale, 1000000.0f); }},
        {{"--lod-scale=2.5"}, 1, 0, ok, [] { EXPECT_EQ(lod_scale, 2.5f); }},
        {{"--lod-scale", "far"}, 0, 1, "Bad arg for --lod-scale\n", nullptr},
        {{"--fake-lag", "2500"}, 1, 0, ok, [] { EXPECT_EQ(options.net_fake_lag, 1.0f); }},
        {{"--fake-lag", "250"}, 1, 0, ok, [] { EXPECT_EQ(options.net_fake_lag, 0.25f); }},
        {{"--fake-lag=-5"}, 1, 0, ok, [] { EXPECT_EQ(options.net_fake_lag, 0.0f); }},
        {{"--fake-lag", "slow"}, 0, 1, "Bad arg for --fake-lag\n", nullptr},
        {{"--fake-loss", "150"}, 1, 0, ok, [] { EXPECT_EQ(options.net_fake_loss, 100); }},
        {{"--fake-loss=7"}, 1, 0, ok, [] { EXPECT_EQ(options.net_fake_loss, 7); }},
        {{"--fake-loss", "some"}, 0, 1, "Bad arg for --fake-loss\n", nullptr},
    });
}

TEST_F(CmdlineTest, UnclampedNumbers)
{
    // These values are stored as given, so --detail=inf and a negative --lod-bias are accepted. A
    // refused argument leaves the old value, which for terrain_detail is the derived 0.0025. The
    // --rotate-lineup and --draw options are more lenient than the rest: text without a number
    // does not end the program, and "yes" for --draw-ping counts as 0.
    run_cases({
        {{"--detail", "0.5"}, 1, 0, ok, [] { EXPECT_EQ(terrain_detail, 0.5f); }},
        {{"--detail=inf"}, 1, 0, ok, [] { EXPECT_TRUE(std::isinf(terrain_detail)); }},
        {{"--detail", "fine"}, 0, 1, "Bad arg for --detail\n",
         [] { EXPECT_EQ(terrain_detail, 0.0025f); }},
        {{"--lod-bias", "-3"}, 1, 0, ok, [] { EXPECT_EQ(lod_bias, -3.0f); }},
        {{"--lod-bias", "+"}, 0, 1, "Bad arg for --lod-bias\n", nullptr},
        {{"--max-detail-distance", "100"}, 1, 0, ok, nullptr},
        {{"--max-detail-distance", "far"}, 0, 1, "Bad arg for --max-detail-distance\n", nullptr},
        {{"--rotate-lineup", "3"}, 1, 0, ok, [] { EXPECT_EQ(options.lineup_rotation, 3); }},
        {{"--rotate-lineup=-1"}, 1, 0, ok, [] { EXPECT_EQ(options.lineup_rotation, -1); }},
        // Unchecked: no number leaves the value and the program goes on.
        {{"--rotate-lineup", "many"}, 1, 0, ok, [] { EXPECT_EQ(options.lineup_rotation, 0); }},
        {{"--draw-fps", "1"}, 1, 0, ok, [] { EXPECT_EQ(draw_fps, 1); }},
        {{"--draw-time=1"}, 1, 0, ok, [] { EXPECT_EQ(draw_time, 1); }},
        {{"--draw-ping", "0"}, 1, 0, ok, [] { EXPECT_EQ(draw_ping, 0); }},
        {{"--draw-ping", "yes"}, 1, 0, ok, [] { EXPECT_EQ(draw_ping, 0); }}, // as atoi
        {{"--draw-render-stats", "1"}, 1, 0, ok, [] { EXPECT_EQ(options.draw_render_stats, 1); }},
    });
}

// The window size, depth and frame lock are range-checked: out-of-range
// values would be saved or would stall the loop.
TEST_F(CmdlineTest, RangeCheckedNumbers)
{
    // Unlike the clamped options, a number outside the range is refused and the variable keeps its
    // default, such as 640 for the width. The rows sit on both sides of the upper limit: 16384
    // passes and 16385 does not. For --lock-fps zero lies below the accepted range but is let
    // through as "off", whereas 0.001, one frame in 1000 seconds, is refused.
    run_cases({
        {{"--width", "1024", "--height", "768"}, 1, 0, ok,
         [] { EXPECT_EQ(xres, 1024); EXPECT_EQ(yres, 768); }},
        {{"--width=320", "--height=240"}, 1, 0, ok,
         [] { EXPECT_EQ(xres, 320); EXPECT_EQ(yres, 240); }},
        {{"--width", "16384"}, 1, 0, ok, [] { EXPECT_EQ(xres, 16384); }},
        {{"--width", "0"}, 0, 1, "Bad arg for --width\n", [] { EXPECT_EQ(xres, 640); }},
        {{"--width", "-800"}, 0, 1, "Bad arg for --width\n", nullptr},
        {{"--width", "16385"}, 0, 1, "Bad arg for --width\n", nullptr},
        {{"--width", "wide"}, 0, 1, "Bad arg for --width\n", nullptr},
        {{"--height", "100"}, 0, 1, "Bad arg for --height\n", [] { EXPECT_EQ(yres, 480); }},
        {{"--height=99999999999"}, 0, 1, "Bad arg for --height\n", nullptr},
        {{"--depth", "24"}, 1, 0, ok, [] { EXPECT_EQ(options.window_depth, 24); }},
        {{"--depth=32"}, 1, 0, ok, [] { EXPECT_EQ(options.window_depth, 32); }},
        {{"--depth", "768"}, 0, 1, "Bad arg for --depth\n", [] { EXPECT_EQ(options.window_depth, 16); }},
        {{"--depth", "0"}, 0, 1, "Bad arg for --depth\n", nullptr},
        {{"--depth", "deep"}, 0, 1, "Bad arg for --depth\n", nullptr},
        {{"--lock-fps", "30"}, 1, 0, ok, [] { EXPECT_EQ(options.lock_fps, 30.0f); }},
        {{"--lock-fps=59.94"}, 1, 0, ok, [] { EXPECT_EQ(options.lock_fps, 59.94f); }},
        {{"--lock-fps", "0"}, 1, 0, ok, [] { EXPECT_EQ(options.lock_fps, 0.0f); }}, // off
        {{"--lock-fps", "0.001"}, 0, 1, "Bad arg for --lock-fps\n",
         [] { EXPECT_EQ(options.lock_fps, 0.0f); }},
        {{"--lock-fps", "-30"}, 0, 1, "Bad arg for --lock-fps\n", nullptr},
        {{"--lock-fps", "1e6"}, 0, 1, "Bad arg for --lock-fps\n", nullptr},
        {{"--lock-fps", "nan"}, 0, 1, "Bad arg for --lock-fps\n", nullptr},
        {{"--lock-fps", "fast"}, 0, 1, "Bad arg for --lock-fps\n", nullptr},
    });
}

TEST_F(CmdlineTest, TextValues)
{
    // For --connect a leading "rutvale:" is removed and the port stays:
    // "rutvale:race.example:4000" gives "race.example:4000". Connecting also cancels a chosen
    // track, whichever of the two options comes first, so that cannot be done just by clearing the
    // folder when --connect is met. --chase-center stores its three numbers together or not at
    // all: after "1,2,nan" the first is still 0, not 1. --bikes prints its notice and still lets
    // the program start, with or without a value.
    run_cases({
        {{"--track", "pinegully"}, 1, 0, ok, [] { EXPECT_STREQ(track_folder, "pinegully"); }},
        {{"--track=sandpit"}, 1, 0, ok, [] { EXPECT_STREQ(track_folder, "sandpit"); }},
        // A value option takes the next argument whatever it looks like.
        {{"--track", "--debug"}, 1, 0, ok,
         [] { EXPECT_STREQ(track_folder, "--debug"); EXPECT_EQ(debug_level, 0); }},
        {{"--record-audio", "out.raw"}, 1, 0, ok,
         [] { EXPECT_STREQ(options.record_audio_file, "out.raw"); }},
        {{"--connect", "rutvale:race.example:4000"}, 1, 0, ok,
         [] { EXPECT_STREQ(options.connect_server, "race.example:4000"); }},
        {{"--connect=race.example"}, 1, 0, ok,
         [] { EXPECT_STREQ(options.connect_server, "race.example"); }},
        {{"--track", "pinegully", "--connect", "host"}, 1, 0, ok,
         [] { EXPECT_EQ(track_folder, nullptr); }},
        {{"--connect", "host", "--track", "pinegully"}, 1, 0, ok,
         [] { EXPECT_EQ(track_folder, nullptr); }},
        {{"--password", "s3cret"}, 1, 0, ok, [] { EXPECT_STREQ(options.connect_password, "s3cret"); }},
        {{"--chase-center", "1,2,3"}, 1, 0, ok, [] {
             EXPECT_EQ(options.chase_center[0], 1.0f);
             EXPECT_EQ(options.chase_center[1], 2.0f);
             EXPECT_EQ(options.chase_center[2], 3.0f);
         }},
        {{"--chase-center=0,2.5,-1"}, 1, 0, ok, [] { EXPECT_EQ(options.chase_center[2], -1.0f); }},
        {{"--chase-center", "1,2"}, 0, 1, "Bad arg for --chase-center\n",
         [] { EXPECT_EQ(options.chase_center[1], 2.52f); }},
        {{"--chase-center", "1,2,nan"}, 0, 1, "Bad arg for --chase-center\n",
         [] { EXPECT_EQ(options.chase_center[0], 0.0f); }},
        {{"--bikes", "4", "--debug"}, 1, 0, "--bikes doesn't do anything anymore\n",
         [] { EXPECT_EQ(debug_level, 1); }},
        {{"--bikes=4"}, 1, 0, "--bikes doesn't do anything anymore\n", nullptr},
        {{"--bikes"}, 1, 0, "--bikes doesn't do anything anymore\n", nullptr},
    });
}

// A value option given last without its value receives none: a bad
// argument for all of them (only the obsolete "--bikes" does not care).
TEST_F(CmdlineTest, MissingValues)
{
    // The names are listed without dashes; a new option that takes a value belongs here too.
    // Reading past the list would hand the option the sentinel, and text options such as --track
    // would then accept it.
    for (const char* name :
         {"texture-detail", "ground-texture-detail", "roostfrequency", "erode", "detail",
          "max-detail-distance", "lod-scale", "lod-bias", "lock-fps", "fake-lag", "fake-loss",
          "record-audio", "rotate-lineup", "width", "height", "depth", "draw-fps", "draw-time",
          "draw-ping", "draw-render-stats", "track", "connect", "password", "chase-center"}) {
        reset_all();
        // Kept in a named string because run receives only the pointer from c_str, which has to
        // stay valid during the parse.
        std::string option = std::string("--") + name;
        // The flag in front places the incomplete option last but not first, so the end of the
        // list is reached after an argument has already been consumed.
        run_result r = run({"--debug", option.c_str()});
        EXPECT_EQ(r.ret, 0) << name;
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.messages, "Bad arg for " + option + "\n");
    }
    EXPECT_EQ(options.record_audio_file, nullptr);
    EXPECT_EQ(track_folder, nullptr);
}

TEST_F(CmdlineTest, FileArgumentsAndTheLoneDoubleDash)
{
    // At most one file name is accepted, and options may stand before or after it. The first "--"
    // is swallowed and turns whatever follows into file names, so in {"--", "--"} the second one
    // is the name. With {"--debug", "--", "--warp", "x"} both "--warp" and "x" are files, which is
    // one too many, and the warp option stays 0.
    run_cases({
        {{"race.rvdemo"}, 1, 0, ok, [] { EXPECT_STREQ(options.demo_argument, "race.rvdemo"); }},
        {{"--debug", "race.rvdemo", "--warp"}, 1, 0, ok, [] {
             EXPECT_STREQ(options.demo_argument, "race.rvdemo");
             EXPECT_EQ(options.warp, 1);
         }},
        {{"a.rvdemo", "b.rvdemo"}, 0, 1, "Too many files!\n", nullptr},
        {{"-odd.rvdemo"}, 0, 1, "bad option '-odd.rvdemo'\n", nullptr},
        {{"--", "-odd.rvdemo"}, 1, 0, ok, [] { EXPECT_STREQ(options.demo_argument, "-odd.rvdemo"); }},
        // After "--" nothing is an option, not even a flag.
        {{"--", "--debug"}, 1, 0, ok, [] {
             EXPECT_STREQ(options.demo_argument, "--debug");
             EXPECT_EQ(debug_level, 0);
         }},
        {{"--debug", "--", "--warp", "x"}, 0, 1, "Too many files!\n",
         [] { EXPECT_EQ(debug_level, 1); EXPECT_EQ(options.warp, 0); }},
        {{"--", "--"}, 1, 0, ok, [] { EXPECT_STREQ(options.demo_argument, "--"); }},
        // A lone "--" last ends the list; nothing past it is read.
        {{"--"}, 1, 0, ok, [] { EXPECT_EQ(options.demo_argument, nullptr); }},
        {{"--warp", "--"}, 1, 0, ok, [] {
             EXPECT_EQ(options.warp, 1);
             EXPECT_EQ(options.demo_argument, nullptr);
         }},
        {{"race.rvdemo", "--"}, 1, 0, ok, [] { EXPECT_STREQ(options.demo_argument, "race.rvdemo"); }},
        // "--" after a value option's name is that option's value.
        {{"--track", "--"}, 1, 0, ok, [] { EXPECT_STREQ(track_folder, "--"); }},
    });
}

TEST_F(CmdlineTest, OpenHomeEndsTheProgramAtOnceWithStatusZero)
{
    // What follows --open-home would fail twice over, with a bad option and two files. Status 0
    // and no message therefore show that parsing stopped there.
    run_result r = run({"--debug", "--open-home", "--bogus", "a", "b"});
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.messages, "");
    EXPECT_EQ(open_home_calls, 1);

    // Clears the call counter, so that the 0 expected below belongs to the second run.
    reset_all();
    // With the order reversed the bad option ends the parse first, and the hook must not be called
    // at all.
    r = run({"--bogus", "--open-home"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(open_home_calls, 0);
}

// Options override the values derived from the settings.
TEST_F(CmdlineTest, OptionsOverrideDerivedValues)
{
    // Sets up derived values that differ from the usual ones, so that an override can be told from
    // a default.
    settings.ground_detail.value = 0;
    settings.model_detail.value = 0;
    settings_compute_derived();
    // Confirms the starting point: if the derived value were not infinite here, finding 0.01 later
    // would prove less.
    ASSERT_TRUE(std::isinf(terrain_detail));
    const char* argv[] = {"rutvale", "--detail", "0.01", "--lod-bias=2"};
    int status = -1;
    // Goes through cmdline_parse, the entry without a message stream. The 4 counts the program
    // name, two separate arguments for --detail and one joined argument for --lod-bias.
    EXPECT_EQ(cmdline_parse(4, argv, &status), 1);
    EXPECT_EQ(terrain_detail, 0.01f);
    EXPECT_EQ(lod_bias, 2.0f);
    // No option named lod_scale, so it keeps the value worked out from the settings; parsing must
    // not recompute or reset the others.
    EXPECT_EQ(lod_scale, 8.0f);
}

// One call of the matcher: the arguments left, the option name asked for, and the state expected
// of the cursor afterwards.
struct take_case {
    std::vector<const char*> args;
    const char* name;
    bool flag;
    int ret;
    const char* value; // expected *value when ret is 1 and not a flag
    // The number of arguments still unread after the call, and whether "--" has closed the
    // options.
    int remaining, ended;
};

TEST(CmdlineTakeOption, Matcher)
{
    // The value may follow as the next argument or after "="; "--erode=" gives an empty string,
    // whereas "--erode" at the end matches with a null value, which callers must check for. Asking
    // for a value option at "--" returns 0 but still consumes it and sets ended, so 0 does not
    // mean that the cursor stood still.
    const take_case cases[] = {
        {{"--warp"}, "--warp", true, 1, nullptr, 0, 0},
        {{"--warp=1"}, "--warp", true, 0, nullptr, 1, 0},
        {{"--"}, "--warp", true, 0, nullptr, 1, 0}, // flags ignore "--"
        {{"--erode", "0.5", "x"}, "--erode", false, 1, "0.5", 1, 0},
        {{"--erode=0.5", "x"}, "--erode", false, 1, "0.5", 1, 0},
        {{"--erode="}, "--erode", false, 1, "", 0, 0},
        {{"--erode"}, "--erode", false, 1, nullptr, 0, 0},
        {{"--erodex=1"}, "--erode", false, 0, nullptr, 1, 0},
        {{"--ero"}, "--erode", false, 0, nullptr, 1, 0},
        {{"--", "--erode"}, "--erode", false, 0, nullptr, 1, 1},
        {{}, "--erode", false, 0, nullptr, 0, 0},
    };
    for (const take_case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.args.size()));
        cmdline_cursor cur = {int(c.args.size()), c.args.data(), 0};
        // A marker that differs from null, so the test notices if a match without a value leaves
        // the pointer untouched instead of setting it to null.
        const char* value = "unset";
        // A null value pointer is how the caller says that the option is a flag.
        int ret = cmdline_take_option(&cur, c.name, c.flag ? nullptr : &value);
        EXPECT_EQ(ret, c.ret);
        if (ret && !c.flag) {
            if (c.value)
                EXPECT_STREQ(value, c.value);
            else
                EXPECT_EQ(value, nullptr);
        }
        EXPECT_EQ(cur.remaining, c.remaining);
        EXPECT_EQ(cur.ended, c.ended);
        // The pointer and the count must move together. For {"--erode", "0.5", "x"} one of 3
        // arguments remains, so next has to be 3 - 1 = 2 places on, at "x".
        EXPECT_EQ(cur.next, c.args.data() + (int(c.args.size()) - c.remaining));
    }

    // Once ended, nothing matches, not even the exact name.
    const char* args[] = {"--warp"};
    cmdline_cursor cur = {1, args, 1};
    EXPECT_EQ(cmdline_take_option(&cur, "--warp", nullptr), 0);
    EXPECT_EQ(cur.remaining, 1);
}

} // namespace
