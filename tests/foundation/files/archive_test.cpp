/*
 * Feeds handwritten archive bytes to the directory reader and compares the members it lists. The
 * fixture writes the bytes to a scratch file, reads the directory back and hands over the result
 * code with the members, which flat turns into tuples that compare and print easily.
 */
#include "foundation/files/archive.h"
#include "file_fixture.h"

namespace {

class ArchiveDirectory : public file_world {
protected:
    std::vector<archive_member> parse(const std::string& bytes, int* ok)
    {
        fs::path p = root / "t.saf";
        write_whole(p, bytes);
        std::vector<archive_member> members;
        *ok = archive_read_directory(p.c_str(), members);
        return members;
    }
};

using member_list = std::vector<std::tuple<std::string, int, int>>;

member_list flat(const std::vector<archive_member>& m)
{
    member_list out;
    for (auto& e : m)
        out.emplace_back(e.name, e.offset, e.size);
    return out;
}

TEST_F(ArchiveDirectory, Table)
{
    // Offsets count from the start of the file. In the first case the directory lines take 9, 10
    // and 2 bytes, so a.txt begins at 21 and b/c.txt at 21 + 10 = 31. In the last case the
    // directory ends at 31 and four refused members of one byte each still move ok to 35. The size
    // 4294967306 is 2^32 + 10, which would pass as 10 if it wrapped to 32 bits.
    const std::string body(100, 'x');
    const struct {
        const char* what;
        std::string bytes;
        int ok;
        member_list want;
    } cases[] = {
        {"good", "10 a.txt\n5 b/c.txt\n-\n" + body, 1, {{"a.txt", 21, 10}, {"b/c.txt", 31, 5}}},
        {"exactly filled", "3 a\n-\nabc", 1, {{"a", 6, 3}}},
        {"empty directory", "-\n", 1, {}},
        {"blanks, sign, spaces in name, slash runs",
         "  +2 dir//sub///my file\n0 e\n-\nzz", 1, {{"dir/sub/my file", 30, 2}, {"e", 32, 0}}},
        {"last line without newline", "10 a.txt\n-", 0, {}},
        {"no end line", "10 a.txt\n", 0, {}},
        {"text line", "10 a.txt\nhello\n-\n" + body, 0, {}},
        {"dash with blank", "10 a\n- \n" + body, 0, {}},
        {"line too long", "1 " + std::string(1030, 'n') + "\n-\n" + body, 0, {}},
        {"negative size", "10 a\n-5 b\n-\n" + body, 0, {}},
        {"size beyond int", "4294967306 a\n-\n" + body, 0, {}},
        {"member past the end", "10 a\n95 b\n-\n" + body, 0, {}},
        {"offsets overflow", "2147483647 a\n2147483647 b\n-\n" + body, 0, {}},
        {"refused names keep their bytes",
         "1 ../up\n1 /abs\n1 a\\b\n1 \n2 ok\n-\nabcdef", 1, {{"ok", 35, 2}}},
    };
    for (auto& c : cases) {
        // Starts at a value that no case expects, so a result left unset would fail.
        int ok = -1;
        auto got = flat(parse(c.bytes, &ok));
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST_F(ArchiveDirectory, LineOf1023BytesIsTheLongestAccepted)
{
    std::string name(1023 - 3, 'n');  // "1 " + name + "\n" = 1023 bytes
    int ok;
    auto got = parse("1 " + name + "\n-\nx", &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(got.size(), 1u);
    // The 1023-byte line and the two bytes of the end line precede the data.
    EXPECT_EQ(got[0].offset, 1025);
    got = parse("1 " + name + "n\n-\nx", &ok);
    EXPECT_EQ(ok, 0);
}

TEST_F(ArchiveDirectory, MissingFileGivesNothing)
{
    std::vector<archive_member> members;
    EXPECT_EQ(archive_read_directory((root / "none.saf").c_str(), members), 0);
    EXPECT_TRUE(members.empty());
}

}  // namespace
