/*
 * Builds test input in memory, as gzip members or archives, and moves whole files to and from
 * disk. A test derives from file_world, writes files below user or install, and then calls the
 * code under test, which finds both folders through the environment.
 */
#pragma once
// A scratch world for the file tests: a temporary folder holding a user
// folder (through XDG_DATA_HOME) and an installation folder (RV_HOME), with
// the folder list and the index forgotten before and after each test.
#include "foundation/files/folders.h"
#include "foundation/files/index.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline std::string read_whole(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_whole(const fs::path& p, const std::string& bytes)
{
    // Creates missing parent folders, so tests can name nested paths directly. The temporary
    // stream closes at the end of its statement, so the bytes can be read back at once.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

struct gzip_header_fields {
    const char* name = nullptr;
    const char* comment = nullptr;
    std::string extra;
    bool header_crc = false;
};

// The bytes as one gzip member, made by zlib.
inline std::string gzip_bytes(const std::string& data, const gzip_header_fields& fields = {})
{
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    gz_header h{};
    // The gzip header keeps a pointer to these bytes, so the copy must live until deflate has
    // written them.
    std::string extra = fields.extra;
    if (fields.name || fields.comment || !extra.empty() || fields.header_crc) {
        h.name = (Bytef*)fields.name;
        h.comment = (Bytef*)fields.comment;
        h.extra = extra.empty() ? nullptr : (Bytef*)extra.data();
        h.extra_len = uInt(extra.size());
        h.hcrc = fields.header_crc;
        h.os = 3;
        deflateSetHeader(&zs, &h);
    }
    // Leaves enough room for a single deflate call with Z_FINISH to complete the member.
    std::string out(deflateBound(&zs, uLong(data.size())) + 1024, '\0');
    zs.next_in = (Bytef*)data.data();
    zs.avail_in = uInt(data.size());
    zs.next_out = (Bytef*)out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A ".saf" archive of the members, in order.
inline std::string saf_bytes(const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string dir, body;
    for (auto& [name, bytes] : members) {
        dir += std::to_string(bytes.size()) + " " + name + "\n";
        body += bytes;
    }
    // One member a holding xy gives "2 a", a line with a dash, and then xy.
    return dir + "-\n" + body;
}

class file_world : public testing::Test {
protected:
    scratch_folder scratch{"rvfiles"};
    fs::path root, user, install;

    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        root = scratch.path;
        user = root / "xdg" / "Rutvale";
        install = root / "install";
        // Only the installation folder is made here; the user folder stays absent until a test or
        // the tested code creates it.
        fs::create_directories(install);
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        setenv("RV_HOME", install.c_str(), 1);
        // Must follow the setenv calls, so that the next lookup builds its list from the new
        // values.
        forget();
    }

    void TearDown() override
    {
        forget();
    }

    static void forget()
    {
        data_folders_test_reset();
        file_index_test_reset();
    }
};
