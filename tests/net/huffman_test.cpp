#include <gtest/gtest.h>

#include <random>

#include "net/huffman.h"
#include "support/loopback_server.h"

namespace {

using testsupport::Bytes;
using testsupport::HuffmanEncode;

Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// Decodes one whole message in one call.
Bytes DecodeAll(const Bytes& input) {
  Bytes out(70000);
  HuffmanState st{0, 0};
  HuffmanResult r = DecodeHuffman(input.data(), input.size(), out.data(), 65536, st);
  EXPECT_EQ(r, HuffmanResult::EndOfMessage);
  EXPECT_EQ(st.bitPosition, input.size() * 8);
  out.resize(st.decodedLength);
  return out;
}

TEST(Huffman, RoundTripsEveryByteValue) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(DecodeAll(HuffmanEncode(all)), all);
  EXPECT_EQ(DecodeAll(HuffmanEncode({})), Bytes{});
}

// The input arrives in two parts split at every byte; the decoder stops at the unfinished code
// (at any bit of the last byte) and reads it again once the rest has come.
TEST(Huffman, InputSplitAtEveryByteDecodesTheSame) {
  std::mt19937 rng(1);
  for (int trial = 0; trial < 20; ++trial) {
    Bytes msg = RandomBytes(rng, 1 + rng() % 60);
    Bytes wire = HuffmanEncode(msg);
    for (size_t split = 0; split < wire.size(); ++split) {
      Bytes out(70000);
      HuffmanState st{0, 0};
      HuffmanResult r = DecodeHuffman(wire.data(), split, out.data(), 65536, st);
      ASSERT_EQ(r, HuffmanResult::NeedInput);
      ASSERT_LE(st.bitPosition, split * 8);
      r = DecodeHuffman(wire.data(), wire.size(), out.data(), 65536, st);
      ASSERT_EQ(r, HuffmanResult::EndOfMessage);
      out.resize(st.decodedLength);
      ASSERT_EQ(out, msg) << "split " << split;
    }
  }
}

// The output fills at every possible point: decoding stops before the byte that does not fit (at
// any bit of the input), writes nothing past the capacity and goes on from there once there is room.
TEST(Huffman, FullOutputStopsAtEveryBitAndResumes) {
  std::mt19937 rng(2);
  Bytes msg = RandomBytes(rng, 40);
  Bytes wire = HuffmanEncode(msg);
  for (uint32_t cap = 0; cap <= msg.size(); ++cap) {
    Bytes out(msg.size() + 8, 0xEE);
    HuffmanState st{0, 0};
    HuffmanResult r = DecodeHuffman(wire.data(), wire.size(), out.data(), cap, st);
    ASSERT_EQ(r, cap == msg.size() ? HuffmanResult::EndOfMessage : HuffmanResult::OutputFull);
    ASSERT_EQ(st.decodedLength, cap);
    for (size_t i = cap; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "wrote past capacity " << cap;
    if (cap == msg.size()) continue;
    r = DecodeHuffman(wire.data(), wire.size(), out.data(), static_cast<uint32_t>(msg.size() + 8), st);
    ASSERT_EQ(r, HuffmanResult::EndOfMessage);
    out.resize(st.decodedLength);
    ASSERT_EQ(out, msg);
  }
}

TEST(Huffman, PaddingAfterTheEndCodeIsSkipped) {
  Bytes a{0x1C, 0x00, 0x05, 0x41, 0x42}, b{0x22, 0x01, 0x02};
  Bytes wire = HuffmanEncode(a);
  size_t firstLen = wire.size();
  Bytes wb = HuffmanEncode(b);
  wire.insert(wire.end(), wb.begin(), wb.end());
  Bytes out(100);
  HuffmanState st{0, 0};
  ASSERT_EQ(DecodeHuffman(wire.data(), wire.size(), out.data(), 100, st), HuffmanResult::EndOfMessage);
  EXPECT_EQ(st.bitPosition, firstLen * 8);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + st.decodedLength), a);
  st.decodedLength = 0;
  ASSERT_EQ(DecodeHuffman(wire.data(), wire.size(), out.data(), 100, st), HuffmanResult::EndOfMessage);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + st.decodedLength), b);
}

// The byte-at-a-time decoder against a plain walk of the tree, over arbitrary bits.
TEST(Huffman, MatchesABitByBitTreeWalkOnArbitraryInput) {
  BuildHuffmanTree();
  std::mt19937 rng(3);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes in = RandomBytes(rng, 1 + rng() % 50);
    uint32_t start = rng() % 8;
    // reference
    Bytes want;
    uint32_t wantPos = start;
    bool wantEnd = false;
    const HuffmanNode* node = g_huffmanRoot;
    for (uint32_t bit = start; bit < in.size() * 8; ++bit) {
      node = node->child[(in[bit / 8] >> (7 - bit % 8)) & 1];
      if (node->value < 0) continue;
      if (node->value == kHuffmanEndOfMessage) {
        wantEnd = true;
        wantPos = (bit / 8 + 1) * 8;
        break;
      }
      want.push_back(static_cast<uint8_t>(node->value));
      wantPos = bit + 1;
      node = g_huffmanRoot;
    }
    Bytes out(in.size() * 4 + 8);
    HuffmanState st{start, 0};
    HuffmanResult r = DecodeHuffman(in.data(), in.size(), out.data(), static_cast<uint32_t>(out.size()), st);
    ASSERT_EQ(r == HuffmanResult::EndOfMessage, wantEnd);
    ASSERT_EQ(st.bitPosition, wantPos);
    ASSERT_EQ(Bytes(out.begin(), out.begin() + st.decodedLength), want);
  }
}

}  // namespace
