/*
 * Tests reading gzip data through the file layer, both from a loose .gz file and from a member
 * inside an archive. The fixture stores the bytes as g.gz in the user folder, opens them under the
 * name @g and drains the stream with a chosen read size. A bad header must make the open fail,
 * whereas damage further in appears during reading as a short result, an error flag and a console
 * warning. Since draining ends the same way at a good end and at an error, the tests ask
 * file_error afterwards.
 */
#include "foundation/core/console.h"
#include "foundation/files/stream.h"
#include "file_fixture.h"

#include <random>

namespace {

std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen() & 0x3f);  // some redundancy, still many blocks
    return s;
}

class Gzip : public file_world {
protected:
    file_handle open_gz(const std::string& bytes)
    {
        write_whole(user / "g.gz", bytes);
        return file_handle(file_open("@g", "rb"));
    }

    static std::string drain(data_file* f, int chunk)
    {
        std::string out;
        // A read size of 1 goes through file_getc, so the byte-by-byte path is tested along with
        // the block reads.
        if (chunk == 1) {
            for (int c; (c = file_getc(f)) >= 0;)
                out += char(c);
            return out;
        }
        std::vector<char> buf(static_cast<size_t>(chunk));
        while (int n = file_read(f, buf.data(), chunk))
            out.append(buf.data(), size_t(n));
        return out;
    }
};

TEST_F(Gzip, GoodMembersDeliverTheirBytesWhateverTheReadSize)
{
    // The sizes lie on both sides of 1024, and 70000 exceeds even the largest read of 65536, so
    // that one needs several calls.
    for (size_t size : {0, 1, 1023, 1024, 1025, 70000}) {
        std::string data = random_bytes(size, unsigned(size));
        std::string gz = gzip_bytes(data);
        for (int chunk : {1, 7, 1024, 65536}) {
            file_handle f = open_gz(gz);
            ASSERT_TRUE(f) << size;
            EXPECT_EQ(drain(f.get(), chunk), data) << size << " by " << chunk;
            EXPECT_EQ(file_error(f.get()), 0);
            EXPECT_EQ(file_getc(f.get()), -1);
        }
    }
}

TEST_F(Gzip, HeaderFieldsAreSkipped)
{
    const std::string data = "header fields do not change the bytes\n";
    // The first extra field is a two-letter id, a little-endian length of 2 and two data bytes.
    // Its size of 6 is given explicitly because the length contains a zero byte.
    const gzip_header_fields fields[] = {
        {"name.txt", nullptr, "", false},
        {nullptr, "a comment", "", false},
        {nullptr, nullptr, std::string("XY\x02\0ab", 6), false},
        {nullptr, nullptr, "", true},
        {"n", "c", "AB\0\0", true},
    };
    for (auto& h : fields) {
        file_handle f = open_gz(gzip_bytes(data, h));
        ASSERT_TRUE(f);
        EXPECT_EQ(drain(f.get(), 64), data);
        EXPECT_EQ(file_error(f.get()), 0);
    }
}

TEST_F(Gzip, BadHeadersAreNotOpened)
{
    std::string good = gzip_bytes("x");
    auto with = [&](size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    std::string long_name(20000, 'n');
    // Ten bytes are the fixed gzip header, and byte 3 holds its flags.
    std::string extra_beyond = good.substr(0, 10);
    extra_beyond[3] = 4;  // FEXTRA
    // The little-endian length announces 32767 extra bytes, but none follow.
    extra_beyond += "\xff\x7f";
    std::string hcrc_cut = good.substr(0, 10);
    hcrc_cut[3] = 2;  // FHCRC
    // The header checksum takes two bytes, and just one is present.
    hcrc_cut += "\x02";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short", good.substr(0, 9)},
        {"magic", with(0, 0x1e)},
        {"magic 2", with(1, 0)},
        {"method", with(2, 7)},
        {"reserved flag", with(3, 32)},
        {"extra beyond the block", extra_beyond},
        {"name beyond the first block", gzip_bytes("x", {long_name.c_str(), nullptr, "", false})},
        {"header crc cut", hcrc_cut},
    };
    for (auto& c : cases)
        EXPECT_FALSE(open_gz(c.bytes)) << c.what;
}

TEST_F(Gzip, DamagedMembersAreReadErrorsNeverGoodData)
{
    const std::string data = random_bytes(5000, 1);
    const std::string gz = gzip_bytes(data);
    // The last eight bytes are the trailer, the CRC and then the data length, both little-endian.
    // Offset n - 8 is therefore the lowest CRC byte and n - 1 the highest length byte.
    const size_t n = gz.size();
    auto flip = [&](size_t at) {
        std::string s = gz;
        s[at] = char(s[at] ^ 0x01);
        return s;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* warning;
    } cases[] = {
        {"crc", flip(n - 8), "CRC mismatch"},
        {"length", flip(n - 1), "length mismatch"},
        {"cut in the trailer", gz.substr(0, n - 3), "truncated"},
        {"cut before the trailer", gz.substr(0, n - 8), "truncated"},
        {"cut in the data", gz.substr(0, n / 2), "truncated"},
        {"flipped data", flip(n / 2), ""},
    };
    for (auto& c : cases) {
        // The read sizes are one byte, exactly the data size, and more than the data, so the
        // damage must be noticed even if the caller asks for no byte beyond the last.
        for (int chunk : {1, 5000, 65536}) {
            file_handle f = open_gz(c.bytes);
            ASSERT_TRUE(f) << c.what;
            std::string got = drain(f.get(), chunk);
            // Fewer bytes must arrive even when just the trailer is wrong, so the last part of the
            // data has to be held back until the trailer has been checked.
            EXPECT_LT(got.size(), data.size()) << c.what << " by " << chunk;
            EXPECT_EQ(file_error(f.get()), 1) << c.what;
            // After an error the stream stays at its end and gives no further bytes.
            EXPECT_EQ(file_getc(f.get()), -1);
            std::string line = console_line_back(0);
            EXPECT_NE(line.find("Warning: "), std::string::npos) << line;
            EXPECT_NE(line.find("g.gz"), std::string::npos) << line;
            EXPECT_NE(line.find(c.warning), std::string::npos) << line;
        }
    }
}

TEST_F(Gzip, ArchiveMemberInputEndsAtTheMember)
{
    const std::string data = random_bytes(3000, 2);
    const std::string gz = gzip_bytes(data);
    // The member is the gzip stream less its trailer; the next member holds
    // the trailer bytes, which must not be taken for this member's.
    write_whole(install / "p.saf", saf_bytes({{"cut.gz", gz.substr(0, gz.size() - 8)},
                                             {"tail", gz.substr(gz.size() - 8)},
                                             {"whole.gz", gz}}));
    file_handle cut(file_open("@cut", "rb"));
    ASSERT_TRUE(cut);
    EXPECT_LT(drain(cut.get(), 4096).size(), data.size());
    // The missing trailer must be reported although its very bytes come next in the archive file.
    EXPECT_EQ(file_error(cut.get()), 1);
    file_handle whole(file_open("@whole", "rb"));
    ASSERT_TRUE(whole);
    // The intact member follows in the same archive, so this also shows that its start offset is
    // honoured and that the earlier error does not carry over.
    EXPECT_EQ(drain(whole.get(), 4096), data);
    EXPECT_EQ(file_error(whole.get()), 0);
}

}  // namespace
