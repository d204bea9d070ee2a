/*
 * Tests the choice of data folders from the environment, the cleaning of joined paths, the refusal
 * of unsafe data names, and the opening of the user folder in the desktop's file manager. The
 * environment table resets the folder list for every row, because the list is otherwise kept from
 * the first lookup. The opening tests replace PATH, so a small script stands in for xdg-open or
 * none is found at all.
 */
#include "foundation/files/data_name.h"
#include "foundation/files/folders.h"
#include "file_fixture.h"

#include <chrono>
#include <thread>

namespace {

struct env_case {
    const char* xdg;  // null: unset
    const char* home;
    const char* rv_home;
    std::vector<std::string> want;  // "<program>" stands for the test program's folder
};

std::string program_folder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

void set_or_unset(const char* name, const char* value)
{
    // Null removes the variable while an empty string sets it to nothing, and the table needs both
    // cases.
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TEST(DataFolders, ComeFromTheEnvironment)
{
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    // The user folder comes first and the installation folder second. An empty or relative
    // XDG_DATA_HOME falls back to HOME, and with neither usable the user folder drops out, leaving
    // one entry. An unset or empty RV_HOME gives the program's own folder.
    const env_case cases[] = {
        {"/x/data", "/home/u", "/opt/rv", {"/x/data/Rutvale/", "/opt/rv/"}},
        {nullptr, "/home/u", "/opt/rv", {"/home/u/.local/share/Rutvale/", "/opt/rv/"}},
        {"", "/home/u", "/opt/rv", {"/home/u/.local/share/Rutvale/", "/opt/rv/"}},
        {"relative", "/home/u", "/opt/rv", {"/home/u/.local/share/Rutvale/", "/opt/rv/"}},
        {nullptr, nullptr, "/opt/rv", {"/opt/rv/"}},
        {"/x//data/", nullptr, "D:\\data", {"/x/data/Rutvale/", "D:/data/"}},
        {"/x", nullptr, nullptr, {"/x/Rutvale/", "<program>"}},
        {"/x", nullptr, "", {"/x/Rutvale/", "<program>"}},
    };
    for (const env_case& c : cases) {
        set_or_unset("XDG_DATA_HOME", c.xdg);
        set_or_unset("HOME", c.home);
        set_or_unset("RV_HOME", c.rv_home);
        data_folders_test_reset();
        std::vector<std::string> got;
        // The list ends at the first null, so the loop needs no count.
        for (int i = 0; data_folder(i); i++)
            got.push_back(data_folder(i));
        std::vector<std::string> want = c.want;
        for (auto& w : want)
            if (w == "<program>")
                w = program_folder();
        EXPECT_EQ(got, want) << (c.xdg ? c.xdg : "(unset)") << " / " << (c.rv_home ? c.rv_home : "(unset)");
        EXPECT_EQ(data_folder(-1), nullptr);
    }
    setenv("HOME", saved_home.c_str(), 1);
    data_folders_test_reset();
}

TEST(PathJoinClean, TurnsBackslashesAndMergesSlashes)
{
    EXPECT_EQ(path_join_clean("C:\\x\\\\y", "/"), "C:/x/y/");
    EXPECT_EQ(path_join_clean("/a/", "/b//c"), "/a/b/c");
    EXPECT_EQ(path_join_clean("", "x"), "x");
}

TEST(DataName, RefusesNamesThatLeaveTheDataFolders)
{
    // Only a component that is exactly two dots is refused as a step upwards, so a..b and three
    // dots pass. Backslashes, colons and control characters are refused wherever these rows put
    // them.
    const struct {
        const char* name;
        int safe;
    } cases[] = {
        {"tracks/a/terrain.hf", 1}, {"a..b/c", 1}, {"./x", 1}, {"x/...", 1},
        {"", 0}, {"..", 0}, {"../x", 0}, {"a/../../x", 0}, {"a/..", 0},
        {"/etc/passwd", 0}, {"\\x", 0}, {"a\\b", 0}, {"c:x", 0}, {"Z:/x", 0},
        {"a\nb", 0}, {"a\tb", 0}, {"a\x7f", 0}, {"a\x01", 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(data_name_is_safe(c.name), c.safe) << c.name;
    // The explicit length carries the zero byte into the check; as a C string the name would end
    // after a and pass.
    EXPECT_EQ(data_name_is_safe(std::string_view("a\0b", 3)), 0);
}

class OpenUserFolder : public file_world {};

TEST_F(OpenUserFolder, CreatesItAndHandsItToXdgOpenAsOneArgument)
{
    fs::path bin = root / "bin", out = root / "opened";
    // The script records its argument count and first argument, so a path split at its blank would
    // show a count other than 1.
    write_whole(bin / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    // A folder name a shell would take apart.
    fs::path odd = root / "a b;$(touch pwned)";
    setenv("XDG_DATA_HOME", odd.c_str(), 1);
    // PATH now holds just the scratch folder, so a real xdg-open cannot be started.
    setenv("PATH", bin.c_str(), 1);
    forget();

    data_open_user_folder();
    setenv("PATH", old_path.c_str(), 1);

    EXPECT_TRUE(fs::is_directory(odd / "Rutvale"));
    // The script may still be running when the call returns, so its output is awaited for up to
    // 200 waits of 10 ms, about two seconds.
    for (int i = 0; i < 200 && read_whole(out).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_whole(out), "1|" + (odd / "Rutvale").string());
    // A shell that expanded the folder name would have run touch and left this file in the current
    // folder.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenUserFolder, CarriesOnWithoutXdgOpen)
{
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    // This folder does not exist, so the search for xdg-open fails, yet the user folder must still
    // be created.
    setenv("PATH", (root / "nothing").c_str(), 1);
    data_open_user_folder();
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_TRUE(fs::is_directory(user));
}

}  // namespace
