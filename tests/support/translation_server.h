// A translation server for tests: it listens on 127.0.0.1 (a port the kernel picks), accepts the
// client, reads its requests whole and sends whatever bytes a test gives, in the pieces it gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TranslationServer {
 public:
  TranslationServer();
  ~TranslationServer();
  TranslationServer(const TranslationServer&) = delete;
  TranslationServer& operator=(const TranslationServer&) = delete;

  uint16_t port() const { return m_port; }
  // Waits at most timeoutMs for the client.
  bool accept(int timeoutMs);
  // Reads until `count` bytes have come (or timeoutMs passed); what came.
  std::vector<uint8_t> read(size_t count, int timeoutMs);
  bool send(const std::vector<uint8_t>& bytes);
  // Closes the client's connection.
  void hangUp();

  // A reply as the server writes it: id, 8 bytes, the UTF-16 text and a 0 unit.
  static std::vector<uint8_t> Reply(int32_t id, const std::u16string& text);

 private:
  int m_listener = -1;
  int m_client = -1;
  uint16_t m_port = 0;
};

}  // namespace testsupport
