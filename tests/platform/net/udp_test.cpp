// The UDP seam over loopback: a peer socket bound by the test on a port the
// system picks.
#include "platform/net/udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

struct peer {
    int fd = -1;
    int port = 0;
    peer()
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // The port stays 0, which makes bind pick a free one. getsockname then reads it back, and
        // it is stored in host byte order.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~peer() { close(fd); }
};

// Waits (up to a generous minute) until the socket has a datagram.
int wait_readable(int fd)
{
    // Delivery is not immediate even over loopback, and net_recv returns -1 on an empty socket
    // instead of waiting, so the tests wait here before they read.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 60000) == 1;
}

TEST(NetResolve, PortGrammar)
{
    // Text without a colon gets the default port 19800. Otherwise the last colon separates the
    // port, which must be a number and keeps only its low 16 bits: 70000 becomes 4464. A failed
    // lookup leaves net_error_text null.
    struct row {
        const char* text;
        int ok;
        int port;
    } rows[] = {
        {"127.0.0.1:20000", 1, 20000}, {"127.0.0.1", 1, 19800}, {"localhost:123", 1, 123},
        {"127.0.0.1:70000", 1, 70000 & 0xffff}, {"localhost:abc", 0, 0},
        {"a:b:127.0.0.1:5", 0, 0},  // the host "a:b:127.0.0.1" does not resolve
    };
    for (const row& r : rows) {
        net_address a{};
        EXPECT_EQ(net_resolve(&a, r.text, 19800), r.ok) << r.text;
        EXPECT_EQ(net_error_text, nullptr) << r.text;
        if (r.ok) {
            EXPECT_EQ(a.length, 16);
            EXPECT_EQ(a.port, r.port) << r.text;
            // The host is kept in network byte order, while the port above is in host order.
            EXPECT_EQ(a.host, htonl(INADDR_LOOPBACK)) << r.text;
        }
    }
}

TEST(NetUdp, EmptySocketIsNoError)
{
    int s = net_udp_open();
    ASSERT_GE(s, 0);
    char buffer[16];
    net_address from{};
    EXPECT_EQ(net_recv(s, buffer, sizeof buffer, &from), -1);
    // A null error text is what tells "nothing waiting" apart from a real failure, since both
    // return -1.
    EXPECT_EQ(net_error_text, nullptr);
    EXPECT_EQ(net_close(s), 1);
}

TEST(NetUdp, SendsAndReceivesOverLoopbackCuttingLongDatagrams)
{
    peer p;
    int s = net_udp_open();
    ASSERT_GE(s, 0);
    net_address server{};
    ASSERT_EQ(net_resolve(&server, ("127.0.0.1:" + std::to_string(p.port)).c_str(), 19800), 1);
    ASSERT_EQ(net_send(s, "hello", 5, &server), 5);

    ASSERT_TRUE(wait_readable(p.fd));
    char got[16];
    sockaddr_in from{};
    socklen_t n = sizeof from;
    // The sender's address is kept, because the reply below goes back to the port the system gave
    // to s.
    ASSERT_EQ(recvfrom(p.fd, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &n), 5);
    EXPECT_EQ(std::string(got, 5), "hello");

    std::string big(1400, 'x');
    // Index 1022 is the last byte that fits the 1023-byte buffer. Finding 'y' there shows that the
    // buffer is filled completely and only the rest of the datagram is lost.
    big[1022] = 'y';
    ASSERT_EQ(sendto(p.fd, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&from), n), 1400);
    ASSERT_TRUE(wait_readable(s));
    char buffer[1023];
    net_address sender{};
    ASSERT_EQ(net_recv(s, buffer, sizeof buffer, &sender), 1023);
    EXPECT_EQ(buffer[1022], 'y');
    EXPECT_EQ(net_address_equal(sender, server), 1);
    net_address other = server;
    other.port++;
    EXPECT_EQ(net_address_equal(sender, other), 0);
    net_close(s);
}

TEST(NetUdp, ErrorNames)
{
    // Codes that only mean "try again" have no name, so they do not count as errors. Unlisted
    // codes such as ENOMEM share one fallback text.
    EXPECT_EQ(net_error_name(EAGAIN), nullptr);
    EXPECT_EQ(net_error_name(EINTR), nullptr);
    EXPECT_STREQ(net_error_name(EBADF), "WSAENOTSOCK");
    EXPECT_STREQ(net_error_name(ENETUNREACH), "WSAENETDOWN");
    EXPECT_STREQ(net_error_name(ECONNREFUSED), "WSAECONNRESET");
    EXPECT_STREQ(net_error_name(ENOMEM), "Programmer too lazy error");
    net_address to{16, htonl(INADDR_LOOPBACK), 9};
    // Descriptor -1 fails with EBADF, so the error path is tested without any network traffic.
    EXPECT_EQ(net_send(-1, "x", 1, &to), -1);
    EXPECT_STREQ(net_error_text, "WSAENOTSOCK");
}

}  // namespace
