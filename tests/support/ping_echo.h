// The game server's side of the server list's round-trip probes: a datagram socket on
// 127.0.0.1:12000 that sends every probe back unchanged. The port may be held for a moment by a
// client's own probe socket, so taking it is tried again at each pump until it succeeds.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

class PingEcho {
 public:
  explicit PingEcho(uint16_t port) : m_port(port) {}
  ~PingEcho();
  PingEcho(const PingEcho&) = delete;
  PingEcho& operator=(const PingEcho&) = delete;
  // Takes the port when not yet held and echoes every waiting probe; appends a line to the log when
  // the port is taken and for each echo.
  void pump(std::string& log);

 private:
  uint16_t m_port;
  int m_socket = -1;
  bool m_bound = false;
};

}  // namespace testsupport
