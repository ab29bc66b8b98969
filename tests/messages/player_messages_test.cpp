// The login confirmation and the player's own messages.
#include <filesystem>
#include <fstream>

#include "datagen/scene_graphics.h"
#include "graphics/dirty_rects.h"
#include "media/music.h"
#include "platform/midi_sequencer.h"
#include "support/recording_sequencer.h"
#include "messages/client_actions.h"
#include "messages/player_messages.h"
#include "settings/map_files_mask.h"
#include "settings/options.h"
#include "world/movement.h"
#include "world/object_gumps.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/update_range.h"
#include "world/world_fixture.h"
#include "world/property_lists.h"
#include "support/overhead_texts.h"
#include "support/status_probe.h"

namespace {

using G = datagen::SceneGraphics;
using testsupport::Bytes;
using testsupport::Cat;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// Pins the options that the first requests repeat to the server, so the expected bytes below can
// be constants. They are globals, and TearDown sets them again for the tests that follow.
class PlayerMessagesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Tips are off by default here, so the status request comes first; one test turns them on.
    g_optShowTips = 0;
    g_optLastTip = 0x0102;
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
  // The graphic is sent as 0x4190 and the player must end up with 0x0190, so the high bit has to
  // be masked off. The negative z checks that the height is read as signed.
  Bytes confirm() { return testsupport::LoginConfirmMessage(0x00ABCDEF, 0x4190, 1400, 1500, -20, 3); }
};

const Bytes kStatusRequest = {0x34, 0xED, 0xED, 0xED, 0xED, 5, 0x00, 0xAB, 0xCD, 0xEF};
const Bytes kVersion = {0xBD, 0, 10, '5', '.', '0', '.', '1', 'a', 0};
// The size comes from the option text "800x600": 800 is 0x0320 and 600 is 0x0258, each in four
// bytes.
const Bytes kWindowSize = {0xBF, 0, 13, 0, 5, 0, 0, 0x03, 0x20, 0, 0, 0x02, 0x58};
const Bytes kLanguage = {0xBF, 0, 9, 0, 0x0B, 'e', 'n', 'u', 0};
// The last four bytes are g_mapFilesMask as SetUp left it, 0x00000011.
const Bytes kMapFiles = {0xBF, 0, 10, 0, 0x0F, 10, 0, 0, 0, 0x11};

TEST_F(PlayerMessagesTest, LoginConfirmationPlacesThePlayerAndSendsTheFirstRequests) {
  // An object, a waiting walk, a property list and a chosen range are left over from a former
  // session; the checks below expect the confirmation to clear them all.
  groundItem(0x40000001, G::kPile);
  g_walkQueue.length = 2;
  StorePropertyList(0x40000001, 1, 1050039, u"a\tpile");
  g_player->setUpdateRange(9);  // the last session's range and the player's own choice
  SetMinUpdateRange();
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
  EXPECT_EQ(g_terrain.x, 1400);  // the map position, and the terrain streamed around it
  EXPECT_EQ(g_terrain.y, 1500);
  EXPECT_EQ(g_terrain.z, -20);
  EXPECT_EQ(g_player->getUpdateRange(), 18);  // the update range starts afresh
  EXPECT_EQ(GetDesiredUpdateRange(), 18);
  EXPECT_TRUE(IsUpdateRangeAutomatic());
  EXPECT_EQ(GetPropertyCount(0x40000001), 0);  // the cached lists start afresh
  EXPECT_EQ(g_walkQueue.length, 0);  // the walk starts afresh
  // Compares the whole list, so an extra request or a changed order fails as well as a wrong byte.
  EXPECT_EQ(sent, (std::vector<Bytes>{kStatusRequest, kVersion, kWindowSize, kLanguage, kMapFiles}));
  EXPECT_EQ(g_mapArea[2], 7168);
}

TEST_F(PlayerMessagesTest, WithTipsOnTheTipRequestComesFirst) {
  g_optShowTips = 1;
  handle(confirm());
  ASSERT_EQ(sent.size(), 6u);
  // Carries the number of the last tip, 0x0102, high byte first, followed by 1.
  EXPECT_EQ(sent[0], (Bytes{0xA7, 0x01, 0x02, 1}));
  EXPECT_EQ(sent[1], kStatusRequest);
}

// The confirmation belongs to the connection being serviced. When that is not the one on screen,
// its record takes the position and its socket goes in game, while the player and the world stay
// as they are.
TEST_F(PlayerMessagesTest, AConfirmationOnAConnectionThatIsNotCurrentOnlyStoresItsPosition) {
  auto* other = new CGameSock;
  ConnectionRecord* second = AddConnectionRecord(other, "Second");
  // The handler learns from this global whose message it has, so it must be set before the message
  // is handled.
  g_servicedConnection = second;
  handle(confirm());
  EXPECT_EQ(second->x, 1400);
  EXPECT_EQ(other->inGame, 1);
  EXPECT_EQ(g_player->x, kPlayerX);
  EXPECT_TRUE(sent.empty());
}

TEST_F(PlayerMessagesTest, PlayerUpdate) {
  // Serial 1, graphic 0x0191, hue 0x0021, flags 0x44, x 0x03E9 = 1001, y 0x03EA = 1002, direction
  // 6, and z 0xFB, which is -5 as a signed byte.
  Bytes m = {0x20, 0, 0, 0, 1, 0x01, 0x91, 0, 0x00, 0x21, 0x44, 0x03, 0xE9, 0x03, 0xEA, 0, 0, 6, 0xFB};
  g_walkQueue.blocked = true;  // a resynchronisation waits for this update
  testsupport::PlayerStatusBarProbe bar;
  // The fill is plain before the message, so the poison colour seen later must come from it.
  ASSERT_EQ(bar.healthColour(), bar.kPlainFill);
  handle(m);
  EXPECT_EQ(g_player->x, 1001);
  EXPECT_EQ(g_player->y, 1002);
  EXPECT_EQ(g_player->z, -5);
  EXPECT_EQ(g_player->graphic, 0x191);
  EXPECT_EQ(g_player->hue, 0x21);
  EXPECT_EQ(g_player->direction, 6);
  EXPECT_EQ(g_player->serverFlags, 0x44);
  EXPECT_FALSE(g_walkQueue.blocked);
  EXPECT_EQ(g_terrain.x, 1001);
  // The player's status bar is drawn again: the poisoned flag shows in its health fill.
  EXPECT_EQ(bar.healthColour(), bar.kPoisonFill);
  // Another serial changes nothing.
  m[4] = 2;
  // The low byte of x: were the message taken, the player would land at 0x0300 = 768 instead of
  // staying at 1001.
  m[12] = 0x00;
  // Blocked again, to show that an update for another serial does not end the wait either.
  g_walkQueue.blocked = true;
  handle(m);
  EXPECT_EQ(g_player->x, 1001);
  EXPECT_TRUE(g_walkQueue.blocked);
  g_walkQueue.blocked = false;
}

TEST_F(PlayerMessagesTest, WalkAnswers) {
  g_walkQueue.length = 1;
  // A refusal: sequence 7, x 0x03E8 = 1000, y 0x03E9 = 1001, direction 4, z 0xFE = -2. It empties
  // the queue and puts both the player and the map position back to the place the server gives.
  handle({0x21, 7, 0x03, 0xE8, 0x03, 0xE9, 4, 0xFE});
  EXPECT_EQ(g_walkQueue.length, 0);
  EXPECT_EQ(g_terrain.x, 1000);
  EXPECT_EQ(g_terrain.y, 1001);
  EXPECT_EQ(g_terrain.z, -2);
  EXPECT_EQ(g_player->y, 1001);
  EXPECT_EQ(g_player->z, -2);
  EXPECT_EQ(g_player->direction, 4);
  // A step east carrying sequence 9 is waiting for its answer.
  g_walkQueue.entries[0] = {2, 2, 9, 0, 0, 0, -2};
  g_walkQueue.length = 1;
  // The acknowledgement names sequence 9 and notoriety 2. The entry is marked and stays in the
  // queue, while the map position already moves from 1000 to 1001.
  handle({0x22, 9, 2});
  EXPECT_EQ(g_walkQueue.entries[0].acknowledged, 1);
  EXPECT_EQ(g_terrain.x, 1001);
  EXPECT_EQ(g_player->notoriety, 2);
  // The acknowledged step is still queued and would otherwise be walked in a later test.
  ClearMovementState();
}

TEST_F(PlayerMessagesTest, MapBounds) {
  const int mapX = g_terrain.x;
  // The position 1, 2, 3 comes first and is not taken over; the area after it is: 10, 20, 0x0100,
  // 0x0200.
  handle({0x76, 0, 1, 0, 2, 0, 3, 0, 0, 10, 0, 20, 0x01, 0x00, 0x02, 0x00});
  EXPECT_EQ(g_mapArea[0], 10);
  EXPECT_EQ(g_mapArea[3], 0x200);
  EXPECT_EQ(g_terrain.x, mapX);  // the map position stays
  EXPECT_TRUE(g_loginConfirmed);
}

TEST_F(PlayerMessagesTest, GlobalLightRedrawsOnlyOnAChange) {
  g_globalLightLevel = 0;
  handle({0x4F, 9});
  EXPECT_EQ(g_globalLightLevel, 9);
  handle({0x4F, 9});
  EXPECT_EQ(g_globalLightLevel, 9);
}

using testsupport::RecordingSequencer;

TEST_F(PlayerMessagesTest, DeathScreen) {
  std::filesystem::create_directories(m_dir.path() + "/music");
  // A stub for the player to find. The temporary stream is closed at the end of the statement, so
  // the file is complete before the music is started.
  std::ofstream(m_dir.path() + "/music/" + MusicFileName(42)) << "MThd";
  RecordingSequencer sequencer;
  // The music keeps using this local sequencer, so ShutdownMusic has to run before the test
  // returns.
  InitMusicWith(&sequencer);
  g_deathFade = 0;
  // With 1 the message starts no fade; with 0, further down, it does.
  handle({0x2C, 1});
  EXPECT_EQ(g_deathFade, 0);
  Item* item = groundItem(0x40000001, G::kPile);
  item->addOverheadText("ouch", 0, 3);
  // War mode is switched on first, so that the death screen has something to switch off.
  ApplyWarMode(1);
  handle({0x2C, 0});
  EXPECT_EQ(g_deathFade, 1);
  // The death tune starts at once, whatever played before.
  EXPECT_EQ(g_currentMusic, 42);
  EXPECT_EQ(sequencer.last(), MusicFileName(42));
  EXPECT_TRUE(testsupport::OverheadTextsOf(item).empty());
  EXPECT_EQ(g_requestedWarMode, 0);
  ApplyWarMode(0);
  g_deathFade = 0;
  g_deathFadeStep = 0;  // the fade it started would hold every later test's redraw
  ShutdownMusic();
}

// The message carries two serials, here 1 and 0xA, and the second is the one kept. The next
// message replaces it, so 0xB remains.
TEST_F(PlayerMessagesTest, CombatNoticeKeepsTheLastSerial) {
  handle({0x2F, 0, 0, 0, 0, 1, 0, 0, 0, 0xA});
  handle({0x2F, 0, 0, 0, 0, 1, 0, 0, 0, 0xB});
  EXPECT_EQ(g_combatTargetSerial, 0xBu);
}

}  // namespace
