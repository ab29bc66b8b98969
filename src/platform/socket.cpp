/*
 * Wraps the IPv4 socket calls so that callers see plain int handles, addresses and ports in host
 * order, and a small set of outcomes instead of errno. Streams are opened, then connected or
 * listened on; datagram sockets are opened, then bound if they must receive on a known port. Sends
 * and receives repeat a call that a signal interrupted and sort the remaining errors into SocketIo
 * kinds. No state is held here: whoever gets a handle closes it with SocketClose.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(address);
  sa.sin_port = htons(port);
  return sa;
}

bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

int SocketOpenTcp() {
  int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return handle < 0 ? kNoSocket : handle;
}

void SocketClose(int handle) {
  if (handle >= 0) ::close(handle);
}

bool SocketSetNonBlocking(int handle, bool nonBlocking) {
  int flags = ::fcntl(handle, F_GETFL, 0);
  if (flags < 0) return false;
  // Starts from the flags just read, because F_SETFL replaces the whole set and would otherwise
  // drop the others.
  flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(handle, F_SETFL, flags) == 0;
}

bool SocketConnect(int handle, uint32_t address, uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  int rc;
  do {
    rc = ::connect(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

int SocketListenLoopback(uint16_t& port) { return SocketListenLoopbackAt(INADDR_LOOPBACK, port); }

int SocketListenLoopbackAt(uint32_t address, uint16_t& port) {
  if ((address >> 24) != 127) return kNoSocket;
  int handle = SocketOpenTcp();
  if (handle == kNoSocket) return kNoSocket;
  int on = 1;
  ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa = MakeAddress(address, port);
  socklen_t len = sizeof sa;
  // getsockname overwrites sa with the bound address, which is how a request for port 0 learns the
  // port the kernel picked. On failure the caller's port keeps its value.
  if (::bind(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(handle, 8) != 0 ||
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    ::close(handle);
    return kNoSocket;
  }
  port = ntohs(sa.sin_port);
  return handle;
}

int SocketAccept(int listener, int timeoutMs) {
  pollfd pfd{listener, POLLIN, 0};
  if (::poll(&pfd, 1, timeoutMs) <= 0) return kNoSocket;
  // The accepted socket does not inherit O_NONBLOCK from the listener on Linux: it starts
  // blocking, and a caller that wants otherwise sets it.
  int handle = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (handle < 0) return kNoSocket;
  int on = 1;
  ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return handle;
}

SocketIo SocketSend(int handle, const void* data, size_t size) {
  ssize_t n;
  do {
    n = ::send(handle, data, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  // The count can be less than size, for instance when the send buffer of a non-blocking socket
  // has room for only part; the caller sends the rest.
  if (n >= 0) return {SocketIo::Done, static_cast<size_t>(n)};
  if (IsWouldBlock(errno)) return {SocketIo::WouldBlock, 0};
  if (errno == EPIPE || errno == ECONNRESET) return {SocketIo::Closed, 0};
  return {SocketIo::Error, 0};
}

int SocketOpenUdp() {
  int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  return handle < 0 ? kNoSocket : handle;
}

bool SocketBindAny(int handle, uint16_t port) {
  sockaddr_in sa = MakeAddress(INADDR_ANY, port);
  return ::bind(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool SocketBindLoopback(int handle, uint16_t& port) {
  sockaddr_in sa = MakeAddress(INADDR_LOOPBACK, port);
  socklen_t len = sizeof sa;
  if (::bind(handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    return false;
  }
  port = ntohs(sa.sin_port);
  return true;
}

SocketIo SocketSendTo(int handle, const void* data, size_t size, uint32_t address, uint16_t port) {
  sockaddr_in sa = MakeAddress(address, port);
  ssize_t n;
  do {
    n = ::sendto(handle, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return {SocketIo::Done, static_cast<size_t>(n)};
  if (IsWouldBlock(errno)) return {SocketIo::WouldBlock, 0};
  return {SocketIo::Error, 0};
}

SocketIo SocketRecvFrom(int handle, void* data, size_t size, uint32_t& address, uint16_t& port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  ssize_t n;
  do {
    n = ::recvfrom(handle, data, size, 0, reinterpret_cast<sockaddr*>(&sa), &len);
  } while (n < 0 && errno == EINTR);
  // The caller's address and port stay untouched unless a datagram arrived.
  if (n < 0) return {IsWouldBlock(errno) ? SocketIo::WouldBlock : SocketIo::Error, 0};
  address = ntohl(sa.sin_addr.s_addr);
  port = ntohs(sa.sin_port);
  // An empty datagram is a real one and comes back as Done with 0 bytes, unlike a stream, where 0
  // means the peer closed.
  return {SocketIo::Done, static_cast<size_t>(n)};
}

bool SocketWaitReadable(int handle, int timeoutMs) {
  pollfd pfd{handle, POLLIN, 0};
  // An error condition without data, a timeout and a failed poll all give false.
  return ::poll(&pfd, 1, timeoutMs) > 0 && (pfd.revents & POLLIN) != 0;
}

SocketIo SocketRecv(int handle, void* data, size_t size) {
  ssize_t n;
  do {
    n = ::recv(handle, data, size, 0);
  } while (n < 0 && errno == EINTR);
  if (n > 0) return {SocketIo::Done, static_cast<size_t>(n)};
  // recv also returns 0 for a zero size, so callers must pass room for at least one byte or an
  // open connection looks closed.
  if (n == 0) return {SocketIo::Closed, 0};
  if (IsWouldBlock(errno)) return {SocketIo::WouldBlock, 0};
  if (errno == ECONNRESET) return {SocketIo::Closed, 0};
  return {SocketIo::Error, 0};
}

int PollSockets(std::vector<PollEntry>& entries, int timeoutMs) {
  std::vector<pollfd> fds(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    // fds[i] mirrors entries[i], which lets the results be copied back by index. poll skips a
    // negative handle and reports nothing for it.
    fds[i].fd = entries[i].handle;
    fds[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
    fds[i].revents = 0;
  }
  int rc;
  do {
    rc = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (rc < 0 && errno == EINTR);
  // On this path the entries keep the flags they came in with, so they must not be read after -1.
  if (rc < 0) return -1;
  int seen = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    short r = fds[i].revents;
    // A hang-up with data still queued is reported as readable so the last bytes are read first.
    entries[i].readable = (r & (POLLIN | POLLHUP)) != 0;
    entries[i].writable = (r & POLLOUT) != 0;
    entries[i].failed = (r & (POLLERR | POLLNVAL)) != 0;
    // Counts entries, not conditions: one that is both readable and writable adds 1.
    if (r != 0) ++seen;
  }
  return seen;
}

uint32_t LocalIPv4() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) return 0;
  uint32_t address = 0;
  for (addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET) {
      // Copied out before the list is freed. The name may resolve to a loopback address, which is
      // returned like any other.
      address = ntohl(reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
      break;
    }
  }
  ::freeaddrinfo(result);
  return address;
}

}  // namespace platform
