// TCP and UDP sockets: the handles, connect/listen/accept on IPv4, non-blocking send and receive, and one
// readiness poll over many handles. A handle is a small int, -1 when there is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kNoSocket = -1;

// A new IPv4 stream socket (blocking), or kNoSocket.
int SocketOpenTcp();
void SocketClose(int handle);
bool SocketSetNonBlocking(int handle, bool nonBlocking);

// Connects in the socket's current mode; address and port in host order.
bool SocketConnect(int handle, uint32_t address, uint16_t port);

// A listening socket on 127.0.0.1 on port, or (port 0) on one the kernel chooses, written to port;
// kNoSocket when it cannot listen.
int SocketListenLoopback(uint16_t& port);
// The same on another address of the loopback network (127.x.y.z, host order).
int SocketListenLoopbackAt(uint32_t address, uint16_t& port);
// Accepts one connection, waiting at most timeoutMs; kNoSocket when none came.
int SocketAccept(int listener, int timeoutMs);

// Outcome of one send or receive call.
struct SocketIo {
  enum Kind { Done, WouldBlock, Closed, Error } kind;
  size_t count;  // bytes moved when Done (a receive of Done with 0 bytes never happens: it is Closed)
};

// Sends without raising SIGPIPE when the peer has gone.
SocketIo SocketSend(int handle, const void* data, size_t size);
SocketIo SocketRecv(int handle, void* data, size_t size);

// One entry of a readiness poll: which conditions to watch and which were seen.
struct PollEntry {
  int handle;
  bool wantRead;
  bool wantWrite;
  bool readable = false;
  bool writable = false;
  bool failed = false;  // error or hang-up condition
};
// Waits at most timeoutMs for any condition; the number of entries with a condition, -1 on error.
int PollSockets(std::vector<PollEntry>& entries, int timeoutMs);

// Datagram sockets (IPv4). A new non-blocking datagram socket, or kNoSocket.
int SocketOpenUdp();
// Binds to port on every local address (port 0: one the kernel chooses); false when it cannot.
bool SocketBindAny(int handle, uint16_t port);
// Binds to 127.0.0.1 at port (0: one the kernel chooses), written to port; false when it cannot.
bool SocketBindLoopback(int handle, uint16_t& port);
// One datagram to address:port (host order).
SocketIo SocketSendTo(int handle, const void* data, size_t size, uint32_t address, uint16_t port);
// One waiting datagram (cut to size) and its source in host order; WouldBlock when none waits.
SocketIo SocketRecvFrom(int handle, void* data, size_t size, uint32_t& address, uint16_t& port);
// Waits at most timeoutMs for the socket to have something to read.
bool SocketWaitReadable(int handle, int timeoutMs);

// The first IPv4 address of this host's name in host order, 0 when the name does not resolve.
uint32_t LocalIPv4();

}  // namespace platform
