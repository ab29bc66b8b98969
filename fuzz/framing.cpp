// Arbitrary server bytes through the login-mode and game-mode framers, with every handler reading
// its whole message through the message readers and doing nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/message_codec.h"
#include "net/sockets.h"
#include "platform/socket.h"

namespace {

class FuzzSock : public CPacketSock {
 public:
  // Starts over for the next input, keeping the buffers (and the handle while it is open).
  void restart(bool game) {
    int handle = isOpen() ? m_handle : platform::SocketOpenTcp();
    reset();
    m_handle = handle;
    gameMode = game ? 1 : 0;
    cipherEnabled = game ? 1 : 0;
  }
  void onConnectionLost(const std::string&) override {}
  void handleMessage(uint8_t* m) override {
    uint32_t length = PacketLength(m);
    volatile uint8_t sink = 0;
    for (uint32_t i = 0; i < length; ++i) sink = sink ^ m[i];
    int32_t cursor = 0;
    uint32_t v;
    while (PacketReadU32(m, cursor, v)) {
    }
    cursor = 0;
    const char* text;
    while (PacketReadBoundedString(m, cursor, text)) {
    }
    if (m[0] == 0x33 && m[1] != 0) paused = 1;  // as the dispatcher does
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool game = (data[0] & 1) != 0;
  size_t chunk = 1 + (data[0] >> 1) * 8;
  static FuzzSock sock;
  sock.restart(game);
  for (size_t at = 1; at < size && sock.isOpen();) {
    size_t n = std::min(chunk, size - at);
    uint32_t taken = sock.appendReceived(data + at, static_cast<uint32_t>(n));
    sock.frameMessages();
    at += taken;
    if (taken == 0) break;
  }
  return 0;
}
