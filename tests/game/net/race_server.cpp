#include "race_server.h"

#include "game/net/messages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

int bind_loopback(int* port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    if (port)
        *port = ntohs(a.sin_port);
    return fd;
}

void put(std::vector<uint8_t>& d, uint32_t v)
{
    uint8_t b[4];
    net_put_u32(b, v);
    d.insert(d.end(), b, b + 4);
}

}  // namespace

race_server::race_server()
{
    fd_ = bind_loopback(&port_);
    second_ = bind_loopback(nullptr);
}

race_server::~race_server()
{
    close(fd_);
    close(second_);
}

void race_server::send_raw(const race_server_client& c, const std::vector<uint8_t>& bytes,
                           int second)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = c.host;
    a.sin_port = htons(c.port);
    sendto(second ? second_ : fd_, bytes.data(), bytes.size(), 0,
           reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void race_server::send(const race_server_client& c, const std::vector<uint8_t>& bytes)
{
    if (!silent)
        send_raw(c, bytes);
}

race_server_client* race_server::find(uint32_t host, uint16_t port)
{
    for (race_server_client& c : clients)
        if (c.host == host && c.port == port)
            return &c;
    return nullptr;
}

void race_server::pump(int wait_ms)
{
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, wait_ms);
    for (;;) {
        uint8_t d[1500];
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t got = recvfrom(fd_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got < 0)
            return;
        received.emplace_back(d, d + got);
        handle(d, int(got), from.sin_addr.s_addr, ntohs(from.sin_port));
    }
}

void race_server::handle(const uint8_t* d, int n, uint32_t host, uint16_t port)
{
    if (n < 1)
        return;
    race_server_client* c = find(host, port);
    if (d[0] == net_msg_hello && n == 13) {
        if (!c) {
            clients.push_back({host, port, 3 + int(clients.size()), next_id_++, 0, 0, {}});
            c = &clients.back();
        }
        c->has_password = net_get_u32(d + 1) == 1;
        std::vector<uint8_t> w{net_msg_welcome};
        put(w, uint32_t(c->slot));
        put(w, c->id);
        put(w, uint32_t(version));
        send(*c, w);
        return;
    }
    if (!c || n < 9)
        return;
    switch (d[0]) {
    case net_msg_client_info: {
        if (n < 41)
            return;
        std::array<uint8_t, 4> want{};
        if (!password.empty())
            want = net_password_proof(password.c_str(), c->id);
        if (!password.empty() && std::memcmp(want.data(), d + 9, 4) != 0) {
            std::string t = "\x10" "Bad password";
            send(*c, std::vector<uint8_t>(t.begin(), t.end()));
            return;
        }
        c->rider.assign(reinterpret_cast<const char*>(d) + 41, size_t(n - 41));
        std::vector<uint8_t> r{net_msg_race};
        put(r, race_id);
        put(r, uint32_t(time_limit));
        put(r, uint32_t(laps));
        put(r, uint32_t(start_delay));
        r.insert(r.end(), digest.begin(), digest.end());
        r.insert(r.end(), track.begin(), track.end());
        send(*c, r);
        return;
    }
    case net_msg_track_ack:
    case net_msg_bike_ack: {
        c->track_acked = 1;
        for (const race_server_client& o : clients) {
            if (&o == c || o.rider.empty())
                continue;
            std::vector<uint8_t> r{net_msg_rider_info};
            put(r, race_id);
            put(r, uint32_t(o.slot));
            r.insert(r.end(), o.rider.begin(), o.rider.end());
            send(*c, r);
        }
        std::vector<uint8_t> y{net_msg_your_bike};
        put(y, race_id);
        put(y, uint32_t(c->slot - 3));
        y.insert(y.end(), c->rider.begin(), c->rider.end());
        send(*c, y);
        return;
    }
    case net_msg_ready:
    case net_msg_state: {
        std::vector<uint8_t> k{net_msg_clock};
        put(k, race_id);
        put(k, clock);
        put(k, d[0] == net_msg_state && n >= 21 ? net_get_u32(d + 17) : 0);
        send(*c, k);
        return;
    }
    case net_msg_reliable: {
        if (n < 14)
            return;
        std::vector<uint8_t> a{net_msg_ack};
        put(a, net_get_u32(d + 9));
        send(*c, a);
        return;
    }
    case net_msg_leave:
        leaves++;
        send(*c, {net_msg_leave});
        return;
    default: return;
    }
}
