/*
 * Echoes datagrams without a thread: the caller's repeated pump calls first take the port, then
 * drain what has arrived.
 */
#include "support/ping_echo.h"

#include <cstdio>

#include "platform/socket.h"

namespace testsupport {

PingEcho::~PingEcho() {
  if (m_socket != platform::kNoSocket) platform::SocketClose(m_socket);
}

void PingEcho::pump(std::string& log) {
  if (!m_bound) {
    if (m_socket == platform::kNoSocket) m_socket = platform::SocketOpenUdp();
    if (m_socket == platform::kNoSocket) return;
    uint16_t port = m_port;
    // A failed bind keeps the open socket, so the next pump retries without opening another.
    if (!platform::SocketBindLoopback(m_socket, port)) return;
    m_bound = true;
    char line[64];
    std::snprintf(line, sizeof line, "ping echo on 127.0.0.1:%u\n", unsigned{m_port});
    log += line;
  }
  uint8_t datagram[64];
  for (;;) {
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const platform::SocketIo got = platform::SocketRecvFrom(m_socket, datagram, sizeof datagram, from, fromPort);
    if (got.kind != platform::SocketIo::Done) return;
    platform::SocketSendTo(m_socket, datagram, got.count, from, fromPort);
    char line[64];
    // The target is the third byte read as signed, so 0xFF prints -1, as does a datagram too short
    // to have one.
    std::snprintf(line, sizeof line, "ping echoed (%zu bytes, target %d)\n", got.count,
                  got.count > 2 ? int{static_cast<int8_t>(datagram[2])} : -1);
    log += line;
  }
}

}  // namespace testsupport
