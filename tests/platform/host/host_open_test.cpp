// Opening only regular files, without ever blocking on a FIFO or device.
#include "platform/host/host.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// folder stands before path because members are initialised in that order and path is taken from
// it.
struct scratch {
    scratch_folder folder{"rvhost"};
    fs::path path = folder.path;
};

void make_socket(const fs::path& p)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, p.c_str(), sizeof a.sun_path - 1);
    // Binding creates the socket's entry in the folder, and the entry stays after the descriptor
    // is closed, so the test has a path to try.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);
}

// Nobody holds the other end of the FIFO, so an ordinary open for reading would wait for a writer
// and hang the test instead of failing it.
TEST(HostOpen, RefusesEverythingButRegularFilesWithoutBlocking)
{
    scratch s;
    ASSERT_FALSE(s.path.empty());
    fs::path fifo = s.path / "desc", sock = s.path / "s", dev = s.path / "big.saf",
             plain = s.path / "plain";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    make_socket(sock);
    // The link's target decides: a link to a device is refused like the device itself.
    fs::create_symlink("/dev/zero", dev);
    FILE* w = fopen(plain.c_str(), "wb");
    ASSERT_TRUE(w);
    fputs("ok", w);
    fclose(w);

    for (const fs::path& p : {fifo, sock, dev, s.path})
        for (const char* mode : {"rb", "wb", "ab", "r+b"}) {
            FILE* f = host_open_file(p.c_str(), mode);
            EXPECT_EQ(f, nullptr) << p << " " << mode;
            if (f)
                fclose(f);
        }

    FILE* r = host_open_file(plain.c_str(), "rb");
    ASSERT_TRUE(r);
    char buf[4] = {};
    // Three bytes are asked for and the file holds two. The zeroed buffer ends the string for the
    // next check.
    EXPECT_EQ(fread(buf, 1, 3, r), 2u);  // the descriptor blocks again: a plain read
    EXPECT_STREQ(buf, "ok");
    fclose(r);
    // The file already exists, and an exclusive create fails on that; "q" is no mode at all.
    EXPECT_FALSE(host_open_file((s.path / "plain").c_str(), "wbx"));
    EXPECT_FALSE(host_open_file(plain.c_str(), "q"));

    host_status st;
    // The status call succeeds for a FIFO too, so callers must look at is_regular and not only at
    // the result.
    ASSERT_EQ(host_stat(fifo.c_str(), &st), 1);
    EXPECT_EQ(st.is_regular, 0);
    ASSERT_EQ(host_stat(plain.c_str(), &st), 1);
    EXPECT_EQ(st.is_regular, 1);
}

}  // namespace
