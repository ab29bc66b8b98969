// The update range: the client's requests (0xC8) and the server's confirmations, the automatic range
// and the out-of-range colouring.
#include <functional>
#include <string>

#include "datagen/scene_graphics.h"
#include "settings/options.h"
#include "world/terrain.h"
#include "world/update_range.h"
#include "world/world_fixture.h"
#include "world/world_grid.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using worldtest::g_now;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

struct RangeCall {
  int x1, y1, r1, x2, y2, r2;
  bool all;
  bool operator==(const RangeCall&) const = default;
};
std::vector<RangeCall> g_rangeCalls;
void RecordRangeChanges(int x1, int y1, int r1, int x2, int y2, int r2, bool all) {
  g_rangeCalls.push_back({x1, y1, r1, x2, y2, r2, all});
}

class UpdateRangeTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ResetUpdateRange();
    g_inWorld = true;
    g_optColorOutOfRange = 0;
    g_rangeCalls.clear();
    g_invalidateRangeChanges = RecordRangeChanges;
  }
  void TearDown() override {
    g_invalidateRangeChanges = InvalidateRangeChanges;
    g_optColorOutOfRange = 1;
    g_inWorld = false;
    ResetUpdateRange();
    WorldTest::TearDown();
  }
  static Bytes request(uint8_t range) { return {0xC8, range}; }
};

TEST_F(UpdateRangeTest, AutomaticRangeFromTheGameAreaWidth) {
  struct Case {
    int width, range;
  };
  // 440 px is 13.0000003 cells (the factor is a little above 1/44): whole multiples of 44 round up.
  const Case cases[] = {{0, 5}, {88, 6}, {440, 14}, {600, 17}, {640, 18}, {800, 18}, {-100, 5}};
  for (const Case& c : cases) EXPECT_EQ(UpdateRangeForWidth(c.width), c.range) << c.width;
}

TEST_F(UpdateRangeTest, RequestsAreSentAtMostOncePer750Ms) {
  SetDesiredUpdateRange(10);
  EXPECT_EQ(sent, (std::vector<Bytes>{request(10)}));
  g_now += 100;
  SetDesiredUpdateRange(12);  // too early: it waits
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_TRUE(IsUpdateRangeRequestPending());
  EXPECT_EQ(GetCurrentUpdateRange(), 12);
  g_now += 650;  // exactly 750 ms after the first: still too early
  AutoUpdateRange();
  EXPECT_EQ(sent.size(), 1u);
  g_now += 1;
  AutoUpdateRange();
  EXPECT_EQ(sent, (std::vector<Bytes>{request(10), request(12)}));
  EXPECT_FALSE(IsUpdateRangeRequestPending());
  g_now += 5000;
  AutoUpdateRange();  // the automatic range is off since the macro: nothing more
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(UpdateRangeTest, MacroActionsClampAndTurnTheAutomaticRangeOff) {
  struct Case {
    const char* name;
    int desiredBefore;
    std::function<void()> action;
    int desiredAfter;
    bool sends;
  };
  const Case cases[] = {
      {"increase at 18", 18, IncreaseUpdateRange, 18, false},
      {"decrease at 18", 18, DecreaseUpdateRange, 17, true},
      {"decrease at 5", 5, DecreaseUpdateRange, 5, false},
      {"increase at 5", 5, IncreaseUpdateRange, 6, true},
      {"min", 18, SetMinUpdateRange, 5, true},
      {"max at 18", 18, SetMaxUpdateRange, 18, false},
      {"max at 9", 9, SetMaxUpdateRange, 18, true},
      {"set 99", 9, [] { SetDesiredUpdateRange(99); }, 18, true},
      {"set -4", 9, [] { SetDesiredUpdateRange(-4); }, 5, true},
      {"modify +3", 9, [] { ModifyDesiredUpdateRange(3); }, 12, true},
      {"modify -30", 9, [] { ModifyDesiredUpdateRange(-30); }, 5, true},
  };
  for (const Case& c : cases) {
    ResetUpdateRange();
    g_now += 10000;
    if (c.desiredBefore != 18) {
      SetDesiredUpdateRange(c.desiredBefore);
      SetUpdateRangeFromServer(c.desiredBefore, 1);
    }
    sent.clear();
    g_now += 10000;
    c.action();
    EXPECT_EQ(GetDesiredUpdateRange(), c.desiredAfter) << c.name;
    EXPECT_EQ(sent.size(), c.sends ? 1u : 0u) << c.name;
    if (c.sends && !sent.empty()) {
      EXPECT_EQ(sent[0], request(static_cast<uint8_t>(c.desiredAfter))) << c.name;
    }
    EXPECT_FALSE(IsUpdateRangeAutomatic()) << c.name;
  }
}

TEST_F(UpdateRangeTest, NothingIsSentOutsideTheWorldUntilItIsEntered) {
  g_inWorld = false;
  SetDesiredUpdateRange(7);
  AutoUpdateRange();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(IsUpdateRangeRequestPending());
  g_inWorld = true;
  AutoUpdateRange();
  EXPECT_EQ(sent, (std::vector<Bytes>{request(7)}));
}

TEST_F(UpdateRangeTest, AutomaticRangeAsksAgainForWhatTheServerCut) {
  AutoUpdateRange();  // the game area gives 18, which the player already has
  EXPECT_TRUE(sent.empty());
  handle({0xC8, 10});
  EXPECT_EQ(g_player->getUpdateRange(), 10);
  EXPECT_EQ(GetDesiredUpdateRange(), 18);  // the server's answer keeps what the client wants
  AutoUpdateRange();
  EXPECT_EQ(sent, (std::vector<Bytes>{request(18)}));
}

TEST_F(UpdateRangeTest, ASmallerConfirmedRangeReleasesGroundObjectsBeyondIt) {
  ASSERT_NE(groundItem(0x40000010, G::kPile, 3, 0), nullptr);
  ASSERT_NE(groundItem(0x40000011, G::kPile, 0, 9), nullptr);
  ASSERT_NE(groundMobile(0x00000012, -12, 0), nullptr);
  handle({0xC8, 12});  // larger than every distance: nothing goes
  EXPECT_NE(find(0x40000011), nullptr);
  EXPECT_NE(find(0x00000012), nullptr);
  handle({0xC8, 5});
  EXPECT_NE(find(0x40000010), nullptr);
  EXPECT_EQ(find(0x40000011), nullptr);
  EXPECT_EQ(find(0x00000012), nullptr);
  handle({0xC8, 0});  // any server value is stored as it is
  EXPECT_EQ(g_player->getUpdateRange(), 0);
  EXPECT_EQ(find(0x40000010), nullptr);
}

TEST_F(UpdateRangeTest, ColouringRedrawsWhatChangesSides) {
  handle({0xC8, 10});  // colouring off: nothing to redraw
  EXPECT_TRUE(g_rangeCalls.empty());
  EnableRangeColoring();
  EnableRangeColoring();  // no change: no redraw
  DisableRangeColoring();
  ToggleRangeColoring();
  const RangeCall all{kPlayerX, kPlayerY, 10, kPlayerX, kPlayerY, 10, true};
  EXPECT_EQ(g_rangeCalls, (std::vector<RangeCall>{all, all, all}));
  g_rangeCalls.clear();
  handle({0xC8, 14});
  EXPECT_EQ(g_rangeCalls, (std::vector<RangeCall>{{kPlayerX, kPlayerY, 10, kPlayerX, kPlayerY, 14, false}}));
}

// The colouring follows the player's map cell as soon as it moves, not the drawn position.
TEST_F(UpdateRangeTest, ColouringFollowsThePlayersCell) {
  g_terrain.x = kPlayerX;
  g_terrain.y = kPlayerY;
  RefreshRangeColorAfterMove();  // colouring off
  SetColorOutOfRange(true);
  g_rangeCalls.clear();
  RefreshRangeColorAfterMove();  // the first refresh is forced
  RefreshRangeColorAfterMove();  // not moved: nothing
  g_player->x = kPlayerX + 1;    // drawn ahead of the cell: nothing
  RefreshRangeColorAfterMove();
  g_terrain.x = kPlayerX - 1;    // the cell moved while the figure still stands where it was
  g_player->x = kPlayerX;
  RefreshRangeColorAfterMove();
  EXPECT_EQ(g_rangeCalls, (std::vector<RangeCall>{{-1, -1, 18, kPlayerX, kPlayerY, 18, true},
                                                  {kPlayerX, kPlayerY, 18, kPlayerX - 1, kPlayerY, 18, false}}));
}

// Without a clock a request is kept, not read through a missing clock, and goes once time runs.
TEST_F(UpdateRangeTest, ARequestWithoutAClock) {
  g_getTickCount = nullptr;
  SetDesiredUpdateRange(10);
  EXPECT_TRUE(sent.empty() || sent == (std::vector<Bytes>{request(10)}));
  g_getTickCount = worldtest::FakeTick;
  g_now += 1000;
  AutoUpdateRange();
  EXPECT_EQ(sent, (std::vector<Bytes>{request(10)}));
}

TEST_F(UpdateRangeTest, ResetForgetsTheSessionsRange) {
  SetDesiredUpdateRange(6);
  g_now += 100;
  SetDesiredUpdateRange(8);
  handle({0xC8, 6});
  ResetUpdateRange();
  EXPECT_EQ(g_player->getUpdateRange(), 18);
  EXPECT_EQ(GetDesiredUpdateRange(), 18);
  EXPECT_TRUE(IsUpdateRangeAutomatic());
  EXPECT_FALSE(IsUpdateRangeRequestPending());
  sent.clear();
  SetDesiredUpdateRange(6);  // the send time went too: no wait before the next request
  EXPECT_EQ(sent, (std::vector<Bytes>{request(6)}));
}

}  // namespace
