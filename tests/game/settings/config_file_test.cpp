// The settings file written, read back and read from hostile input, in a
// user folder and an installation folder of the test's own.
#include "game/settings/config_file.h"

#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "game/settings/settings.h"
#include "game/settings/skin_choices.h"
#include "game/settings/stability.h"
#include "support/test_support.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The tests run against the real folder lookup: SetUp points both environment variables at a new
// temporary directory, and TearDown undoes that in turn. The process's settings and lookups are
// shared between tests, so each test has to leave them reset.
struct ConfigFile : testing::Test {
    std::string home, user, install;
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/rvconfigXXXXXX";
        home = mkdtemp(tmpl);
        user = home + "/Rutvale";
        install = home + "/install";
        mkdir(user.c_str(), 0700);
        mkdir(install.c_str(), 0700);
        // Only the names matter to these tests: two kx250f skins and one crf250 skin, so a list
        // built for the wrong bike shows.
        for (const char* skin : {"kx250f-red.png", "kx250f-blue.png", "crf250-white.png"})
            put(install + "/" + skin, "not a picture");
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("RV_HOME", install.c_str(), 1);
        // Both resets follow the setenv calls and come before reset(), so that the skin lists are
        // built from this test's folders and not from what an earlier test looked up.
        data_folders_test_reset();
        file_index_test_reset();
        reset();
    }
    void TearDown() override
    {
        // A write failure still armed here would otherwise hit the saves of the next test.
        file_replace_set_fault(0);
        unsetenv("RV_HOME");
        unsetenv("XDG_DATA_HOME");
        data_folders_test_reset();
        file_index_test_reset();
        settings_test_reset();
        std::filesystem::remove_all(home);
    }
    // Start-up's order: defaults, the preset, the skin lists.
    static void reset()
    {
        settings_test_reset();
        // The preset is taken from the stability slider, so the slider must be back at its default
        // first.
        settings_apply_stability(int(settings.stability.value));
        settings_skin_choices_build();
    }
    static void put(const std::string& path, const std::string& text)
    {
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete when the caller reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string config_path() const { return user + "/config"; }
    std::string written()
    {
        config_write();
        return read_text(config_path());
    }
    // The file written after reading a config of the given text.
    std::string after_reading(const std::string& text)
    {
        // Starting from the defaults makes a refused line visible: after "laps=abc" the written
        // file has "laps=5.000000", whatever was set before.
        reset();
        put(config_path(), text);
        config_read();
        return written();
    }
    // Lists what lies in the user folder, so that a test can tell whether a save left a temporary
    // file beside "config".
    std::vector<std::string> folder_entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(user))
            names.push_back(e.path().filename().string());
        return names;
    }
};

// A last line without its line feed is marked, so it can't pass for a complete one: "a\nb" gives
// "a" and "b<no LF>", while "a\n" gives just "a". Empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The written line of that key, or "" when there is none.
std::string line_of(const std::string& text, const std::string& key)
{
    // Searching backwards from position 0 can match at the start of the line alone, and the added
    // "=" keeps "bike" from finding "bike_texture=default". The first match is returned.
    for (const std::string& line : split_lines(text))
        if (line.rfind(key + "=", 0) == 0)
            return line;
    return "";
}

TEST_F(ConfigFile, DefaultsWriteTheFullFileInItsOrder)
{
    std::vector<std::string> lines = split_lines(written());
    // One line for each saved key: 7 integers, 94 single records, 40 gates and 16 remembered
    // servers. A new setting changes this count here and in the tests below.
    ASSERT_EQ(lines.size(), 157u);
    const char* head[] = {"xres=640",  "yres=480",     "draw_fps=0",      "draw_time=0",
                          "draw_ping=1", "spy=0",      "record=No",       "skill=Novice",
                          "minutes=0.000000", "laps=5.000000", "slot00=Empty"};
    for (size_t i = 0; i < std::size(head); i++)
        EXPECT_EQ(lines[i], head[i]);
    // slot00 is the eleventh line, index 10, so gate slot n is at index 10 + n.
    EXPECT_EQ(lines[10 + 17], "slot17=Robot");
    EXPECT_EQ(lines[10 + 19], "slot19=Human");
    EXPECT_EQ(lines.back(), "screenshot_key=(k)s");

    std::string text = read_text(config_path());
    for (const char* line : {"stability=100.000000", "video_mode=Default Fullscreen",
                             "server_name=localhost", "dab_key=(k)right ctrl",
                             "rewind_key=(k)\\", "bike_texture=default"})
        EXPECT_EQ(line_of(text, std::string(line).substr(0, std::string(line).find('='))), line);
    // The history must follow server_name without a gap, numbered from 00: entry 3 belongs at
    // index server + 4. Were server_name written after it, server would still be 0 and the
    // position check would fail.
    int history = 0;
    size_t server = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] == "server_name=localhost")
            server = i;
        if (lines[i].rfind("server_name_hist", 0) == 0) {
            char expect[32];
            snprintf(expect, sizeof expect, "server_name_hist%02d=", history);
            EXPECT_EQ(lines[i], expect);
            EXPECT_EQ(i, server + 1 + size_t(history));
            history++;
        }
    }
    EXPECT_EQ(history, 16);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// Every saved setting away from its default.
void change_everything()
{
    xres = 1024;
    yres = 768;
    draw_fps = 1;
    draw_time = 7;
    draw_ping = 0;
    spy = -3;
    // The values must be ones that the reader accepts, or the file would not survive a second
    // pass. 1000 is still accepted here, while the read cases show 1001 being turned down.
    billboard_optimize_lookahead = 1000;
    int n = 0;
    // Integer keys match none of the branches and were set above. Sliders stop one step short of
    // their maximum to stay in range, and text is cut to the field's length, so a field of three
    // characters would keep "t12" of "t12 x".
    for (const settings_key& k : settings_keys()) {
        n++;
        if (auto* s = std::get_if<menu_slider*>(&k.ref))
            (*s)->value = (*s)->max - (*s)->step;
        else if (auto* c = std::get_if<menu_choice*>(&k.ref))
            (*c)->current = (*c)->option_count - 1;
        else if (auto* t = std::get_if<menu_text_field*>(&k.ref))
            snprintf((*t)->text.data(), size_t((*t)->max_length) + 1, "t%d x", n);
        else if (auto* b = std::get_if<menu_binding*>(&k.ref)) {
            // A binding has either a key or an axis, so the other name is null. Both forms are
            // used in turn, and -0.25 and 0.75 come through six decimals unchanged.
            if (n % 2) {
                (*b)->key_name = "q";
            } else {
                (*b)->key_name = nullptr;
                (*b)->axis_name = "Joy Y";
                (*b)->axis_min = -0.25f;
                (*b)->axis_max = 0.75f;
            }
        }
    }
    // Each entry gets its own number, so one that is saved or read into another's place changes
    // the bytes.
    for (size_t i = 0; i < server_name_history.size(); i++)
        snprintf(server_name_history[i].data(), server_history_size, "server%zu:12000", i);
    // The graphics of the chosen bike.
    settings.bike.current = 5;
    // The list depends on the bike, so it is rebuilt before an entry is picked. Entry 2 is "red"
    // for this bike, as the round trip below expects.
    settings_skin_choices_build_bike();
    settings.bike_texture.current = 2;
}

TEST_F(ConfigFile, WriteReadWriteGivesTheSameBytes)
{
    std::string defaults = written();
    EXPECT_EQ(after_reading(defaults), defaults);

    reset();
    change_everything();
    std::string changed = written();
    EXPECT_NE(changed, defaults);
    EXPECT_EQ(split_lines(changed).size(), 157u);
    EXPECT_EQ(line_of(changed, "bike"), "bike=kx250f(2008)");
    EXPECT_EQ(line_of(changed, "bike_texture"), "bike_texture=red");
    // This holds only while stability is written before the handling sliders and bike before
    // bike_texture, because reading the first of each pair overwrites what the second holds.
    // Moving a key in the table can break it.
    EXPECT_EQ(after_reading(changed), changed);
}

// The text of a whole file, the key to look up in the file saved afterwards, and the complete line
// expected there. The pointers own nothing, so the strings behind them must outlive the table.
struct read_case {
    const char* file;
    const char* key;
    const char* written;
};

TEST_F(ConfigFile, EachLineIsCheckedBeforeItApplies)
{
    // These strings are named because the table below keeps their c_str() pointers. Their lengths
    // lie around the limits: a name of 70 characters is cut to 63, while a history entry is kept
    // whole at 127 and refused whole at 128.
    const std::string name70(70, 'n'), hist127(127, 'h'), hist128(128, 'h');
    const std::string name_line = "name=" + name70 + "\n";
    const std::string name_written = "name=" + name70.substr(0, 63);
    const std::string hist127_line = "server_name_hist03=" + hist127 + "\n";
    const std::string hist127_written = "server_name_hist03=" + hist127;
    const std::string hist128_line = "server_name_hist03=" + hist128 + "\n";
    // Sliders clamp finite numbers, so 99 laps become 50 and -3 become 0, but text, nan and an
    // overflow like 1e999 leave the default. Integers out of range are refused instead:
    // xres=100000 keeps 640. Choices are case-sensitive, though a short bike name is first turned
    // into its full one. A bare key name is accepted and saved with its (k) mark. Stability sets
    // the handling sliders as its line is read, so roll_damping=10 lasts only when it comes after
    // it.
    const read_case cases[] = {
        {"laps=99\n", "laps", "laps=50.000000"},
        {"laps=-3\n", "laps", "laps=0.000000"},
        {"laps=abc\n", "laps", "laps=5.000000"},
        {"laps=nan\n", "laps", "laps=5.000000"},
        {"laps=1e999\n", "laps", "laps=5.000000"},
        {"laps=-inf\n", "laps", "laps=5.000000"},
        {"laps=12.5\r\n", "laps", "laps=12.500000"},
        {"bike=kx250f\n", "bike", "bike=kx250f(2008)"},
        {"bike=nothing\n", "bike", "bike=crf250(2009)"},
        {name_line.c_str(), "name", name_written.c_str()},
        {"name=\n", "name", "name="},
        {"xres =800\n", "xres", "xres=640"},
        {"xres=0\n", "xres", "xres=640"},
        {"xres=-5\n", "xres", "xres=640"},
        {"xres=100000\n", "xres", "xres=640"},
        {"xres=99999999999999999999\n", "xres", "xres=640"},
        {"xres=800\n", "xres", "xres=800"},
        {"yres=239\n", "yres", "yres=480"},
        {"yres=16384\n", "yres", "yres=16384"},
        {"billboard_optimize_lookahead=1001\n", "billboard_optimize_lookahead",
         "billboard_optimize_lookahead=8"},
        {"billboard_optimize_lookahead=-1\n", "billboard_optimize_lookahead",
         "billboard_optimize_lookahead=8"},
        {"draw_fps=-7\n", "draw_fps", "draw_fps=-7"},
        {"spy=12345\n", "spy", "spy=12345"},
        {"throttle_key=(0.1,0.9)Joy X\n", "throttle_key",
         "throttle_key=(0.100000,0.900000)Joy X"},
        {"throttle_key=y\n", "throttle_key", "throttle_key=(k)y"},
        {"throttle_key=(k)y\n", "throttle_key", "throttle_key=(k)y"},
        {"throttle_key=  (k)y\n", "throttle_key", "throttle_key=(k)y"},
        {"throttle_key=(0.5,0.5)Joy X\n", "throttle_key", "throttle_key=(k)x"},
        {"throttle_key=(nan,1)Joy X\n", "throttle_key", "throttle_key=(k)x"},
        {"throttle_key=(0,1e999)Joy X\n", "throttle_key", "throttle_key=(k)x"},
        {hist127_line.c_str(), "server_name_hist03", hist127_written.c_str()},
        {hist128_line.c_str(), "server_name_hist03", "server_name_hist03="},
        {"skill=Expert\n", "skill", "skill=Expert"},
        {"skill=expert\n", "skill", "skill=Novice"},
        {"slot05=Robot (2 stroke)\n", "slot05", "slot05=Robot (2 stroke)"},
        {"slot40=Robot\n", "slot39", "slot39=Empty"},
        {"stability=50\n", "roll_damping", "roll_damping=65.000000"},
        {"stability=50\n", "roll_limit_factor", "roll_limit_factor=21.000000"},
        {"stability=50\n", "slow_damping_factor", "slow_damping_factor=1.750000"},
        {"stability=50\n", "roll_limit_angle", "roll_limit_angle=42.500000"},
        {"stability=90\n", "roll_damping", "roll_damping=77.500000"},
        {"stability=90\n", "roll_limit_angle", "roll_limit_angle=35.000000"},
        {"stability=90\n", "direct_steering", "direct_steering=0.500000"},
        {"stability=0\n", "roll_limit_angle", "roll_limit_angle=90.000000"},
        {"stability=0\n", "roll_limit_factor", "roll_limit_factor=0.000000"},
        {"stability=0\n", "land_damping_falloff", "land_damping_falloff=0.000000"},
        {"stability=50\nroll_damping=10\n", "roll_damping", "roll_damping=10.000000"},
        {"roll_damping=10\nstability=50\n", "roll_damping", "roll_damping=65.000000"},
    };
    // Each case starts from the defaults again, so none depends on the one before. The slot40 case
    // looks at slot39 because a number past the last gate must not land on that gate.
    for (const read_case& c : cases)
        EXPECT_EQ(line_of(after_reading(c.file), c.key), c.written) << c.file;

    // Known keys that carry nothing, and unknown ones, change nothing.
    std::string defaults = after_reading("");
    // The third line has an empty key and the last has no "=" at all. Comparing the whole file
    // shows that no other setting moved either.
    EXPECT_EQ(after_reading("ground_texture_distance=5\nnokey=1\n=\nxres\n"), defaults);
}

TEST_F(ConfigFile, ANewBikeRebuildsItsGraphicsAlone)
{
    std::string file = after_reading("rider_texture=default\nbike=kx250f\n");
    EXPECT_EQ(line_of(file, "bike_texture"), "bike_texture=default");
    // The entries are "default" and the two kx250f skins; the crf250 skin is left out.
    ASSERT_EQ(settings.bike_texture.option_count, 3);

    file = after_reading("bike=kx250f\nbike_texture=red\n");
    EXPECT_EQ(line_of(file, "bike_texture"), "bike_texture=red");
    // A graphics line for a name the new list lacks keeps the first entry.
    file = after_reading("bike_texture=red\nbike=crf250\n");
    // The short name means the 2008 model, which differs from the default crf250(2009), so this
    // also shows that the bike line took effect.
    EXPECT_EQ(line_of(file, "bike"), "bike=crf250(2008)");
    EXPECT_EQ(line_of(file, "bike_texture"), "bike_texture=default");
}

// Editing a field relies on its buffer being zero past the text.
TEST_F(ConfigFile, ATextReadOverALongerOneLeavesNothingBehindIt)
{
    reset();
    put(config_path(), "number=7\nname=ab\n");
    config_read();
    // Both new texts are shorter than the defaults "999" and "Joe Motocross", so old characters
    // would remain if the reader only wrote a terminator. The check runs from the terminator to
    // the end of the buffer.
    for (const menu_text_field* f : {&settings.number, &settings.name}) {
        size_t n = strlen(f->text.data());
        EXPECT_TRUE(std::all_of(f->text.begin() + long(n), f->text.end(),
                                [](char c) { return c == 0; }))
            << f->label;
    }
    EXPECT_STREQ(settings.number.text.data(), "7");
    EXPECT_STREQ(settings.name.text.data(), "ab");
}

TEST_F(ConfigFile, ABindingKeepsItsAxisWhenNoDeviceHasIt)
{
    // The binding starts on a key, so an accepted axis has to clear key_name as well as set its
    // own fields. The parser returns 1 when it took the text and 0 when it refused it.
    menu_binding b{"Throttle", "x"};
    EXPECT_EQ(config_parse_binding(&b, "(0.1,0.9)Joy X"), 1);
    EXPECT_EQ(b.key_name, nullptr);
    EXPECT_STREQ(b.axis_name, "Joy X");
    EXPECT_FLOAT_EQ(b.axis_min, 0.1f);
    EXPECT_FLOAT_EQ(b.axis_max, 0.9f);

    // A refusal must leave the earlier axis and range as they were. The range has to be finite and
    // not empty, even after saving: with six decimals both ends of the last one would be written
    // as 0.000000, which is as empty as (1,1).
    for (const char* refused :
         {"(1,1)Joy X", "(nan,1)Joy X", "(0,inf)Joy X", "(0.0000001,0.0000002)Joy X"}) {
        EXPECT_EQ(config_parse_binding(&b, refused), 0) << refused;
        EXPECT_STREQ(b.axis_name, "Joy X") << refused;
        EXPECT_FLOAT_EQ(b.axis_max, 0.9f) << refused;
    }
    // Going back to a key drops the axis name and restores the full range from 0 to 1, so nothing
    // of the old axis remains.
    EXPECT_EQ(config_parse_binding(&b, "(k)right ctrl"), 1);
    EXPECT_STREQ(b.key_name, "right ctrl");
    EXPECT_EQ(b.axis_name, nullptr);
    EXPECT_EQ(b.axis_min, 0);
    EXPECT_EQ(b.axis_max, 1);
}

TEST_F(ConfigFile, HostileFilesCostNothingButTheirOwnLines)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = char(rng());
    // The leading line feed ends whatever junk comes before, so the two good lines start on lines
    // of their own.
    const std::string valid = "\nxres=800\nskill=Expert\n";
    // The length of 21 is given because the text has zero bytes in it; without it the string would
    // end after "xres=1".
    const std::string files[] = {
        noise + valid,
        valid + noise,
        std::string(5000, 'z') + valid,
        "name=" + std::string(5000, 'a') + valid,
        std::string("xres=1\0 024\nlaps=2\0x\n", 21) + valid,
        "laps=7\rlaps=9\r" + valid,
        "=\n==\n=xres=900\n" + valid,
    };
    // Whatever surrounds them, the two good lines must apply, and the line count shows that the
    // junk neither removed a key from the saved file nor added one.
    for (const std::string& f : files) {
        std::string text = after_reading(f);
        EXPECT_EQ(line_of(text, "xres"), "xres=800");
        EXPECT_EQ(line_of(text, "skill"), "skill=Expert");
        EXPECT_EQ(split_lines(text).size(), 157u);
    }
    // The name is checked for this file alone, since one of the files above sets it. The overlong
    // line must not spill into another setting.
    EXPECT_EQ(line_of(after_reading(std::string(5000, 'z') + valid), "name"),
              "name=Joe Motocross");
}

TEST_F(ConfigFile, AFolderInThePlaceOfTheFileIsLeftAlone)
{
    test_log log;
    // A directory under the file's name can be neither read as settings nor replaced by a file, so
    // the read has to pass over it and the save has to fail with a message.
    mkdir(config_path().c_str(), 0700);
    reset();
    config_read();
    config_write();
    struct stat st;
    ASSERT_EQ(stat(config_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"config"});
    EXPECT_NE(log.text().find("Couldn't save the settings"), std::string::npos);
}

TEST_F(ConfigFile, AFailedSaveKeepsTheOldFileWhole)
{
    std::string old = "xres=800\nlaps=3\n";
    put(config_path(), old);
    test_log log;
    reset();
    config_read();
    // The failure is armed after the read and cleared right after the save, so it affects this one
    // save.
    file_replace_set_fault(1);
    config_write();
    file_replace_set_fault(0);
    EXPECT_EQ(read_text(config_path()), old);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"config"});
    std::string text = log.text();
    // The second search starts just past the first match, so together they require the message
    // exactly once for one failed save.
    size_t first = text.find("Couldn't save the settings");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Couldn't save the settings", first + 1), std::string::npos);

    // The next save goes through.
    EXPECT_EQ(line_of(written(), "xres"), "xres=800");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"config"});
}

// The file size limit makes every write past k bytes fail, as a full disk
// would.
struct file_size_limit {
    rlimit saved{};
    explicit file_size_limit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write return an error that the code under test can handle.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        // Only the soft limit is lowered. An ordinary process can't raise its hard limit again, so
        // lowering that too would keep the destructor from restoring it.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~file_size_limit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

TEST_F(ConfigFile, AWriteThatFailsPartWayKeepsTheOldFile)
{
    test_log log;
    std::string old = "xres=800\nlaps=3\n";
    put(config_path(), old);
    reset();
    // The settings in memory are the defaults, with xres at 640, so the new file can't be mistaken
    // for the old one with 800. This save replaces the old file, which is why it is put back next.
    std::string full = written();
    put(config_path(), old);
    // The write is cut before its first byte, after one byte, at several points between and one
    // byte short of the end.
    for (size_t k : {size_t(0), size_t(1), size_t(100), size_t(1024), full.size() / 2,
                     full.size() - 1}) {
        {
            // The limit holds for the whole process, so its scope ends before the checks run.
            file_size_limit limit(k);
            config_write();
        }
        EXPECT_EQ(read_text(config_path()), old) << k;
        EXPECT_EQ(folder_entries(), std::vector<std::string>{"config"}) << k;
    }
    {
        // A limit equal to the file's size is just enough, which shows that the failures above
        // came from the limit.
        file_size_limit limit(full.size());
        config_write();
    }
    EXPECT_EQ(read_text(config_path()), full);
}

TEST_F(ConfigFile, ReadingFallsBackOnTheInstallationFolder)
{
    // The user folder has no config yet, so the read goes on to this one. The save still goes to
    // the user folder and must leave the installed file as it was.
    put(install + "/config", "laps=9\n");
    reset();
    config_read();
    EXPECT_EQ(settings.laps.value, 9);
    config_write();
    EXPECT_EQ(line_of(read_text(config_path()), "laps"), "laps=9.000000");
    EXPECT_EQ(read_text(install + "/config"), "laps=9\n");
}

} // namespace
