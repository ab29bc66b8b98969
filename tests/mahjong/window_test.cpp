// The board window's life and the gestures it answers, seen as the messages sent and the window
// that stays or goes.
#include <gtest/gtest.h>

#include <vector>

#include "gump/gump.h"
#include "mahjong/board_fixture.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "support/bytes.h"
#include "support/world_model.h"
#include "world/world_objects.h"

using testsupport::Bytes;

namespace {

using boardtest::kBoard;

// CountPick is a plain function with no state of its own, so its count lives here; SetUp and each
// case of the release test zero it.
int s_picks = 0;
void CountPick(WorldObject*) { ++s_picks; }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetWorldModel();
    // Each outgoing message is copied whole into sent, so a test can check both how many went out
    // and their exact bytes.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    s_picks = 0;
  }
  void TearDown() override {
    CloseMahjongBoard();
    DestroyAllGumps();
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targetType = 0;
    // The sink captures this, so it has to be gone before the fixture object is destroyed.
    SetGameMessageSink(nullptr);
    testsupport::ClearWorldModel();
  }
  void seatPlayer() {
    MahjongSeat own;
    own.serial = testsupport::kTestPlayerSerial;
    own.state = 1;
    own.seat = 1;
    GetMahjongBoard()->replaceSeat(own);
  }
  std::vector<Bytes> sent;
};

// 0xDA, the length 0x0009, the board's serial 40 00 00 10, then sub-command 6: nine bytes, with no
// payload.
const Bytes kLeave = {0xDA, 0x00, 0x09, 0x40, 0x00, 0x00, 0x10, 0x00, 0x06};

TEST_F(WindowTest, TheWindowHoldsEveryPieceAtItsPlace) {
  OpenMahjongBoard(kBoard);
  ASSERT_NE(g_mahjongBoardGump, nullptr);
  EXPECT_EQ(g_mahjongBoardGump->x, 5);
  EXPECT_EQ(g_mahjongBoardGump->y, 32);
  EXPECT_EQ(g_mahjongBoardGump->width, 670);
  int tiles = 0;
  for (Gump* child = g_mahjongBoardGump->firstChild; child; child = child->next)
    if (std::string(child->typeName()) == "mahjong tile gump") {
      ++tiles;
      // No layout has arrived from the server yet, so all 136 tiles still share one starting
      // place.
      EXPECT_EQ(child->x, 323);
      EXPECT_EQ(child->y, 323);
    }
  EXPECT_EQ(tiles, 136);
}

TEST_F(WindowTest, ClosingTheWindowLeavesButAServerCloseSendsNothing) {
  OpenMahjongBoard(kBoard);
  // Destroying the window directly stands for the player closing it and sends the leave;
  // CloseMahjongBoard below takes the same window down without a message.
  g_mahjongBoardGump->destroy();
  EXPECT_EQ(GetMahjongBoard(), nullptr);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], kLeave);
  sent.clear();
  FreeDeadGumps();
  OpenMahjongBoard(kBoard);
  CloseMahjongBoard();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_mahjongBoardGump, nullptr);
}

TEST_F(WindowTest, AServerCloseWhileATileIsHeldLeavesNothingBehind) {
  OpenMahjongBoard(kBoard);
  seatPlayer();
  MahjongTile* tile = GetMahjongBoard()->findTile(135);
  auto* gump = static_cast<MahjongTileGump*>(tile->gump);
  gump->onMouseDown(3, 3);
  SetCapturedGump(gump);
  CloseMahjongBoard();
  // The pointer may be stale by now, so it is only passed to the validity check and not
  // dereferenced.
  EXPECT_FALSE(IsValidObject(gump, __FILE__, __LINE__));
  EXPECT_EQ(GetMahjongBoard(), nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(WindowTest, TheReleaseAnswersOnlyTheBoardsOwnSeatPick) {
  OpenMahjongBoard(kBoard);
  struct Case {
    int type;
    int picks;
    bool stillTargeting;
  } cases[] = {{kSeatPickTargetType, 1, false}, {1, 0, true}, {0, 0, true}};
  // The same press and release is repeated with three target types: only kSeatPickTargetType runs
  // the callback, while types 1 and 0 leave the pending target untouched.
  for (const Case& c : cases) {
    s_picks = 0;
    g_targeting = true;
    g_targetCallback = &CountPick;
    g_targetType = c.type;
    g_mahjongBoardGump->onMouseDown(300, 300);
    g_mahjongBoardGump->onMouseUp(300, 300);
    EXPECT_EQ(s_picks, c.picks) << c.type;
    if (c.stillTargeting) {
      EXPECT_TRUE(g_targeting) << c.type;
    }
  }
}

}  // namespace
