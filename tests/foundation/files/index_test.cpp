/*
 * Checks how a data name turns into bytes when a user folder, an install folder and the .saf
 * archives inside them can all offer it. read_name opens the name with a leading "@" and so sees
 * both the folders and the index, while all_names shows the index alone; where the two differ, a
 * file was reached without the index. The index is built once per test, so a tree has to be
 * written before the first read or listing if it is to be indexed.
 */
#include "foundation/files/index.h"
#include "foundation/files/stream.h"
#include "file_fixture.h"
#include "support/test_support.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

class FileIndex : public file_world {
protected:
    // What a read of the name delivers, or "<none>".
    std::string read_name(const std::string& name)
    {
        file_handle f(file_open(("@" + name).c_str(), "rb"));
        if (!f)
            return "<none>";
        std::string out;
        char buf[64];
        while (int n = file_read(f.get(), buf, sizeof buf))
            out.append(buf, size_t(n));
        return out;
    }

    std::vector<std::string> all_names()
    {
        std::vector<std::string> out;
        // The list ends with a null pointer. The texts are copied into strings so that comparisons
        // look at characters and not at addresses.
        for (const char* const* p = file_list_all(); *p; p++)
            out.push_back(*p);
        return out;
    }
};

TEST_F(FileIndex, LookupOrder)
{
    write_whole(user / "both.txt", "user");
    write_whole(install / "both.txt", "install");
    write_whole(install / "Mixed/Case.TXT", "loose");
    // This archive is written before a.saf and shares tracks/a/desc with it, yet a.saf must win:
    // the order goes by archive name, "a.saf" before "packs/b.saf", and not by time of writing.
    write_whole(install / "packs/b.saf", saf_bytes({{"both.txt", "archive b"},
                                                    {"tracks/a/desc", "from b"},
                                                    {"only_b", "b"}}));
    write_whole(install / "a.saf", saf_bytes({{"tracks/a/desc", "from a"},
                                             {"loose.txt", "archived"},
                                             {"z.txt", "plain"}}));
    // z.txt.gz could also answer to "z.txt", but its bytes are no gzip data, so choosing it by
    // mistake would not deliver "plain".
    write_whole(install / "c.saf", saf_bytes({{"z.txt.gz", "never read"}, {"dup", "first"}, {"dup", "second"}}));
    write_whole(install / "loose.txt", "loose wins");

    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"both.txt", "user"},                    // user folder first
        {"loose.txt", "loose wins"},             // a loose file over an archive member
        {"tracks/a/desc", "from a"},             // archive named first wins
        {"TRACKS/A/DESC", "from a"},             // letter case ignored by the index
        {"mixed/case.txt", "loose"},
        {"only_b", "b"},                          // archives in sub-folders count
        {"z.txt", "plain"},                      // "z.txt" sorts before "z.txt.gz"
        {"dup", "first"},                        // one archive, one name: the first member
        {"missing", "<none>"},
        {"../install/both.txt", "<none>"},
    };
    for (auto& c : cases)
        EXPECT_EQ(read_name(c.name), c.want) << c.name;
}

TEST_F(FileIndex, GzipMemberServesTheNameWithoutGz)
{
    const std::string gz = gzip_bytes("Q");
    // X.GZ.txt begins like x.gz once letter case is ignored, but ".GZ" is not at its end, so it
    // must not answer to "x".
    write_whole(install / "g.saf", saf_bytes({{"x.gz", gz}, {"X.GZ.txt", "other"}}));
    EXPECT_EQ(read_name("x"), "Q");
    EXPECT_EQ(read_name("X"), "Q");
    // Asked for by its full name, the member arrives still compressed: 1f 8b are the two bytes
    // every gzip stream starts with.
    EXPECT_EQ(read_name("x.gz").substr(0, 2), "\x1f\x8b");
}

TEST_F(FileIndex, NameListIsSortedDistinctAndHoldsArchives)
{
    write_whole(user / "zzzz.saf", saf_bytes({{"m", "1"}}));
    // inner.saf holds the text of a proper archive: a 5-byte member q, the "-" line that closes
    // the list, then "hello". Only its place inside another archive keeps q out of the index.
    write_whole(install / "zzzz.saf", saf_bytes({{"m", "1"}, {"inner.saf", "5 q\n-\nhello"}}));
    write_whole(install / "B", "");
    write_whole(install / "a/x", "");
    // "B" comes before "a/x" because the list is ordered by byte value, 0x42 before 0x61, although
    // lookups ignore case. zzzz.saf and m exist in both folders and are listed once.
    EXPECT_EQ(all_names(), (std::vector<std::string>{"B", "a/x", "inner.saf", "m", "zzzz.saf"}));
    // A member named ".saf" is never read as an archive.
    EXPECT_EQ(read_name("q"), "<none>");
}

TEST_F(FileIndex, DamagedArchiveContributesNothingOthersStay)
{
    // Member a is sound by itself, with 10 bytes declared and 10 present. The negative size of b
    // makes the whole archive void, so a is lost too.
    write_whole(install / "bad.saf", "10 a\n-5 b\n-\n0123456789");
    write_whole(install / "good.saf", saf_bytes({{"c", "see"}}));
    EXPECT_EQ(read_name("a"), "<none>");
    EXPECT_EQ(read_name("c"), "see");
}

TEST_F(FileIndex, LinkCyclesEndAndRefusedLooseNamesAreLeftOut)
{
    write_whole(install / "d/file", "x");
    // The link leads back to the top, so a walk that followed it would meet d/loop/d/loop without
    // end.
    fs::create_directory_symlink(install, install / "d" / "loop");
    write_whole(install / "bad\\name", "x");
    EXPECT_EQ(all_names(), (std::vector<std::string>{"d/file"}));
}

TEST_F(FileIndex, BuiltOnceFilesWrittenLaterAreFoundThroughTheFolders)
{
    write_whole(install / "early", "1");
    // This first read builds the index, which is why "early" is in the final list and "Later",
    // written afterwards, is not.
    EXPECT_EQ(read_name("early"), "1");
    write_whole(install / "Later", "2");
    EXPECT_EQ(read_name("Later"), "2");     // exact name: found in the folder
    EXPECT_EQ(read_name("later"), "<none>"); // the index does not know it
    EXPECT_EQ(all_names(), std::vector<std::string>{"early"});
}

TEST_F(FileIndex, SpecialFilesAreSkippedWithOneWarningEachAndNeverBlock)
{
    fs::create_directories(install / "tracks/t");
    // Opening a pipe for reading waits until a writer appears, and none ever does here. A scan
    // that opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((install / "tracks/t/desc").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((install / "x.saf").c_str(), 0600), 0);
    // /dev/zero never reaches an end, so reading it as an archive would not finish either.
    fs::create_symlink("/dev/zero", install / "big.saf");
    write_whole(install / "tracks/t/plain", "p");
    // The warnings come while the index is built, so the console is cleared just before the call
    // that builds it.
    console_clear();
    EXPECT_EQ(all_names(), std::vector<std::string>{"tracks/t/plain"});
    std::vector<std::string> lines = console_lines_since_clear();
    ASSERT_EQ(lines.size(), 3u);
    for (const char* name : {"tracks/t/desc", "x.saf", "big.saf"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find(name) != std::string::npos &&
                                           l.find("not a regular file") != std::string::npos;
                                }),
                  1)
            << name;
    // Found through the folders by exact name, still never opened.
    EXPECT_EQ(read_name("tracks/t/desc"), "<none>");
    EXPECT_EQ(read_name("big.saf"), "<none>");
}

}  // namespace
