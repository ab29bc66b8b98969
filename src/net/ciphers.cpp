/*
 * Turns a connection's seed into key material and enciphers bytes with it. Both ciphers keep
 * running state, so bytes must pass through once each and in order. The key stream needs init
 * before apply.
 */
#include "net/ciphers.h"

#include <nettle/md5.h>

LoginKeys DeriveLoginKeys(uint32_t seed) {
  uint32_t s = seed;
  uint32_t n = ~seed;
  LoginKeys keys;
  keys.word0 = ((s ^ 0xAEEB8F5Bu) & 0xFFFFu) | ((n ^ 0x2B6Eu) << 16);
  keys.word1 = ((n ^ 0x5B12CCBEu) & 0xFFFF0000u) | ((s ^ 0x4C8D2449u) >> 16);
  return keys;
}

uint8_t LoginCipherByte(LoginKeys& keys, uint8_t byte) {
  uint8_t out = static_cast<uint8_t>(byte ^ (keys.word0 & 0xFF));
  // Both old words are kept because the step of word1 still needs word0 as it was before being
  // overwritten.
  uint32_t k0 = keys.word0;
  uint32_t k1 = keys.word1;
  keys.word0 = ((k0 >> 1) | (k1 << 31)) ^ 0x7C39D150u;
  keys.word1 = (((((k1 >> 1) | (k0 << 31)) ^ 0x5D2C81E4u) >> 1) | (k0 << 31)) ^ 0x6A07F3B9u;
  return out;
}

void KeyStreamCipher::init(uint32_t value) {
  uint8_t key[16];
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(value >> (8 * (i % 4)));
  twofish_set_key(&m_twofish, sizeof key, key);
  for (int i = 0; i < kBlockSize; ++i) m_block[i] = static_cast<uint8_t>(i);
  encryptBlock();
  m_position = 0;
}

void KeyStreamCipher::encryptBlock() { twofish_encrypt(&m_twofish, kBlockSize, m_block, m_block); }

void KeyStreamCipher::apply(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (m_position >= kBlockSize) {
      encryptBlock();
      m_position = 0;
    }
    // The position carries over between calls, so splitting a buffer does not change the result.
    bytes[i] ^= m_block[m_position++];
  }
}

uint32_t KeyStreamKey(uint32_t seed, bool relayed) {
  // Bytes sent most significant first, then read back least significant first: a byte swap.
  uint32_t w = ((seed >> 24) & 0xFF) | ((seed >> 8) & 0xFF00) | ((seed << 8) & 0xFF0000) | (seed << 24);
  // For seed 0x01020304, w is 0x04030201.
  return relayed ? w : (w ^ 0x71B4C02Du);
}

// Take the mask before apply reaches its 257th byte, which replaces the block.
void ComputeReceiveMask(const uint8_t* block, uint8_t mask[16]) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, KeyStreamCipher::kBlockSize, block);
  md5_digest(&ctx, 16, mask);
}
