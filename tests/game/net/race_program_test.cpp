// Two game processes race each other through the loopback test race
// server: both reach racing, a server text sent through lost, doubled and
// reordered datagrams shows once in each log, and each one's demo has the
// other rider where that rider's own demo has it. A server that falls
// silent is given up on.
#include "../program_run.h"
#include "server_process.h"

#include "foundation/files/rmd160.h"
#include "game/demo/demo_file.h"
#include "tools/datagen/course.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

constexpr int wait_seconds = server_wait_seconds;

struct player {
    std::string home, log;
    pid_t pid = -1;

    player(const std::string& number, int port, std::vector<std::string> extra = {})
    {
        home = make_temp_dir();
        log = home + "/log.txt";
        mkdir((home + "/Rutvale").c_str(), 0700);
        std::ofstream(home + "/Rutvale/config", std::ios::binary)
            << "video_mode=Windowed\nrecord=Yes\nname=Rider " << number << "\nnumber=" << number
            << "\n";
        env_changes env = private_env(home);
        env.push_back("BRAM_LOGFILE=" + log);
        std::vector<std::string> args = {"--width", "320", "--height", "240", "--connect",
                                         "127.0.0.1:" + std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        pid = start_program(args, env, home);
    }
    std::string text() const { return read_text(log); }
    std::string demo_path() const { return home + "/Rutvale/demos/default.rvdemo"; }
};

size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

struct demo_contents {
    demo_header header;
    std::string bytes;   // the whole file
    size_t frame = 0;    // bytes a frame
    size_t frames = 0;   // whole frames recorded
};

std::optional<demo_contents> read_demo(const std::string& path)
{
    demo_contents d;
    data_file* f = file_open(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    const char* reason = nullptr;
    int ok = demo_header_read(f, &d.header, &reason);
    file_close(f);
    if (!ok)
        return std::nullopt;
    d.bytes = read_text(path);
    d.frame = size_t(d.header.rider_count) * size_t(demo_record_size(d.header.version));
    size_t body = d.bytes.size() - size_t(d.header.header_length);
    if (d.frame == 0 || body < d.frame)
        return std::nullopt;
    d.frames = body / d.frame;
    return d;
}

// The rider's position (x, z) in feet in frame k.
std::array<double, 2> rider_at(const demo_contents& d, int rider, size_t k)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(d.bytes.data()) + size_t(d.header.header_length) +
                       k * d.frame + size_t(rider) * size_t(demo_record_size(d.header.version));
    auto field = [&](int at) {
        uint32_t v = uint32_t(s[at]) | uint32_t(s[at + 1]) << 8 | uint32_t(s[at + 2]) << 16;
        return v / double((1 << 24) - 1) * course_field;
    };
    return {field(0), field(6)};
}

int rider_numbered(const demo_contents& d, const std::string& number)
{
    for (int i = 0; i < d.header.rider_count; ++i)
        if (d.header.riders[size_t(i)].number == number)
            return i;
    return -1;
}

// The digest of the sample track as the game's track load makes it: the
// files that decide how it rides, then its statue shapes.
std::string pinegully_digest()
{
    std::string run = RV_RUN_DIR;
    rmd160_state s;
    rmd160_init(&s);
    for (const char* name : {"pinegully/terrain.hf", "pinegully/terrain.png", "pinegully/texturelist",
                             "pinegully/tilemap", "pinegully/tileinfo", "pinegully/timing_gates",
                             "pinegully/statues", "startgate.shp", "pinegully/tuffblock.shp",
                             "pinegully/haybale.shp"}) {
        std::string bytes = read_text(run + "/" + name);
        rmd160_update(&s, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    }
    rmd160_final(&s);
    std::string hex;
    for (uint8_t b : s.digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

TEST(RaceProgram, TwoPlayersRaceThroughALossyServer)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    const std::string greeting = "Welcome to the loopback race";
    std::string dir = make_temp_dir();
    server_process server(dir, {"--digest", pinegully_digest(), "--clients", "2", "--drop", "20", "--duplicate", "10",
                                "--reorder", "10", "--greeting", greeting});
    ASSERT_GT(server.port, 0) << server.text();
    player a("11", server.port), b("22", server.port);
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);

    // Both race: the server has 60-byte states from both slots.
    EXPECT_TRUE(wait_for_text(server.out, "racing slot 3", wait_seconds)) << server.text();
    EXPECT_TRUE(wait_for_text(server.out, "racing slot 4", wait_seconds)) << server.text();
    ASSERT_TRUE(wait_for_text(a.log, greeting, wait_seconds)) << a.text();
    ASSERT_TRUE(wait_for_text(b.log, greeting, wait_seconds)) << b.text();

    // Each demo records the other rider 127 steps late: let both race long
    // enough that every frame compared below shows states that arrived.
    for (player* p : {&a, &b}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
        std::optional<demo_contents> d;
        while (!((d = read_demo(p->demo_path())) && d->frames >= 4 * 128) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(d && d->frames >= 4 * 128) << p->text();
    }

    // Clean datagrams from here on, so that each leave arrives.
    kill(server.pid, SIGUSR2);
    ASSERT_TRUE(wait_for_text(server.out, "lossless", wait_seconds));
    for (player* p : {&a, &b}) {
        kill(p->pid, SIGTERM);
        EXPECT_EQ(wait_program(p->pid, wait_seconds), 0) << read_text(p->home + "/stderr");
    }
    EXPECT_EQ(count_of(a.text(), greeting), 1u) << a.text();
    EXPECT_EQ(count_of(b.text(), greeting), 1u) << b.text();
    std::string served = server.text();
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(served.find("leave slot 3 length 9"), std::string::npos) << served;
    EXPECT_NE(served.find("leave slot 4 length 9"), std::string::npos) << served;

    std::optional<demo_contents> da = read_demo(a.demo_path()), db = read_demo(b.demo_path());
    ASSERT_TRUE(da && db);
    for (const demo_contents* d : {&*da, &*db}) {
        EXPECT_GE(rider_numbered(*d, "11"), 0);
        EXPECT_GE(rider_numbered(*d, "22"), 0);
    }
    auto distance = [](std::array<double, 2> p, std::array<double, 2> q) {
        return std::hypot(p[0] - q[0], p[1] - q[1]);
    };
    // Both record the race step by step from its start; the two games end
    // one after the other, so they are compared at the last step both
    // recorded, when both were still racing.
    size_t k = std::min(da->frames, db->frames) - 1;
    EXPECT_LT(distance(rider_at(*da, rider_numbered(*da, "22"), k), rider_at(*db, rider_numbered(*db, "22"), k)), 2.0);
    EXPECT_LT(distance(rider_at(*db, rider_numbered(*db, "11"), k), rider_at(*da, rider_numbered(*da, "11"), k)), 2.0);
}

TEST(RaceProgram, ASilentServerIsGivenUp)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::string dir = make_temp_dir();
    server_process server(dir, {"--digest", pinegully_digest(), "--clients", "1"});
    ASSERT_GT(server.port, 0) << server.text();
    player a("11", server.port);
    ASSERT_GT(a.pid, 0);
    ASSERT_TRUE(wait_for_text(server.out, "racing slot 3", wait_seconds)) << server.text();
    kill(server.pid, SIGUSR1);
    ASSERT_TRUE(wait_for_text(a.log, "Server not responding", wait_seconds)) << a.text();
    ASSERT_TRUE(wait_for_text(a.log, "Disconnected", wait_seconds)) << a.text();
    std::string log = a.text();
    EXPECT_LT(log.find("Server not responding"), log.rfind("Disconnected"));
    kill(a.pid, SIGTERM);
    EXPECT_EQ(wait_program(a.pid, wait_seconds), 0) << read_text(a.home + "/stderr");
}

// Random datagrams amid the race: the game keeps racing and ends cleanly,
// and the password shows nowhere.
TEST(RaceProgram, SoakWithAPassword)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (the test script runs Xvfb)";
    std::string dir = make_temp_dir();
    server_process server(dir, {"--digest", pinegully_digest(), "--password", "hunter2",
                                "--soak", "10000"});
    ASSERT_GT(server.port, 0) << server.text();
    player a("11", server.port, {"--password", "hunter2"});
    ASSERT_GT(a.pid, 0);
    ASSERT_TRUE(wait_for_text(server.out, "soak done", 4 * wait_seconds)) << server.text();
    // States still come after the last random datagram.
    ASSERT_TRUE(wait_for_text(server.out, "states slot 3", wait_seconds)) << server.text();
    kill(a.pid, SIGTERM);
    EXPECT_EQ(wait_program(a.pid, wait_seconds), 0) << read_text(a.home + "/stderr");
    for (const auto& f : std::filesystem::recursive_directory_iterator(a.home)) {
        std::string text = f.is_regular_file() ? read_text(f.path().string()) : "";
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << f.path();
    }
}

}  // namespace
