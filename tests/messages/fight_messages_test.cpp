// The war-mode message: the fighting style kept, the war state applied and the request answered.
#include "messages/client_actions.h"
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

}  // namespace
