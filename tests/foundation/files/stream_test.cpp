/*
 * Checks data_file streams from opening to the bytes on disk: loose, gzip and archived input,
 * writing, numbered backups, renames and saving by replacement. An "@" name is read from the user
 * folder, the install folder or an archive, but written to the user folder; other paths are used
 * directly. A replacing save is file_open_replace, the writes, then file_replace_commit, which
 * takes over the stream, and closing without the commit drops the new data. Written files are
 * compared after the stream is closed, since bytes may still be buffered before that.
 */
#include "foundation/files/stream.h"
#include "file_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

class Stream : public file_world {
protected:
    // The odd chunk makes even short contents take several reads: "inflated" comes as 7 bytes and
    // 1.
    static std::string drain(data_file* f, int chunk = 7)
    {
        std::string out;
        std::vector<char> buf(static_cast<size_t>(chunk));
        while (int n = file_read(f, buf.data(), chunk))
            out.append(buf.data(), size_t(n));
        return out;
    }
};

TEST_F(Stream, ArchiveMemberIsBoundedByItsSize)
{
    // A second member follows so that a read past the end of "ten" would show up as "ABCDE"
    // instead of just stopping.
    write_whole(install / "m.saf", saf_bytes({{"ten", "0123456789"}, {"next", "ABCDE"}}));
    file_handle f(file_open("@ten", "rb"));
    ASSERT_TRUE(f);
    char buf[32];
    EXPECT_EQ(file_read(f.get(), buf, 32), 10);
    EXPECT_EQ(memcmp(buf, "0123456789", 10), 0);
    EXPECT_EQ(file_getc(f.get()), -1);
    EXPECT_EQ(file_read(f.get(), buf, 1), 0);

    // The end itself, position 10, is refused like -1; the last valid position is 9. The order
    // matters, since the drain after the loop goes on from the final row: seek to 4, take "4",
    // leave "56789".
    const struct {
        int position, ok;
        int next;
    } seeks[] = {{0, 1, '0'}, {9, 1, '9'}, {10, 0, -1}, {-1, 0, -1}, {4, 1, '4'}};
    for (auto& s : seeks) {
        EXPECT_EQ(file_seek(f.get(), s.position), s.ok) << s.position;
        if (s.ok) {
            EXPECT_EQ(file_getc(f.get()), s.next);
        }
    }
    EXPECT_EQ(drain(f.get()), "56789");
}

TEST_F(Stream, GetsKeepsTheNewlineAndHonoursTheSize)
{
    write_whole(install / "lines", "ab\nc");
    file_handle f(file_open("@lines", "rb"));
    ASSERT_TRUE(f);
    char buf[10];
    ASSERT_TRUE(file_gets(f.get(), buf, 10));
    EXPECT_STREQ(buf, "ab\n");
    ASSERT_TRUE(file_gets(f.get(), buf, 10));
    EXPECT_STREQ(buf, "c");
    EXPECT_EQ(file_gets(f.get(), buf, 10), nullptr);

    file_handle g(file_open("@lines", "rb"));
    // Size 1 has room for the NUL alone, so the call succeeds with an empty text and takes nothing
    // from the stream: the next call still finds "a". Size 0 has no room even for that and gives
    // null.
    EXPECT_EQ(file_gets(g.get(), buf, 1), buf);
    EXPECT_STREQ(buf, "");
    ASSERT_TRUE(file_gets(g.get(), buf, 2));
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(file_gets(g.get(), buf, 0), nullptr);
}

TEST_F(Stream, ReadsTryTheFoldersWithGzBeforeTheIndex)
{
    // The user folder has only the .gz form and the install folder the plain one. Both forms are
    // tried in one folder before the next folder gets its turn.
    write_whole(user / "a/b.txt.gz", gzip_bytes("inflated"));
    write_whole(install / "a/b.txt", "installed");
    file_handle f(file_open("@a/b.txt", "rb"));
    ASSERT_TRUE(f);
    EXPECT_EQ(drain(f.get()), "inflated");
    EXPECT_EQ(file_seek(f.get(), 0), 0);  // not on gzip streams
}

TEST_F(Stream, WriteCreatesParentFoldersInTheUserFolder)
{
    file_handle f(file_open("@x/y/z.txt", "wb"));
    ASSERT_TRUE(f);
    EXPECT_EQ(file_puts(f.get(), "hi "), 0);
    EXPECT_EQ(file_putc(f.get(), '!'), 1);
    // Six bytes: a blank, "42", "|" and "%s". The argument's own "%s" is copied as text and not
    // formatted again.
    EXPECT_EQ(file_printf(f.get(), " %d|%s", 42, "%s"), 6);
    EXPECT_EQ(file_write(f.get(), "\0\1", 2), 2);
    EXPECT_EQ(file_flush(f.get()), 0);
    f.reset();
    // The length is given because the text contains a NUL: 3 + 1 + 6 + 2 = 12 bytes.
    EXPECT_EQ(read_whole(user / "x/y/z.txt"), std::string("hi ! 42|%s\0\1", 12));
    EXPECT_FALSE(fs::exists(install / "x"));
}

TEST_F(Stream, PlainPathsAreUsedAsTheyStand)
{
    // Neither folder exists yet; opening for writing makes them for plain paths too.
    fs::path p = root / "deep/er/plain.bin";
    file_handle w(file_open(p.c_str(), "wb"));
    ASSERT_TRUE(w);
    file_write(w.get(), "abc", 3);
    w.reset();
    file_handle r(file_open(p.c_str(), "rb"));
    ASSERT_TRUE(r);
    EXPECT_EQ(drain(r.get()), "abc");
    EXPECT_FALSE(file_open(root.c_str(), "rb"));  // a folder is not a file
}

TEST_F(Stream, NumberedBackupTakesTheNextFreeNumber)
{
    write_whole(user / "cfg", "old");
    write_whole(user / "cfg.~1~", "one");
    write_whole(user / "cfg.~2~", "two");
    // The "~" in the mode asks for the existing file to be kept under a free number before the new
    // one is started. 1 and 2 are taken, so it becomes 3.
    file_handle f(file_open("@cfg", "~wb"));
    ASSERT_TRUE(f);
    file_puts(f.get(), "new");
    f.reset();
    EXPECT_EQ(read_whole(user / "cfg"), "new");
    EXPECT_EQ(read_whole(user / "cfg.~3~"), "old");
    EXPECT_EQ(read_whole(user / "cfg.~1~"), "one");

    file_handle g(file_open("@fresh", "~wb"));  // nothing to keep
    ASSERT_TRUE(g);
    g.reset();
    EXPECT_TRUE(fs::exists(user / "fresh"));
    EXPECT_FALSE(fs::exists(user / "fresh.~1~"));
}

TEST_F(Stream, NumberedBackupThatCannotBeMadeLeavesTheFile)
{
    write_whole(user / "cfg", "old");
    // Uses up each number a backup could get. The open must then fail as a whole, because going on
    // would empty cfg with no copy of it kept.
    for (int n = 1; n <= 9999; n++)
        std::ofstream(user / ("cfg.~" + std::to_string(n) + "~"));
    EXPECT_FALSE(file_open((user / "cfg").c_str(), "~wb"));
    EXPECT_EQ(read_whole(user / "cfg"), "old");
}

TEST_F(Stream, RefusedDataNames)
{
    write_whole(root / "secret", "s");
    write_whole(install / "ok", "fine");
    // Covers parent steps at the start and in the middle, an absolute path, a backslash, a colon,
    // an empty name and a control character. Reading and writing refuse the same names.
    for (const char* name : {"@../secret", "@../../secret", "@/etc/passwd", "@a\\b", "@c:x", "@",
                             "@ok\x01", "@x/../../secret"}) {
        EXPECT_FALSE(file_open(name, "rb")) << name;
        EXPECT_FALSE(file_open(name, "wb")) << name;
    }
    EXPECT_FALSE(fs::exists(root / "xdg" / "secret"));
    // Both sides of a rename are checked, so neither a bad target nor a bad source gets through.
    EXPECT_EQ(file_rename("@ok", "@../stolen"), 0);
    EXPECT_EQ(file_rename("@../secret", "@mine"), 0);
    EXPECT_EQ(read_whole(root / "secret"), "s");
}

TEST_F(Stream, RenameNeverReplacesTheTarget)
{
    write_whole(user / "demos/default.rvdemo", "new demo");
    write_whole(user / "demos/kept.rvdemo", "old demo");
    // The target exists, so the result is 0 and both files stay as they were; the source is still
    // there for the second rename, to a free name.
    EXPECT_EQ(file_rename("@demos/default.rvdemo", "@demos/kept.rvdemo"), 0);
    EXPECT_EQ(read_whole(user / "demos/kept.rvdemo"), "old demo");
    EXPECT_EQ(file_rename("@demos/default.rvdemo", "@demos/race.rvdemo"), 1);
    EXPECT_EQ(read_whole(user / "demos/race.rvdemo"), "new demo");
    EXPECT_FALSE(fs::exists(user / "demos/default.rvdemo"));
}

// What is left in the folder besides the named files: no temporaries.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Stream, ReplaceOnSaveChangesTheFileOnlyOnCommit)
{
    write_whole(user / "tracks/t/terrain.rvt", "old");
    file_handle f(file_open_replace("@tracks/t/terrain.rvt"));
    ASSERT_TRUE(f);
    file_puts(f.get(), "new heights");
    EXPECT_EQ(read_whole(user / "tracks/t/terrain.rvt"), "old");
    // release, not get: the commit closes the stream, and a handle that still held it would close
    // it again.
    EXPECT_EQ(file_replace_commit(f.release()), 1);
    EXPECT_EQ(read_whole(user / "tracks/t/terrain.rvt"), "new heights");
    EXPECT_EQ(leftovers(user / "tracks/t"), std::vector<std::string>{"terrain.rvt"});

    file_handle g(file_open_replace("@tracks/new/lines.txt"));  // a new file and folder
    ASSERT_TRUE(g);
    file_puts(g.get(), "lines");
    EXPECT_EQ(file_replace_commit(g.release()), 1);
    EXPECT_EQ(read_whole(user / "tracks/new/lines.txt"), "lines");
}

TEST_F(Stream, ReplaceOnSaveThatFailsKeepsTheOldFile)
{
    write_whole(user / "cfg", "old");
    {  // closed without a commit, as a save that gave up half way
        file_handle f(file_open_replace("@cfg"));
        ASSERT_TRUE(f);
        file_puts(f.get(), "half");
    }
    EXPECT_EQ(read_whole(user / "cfg"), "old");
    EXPECT_EQ(leftovers(user), std::vector<std::string>{"cfg"});

    // Makes the next commit fail on purpose. It is set back to 0 right after, so that other saves
    // in the same process are not hit.
    file_replace_set_fault(1);
    file_handle g(file_open_replace("@cfg", 1));
    ASSERT_TRUE(g);
    file_puts(g.get(), "new");
    EXPECT_EQ(file_replace_commit(g.release()), 0);
    file_replace_set_fault(0);
    EXPECT_EQ(read_whole(user / "cfg"), "old");

    write_whole(root / "afile", "x");  // no folder can be made under a file
    EXPECT_FALSE(file_open_replace((root / "afile/sub/cfg").c_str()));
    EXPECT_FALSE(file_open_replace("@../escape"));
    // Null counts as a failed save, so a caller may pass on the result of a failed open.
    EXPECT_EQ(file_replace_commit(nullptr), 0);
}

TEST_F(Stream, ReplaceOnSaveKeepsABackupAndThePermissions)
{
    write_whole(user / "cfg", "old");
    // Mode 640 differs from the 644 a new file gets under the usual umask of 022, so a replacement
    // that did not copy the old mode would be noticed.
    fs::permissions(user / "cfg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    file_handle f(file_open_replace("@cfg", 1));
    ASSERT_TRUE(f);
    file_puts(f.get(), "new");
    EXPECT_EQ(file_replace_commit(f.release()), 1);
    EXPECT_EQ(read_whole(user / "cfg"), "new");
    EXPECT_EQ(read_whole(user / "cfg.~1~"), "old");
    EXPECT_EQ(fs::status(user / "cfg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
