// test_race_server: the loopback test race server as a program. Prints
// "port N" once bound, then serves until SIGTERM or SIGINT.
// Options: --password TEXT, --track NAME, --digest HEX40, --silent-after SECONDS.
#include "game/net/race_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

static volatile std::sig_atomic_t stop;

int main(int argc, char** argv)
{
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::signal(SIGINT, [](int) { stop = 1; });
    race_server server;
    double silent_after = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--password"))
            server.password = argv[i + 1];
        else if (!std::strcmp(argv[i], "--track"))
            server.track = argv[i + 1];
        else if (!std::strcmp(argv[i], "--silent-after"))
            silent_after = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--digest") && std::strlen(argv[i + 1]) == 40)
            for (int k = 0; k < 20; ++k)
                server.digest[size_t(k)] = uint8_t(std::strtoul(std::string(argv[i + 1] + 2 * k, 2).c_str(), nullptr, 16));
    }
    std::printf("port %d\n", server.port());
    std::fflush(stdout);
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (!stop) {
        server.pump(1000 / 128);
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        double t = double(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9;
        server.clock = 1000 + uint32_t(t * 128);
        if (silent_after >= 0 && t >= silent_after)
            server.silent = 1;
    }
    std::printf("leaves %d\n", server.leaves);
    return 0;
}
