// The ciphers a connection derives from its 4-byte seed: the login cipher on what the client sends
// to a login server, the Twofish key stream on what it sends in game mode, and the 16-byte receive
// mask over what a game server sends.
#pragma once

#include <nettle/twofish.h>

#include <cstddef>
#include <cstdint>

struct LoginKeys {
  uint32_t word0;
  uint32_t word1;
};

// The two key words of a connection with the given seed.
LoginKeys DeriveLoginKeys(uint32_t seed);
// Enciphers one byte and advances both key words by one step.
uint8_t LoginCipherByte(LoginKeys& keys, uint8_t byte);

// A key stream: Twofish-128 in ECB over a 256-byte block that is encrypted again each time it is used up.
class KeyStreamCipher {
 public:
  static constexpr int kBlockSize = 256;
  void reset() { m_position = 0; }
  // Keys Twofish with the value's four bytes (least significant first) repeated four times and
  // encrypts the block 00 01 .. FF.
  void init(uint32_t value);
  void apply(uint8_t* bytes, size_t count);
  const uint8_t* block() const { return m_block; }
  int position() const { return m_position; }

 private:
  void encryptBlock();
  twofish_ctx m_twofish{};
  uint8_t m_block[kBlockSize] = {};
  int m_position = 0;
};

// The key of a connection's key stream: the seed bytes as sent, read little-endian, and for a
// connection that was not relayed XORed with a fixed constant.
uint32_t KeyStreamKey(uint32_t seed, bool relayed);

// The receive mask: the MD5 digest of the key stream's first block.
void ComputeReceiveMask(const uint8_t* block, uint8_t mask[16]);
