// UDP socket helpers over POSIX sockets. The socket is non-blocking so no
// call waits; errno values map onto the same short error names whatever
// the socket layer underneath.
#include "platform/net/udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// Resolves IPv4 addresses and sends and receives datagrams without blocking, reporting failures
// through the return value plus this shared text. Opening, sending, receiving and resolving clear
// it first, so it describes the latest of those calls. A -1 from net_send or net_recv with the
// text still null means try again later, while a text means a real error. Sockets are plain
// descriptors that the caller holds from net_udp_open until net_close.
const char* net_error_text;

const char* net_error_name(int error)
{
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two values differ, as equal case labels would be an error.
    case EWOULDBLOCK:
#endif
    case EINTR: return nullptr;
    case EFAULT: return "WSAEFAULT";
    case EINVAL: return "WSAEINVAL";
    case EINPROGRESS: return "WSAEINPROGRESS";
    case ENOTSOCK:
    case EBADF: return "WSAENOTSOCK";
    case EMSGSIZE: return "WSAEMSGSIZE";
    case EOPNOTSUPP: return "WSAEOPNOTSUPP";
    case ENETDOWN:
    case ENETUNREACH: return "WSAENETDOWN";
    case ENETRESET: return "WSAENETRESET";
    case ECONNRESET:
    case ECONNREFUSED: return "WSAECONNRESET";
    case EISCONN: return "WSAEISCONN";
    case ESHUTDOWN: return "WSAESHUTDOWN";
    case ETIMEDOUT: return "WSAETIMEDOUT";
    default: return "Programmer too lazy error";
    }
}

static sockaddr_in udp_sockaddr(const net_address& a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    // The host is already in network byte order, as net_resolve and net_recv store it; only the
    // port is converted.
    s.sin_addr.s_addr = a.host;
    return s;
}

// The port part after the last ':' when it reads as a decimal number
// ("%d" rules: optional sign and digits, anything may follow).
static int udp_split_port(const std::string& text, std::string& host, int& port)
{
    // "localhost:5000" gives host "localhost" and port 5000; with "localhost:abc" nothing is
    // written, so net_resolve keeps the whole text and its default port.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return 0;
    int value;
    if (std::sscanf(text.c_str() + colon + 1, "%d", &value) != 1)
        return 0;
    host = text.substr(0, colon);
    port = value;
    return 1;
}

int net_resolve(net_address* address, const char* text, int default_port)
{
    net_error_text = nullptr;
    *address = {};
    address->length = 16;
    if (!text)
        return 0;
    std::string host = text;
    int port = default_port;
    udp_split_port(text, host, port);
    address->port = static_cast<uint16_t>(port);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return 0;
    // Takes the first result, copied out before the list is freed.
    address->host = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return 1;
}

int net_udp_open()
{
    net_error_text = nullptr;
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        net_error_text = net_error_name(errno);
    return s < 0 ? -1 : s;
}

int net_send(int socket, const char* data, int length, const net_address* to)
{
    net_error_text = nullptr;
    sockaddr_in s = udp_sockaddr(*to);
    ssize_t n = sendto(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&s), sizeof s);
    if (n < 0) {
        net_error_text = net_error_name(errno);
        return -1;
    }
    return static_cast<int>(n);
}

int net_recv(int socket, char* buffer, int size, net_address* from)
{
    net_error_text = nullptr;
    sockaddr_in s{};
    socklen_t length = sizeof s;
    // One call takes one datagram: bytes beyond size are discarded, and 0 is a valid empty
    // datagram, not an end of stream.
    ssize_t n = recvfrom(socket, buffer, static_cast<size_t>(size), 0,
                         reinterpret_cast<sockaddr*>(&s), &length);
    if (n < 0) {
        net_error_text = net_error_name(errno);
        return -1;
    }
    from->length = 16;
    from->host = s.sin_family == AF_INET ? s.sin_addr.s_addr : 0;
    from->port = ntohs(s.sin_port);
    return static_cast<int>(n);
}

int net_address_equal(const net_address& a, const net_address& b)
{
    // The port counts too, so two sockets on one host stay distinct; length plays no part.
    return a.host == b.host && a.port == b.port;
}

int net_close(int socket)
{
    return close(socket) == 0;
}

void net_cleanup() {}
