/*
 * Checks the constant tables of the wire protocol and the decoding tree that goes with the Huffman
 * codes. The length table is tested for its shape, for which ids are variable and for sample
 * lengths. The codes are tested as a set and by sample, then the tree is walked along each
 * symbol's code to a leaf that must hold that symbol.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "net/huffman.h"
#include "net/packet_lengths.h"

namespace {

// The variable-length ids as the protocol lists them.
const char* const kVariableIds =
    "03 0C 0E 11 12 16 17 18 19 1A 1C 31 36 3A 3B 3C 3F 41 42 46 4C 4D 50 51 52 59 5A 5E 66 68 69 6F 71 "
    "74 78 7A 7C 7F 81 86 87 89 8A 8B 8D 8E 8F 92 94 96 98 9A 9E 9F A5 A6 A8 A9 AB AC AD AE B0 B1 B2 B3 "
    "B4 B7 B8 BD BE BF C1 C2 C3 CC CE D0 D3 D4 D5 D6 D7 D8 DA DB DD";

TEST(PacketLengthTable, HasOneEntryPerIdInOrderAndNoZeroLength) {
  // 222 is 0xDE, so the table covers ids 0x00 to 0xDD. ASSERT stops here on another count, before
  // the loop uses it as its bound.
  ASSERT_EQ(kPacketLengthCount, 222);
  for (int i = 0; i < kPacketLengthCount; ++i) {
    EXPECT_EQ(PacketLengthTable[i].id, static_cast<uint32_t>(i));
    EXPECT_NE(PacketLengthTable[i].length, 0) << i;
  }
}

TEST(PacketLengthTable, VariableIdsAreExactlyTheListedOnes) {
  std::set<int> listed;
  std::istringstream in(kVariableIds);
  std::string hex;
  while (in >> hex) listed.insert(std::stoi(hex, nullptr, 16));
  // The counter is an int because a uint8_t could never reach 256. Ids past the table are asked
  // too and must not be variable.
  for (int id = 0; id < 256; ++id) {
    EXPECT_EQ(IsVariablePacket(static_cast<uint8_t>(id)), listed.count(id) == 1) << std::hex << id;
  }
}

TEST(PacketLengthTable, SampleFixedLengthsAndIdsWithoutEntry) {
  struct Case {
    uint8_t id;
    uint16_t length;
  } cases[] = {{0x00, 104}, {0x1B, 37}, {0x29, 1}, {0x33, 2}, {0x35, 653}, {0x73, 2}, {0x80, 62},
               {0x8C, 11}, {0x9B, 258}, {0xB5, 64}, {0xC5, 203}, {0xD9, 268}, {0xDC, 9},
               // ids of 0xDE and above are one byte long and never read from the table
               {0xDE, 1}, {0xF0, 1}, {0xFF, 1}};
  for (const Case& c : cases) EXPECT_EQ(FixedPacketLength(c.id), c.length) << std::hex << int{c.id};
}

TEST(HuffmanCodeTable, IsACompletePrefixCode) {
  // Kraft sum of exactly 1 (complete) and no code a prefix of another.
  double kraft = 0;
  for (const HuffmanCode& c : HuffmanCodeTable) {
    ASSERT_GE(c.bitCount, 2u);
    ASSERT_LE(c.bitCount, 11u);
    ASSERT_LT(c.code, 1u << c.bitCount);
    // Each term is a power of two no smaller than 1/2048, so the sum in a double is exact.
    kraft += 1.0 / (1u << c.bitCount);
  }
  EXPECT_DOUBLE_EQ(kraft, 1.0);
  for (int a = 0; a < kHuffmanSymbols; ++a) {
    for (int b = 0; b < kHuffmanSymbols; ++b) {
      const HuffmanCode& x = HuffmanCodeTable[a];
      const HuffmanCode& y = HuffmanCodeTable[b];
      if (a == b || x.bitCount > y.bitCount) continue;
      // Cutting the longer code to the shorter one's length must give another value: 1100010 for
      // 0xFF becomes 1100, not the end code 1101. Equal lengths are compared too, which catches
      // duplicates.
      EXPECT_NE(y.code >> (y.bitCount - x.bitCount), x.code) << a << " prefixes " << b;
    }
  }
}

TEST(HuffmanCodeTable, SampleCodesAsListed) {
  EXPECT_EQ(HuffmanCodeTable[0x00].bitCount, 2u);
  EXPECT_EQ(HuffmanCodeTable[0x00].code, 0u);
  EXPECT_EQ(HuffmanCodeTable[0x01].bitCount, 5u);
  EXPECT_EQ(HuffmanCodeTable[0x01].code, 0x1Fu);
  EXPECT_EQ(HuffmanCodeTable[kHuffmanEndOfMessage].bitCount, 4u);
  EXPECT_EQ(HuffmanCodeTable[kHuffmanEndOfMessage].code, 0xDu);  // 1101
  EXPECT_EQ(HuffmanCodeTable[0xFF].bitCount, 7u);
  EXPECT_EQ(HuffmanCodeTable[0xFF].code, 0x62u);  // 1100010
}

TEST(HuffmanTree, EveryLeafHoldsItsSymbolAndInnerNodesHaveTwoChildren) {
  BuildHuffmanTree();
  HuffmanNode* first = g_huffmanRoot;
  BuildHuffmanTree();
  EXPECT_EQ(g_huffmanRoot, first);  // built once
  for (int s = 0; s < kHuffmanSymbols; ++s) {
    const HuffmanNode* node = g_huffmanRoot;
    // Codes are read from their highest used bit down, so 1101 takes children 1, 1, 0, 1. Both
    // children are checked before the step, so a missing one fails the test instead of being
    // followed.
    for (int bit = static_cast<int>(HuffmanCodeTable[s].bitCount) - 1; bit >= 0; --bit) {
      ASSERT_EQ(node->value, -1);
      ASSERT_NE(node->child[0], nullptr);
      ASSERT_NE(node->child[1], nullptr);
      node = node->child[(HuffmanCodeTable[s].code >> bit) & 1];
    }
    EXPECT_EQ(node->value, s);
  }
}

}  // namespace
