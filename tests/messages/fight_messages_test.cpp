// The war-mode message: the fighting style kept, the war state applied and the request answered.
#include "messages/client_actions.h"
#include "messages/fight_messages.h"
#include "world/movement.h"
#include "support/overhead_texts.h"
#include "world/world_fixture.h"

namespace {

class FightMessagesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_requestedWarMode = -1;
    g_warModeBytes[0] = 4;
    g_warModeBytes[1] = g_warModeBytes[2] = 0;
  }
  void TearDown() override {
    g_combatant = 0;
    g_attackTargetSerial = 0;
    g_following = false;
    g_requestedWarMode = -1;
    g_warModeBytes[0] = 4;
    g_warModeBytes[1] = g_warModeBytes[2] = 0;
    WorldTest::TearDown();
  }
};

TEST_F(FightMessagesTest, WarModeKeepsTheStyleAndAnswersTheRequest) {
  RequestWarMode(1);
  ASSERT_EQ(g_requestedWarMode, 1);
  handle({0x72, 1, 1, 30, 70});
  EXPECT_EQ(g_player->warMode, 1);
  EXPECT_EQ(g_requestedWarMode, -1);
  EXPECT_EQ(g_warModeBytes[0], 1);
  EXPECT_EQ(g_warModeBytes[1], 30);
  EXPECT_EQ(g_warModeBytes[2], 70);
  EXPECT_TRUE(g_player->inCell);  // re-placed for its new draw order
  sent.clear();
  RequestWarMode(-1);  // the next request sends the server's style back
  EXPECT_EQ(sent, (std::vector<testsupport::Bytes>{{0x72, 0, 1, 30, 70}}));
  handle({0x72, 1, 0, 0, 0});  // not what was asked: the request stays open
  EXPECT_EQ(g_requestedWarMode, 0);
  EXPECT_EQ(g_player->warMode, 1);
}

namespace {

std::vector<std::string> Texts(const StaticItem* object) { return testsupport::OverheadTextsOf(object); }

}  // namespace

TEST_F(FightMessagesTest, FollowMessagesTellWhoFollowsWhom) {
  constexpr uint32_t kHorse = 0x00000300;
  using Texts_ = std::vector<std::string>;
  struct Row {
    std::string name;
    testsupport::Bytes message;
    bool followingBefore;
    Texts_ player, horse;
    bool following;
  };
  const std::vector<Row> rows = {
      // Newest text first: the player's text comes before the horse's.
      {"no follower, a known mobile", {0x15, 0, 0, 0, 0, 0, 0, 0x03, 0}, false, {"No longer following."},
       {"Now following."}, true},
      {"both given", {0x15, 0, 0, 0, 1, 0, 0, 0x03, 0}, false, {}, {"Now following."}, true},
      {"nobody followed", {0x15, 0, 0, 0, 1, 0, 0, 0, 0}, true, {"No longer following."}, {}, false},
      {"an unknown mobile", {0x15, 0, 0, 0, 1, 0, 0, 0x09, 0}, true, {}, {}, true},
  };
  for (const Row& row : rows) {
    Mobile* horse = groundMobile(kHorse);
    g_player->deleteOverheadTexts();
    horse->deleteOverheadTexts();
    g_following = row.followingBefore;
    handle(row.message);
    EXPECT_EQ(Texts(g_player), row.player) << row.name;
    EXPECT_EQ(Texts(horse), row.horse) << row.name;
    EXPECT_EQ(g_following, row.following) << row.name;
  }
}

TEST_F(FightMessagesTest, CombatantAndAttackTargetAreKeptBySerial) {
  constexpr uint32_t kFoe = 0x00000400;
  groundMobile(kFoe);
  handle({0xAA, 0, 0, 0x04, 0});
  EXPECT_EQ(g_combatant, kFoe);
  handle({0xAA, 0, 0, 0, 0});
  EXPECT_EQ(g_combatant, 0u);
  handle({0x30, 0, 0, 0x04, 0});
  EXPECT_EQ(g_attackTargetSerial, kFoe);
  // Released later, the foe leaves a serial behind, never a pointer to freed memory.
  handle(testsupport::DeleteObjectMessage(kFoe));
  EXPECT_EQ(FindItemBySerial(g_attackTargetSerial), nullptr);
  handle({0x30, 0, 0, 0x07, 0});  // unknown
  EXPECT_EQ(g_attackTargetSerial, 0u);
}

}  // namespace
