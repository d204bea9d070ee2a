/*
 * Tests how the data archive is recognised by the digest of its first MiB, and where the log goes
 * once the folders are known. SetUp builds a random archive, computes its digest independently and
 * installs that as the expected value; the tests then place intact or altered copies in the
 * scratch folders and call data_locate. The folder list and index are remembered between calls, so
 * a test that changes files or environment variables after a lookup must call forget first. A last
 * test compares the built archive with the digest held by the program.
 */
#include "foundation/files/data_check.h"
#include "foundation/files/rmd160.h"
#include "platform/log/log.h"
#include "file_fixture.h"

#include <random>

namespace {

std::string to_hex(const uint8_t* d)
{
    std::string out;
    char b[3];
    for (int i = 0; i < rmd160_digest_size; i++) {
        snprintf(b, sizeof b, "%02x", d[i]);
        out += b;
    }
    return out;
}

class DataCheck : public file_world {
protected:
    std::string archive;   // a 1.5 MiB archive of one member
    std::string expected;  // digest of its first MiB

    void SetUp() override
    {
        file_world::SetUp();
        unsetenv("BRAM_LOGFILE");
        log_test_reset();
        // The fixed seed gives the same archive, and so the same digest, on every run.
        std::mt19937 gen(11);
        std::string body(data_check_bytes + data_check_bytes / 2, '\0');
        for (char& c : body)
            c = char(gen());
        archive = saf_bytes({{"body.bin", body}});
        rmd160_state s;
        rmd160_init(&s);
        // The digest covers the file from its first byte, so the 19 bytes of directory lines are
        // hashed along with the start of the member.
        rmd160_update(&s, reinterpret_cast<const uint8_t*>(archive.data()), data_check_bytes);
        rmd160_final(&s);
        expected = to_hex(s.digest.data());
        data_check_set_expected(expected.c_str());
    }

    void TearDown() override
    {
        // Withdraws the digest while the expected string still exists, so later tests do not
        // depend on this fixture's memory.
        data_check_set_expected(nullptr);
        log_test_reset();
        file_world::TearDown();
    }

    std::string changed_at(size_t at) const
    {
        std::string s = archive;
        // Flipping one bit guarantees a different byte, whatever the random value was.
        s[at] = char(s[at] ^ 0x40);
        return s;
    }
};

TEST_F(DataCheck, ArchiveAtTheTopOfAFolder)
{
    // The two changed_at rows near the limit mark its exact place: offset data_check_bytes - 1 is
    // the last byte that counts, and data_check_bytes is the first that does not.
    const struct {
        const char* what;
        fs::path where;  // relative to the installation folder
        std::string bytes;
        int result;
    } cases[] = {
        {"the archive", "zzzz.saf", archive, 1},
        {"differs only after the first MiB", "zzzz.saf", changed_at(data_check_bytes), 1},
        // the digest matches, but the member runs past the end
        {"cut to its first MiB", "zzzz.saf", archive.substr(0, data_check_bytes), 0},
        {"one byte changed in the first MiB", "zzzz.saf", changed_at(data_check_bytes - 1), 0},
        {"first byte changed", "zzzz.saf", changed_at(0), 0},
        {"shorter", "zzzz.saf", archive.substr(0, 1000), 0},
        {"only in a subfolder", "sub/zzzz.saf", archive, 0},
        {"only as .gz", "zzzz.saf.gz", gzip_bytes(archive), 0},
        {"only inside another archive", "other.saf", saf_bytes({{"zzzz.saf", archive}}), 0},
        {"other letter case", "ZZZZ.saf", archive, 0},
    };
    for (auto& c : cases) {
        // Removes the previous case's file along with the folder, which write_whole then creates
        // again.
        fs::remove_all(install);
        write_whole(install / c.where, c.bytes);
        forget();
        EXPECT_EQ(data_locate(), c.result) << c.what;
    }
}

TEST_F(DataCheck, AnyFolderMayHoldIt)
{
    // The user folder is searched before the installation folder, so this damaged copy is met
    // first and must not end the search.
    write_whole(user / "zzzz.saf", changed_at(5));
    write_whole(install / "zzzz.saf", archive);
    EXPECT_EQ(data_locate(), 1);
    forget();
    fs::remove(install / "zzzz.saf");
    EXPECT_EQ(data_locate(), 0);
    forget();
    write_whole(user / "zzzz.saf", archive);
    EXPECT_EQ(data_locate(), 1);
}

TEST_F(DataCheck, ExpectedDigestInUpperCaseMatches)
{
    write_whole(install / "zzzz.saf", archive);
    std::string upper = expected;
    for (char& c : upper)
        c = char(toupper(c));
    data_check_set_expected(upper.c_str());
    EXPECT_EQ(data_locate(), 1);
}

TEST_F(DataCheck, DigestOfFileIsTheCheckedDigest)
{
    write_whole(install / "zzzz.saf", archive);
    uint8_t d[rmd160_digest_size];
    ASSERT_EQ(data_digest_of_file((install / "zzzz.saf").c_str(), d), 1);
    // The file is half a MiB longer than the hashed part, so equality also shows that hashing
    // stops at the limit.
    EXPECT_EQ(to_hex(d), expected);
    EXPECT_EQ(data_digest_of_file((install / "none").c_str(), d), 0);
}

TEST_F(DataCheck, CreatesTheUserFolderAndPutsTheLogInIt)
{
    EXPECT_EQ(data_locate(), 0);
    EXPECT_TRUE(fs::is_directory(user));
    log_printf("after the check\n");
    std::string log = read_whole(user / "lastlog.txt");
    EXPECT_NE(log.find("after the check"), std::string::npos) << log;
    EXPECT_EQ(log.find("BRAM_LOGFILE="), std::string::npos) << log;
}

TEST_F(DataCheck, WithoutAUserFolderTheLogGoesToTheInstallationFolder)
{
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // SetUp already reset the folder list, but the variables have changed since, so it is reset
    // again before the lookup.
    forget();
    data_locate();
    log_printf("here\n");
    setenv("HOME", saved_home.c_str(), 1);
    EXPECT_NE(read_whole(install / "lastlog.txt").find("here"), std::string::npos);
}

TEST_F(DataCheck, FolderWithAPercentSignIsNotAFormat)
{
    // If this path were ever used as a format string, %s and %n would read or write through
    // arguments that were not passed.
    fs::path odd = root / "50%s%n";
    setenv("XDG_DATA_HOME", odd.c_str(), 1);
    forget();
    data_locate();
    log_printf("odd\n");
    unsetenv("BRAM_LOGFILE");
    EXPECT_NE(read_whole(odd / "Rutvale" / "lastlog.txt").find("odd"), std::string::npos);
}

// The shipped archive and the digest the program holds must agree.
TEST(DataDigest, MatchesTheBuiltArchive)
{
    fs::path archive = fs::path(RV_RUN_DIR) / data_archive_name;
    // A tree without a built archive skips the test instead of failing it.
    if (!fs::exists(archive))
        GTEST_SKIP() << archive << " is not built yet";
    uint8_t d[rmd160_digest_size];
    ASSERT_EQ(data_digest_of_file(archive.c_str(), d), 1);
    EXPECT_TRUE(rmd160_equals_hex(data_expected_digest, d))
        << "data_expected_digest should be " << to_hex(d);
}

}  // namespace
