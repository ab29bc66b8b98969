/*
 * Plays the server's end of a loopback connection for one client at a time. The constructor opens
 * the listener, accept takes a client, and read and send work on it until hangUp, after which
 * accept can take another.
 */
#include "support/translation_server.h"

#include <chrono>

#include "platform/socket.h"

namespace testsupport {

TranslationServer::TranslationServer() { m_listener = platform::SocketListenLoopback(m_port); }

TranslationServer::~TranslationServer() {
  hangUp();
  if (m_listener != platform::kNoSocket) platform::SocketClose(m_listener);
}

bool TranslationServer::accept(int timeoutMs) {
  // A client already connected is kept, and the call returns true at once.
  if (m_client == platform::kNoSocket) m_client = platform::SocketAccept(m_listener, timeoutMs);
  return m_client != platform::kNoSocket;
}

std::vector<uint8_t> TranslationServer::read(size_t count, int timeoutMs) {
  std::vector<uint8_t> out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < count && std::chrono::steady_clock::now() < end && m_client != platform::kNoSocket) {
    // Waiting in slices of 20 ms lets the loop check the deadline; when it passes, the caller gets
    // what has come, perhaps fewer than count bytes.
    if (!platform::SocketWaitReadable(m_client, 20)) continue;
    uint8_t buffer[4096];
    const platform::SocketIo io = platform::SocketRecv(m_client, buffer, std::min(sizeof buffer, count - out.size()));
    if (io.kind == platform::SocketIo::Done) out.insert(out.end(), buffer, buffer + io.count);
    else if (io.kind != platform::SocketIo::WouldBlock) break;
  }
  return out;
}

bool TranslationServer::send(const std::vector<uint8_t>& bytes) {
  if (m_client == platform::kNoSocket) return false;
  return platform::SocketSend(m_client, bytes.data(), bytes.size()).kind == platform::SocketIo::Done;
}

void TranslationServer::hangUp() {
  if (m_client != platform::kNoSocket) platform::SocketClose(m_client);
  m_client = platform::kNoSocket;
}

std::vector<uint8_t> TranslationServer::Reply(int32_t id, const std::u16string& text) {
  // Twelve header bytes, with the id in the first four, low byte first, then the text in UTF-16
  // and a two-byte zero: "A" makes 16 bytes.
  std::vector<uint8_t> out(12, 0);
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * i));
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

}  // namespace testsupport
