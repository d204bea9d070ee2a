// test_race_server: the loopback test race server as a program. Prints
// "port N" once bound and a line for each join, first state and leave,
// then serves until SIGTERM or SIGINT and exits 0. SIGUSR1 makes it fall
// silent; SIGUSR2 ends the drop, duplicate and reorder rates.
// Options: --clients N, --password TEXT, --track NAME, --digest HEX40,
// --version N, --time-limit STEPS, --laps N, --start-delay STEPS,
// --drop PERCENT, --duplicate PERCENT, --reorder PERCENT, --soak N,
// --greeting TEXT (a server text to each client at its first state),
// --record FILE (the first 400 datagrams sent, each as a 2-byte big-endian
// length and its bytes: the fuzz target's input).
#include "game/net/race_server.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<int> stop, silence, lossless;
std::FILE* record_file;
int recorded;

int read_digest(const char* hex, std::array<uint8_t, 20>* out)
{
    if (std::strlen(hex) != 40)
        return 0;
    for (int k = 0; k < 20; ++k)
        (*out)[size_t(k)] = uint8_t(std::strtoul(std::string(hex + 2 * k, 2).c_str(), nullptr, 16));
    return 1;
}

int set_option(race_server& s, const char* name, const char* value)
{
    auto number = [&] { return std::atoi(value); };
    if (!std::strcmp(name, "--password"))
        s.password = value;
    else if (!std::strcmp(name, "--track"))
        s.track = value;
    else if (!std::strcmp(name, "--greeting"))
        s.greeting = value;
    else if (!std::strcmp(name, "--digest"))
        return read_digest(value, &s.digest);
    else if (!std::strcmp(name, "--clients"))
        s.clients_wanted = number();
    else if (!std::strcmp(name, "--version"))
        s.version = number();
    else if (!std::strcmp(name, "--time-limit"))
        s.time_limit = number();
    else if (!std::strcmp(name, "--laps"))
        s.laps = number();
    else if (!std::strcmp(name, "--start-delay"))
        s.start_delay = number();
    else if (!std::strcmp(name, "--drop"))
        s.drop = number();
    else if (!std::strcmp(name, "--duplicate"))
        s.duplicate = number();
    else if (!std::strcmp(name, "--reorder"))
        s.reorder = number();
    else if (!std::strcmp(name, "--soak"))
        s.soak = number();
    else if (!std::strcmp(name, "--record"))
        return (record_file = std::fopen(value, "wb")) != nullptr;
    else
        return 0;
    return 1;
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGUSR1, [](int) { silence = 1; });
    std::signal(SIGUSR2, [](int) { lossless = 1; });
    race_server server;
    server.keep_received = 0;
    for (int i = 1; i < argc; i += 2)
        if (i + 1 >= argc || !set_option(server, argv[i], argv[i + 1])) {
            std::fprintf(stderr, "test_race_server: bad option '%s'\n", argv[i]);
            return 2;
        }
    server.note = say;
    if (record_file)
        server.sent = [](const race_server_bytes& d) {
            if (recorded++ >= 400)
                return;
            uint8_t length[2] = {uint8_t(d.size() >> 8), uint8_t(d.size())};
            std::fwrite(length, 1, 2, record_file);
            std::fwrite(d.data(), 1, d.size(), record_file);
        };
    say("port " + std::to_string(server.port()));
    while (!stop) {
        server.pump(2);
        server.advance();
        if (silence)
            server.silent = 1;
        if (lossless == 1) {
            lossless = 2;
            server.drop = server.duplicate = server.reorder = 0;
            say("lossless");
        }
    }
    if (record_file)
        std::fclose(record_file);
    say("leaves " + std::to_string(server.leaves) + " soak " + std::to_string(server.soak_sent));
    return 0;
}
