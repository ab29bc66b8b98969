// A loopback stand-in for a login or game server, for tests: it listens on 127.0.0.1 on a port the
// kernel picks, reads the client's seed, deciphers what the client sends (login cipher or key stream)
// and sends messages plain (login mode) or Huffman-coded and masked (game mode), one call per message.
//
// Its ciphers and its Huffman coder are written here from the protocol's rules, apart from the
// client's, so that a byte-order mistake on either side shows as a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// A server message with a fixed length: the bytes as given.
Bytes ServerMessage(std::initializer_list<uint8_t> bytes);
// A variable-length message: id, the big-endian total length, then the payload.
Bytes VariableMessage(uint8_t id, const Bytes& payload);

// The server's Huffman coder: each message's bytes, then the end-of-message code, padded to a byte.
Bytes HuffmanEncode(const Bytes& message);

class LoopbackServer {
 public:
  // Plain: no seed and no cipher either way (a client configured for an edit server).
  enum class Mode { Login, Game, Plain };

  LoopbackServer();
  // Listens on a given port of 127.0.0.1 (0: one the kernel picks).
  explicit LoopbackServer(uint16_t port);
  // Listening on another loopback address (127.x.y.z, host order).
  LoopbackServer(uint32_t address, uint16_t port);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint32_t address() const { return m_address; }  // 127.0.0.1 unless given, host order
  uint16_t port() const { return m_port; }
  bool listening() const { return m_listener >= 0; }

  // Runs the client side while the server waits (usually one PollNetwork); called between reads.
  void setPump(std::function<void()> pump) { m_pump = std::move(pump); }
  // Told of each message send() sends, before it is coded (what the server has told the client).
  void setSentWatch(std::function<void(const Bytes&)> watch) { m_sentWatch = std::move(watch); }

  // Accepts the next client connection (the previous one is closed) and reads its seed. The mode
  // says which ciphers this connection uses: a login server's, or a game server's (the relayed
  // flag of the client chooses the key-stream key).
  bool accept(Mode mode, bool relayed = false, int timeoutMs = 2000);
  uint32_t seed() const { return m_seed; }

  // Reads the next whole client message, deciphered; empty on timeout or when the client closed.
  Bytes receiveMessage(int timeoutMs = 2000);
  // Every deciphered byte received so far and not yet taken as a message.
  const Bytes& pendingInput() const { return m_plain; }
  // Reads and deciphers what is there now (without waiting).
  void drain();

  // Sends one message: plain in login mode, Huffman-coded and masked in game mode.
  bool send(const Bytes& message);
  // Codes one message as send() would put it on the wire (advancing the mask position).
  Bytes encodeForWire(const Bytes& message);
  // Sends bytes exactly as given.
  bool sendRaw(const Bytes& bytes);
  // Closes the client connection (the client sees its peer close).
  void closeClient();
  bool clientConnected() const { return m_client >= 0; }
  // True once the client's side of the connection has closed.
  bool clientClosed(int timeoutMs = 1000);

 private:
  bool readExact(uint8_t* out, size_t n, int timeoutMs);
  bool readSome(int timeoutMs);
  void decipher(uint8_t* bytes, size_t n);
  void nextKeyBlock();

  int m_listener = -1;
  int m_client = -1;
  uint16_t m_port = 0;
  uint32_t m_address = 0x7F000001;
  Mode m_mode = Mode::Login;
  uint32_t m_seed = 0;
  std::function<void()> m_pump;
  std::function<void(const Bytes&)> m_sentWatch;
  Bytes m_plain;
  bool m_peerClosed = false;
  // Login cipher state: the two key words as the client keeps them.
  uint32_t m_key0 = 0, m_key1 = 0;
  // Key stream: the Twofish key bytes, the current 256-byte block and the place in it.
  uint8_t m_twofishKey[16] = {};
  uint8_t m_block[256] = {};
  size_t m_blockUsed = 0;
  uint8_t m_mask[16] = {};
  size_t m_maskUsed = 0;
};

}  // namespace testsupport
