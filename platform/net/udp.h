#pragma once
// UDP datagrams over IPv4: name resolution with a default port, a
// non-blocking socket, send, receive and close, and one program-wide text
// that names the last socket error. Nothing here knows the protocol.
#include <cstdint>

struct net_address {
    int length;       // bytes of the socket address in use: 16 for IPv4
    uint32_t host;    // IPv4 address, network byte order
    uint16_t port;    // host byte order
};

// Null, or the name of the last failed call's error. Every call below
// except net_close and net_cleanup clears it first; a call that would
// block or was interrupted fails with it left null.
extern const char* net_error_text;

// "host" or "host:port"; the text is split at its last ':' and the part
// after it is the port when it reads as a decimal number, else the whole
// text is the host and default_port is used. 1 on success; a failed
// lookup returns 0 with no error text.
int net_resolve(net_address* address, const char* text, int default_port);

// A non-blocking, close-on-exec IPv4 datagram socket, or -1.
int net_udp_open();

// Bytes sent, or -1.
int net_send(int socket, const char* data, int length, const net_address* to);

// One datagram of at most size bytes (a longer one is cut to size), its
// sender in from. Bytes received, or -1, also when nothing is waiting.
int net_recv(int socket, char* buffer, int size, net_address* from);

// 1 when both name the same address and port.
int net_address_equal(const net_address& a, const net_address& b);

int net_close(int socket);
void net_cleanup();

// The error text for an errno value; null for would-block and interrupt.
const char* net_error_name(int error);
