// The server's table messages as they arrive through the game socket: the board that opens and
// closes, the seats that turn it to the player's seat, the tiles and the state in the player's view,
// what goes back in the server's frame, and messages cut short or meant for another table.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "mahjong/board_fixture.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "net/sockets.h"
#include "support/mahjong_table.h"
#include "support/net_client.h"
#include "support/world_messages.h"

namespace {

using namespace boardtest;
using testsupport::B16;
using testsupport::B32;
using testsupport::Bytes;
using testsupport::Cat;

constexpr uint32_t kOther = 0x222;

// A server 0xDA for a table, its length filled in.
Bytes Server(uint32_t board, uint16_t sub, const Bytes& payload = {}) {
  Bytes m = Cat({{0xDA, 0, 0}, B32(board), B16(sub), payload});
  m[1] = static_cast<uint8_t>(m.size() >> 8);
  m[2] = static_cast<uint8_t>(m.size());
  return m;
}

Bytes SeatRecord(uint32_t serial, uint8_t state, uint8_t serverSeat, uint32_t score, const char* name) {
  Bytes text(30, 0);
  std::memcpy(text.data(), name, std::min<size_t>(std::strlen(name), 30));
  return Cat({B32(serial), {state, serverSeat}, B32(score), B32(0), text, {0}});
}

Bytes TileRecord(uint8_t number, uint8_t face, uint16_t x, uint16_t y, uint8_t level, uint8_t orientation,
                 uint8_t flags) {
  return Cat({{number, face}, B16(x), B16(y), {level, orientation, flags}});
}

Bytes BoardState(uint32_t options, uint8_t die1, uint8_t die2, uint8_t wind, uint16_t dealerX, uint16_t dealerY,
                 uint8_t dealerOrientation, uint16_t breakX, uint16_t breakY) {
  return Cat({B32(options), {die1, die2, wind}, B16(dealerX), B16(dealerY), {dealerOrientation}, B16(breakX),
              B16(breakY)});
}

// The player at server seat 2 controls the table; another sits at server seat 0.
Bytes PlayerAtSeatTwo() {
  return Server(kBoard, 2,
                Cat({B16(2), SeatRecord(kOther, 2, 0, 40, "Wu"),
                     SeatRecord(testsupport::kTestPlayerSerial, 1, 2, 250, "Me")}));
}

class TableMessagesTest : public BoardPictureTest {
 public:
  void SetUp() override {
    BoardPictureTest::SetUp();
    testsupport::ResetNetwork();
    socket = new CGameSock;
    AddConnectionRecord(socket, "Shard");
    g_gameSocket = socket;
  }
  void TearDown() override {
    BoardPictureTest::TearDown();
    testsupport::ResetNetwork();
  }
  // The message in through the game socket's handling, as the framer hands it on.
  void receive(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    socket->handleMessage(m.data());
  }
  // The whole screen, summed up: equal pictures give equal sums.
  uint64_t picture() {
    redraw();
    uint64_t sum = 0;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) sum = sum * 1099511628211ull + m_capture->pixel(x, y);
    return sum;
  }
  uint16_t screen(int x, int y) const { return m_capture->pixel(x, y) & 0x7FFF; }

  CGameSock* socket = nullptr;
};

TEST_F(TableMessagesTest, AnOpenShowsAFreshBoardAfterLeavingTheOneItReplacesAndACloseSendsNothing) {
  const uint16_t back = datagen::kMahjongTileBackColour;
  place(0, 400, 100, 0);
  redraw();
  ASSERT_EQ(at(410, 115), back);
  struct Case {
    const char* what;
    uint32_t board;
  } cases[] = {{"the same table again", kBoard}, {"another table", 0x40000020}, {"back to the first", kBoard}};
  uint32_t open = kBoard;
  for (const Case& c : cases) {
    sent.clear();
    receive(Server(c.board, 25));
    // The replaced board left its table.
    EXPECT_EQ(sent, std::vector<Bytes>{Cat({{0xDA, 0, 9}, B32(open), B16(6)})}) << c.what;
    open = c.board;
    redraw();
    EXPECT_EQ(at(410, 115), datagen::kMahjongClothColour) << c.what;  // every tile back on the pile
    EXPECT_EQ(at(323 + 10, 323 + 15), back) << c.what;
    EXPECT_EQ(at(0, 0), kMark) << c.what;
  }
  sent.clear();
  receive(Server(kBoard, 26));
  EXPECT_TRUE(sent.empty());
  redraw();
  EXPECT_EQ(at(40, 40), 0);
  EXPECT_EQ(GetMahjongBoard(), nullptr);
  // With no board open only an open is taken.
  receive(Server(kBoard, 3, TileRecord(0, 0, 100, 100, 0, 1, 0)));
  EXPECT_EQ(GetMahjongBoard(), nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(TableMessagesTest, ThePlayersSeatTurnsTheBoardSoThatHisSeatIsAtTheBottom) {
  receive(PlayerAtSeatTwo());
  // A tile standing upright at (100, 200) in the server's frame lies across at (440, 100) in the view
  // of server seat 2 (a quarter turn): its mark at the right end of its top edge.
  receive(Server(kBoard, 3, TileRecord(40, 0, 100, 200, 0, 1, 0)));
  redraw();
  EXPECT_EQ(at(440 + 29, 100), kMark);
  EXPECT_EQ(at(440, 100 + 19), datagen::kMahjongTileBackColour);
  EXPECT_EQ(at(440 + 30, 110), datagen::kMahjongClothColour);
  // The controller's panel stands beside the board; the own name is lit below the own chips.
  EXPECT_EQ(screen(kLeft + 670 + 100, kTop + 300), datagen::MahjongArtColour(kPanelArt));
  const int cw = datagen::kMahjongChipSize;
  EXPECT_GT(count(4 * cw + 234, 670 - 40 - 152, 177, 40, 0x7FE0), 0);
  // The player at server seat 0 sits at the top of this view: his name replaces "[---]" there.
  const int topStrip = 670 - 4 * cw - 413;
  const int named = count(topStrip, 152, 88, 40, 0x7BDE);
  receive(Server(kBoard, 2, Cat({B16(1), SeatRecord(testsupport::kTestPlayerSerial, 1, 2, 250, "Me")})));
  redraw();
  EXPECT_NE(count(topStrip, 152, 88, 40, 0x7BDE), named);
  // A flip goes back in the server's frame: the tile where the server put it, upright.
  sent.clear();
  board().requestTileFlip(40);
  EXPECT_EQ(sent, std::vector<Bytes>{Cat({{0xDA, 0, 24}, B32(kBoard), B16(23), {40, 1, 1, 0, 1}, B16(100), B16(200),
                                          {0}, B16(100), B16(200), {0}})});
}

TEST_F(TableMessagesTest, AnOwnSeatMovedByTheServerTurnsEveryPieceAtOnce) {
  receive(PlayerAtSeatTwo());
  receive(Server(kBoard, 4, Cat({B16(2), TileRecord(40, 0, 100, 200, 0, 1, 0), TileRecord(41, 0, 300, 600, 1, 2, 0)})));
  // Seated at server seat 1 instead: no turn at all.
  receive(Server(kBoard, 1, SeatRecord(testsupport::kTestPlayerSerial, 1, 1, 250, "Me")));
  redraw();
  EXPECT_EQ(at(100, 200), kMark);
  EXPECT_EQ(at(100 + 19, 200 + 29), datagen::kMahjongTileBackColour);
  sent.clear();
  board().requestTileFlip(41);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Bytes(sent[0].begin() + 9, sent[0].begin() + 19), Cat({{41, 2, 2, 0, 1}, B16(300), B16(600), {1}}));
}

TEST_F(TableMessagesTest, TheStateArrivesInTheViewAndGoesBackInTheServersFrame) {
  receive(PlayerAtSeatTwo());
  receive(Server(kBoard, 5, BoardState(0x00000302, 6, 4, 2, 200, 300, 1, 150, 400)));
  sent.clear();
  // Only the low 8 bits of the options are kept; an option toggle sends back what is kept.
  board().setShowScoresOption(true);
  board().requestWindAdvance();
  board().sendWallBreakMove(board().wallBreak().x, board().wallBreak().y, 0);
  const std::vector<Bytes> expected = {
      Cat({{0xDA, 0, 13}, B32(kBoard), B16(17), B32(0x03)}),
      Cat({{0xDA, 0, 15}, B32(kBoard), B16(24), {1, 3}, B16(200), B16(300)}),
      Cat({{0xDA, 0, 13}, B32(kBoard), B16(21), B16(150), B16(400)}),
  };
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(board().die(0), 6);
  EXPECT_EQ(board().die(1), 4);
}

TEST_F(TableMessagesTest, ASeatedPlayersPropertyListDrawsTheBoardsStatusAgain) {
  receive(PlayerAtSeatTwo());
  // The other player's score at the top is hidden until every score is shown.
  const int cw = datagen::kMahjongChipSize;
  const int topStrip = 670 - 4 * cw - 413;
  auto topScore = [&] {
    redraw();
    return count(topStrip + 89, 152, 88, 40, 0x7BDE);
  };
  const int hidden = topScore();
  board().setOptionBits(1);  // taken by the model, not yet drawn
  auto propertyList = [&](uint32_t serial) {
    Bytes m = Cat({{0xD6, 0, 0}, B16(1), B32(serial), {0, 0}, B32(7), B32(0)});
    m[2] = static_cast<uint8_t>(m.size());
    receive(m);
  };
  propertyList(0x333);  // nobody at the table
  EXPECT_EQ(topScore(), hidden);
  propertyList(kOther);
  EXPECT_NE(topScore(), hidden);
}

TEST_F(TableMessagesTest, MessagesCutShortOrForAnotherTableChangeNothing) {
  receive(PlayerAtSeatTwo());
  receive(Server(kBoard, 4, Cat({B16(1), TileRecord(40, 0, 100, 200, 0, 1, 0)})));
  receive(Server(kBoard, 5, BoardState(1, 6, 4, 2, 200, 300, 1, 150, 400)));
  const uint64_t before = picture();
  const Bytes whole[] = {
      Server(kBoard, 1, SeatRecord(testsupport::kTestPlayerSerial, 2, 0, 9, "Moved")),
      Server(kBoard, 2, Cat({B16(2), SeatRecord(testsupport::kTestPlayerSerial, 2, 3, 9, "Me"),
                             SeatRecord(kOther, 1, 1, 9, "Wu")})),
      Server(kBoard, 3, TileRecord(40, 5, 300, 300, 0, 0, 0x10)),
      Server(kBoard, 4, Cat({B16(2), TileRecord(40, 5, 300, 300, 0, 0, 0x10), TileRecord(41, 5, 330, 300, 0, 0, 0)})),
      Server(kBoard, 5, BoardState(0, 1, 2, 0, 10, 10, 0, 20, 20)),
  };
  for (const Bytes& m : whole) {
    const int sub = m[8];
    for (size_t cut = 3; cut < m.size(); ++cut) {
      Bytes shortened(m.begin(), m.begin() + static_cast<long>(cut));
      shortened[1] = static_cast<uint8_t>(cut >> 8);
      shortened[2] = static_cast<uint8_t>(cut);
      receive(shortened);
      ASSERT_EQ(picture(), before) << "sub " << sub << " cut to " << cut;
    }
    Bytes elsewhere = m;
    elsewhere[6] ^= 0x01;  // another table's serial
    receive(elsewhere);
    EXPECT_EQ(picture(), before) << "sub " << sub << " for another table";
  }
  for (uint16_t sub : {0, 6, 7, 24, 27, 0xFFFF}) receive(Server(kBoard, sub, Bytes(40, 0x11)));
  EXPECT_EQ(picture(), before);
  EXPECT_TRUE(sent.empty());
  // Each whole, they do change it.
  for (const Bytes& m : whole) {
    const uint64_t was = picture();
    receive(m);
    EXPECT_NE(picture(), was) << "sub " << int(m[8]);
  }
}

}  // namespace

namespace {

// The demo server's table as its player sees it from server seat 2: no tile of the four walls lies on
// a seat's score chips, on its strip of score and name or on the text pane in the middle of the board
// (whose lines the player reads from their first letter), each wall stands before its seat, and the
// seated players' names show.
TEST_F(TableMessagesTest, TheDemoTablesWallsLeaveEverySeatsChipsScoreNameAndTheTextPaneClear) {
  testsupport::MahjongTable table;
  std::string log;
  for (const Bytes& m : table.answer(Cat({{0x06}, B32(testsupport::MahjongTable::kSerial)}), log)) receive(m);
  ASSERT_NE(GetMahjongBoard(), nullptr);
  redraw();
  const int cw = datagen::kMahjongChipSize, line = 18;  // a chip's side; the strip is one Unicode line high
  struct Area {
    const char* what;
    int x, y, w, h;
  } areas[] = {
      {"own chips", 235, 670 - cw - 152, 3 * cw, cw},           {"top chips", 670 - 3 * cw - 236, 152, 3 * cw, cw},
      {"left chips", 152, 235, cw, 3 * cw},                     {"right chips", 670 - cw - 153, 670 - 3 * cw - 236, cw, 3 * cw},
      {"own score and name", 4 * cw + 234, 670 - line - 152, 177, line},
      {"top score and name", 670 - 4 * cw - 413, 152, 177, line},
      {"left score and name", 152, 4 * cw + 234, line, 177},
      {"right score and name", 670 - line - 152, 670 - 4 * cw - 413, line, 177},
      {"the text pane", 170, 170, 336, 330},
  };
  std::vector<uint16_t> tileColours = {datagen::kMahjongTileBackColour};
  for (uint32_t face = 11341; face <= 11340 + datagen::kMahjongTileFaces; ++face)
    tileColours.push_back(datagen::MahjongArtColour(face));
  for (const Area& a : areas) {
    int covered = 0;
    for (uint16_t colour : tileColours) covered += count(a.x, a.y, a.w, a.h, colour);
    EXPECT_EQ(covered, 0) << a.what << " lie under the walls";
  }
  // Each wall in its seat's side area: 17 stacks of tiles 20 wide (or high) side by side.
  const Area walls[] = {{"own wall", 150, 525, 370, 110}, {"top wall", 150, 35, 370, 110},
                        {"left wall", 35, 150, 110, 370}, {"right wall", 525, 150, 110, 370}};
  for (const Area& w : walls) {
    int shown = 0;
    for (uint16_t colour : tileColours) shown += count(w.x, w.y, w.w, w.h, colour);
    EXPECT_GE(shown, 17 * 20 * 20) << w.what;
  }
  // The controller's own name lit, the neighbour's at the top in the plain colour.
  EXPECT_GT(count(4 * cw + 234, 670 - line - 152, 177, line, 0x7FE0), 20);
  EXPECT_GT(count(670 - 4 * cw - 413, 152, 177, line, 0x7BDE), 20);
}

}  // namespace
