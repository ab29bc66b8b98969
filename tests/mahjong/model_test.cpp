// The table model: its state as the server's messages set it, and each request written out as the
// client's 0xDA in full, with the player seated at the server's seat 2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mahjong/board_geometry.h"
#include "gump/gump.h"
#include "mahjong/board_fixture.h"
#include "mahjong/mahjong_board.h"
#include "net/connection.h"
#include "support/bytes.h"
#include "support/world_model.h"

using testsupport::Bytes;
using testsupport::Cat;

namespace {

using boardtest::Header;
using boardtest::kBoard;

// The seat number is stored as given, so its frame is the caller's choice: serverSeat expects the
// server's numbering, while a record handed straight to addSeat or replaceSeat is already in the
// view's.
MahjongSeat Seat(uint32_t serial, uint8_t state, uint8_t seat, const char* name = "", uint32_t flags = 0) {
  MahjongSeat s;
  s.serial = serial;
  s.state = state;
  s.seat = seat;
  s.flags = flags;
  std::strncpy(s.name, name, sizeof s.name);
  return s;
}

// Drives the model through its own calls, with no presenter, fonts or clock set up. What a request
// would put on the wire is read back from sent.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetWorldModel();
    // The span only views the sender's bytes, so each message is copied. The sink holds this
    // fixture's address and must be taken out before the fixture dies.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    OpenMahjongBoard(kBoard);
  }
  void TearDown() override {
    // The board closes while the sink is still in place, so a message sent on the way out lands in
    // a live vector.
    CloseMahjongBoard();
    DestroyAllGumps();
    SetGameMessageSink(nullptr);
    testsupport::ClearWorldModel();
  }
  MahjongBoard& board() { return *GetMahjongBoard(); }
  // A seat record as the server's one-seat message stores it.
  void serverSeat(MahjongSeat s) {
    // The player's own record fixes the view seat, and this has to come before the seat number is
    // turned. With server seat 2 the view becomes 2, and the number turns to (2 + 1 - 2) mod 4 =
    // 1, the bottom side. Any other record is turned by the view already in force.
    if (s.serial == testsupport::kTestPlayerSerial) board().setViewSeat(s.seat);
    board().toViewCoords(nullptr, nullptr, s.seat, 0, 0);
    board().replaceSeat(s);
  }
  // The player at server seat 2 controlling the table; every tile parked in the top-right corner.
  void seatedAtTwo(uint8_t state = 1, uint32_t flags = 0) {
    // Seating comes first because a change of view seat turns the pieces on the board. Tiles
    // parked before it would not stay at 620, 0.
    serverSeat(Seat(testsupport::kTestPlayerSerial, state, 2, "Me", flags));
    for (int n = 0; n < kMahjongTileCount; ++n) board().updateTile(n, 0, 620, 0, 0, 1, 0);
  }
  std::vector<Bytes> sent;
};

TEST_F(ModelTest, AFreshBoardHoldsTheWallsAtTheCentre) {
  const MahjongBoard& b = board();
  EXPECT_EQ(b.serial(), kBoard);
  EXPECT_EQ(b.viewSeat(), 1);
  EXPECT_EQ(b.die(0), 1);
  EXPECT_EQ(b.die(1), 1);
  EXPECT_EQ(b.optionBits(), 0u);
  ASSERT_EQ(b.tiles().size(), 136u);
  // Indexed by n / 34, the quarter of the set a tile belongs to: tiles 34 to 67 stand upright with
  // orientation 1.
  const uint8_t orientationByQuarter[4] = {3, 1, 0, 2};
  for (int n = 0; n < 136; ++n) {
    const MahjongTile* t = b.findTile(n);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 323);
    EXPECT_EQ(t->y, 323);
    // Each quarter of 34 tiles is two layers of 17: tiles 0 to 16 lie on level 0, 17 to 33 on
    // level 1, and 34 starts again at 0.
    EXPECT_EQ(t->level, (n % 34) / 17) << n;
    EXPECT_EQ(t->orientation, orientationByQuarter[n / 34]) << n;
    EXPECT_EQ(t->face, 0);
  }
  EXPECT_TRUE(b.seats().empty());
}

TEST_F(ModelTest, EachRequestIsWrittenInTheServersFrame) {
  // The high flag bit shows that sendOwnSeatFlag changes just the lowest bit: 0x80000000 goes out
  // as 0x80000001.
  seatedAtTwo(1, 0x80000000);
  // With view seat 2 a piece at view x, y goes out as y, 670 - x - width. This upright tile, 20
  // wide, at 300, 300 is 300, 350 to the server (0x012C, 0x015E), and its orientation 1 becomes 2.
  board().updateTile(5, 7, 300, 300, 0, 1, 0);
  board().setDealerPosition(100, 200);
  board().setDealerOrientation(1);
  // The wind wraps after 3, so the advance sends 0.
  board().setWind(3);
  // Only 0xFE is kept of this. Showing the scores makes it 0xFF, and switching the second option
  // off then gives 0xFD, which would be 0xFC if the first change had not been stored.
  board().setOptionBits(0x1FE);
  // After the header a tile request carries the tile's number, its old and new orientation, its
  // old and new flags, then the old and new place, each as x, y and level.
  struct Case {
    const char* what;
    std::function<void()> act;
    Bytes expected;
  } cases[] = {
      {"leave", [&] { board().sendLeave(); }, Header(9, 6)},
      {"score to the left seat", [&] { board().sendScoreTransfer(0, 500); },
       Cat({Header(14, 10), {0x01, 0x00, 0x00, 0x01, 0xF4}})},
      {"dice", [] { SendDiceRequest(); }, Header(9, 11)},
      {"panel 1", [&] { board().sendPanelAction1(); }, Header(9, 12)},
      {"panel 2", [&] { board().sendPanelAction2(); }, Header(9, 13)},
      {"seat pick 1, top", [&] { board().sendSeatAction1(3); }, Cat({Header(10, 15), {0x00}})},
      {"seat pick 2, right", [&] { board().sendSeatAction2(2); }, Cat({Header(10, 16), {0x03}})},
      {"scores shown", [&] { board().setShowScoresOption(true); }, Cat({Header(13, 17), {0, 0, 0, 0xFF}})},
      {"second option off", [&] { board().setSecondOption(false); }, Cat({Header(13, 17), {0, 0, 0, 0xFD}})},
      {"wall break", [&] { board().sendWallBreakMove(100, 200, 0); }, Cat({Header(13, 21), {0x00, 0xC8, 0x02, 0x21}})},
      {"own seat flag", [&] { board().sendOwnSeatFlag(true); }, Cat({Header(13, 22), {0x80, 0, 0, 0x01}})},
      {"tile move", [&] { board().requestTileMove(5, 200, 205, 0); },
       Cat({Header(24, 23), {5, 2, 2, 0, 0, 0x01, 0x2C, 0x01, 0x5E, 0, 0x00, 0xCD, 0x01, 0xC2, 0}})},
      {"tile flip", [&] { board().requestTileFlip(5); },
       Cat({Header(24, 23), {5, 2, 2, 0, 1, 0x00, 0xCD, 0x01, 0xC2, 0, 0x00, 0xCD, 0x01, 0xC2, 0}})},
      {"tile turn", [&] { board().requestTileRotate(5); },
       Cat({Header(24, 23), {5, 2, 3, 1, 1, 0x00, 0xCD, 0x01, 0xC2, 0, 0x00, 0xD2, 0x01, 0xBD, 0}})},
      {"wind", [&] { board().requestWindAdvance(); }, Cat({Header(15, 24), {2, 0, 0x00, 0xC8, 0x02, 0x12}})},
  };
  // The order of the cases matters, as they share one board. The flip starts from where the move
  // left tile 5, and the turn starts from the flipped tile, swinging it about its centre: view
  // 200, 205 becomes 195, 210, sent as 210, 445.
  for (const Case& c : cases) {
    sent.clear();
    c.act();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0], c.expected) << c.what;
  }
}

TEST_F(ModelTest, ARequestShowsAtOnceAndTheServersNextRecordOverwritesIt) {
  seatedAtTwo();
  board().updateTile(5, 7, 300, 300, 0, 1, 0);
  board().requestTileMove(5, 200, 205, 0);
  board().requestTileFlip(5);
  // The pointer is kept across the later calls, so the requests and the server's record must
  // change the stored tile in place.
  const MahjongTile* t = board().findTile(5);
  EXPECT_EQ(t->x, 200);
  EXPECT_EQ(t->y, 205);
  EXPECT_TRUE(t->faceUp());
  board().requestTileFlip(5);
  EXPECT_EQ(t->flags, 0);
  board().updateTile(5, 7, 400, 400, 0, 3, MahjongTileFaceUp);
  EXPECT_EQ(t->x, 400);
  EXPECT_EQ(t->orientation, 3);
  EXPECT_TRUE(t->faceUp());
}

TEST_F(ModelTest, AFailedValidationSendsNothingAndLeavesTheTile) {
  seatedAtTwo();
  board().updateTile(5, 0, 300, 300, 0, 1, 0);
  board().updateTile(6, 0, 300, 300, 0, 1, 0);  // covers 5
  struct Case {
    const char* what;
    int number, x, y, level;
  } cases[] = {
      {"covered", 5, 200, 200, 0},
      {"off the grid", 6, 201, 200, 0},
      {"another seat's strip", 6, 10, 300, 0},
      {"wrong level", 6, 200, 200, 1},
      {"no such tile", 200, 200, 200, 0},
  };
  // Tile numbers end at 135, so 200 finds no tile and the request must stop there.
  for (const Case& c : cases) {
    sent.clear();
    board().requestTileMove(c.number, c.x, c.y, c.level);
    EXPECT_TRUE(sent.empty()) << c.what;
  }
  EXPECT_EQ(board().findTile(5)->x, 300);
  EXPECT_EQ(board().findTile(6)->x, 300);
}

TEST_F(ModelTest, TurningToANewViewSeatMovesThePiecesButNotStoredSeats) {
  serverSeat(Seat(0x99, 2, 3, "Other"));  // stored with view seat 3 while the view is unturned
  board().updateTile(0, 0, 0, 0, 0, 0, 0);
  board().setWallBreakPosition(0, 0);
  // The view goes from seat 1 to seat 3, half a turn. The tile lies across, 30 by 20, so its
  // corner moves from 0, 0 to 670 - 30, 670 - 20; the wall break, 25 square, lands at 645, 645.
  serverSeat(Seat(testsupport::kTestPlayerSerial, 1, 3, "Me"));
  const MahjongTile* t = board().findTile(0);
  EXPECT_EQ(t->x, 640);
  EXPECT_EQ(t->y, 650);
  EXPECT_EQ(t->orientation, 2);
  EXPECT_EQ(board().wallBreak().x, 645);
  EXPECT_EQ(board().wallBreak().y, 645);
  ASSERT_NE(board().findSeat(1), nullptr);
  EXPECT_EQ(board().findSeat(1)->serial, testsupport::kTestPlayerSerial);
  ASSERT_NE(board().findSeat(3), nullptr);  // kept its earlier number
  EXPECT_EQ(board().findSeat(3)->serial, 0x99u);
}

TEST_F(ModelTest, SeatRecordsAsTheServerSendsThem) {
  MahjongSeat longName = Seat(0x55, 2, 0);
  // Filling the whole array leaves no terminator, so addSeat has to end the name itself, after 29
  // letters.
  std::memset(longName.name, 'A', sizeof longName.name);
  board().addSeat(longName);
  board().addSeat(Seat(0x66, 0, 2, "Ghost"));
  board().addSeat(Seat(0x77, 1, 7, "Seven"));  // a seat byte of 7 is seat 3
  EXPECT_EQ(std::string(board().findSeat(0)->name), std::string(29, 'A'));
  EXPECT_EQ(board().findSeat(2), nullptr);  // state 0 is stored but does not occupy
  ASSERT_NE(board().findSeatBySerial(0x66), nullptr);
  ASSERT_NE(board().findSeat(3), nullptr);
  EXPECT_TRUE(board().findSeat(3)->isTableController());
  EXPECT_EQ(board().findOwnSeat(), nullptr);
  // The new record takes view seat 0, and the previous holder is dropped entirely, no longer found
  // even by serial.
  board().replaceSeat(Seat(0x88, 2, 0, "New"));
  EXPECT_EQ(board().findSeat(0)->serial, 0x88u);
  EXPECT_EQ(board().findSeatBySerial(0x55), nullptr);
}

TEST_F(ModelTest, OptionsKeepTheLowByteAndGoBackWhole) {
  board().setOptionBits(0xABCD01);
  EXPECT_EQ(board().optionBits(), 0x01u);
  // The change is made on the kept byte, 0x01 with bit 1 added, and the full value 0x03 is sent as
  // four bytes, not just the bit that changed.
  board().setSecondOption(true);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Cat({Header(13, 17), {0, 0, 0, 0x03}}));
}

TEST_F(ModelTest, WithoutAnOwnSeatTheDiceAndTheSeatFlagSendNothing) {
  // The player's serial alone is not enough: a record in state 0 does not occupy its seat, so
  // neither request has an own seat to act for.
  serverSeat(Seat(testsupport::kTestPlayerSerial, 0, 2));
  SendDiceRequest();
  board().sendOwnSeatFlag(true);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ModelTest, TheDealerIndicatorKeepsInsideTheBoard) {
  seatedAtTwo();
  board().setDealerOrientation(0);
  struct Case {
    int x, y, o, ex, ey;
  } cases[] = {{700, 700, 0, 650, 630}, {-5, -9, 0, 0, 0}, {700, 700, 1, 630, 650}};
  for (const Case& c : cases) {
    // The orientation is set before the move because it decides the limits. The indicator is 40 by
    // 20 upright, so x stops at 630 and y at 650; lying across, the limits are 650 and 630.
    board().setDealerOrientation(static_cast<uint8_t>(c.o));
    board().requestDealerMove(c.x, c.y);
    EXPECT_EQ(board().dealer().x, c.ex);
    EXPECT_EQ(board().dealer().y, c.ey);
  }
  board().setDealerPosition(0, 0);
  board().setDealerOrientation(1);
  // Emptied so that the count at the end covers the rotation alone.
  sent.clear();
  board().requestDealerRotate();  // (+10, -10) from upright, clamped to the board
  EXPECT_EQ(board().dealer().orientation, 2);
  EXPECT_EQ(board().dealer().x, 10);
  EXPECT_EQ(board().dealer().y, 0);
  ASSERT_EQ(sent.size(), 1u);
}

}  // namespace
