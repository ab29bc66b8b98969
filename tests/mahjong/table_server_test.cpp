// The loopback server's mahjong table, as the client meets it: a use of the table opens it with the
// seats, the walls and the state; a dice request rolls; a tile move is answered with the tile where
// it went; every table message of the client is logged with its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/mahjong_table.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::MahjongTable;

const Bytes kSerial = {0x40, 0x00, 0x03, 0x00};

Bytes Client(uint16_t length, uint16_t sub, const Bytes& payload) {
  return Cat({{0xDA, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)}, kSerial,
              {static_cast<uint8_t>(sub >> 8), static_cast<uint8_t>(sub)}, payload});
}

uint16_t Sub(const Bytes& m) { return static_cast<uint16_t>(m[7] << 8 | m[8]); }
size_t Length(const Bytes& m) { return static_cast<size_t>(m[1] << 8 | m[2]); }

TEST(TableServer, AUseOfTheTableOpensItWithSeatsWallsAndState) {
  MahjongTable table;
  std::string log;
  EXPECT_TRUE(table.answer(Cat({{0x06}, {0x40, 0x00, 0x03, 0x01}}), log).empty());  // another item
  const std::vector<Bytes> open = table.answer(Cat({{0x06}, kSerial}), log);
  ASSERT_EQ(open.size(), 4u);
  struct Expect {
    uint16_t sub;
    size_t length;
  } expected[] = {{25, 9}, {2, 9 + 2 + 2 * 45}, {4, 9 + 2 + 136 * 9}, {5, 9 + 4 + 3 + 4 + 1 + 4}};
  for (size_t i = 0; i < open.size(); ++i) {
    EXPECT_EQ(Sub(open[i]), expected[i].sub);
    EXPECT_EQ(open[i].size(), expected[i].length);
    EXPECT_EQ(Length(open[i]), open[i].size());
    EXPECT_EQ(Bytes(open[i].begin() + 3, open[i].begin() + 7), kSerial);
  }
  // The player (serial 1) controls the table from server seat 2.
  EXPECT_EQ(Bytes(open[1].begin() + 11, open[1].begin() + 17), (Bytes{0, 0, 0, 1, 1, 2}));
  // No two tiles of one level share a place, and each upper tile lies on a lower one.
  const Bytes& walls = open[2];
  for (int a = 0; a < 136; ++a) {
    const uint8_t* ta = &walls[11 + 9 * a];
    EXPECT_EQ(ta[0], a);
    EXPECT_EQ(ta[6], a % 2);
    for (int b = a + 1; b < 136; ++b) {
      const uint8_t* tb = &walls[11 + 9 * b];
      if (ta[6] == tb[6]) {
        EXPECT_FALSE(ta[2] == tb[2] && ta[3] == tb[3] && ta[4] == tb[4] && ta[5] == tb[5]) << a << " " << b;
      }
    }
  }
  EXPECT_NE(log.find("mahjong table opened"), std::string::npos);
}

TEST(TableServer, DiceAndTileMovesAreAnsweredAndEveryMessageLogged) {
  MahjongTable table;
  std::string log;
  struct Case {
    const char* what;
    Bytes request;
    std::vector<Bytes> answer;
    const char* logged;
  } cases[] = {
      {"the dice roll", Client(9, 11, {}),
       {Client(25, 5, {0, 0, 0, 0, 6, 4, 0, 0x02, 0x30, 0x02, 0x12, 1, 0x02, 0x3F, 0x00, 0x7D})},
       "mahjong 0xDA sub 11: DA 00 09 40 00 03 00 00 0B"},
      {"tile 6 moved and turned", Client(24, 23, {6, 1, 2, 0, 1, 0x00, 0xF5, 0x00, 0x8C, 1, 0x01, 0x2C, 0x01, 0x40, 0}),
       {Client(18, 3, {6, 2, 0x01, 0x2C, 0x01, 0x40, 0, 2, 0x10})},
       "mahjong 0xDA sub 23: DA 00 18 40 00 03 00 00 17 06 01 02 00 01"},
      {"the leave is only logged", Client(9, 6, {}), {}, "mahjong 0xDA sub 6: DA 00 09 40 00 03 00 00 06"},
      {"another table's message is only logged", Cat({{0xDA, 0, 9, 0x40, 0, 0, 1, 0, 11}}), {},
       "mahjong 0xDA sub 11: DA 00 09 40 00 00 01 00 0B"},
      {"a walk is not the table's", {0x02, 0, 0, 0, 0, 0, 0}, {}, nullptr},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(table.answer(c.request, log), c.answer) << c.what;
    if (c.logged != nullptr)
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    else
      EXPECT_TRUE(log.empty()) << c.what;
  }
}

}  // namespace
