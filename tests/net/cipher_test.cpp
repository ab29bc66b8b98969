/*
 * Checks the login cipher, the key stream and the receive mask against fixed values and against
 * nettle called directly. Login keys are derived from the connection seed and step once per byte
 * inside the caller's LoginKeys, so both ends must process the same bytes in the same order. The
 * key stream repeats its four-byte key into a Twofish key, spends a 256-byte block and then
 * encrypts that block again for the next 256. The receive mask is the MD5 of the block as init
 * leaves it.
 */
#include <gtest/gtest.h>
#include <nettle/twofish.h>

#include <cstring>

#include "net/ciphers.h"

namespace {

TEST(LoginCipher, KeyWordsForTheLoopbackSeedWorkedOutByHand) {
  // s = 7F000001, n = 80FFFFFE.
  // word 0: low (0001 ^ 8F5B) = 8F5A, high (FFFE ^ 2B6E) = D490.
  // word 1: high (80FF ^ 5B12) = DBED, low (7F00 ^ 4C8D) = 338D.
  LoginKeys k = DeriveLoginKeys(0x7F000001);
  EXPECT_EQ(k.word0, 0xD4908F5Au);
  EXPECT_EQ(k.word1, 0xDBED338Du);
}

TEST(LoginCipher, OneStepPerByteWorkedOutByHand) {
  LoginKeys k = DeriveLoginKeys(0x7F000001);
  // XOR with the low byte of word 0.
  EXPECT_EQ(LoginCipherByte(k, 0x80), 0x80 ^ 0x5A);
  // word 0: (D4908F5A >> 1 | 1 << 31) ^ 7C39D150 = EA4847AD ^ 7C39D150.
  EXPECT_EQ(k.word0, 0x967196FDu);
  // word 1: ((6DF699C6 ^ 5D2C81E4) >> 1) ^ 6A07F3B9, word 0's bit 0 being 0.
  EXPECT_EQ(k.word1, 0x726AFFA8u);
  // A zero byte returns the key byte itself, here the low byte of the stepped word 0, 0x967196FD.
  EXPECT_EQ(LoginCipherByte(k, 0x00), 0xFD);
}

TEST(LoginCipher, KeysRunOnAcrossCallsOneStepPerByte) {
  LoginKeys a = DeriveLoginKeys(0x12345678);
  // The copy has to be taken before the first byte, because LoginCipherByte changes the keys it is
  // given.
  LoginKeys b = a;
  uint8_t out1[10], out2[10];
  for (int i = 0; i < 10; ++i) out1[i] = LoginCipherByte(a, static_cast<uint8_t>(i));
  for (int i = 0; i < 10; ++i) out2[i] = LoginCipherByte(b, static_cast<uint8_t>(i));
  EXPECT_EQ(0, std::memcmp(out1, out2, 10));
  EXPECT_EQ(a.word0, b.word0);
  EXPECT_EQ(a.word1, b.word1);
}

TEST(Nettle, TwofishKnownAnswer) {
  // Twofish-128, all-zero key and plaintext.
  uint8_t key[16] = {}, block[16] = {};
  twofish_ctx ctx;
  twofish_set_key(&ctx, 16, key);
  twofish_encrypt(&ctx, 16, block, block);
  const uint8_t want[16] = {0x9F, 0x58, 0x9F, 0x5C, 0xF6, 0x12, 0x2C, 0x32,
                            0xB6, 0xBF, 0xEC, 0x2F, 0x2A, 0xE8, 0xC3, 0x5A};
  EXPECT_EQ(0, std::memcmp(block, want, 16));
}

TEST(Nettle, Md5KnownAnswerOfTheCountingBlock) {
  uint8_t block[256];
  for (int i = 0; i < 256; ++i) block[i] = static_cast<uint8_t>(i);
  uint8_t mask[16];
  ComputeReceiveMask(block, mask);
  const uint8_t want[16] = {0xE2, 0xC8, 0x65, 0xDB, 0x41, 0x62, 0xBE, 0xD9,
                            0x63, 0xBF, 0xAA, 0x9E, 0xF6, 0xAC, 0x18, 0xF0};
  EXPECT_EQ(0, std::memcmp(mask, want, 16));
}

TEST(KeyStream, KeyIsTheSeedBytesAsSentLittleEndian) {
  EXPECT_EQ(KeyStreamKey(0x7F000001, true), 0x0100007Fu);
  // Without the flag the same byte-swapped seed is XORed with a constant, which gives 0x70B4C052
  // here.
  EXPECT_EQ(KeyStreamKey(0x7F000001, false), 0x0100007Fu ^ 0x71B4C02Du);
}

TEST(KeyStream, BlockIsTheCountingBlockUnderTheRepeatedKey) {
  KeyStreamCipher ks;
  ks.init(0x04030201);
  uint8_t key[16];
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(1 + i % 4);
  twofish_ctx ctx;
  twofish_set_key(&ctx, 16, key);
  uint8_t block[256];
  for (int i = 0; i < 256; ++i) block[i] = static_cast<uint8_t>(i);
  twofish_encrypt(&ctx, 256, block, block);
  // Compared before apply runs, since apply replaces the block once its 256 bytes are spent.
  EXPECT_EQ(0, std::memcmp(ks.block(), block, 256));

  // 256 bytes use the first block; byte 257 uses the re-encrypted block's byte 0.
  uint8_t zeros[257] = {};
  // Running the stream over zeros leaves the stream's own bytes in the buffer.
  ks.apply(zeros, 257);
  EXPECT_EQ(0, std::memcmp(zeros, block, 256));
  twofish_encrypt(&ctx, 256, block, block);
  EXPECT_EQ(zeros[256], block[0]);
}

TEST(KeyStream, SameSeedAndFlagGiveTheSameStreamAndMask) {
  KeyStreamCipher a, b, c;
  a.init(KeyStreamKey(0xC0A80001, false));
  b.init(KeyStreamKey(0xC0A80001, false));
  c.init(KeyStreamKey(0xC0A80001, true));
  EXPECT_EQ(0, std::memcmp(a.block(), b.block(), 256));
  EXPECT_NE(0, std::memcmp(a.block(), c.block(), 256));
  uint8_t ma[16], mb[16];
  ComputeReceiveMask(a.block(), ma);
  ComputeReceiveMask(b.block(), mb);
  EXPECT_EQ(0, std::memcmp(ma, mb, 16));
}

TEST(KeyStream, SplitApplicationMatchesOneRun) {
  KeyStreamCipher a, b;
  a.init(7);
  b.init(7);
  uint8_t x[600] = {}, y[600] = {};
  a.apply(x, 600);
  // The pieces are 1, 2, 4, 8 bytes and so on. The one from 247 to 301 crosses the end of the
  // first block and the one from 466 to 545 the end of the second, so a position lost between
  // calls or at a refill would show.
  for (size_t at = 0; at < 600;) {
    size_t n = std::min<size_t>(600 - at, 1 + at % 97);
    b.apply(y + at, n);
    at += n;
  }
  EXPECT_EQ(0, std::memcmp(x, y, 600));
}

}  // namespace
