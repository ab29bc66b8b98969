// The login confirmation and the player's own messages.
#include "datagen/scene_graphics.h"
#include "media/music.h"
#include "net/player_messages.h"
#include "shell/map_files_mask.h"
#include "shell/options.h"
#include "windows/object_gumps.h"
#include "world/placeholder_calls.h"
#include "world/pools.h"
#include "world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using testsupport::Cat;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

class PlayerMessagesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_optShowTips = 0;
    // Two different bytes, so that a swapped byte order would show in the tip request.
    g_optLastTip = 0x0102;
    // Window size text that the size request must carry as numbers: 800 is 0x0320 and 600 is
    // 0x0258, the digits in kWindowSize.
    std::snprintf(g_optGamePlayWindowSize, sizeof g_optGamePlayWindowSize, "%s", "800x600");
    g_mapFilesMask = 0x00000011;
  }
  void TearDown() override {
    std::snprintf(g_optGamePlayWindowSize, sizeof g_optGamePlayWindowSize, "%s", "640x480");
    g_mapFilesMask = 0;
    g_optShowTips = 1;
    g_loginConfirmed = false;
    WorldTest::TearDown();
  }
  // The graphic 0x4190 has a bit above the body number; the player must end up with 0x0190.
  Bytes confirm() { return testsupport::LoginConfirmMessage(0x00ABCDEF, 0x4190, 1400, 1500, -20, 3); }
};

// The last four bytes are the player's serial from confirm(), high byte first.
const Bytes kStatusRequest = {0x34, 0xED, 0xED, 0xED, 0xED, 5, 0x00, 0xAB, 0xCD, 0xEF};
// The length of 10 counts the id, the two length bytes, six characters and the closing zero.
const Bytes kVersion = {0xBD, 0, 10, '5', '.', '0', '.', '1', 'a', 0};
const Bytes kWindowSize = {0xBF, 0, 13, 0, 5, 0, 0, 0x03, 0x20, 0, 0, 0x02, 0x58};
const Bytes kLanguage = {0xBF, 0, 9, 0, 0x0B, 'e', 'n', 'u', 0};
const Bytes kMapFiles = {0xBF, 0, 10, 0, 0x0F, 10, 0, 0, 0, 0x11};

TEST_F(PlayerMessagesTest, LoginConfirmationPlacesThePlayerAndSendsTheFirstRequests) {
  // An item placed before the login shows that the confirmation clears the world, since its serial
  // must not be found afterwards.
  groundItem(0x40000001, G::kPile);
  handle(confirm());
  EXPECT_EQ(g_playerSerial, 0x00ABCDEFu);
  EXPECT_EQ(g_player->serial, 0x00ABCDEFu);
  EXPECT_EQ(g_player->graphic, 0x0190);
  EXPECT_EQ(g_player->x, 1400);
  EXPECT_EQ(g_player->y, 1500);
  EXPECT_EQ(g_player->z, -20);
  EXPECT_EQ(g_player->direction, 3);
  EXPECT_TRUE(g_player->inCell);
  EXPECT_EQ(find(0x40000001), nullptr);  // the world starts afresh
  EXPECT_EQ(record->x, 1400);
  EXPECT_EQ(record->playerSerial, 0x00ABCDEFu);
  EXPECT_EQ(socket->inGame, 1);
  EXPECT_TRUE(g_loginConfirmed);
  EXPECT_EQ(g_placeholderCalls.setMapPosition, 1);
  EXPECT_EQ(g_placeholderCalls.mapX, 1400);
  EXPECT_EQ(g_placeholderCalls.resetUpdateRange, 1);
  EXPECT_EQ(g_placeholderCalls.resetPropertyLists, 1);
  EXPECT_EQ(g_placeholderCalls.clearMovementState, 1);
  // Comparing the whole vector fixes both the order and the number of packets; with tips off no
  // tip request may appear.
  EXPECT_EQ(sent, (std::vector<Bytes>{kStatusRequest, kVersion, kWindowSize, kLanguage, kMapFiles}));
  EXPECT_EQ(g_mapArea[2], 7168);
}

TEST_F(PlayerMessagesTest, WithTipsOnTheTipRequestComesFirst) {
  g_optShowTips = 1;
  handle(confirm());
  ASSERT_EQ(sent.size(), 6u);
  // 0x01, 0x02 is g_optLastTip from SetUp, high byte first.
  EXPECT_EQ(sent[0], (Bytes{0xA7, 0x01, 0x02, 1}));
  EXPECT_EQ(sent[1], kStatusRequest);
}

TEST_F(PlayerMessagesTest, AConfirmationOnAConnectionThatIsNotCurrentOnlyStoresItsPosition) {
  auto* other = new CGameSock;
  ConnectionRecord* second = AddConnectionRecord(other, "Second");
  // Messages are handled for the serviced connection, which is now a different one from the
  // connection whose world is shown. The record and its socket are still updated, but the player
  // stays put and nothing is sent.
  g_servicedConnection = second;
  handle(confirm());
  EXPECT_EQ(second->x, 1400);
  EXPECT_EQ(other->inGame, 1);
  EXPECT_EQ(g_player->x, kPlayerX);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerMessagesTest, PlayerUpdate) {
  // Numbers are high byte first: 0x03E9 is 1001 and 0x03EA is 1002. The last byte is a signed
  // height, so 0xFB reads as -5.
  Bytes m = {0x20, 0, 0, 0, 1, 0x01, 0x91, 0, 0x00, 0x21, 0x40, 0x03, 0xE9, 0x03, 0xEA, 0, 0, 6, 0xFB};
  handle(m);
  EXPECT_EQ(g_player->x, 1001);
  EXPECT_EQ(g_player->y, 1002);
  EXPECT_EQ(g_player->z, -5);
  EXPECT_EQ(g_player->graphic, 0x191);
  EXPECT_EQ(g_player->hue, 0x21);
  EXPECT_EQ(g_player->direction, 6);
  EXPECT_EQ(g_player->serverFlags, 0x40);
  EXPECT_EQ(g_placeholderCalls.resetMovement, 1);
  EXPECT_EQ(g_placeholderCalls.resetSequence, -1);
  EXPECT_EQ(g_placeholderCalls.mapX, 1001);
  EXPECT_EQ(g_objectGumpCalls.statusRefreshes, 1);
  // Another serial changes nothing.
  m[4] = 2;
  // With this byte the x would read 0x0300, or 768, so an update wrongly applied to the player
  // would show in the next check.
  m[12] = 0x00;
  handle(m);
  EXPECT_EQ(g_player->x, 1001);
  EXPECT_EQ(g_placeholderCalls.resetMovement, 1);
}

TEST_F(PlayerMessagesTest, WalkAnswers) {
  // The refused step carries sequence 7, the position 1000, 1001, direction 4 and the signed
  // height 0xFE, which is -2.
  handle({0x21, 7, 0x03, 0xE8, 0x03, 0xE9, 4, 0xFE});
  EXPECT_EQ(g_placeholderCalls.resetSequence, 7);
  EXPECT_EQ(g_placeholderCalls.resetY, 1001);
  EXPECT_EQ(g_placeholderCalls.resetZ, -2);
  EXPECT_EQ(g_player->direction, 4);
  handle({0x22, 9, 2});
  EXPECT_EQ(g_placeholderCalls.lastAckSequence, 9);
  EXPECT_EQ(g_player->notoriety, 2);
}

TEST_F(PlayerMessagesTest, MapBounds) {
  // The bounds are the last four 16-bit values: 10, 20, 0x100 and 0x200. The 1 sent ahead of them
  // as x must not become the map position, which has to read -1.
  handle({0x76, 0, 1, 0, 2, 0, 3, 0, 0, 10, 0, 20, 0x01, 0x00, 0x02, 0x00});
  EXPECT_EQ(g_mapArea[0], 10);
  EXPECT_EQ(g_mapArea[3], 0x200);
  EXPECT_EQ(g_placeholderCalls.mapX, -1);
  EXPECT_TRUE(g_loginConfirmed);
}

TEST_F(PlayerMessagesTest, GlobalLightRedrawsOnlyOnAChange) {
  // Starting from another level makes the first 9 a change; the repeated 9 must leave the render
  // count at 1.
  g_globalLightLevel = 0;
  handle({0x4F, 9});
  EXPECT_EQ(g_globalLightLevel, 9);
  EXPECT_EQ(g_objectGumpCalls.radarRenders, 1);
  handle({0x4F, 9});
  EXPECT_EQ(g_objectGumpCalls.radarRenders, 1);
}

TEST_F(PlayerMessagesTest, DeathScreen) {
  g_deathFade = 0;
  handle({0x2C, 1});
  EXPECT_EQ(g_deathFade, 0);
  Item* item = groundItem(0x40000001, G::kPile);
  item->addOverheadText("ouch", 0, 3);
  // War mode is switched on first, so that the 0 expected after the death message proves it was
  // taken back.
  ApplyWarMode(1);
  handle({0x2C, 0});
  EXPECT_EQ(g_deathFade, 1);
  EXPECT_EQ(g_objectGumpCalls.lastMusic, 42);
  EXPECT_EQ(item->overheadTextCount(), 0);
  EXPECT_EQ(g_requestedWarMode, 0);
  // TearDown does not touch war mode or the fade, so they are put back here.
  ApplyWarMode(0);
  g_deathFade = 0;
}

TEST_F(PlayerMessagesTest, CombatNoticeKeepsTheLastSerial) {
  // Two serials follow the zero byte, 1 and then 0xA. The second one is kept, and the next notice
  // replaces it.
  handle({0x2F, 0, 0, 0, 0, 1, 0, 0, 0, 0xA});
  handle({0x2F, 0, 0, 0, 0, 1, 0, 0, 0, 0xB});
  EXPECT_EQ(g_combatTargetSerial, 0xBu);
}

}  // namespace
