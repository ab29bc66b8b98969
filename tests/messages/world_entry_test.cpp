// World entry end to end: the loopback server plays the login and then the world-entry scene; the
// client holds the scene in its world model afterwards.
#include <functional>

#include "datagen/scene_graphics.h"
#include "graphics/app_window.h"
#include "login/login_fixture.h"
#include "messages/player_messages.h"
#include "shell/main_window.h"
#include "support/login_server.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using S = testsupport::WorldScene;
using G = datagen::SceneGraphics;

class WorldEntryTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    testsupport::ResetWorldModel();
    g_playerSerial = 0;
    g_player->setSerial(0);
    testsupport::LoadSceneTileData(m_dir.path());
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    LoginTest::TearDown();
  }
};

TEST_F(WorldEntryTest, TheLoginFlowLeavesTheSceneInTheModel) {
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  ClearLoginServerLists();
  LoginServerEntry entry;
  entry.address = 0x7F000001;
  entry.port = server.loginPort();
  AddLoginServerEntry(g_loginServers, entry);
  ASSERT_EQ(ConnectLoginServer(), 1);
  BeginAccountLogin(g_accountName, g_accountPassword, 0);
  bool played = false;
  std::function<void()> pump = [&] {
    PollNetwork();
    if (g_serverListGump && !g_onGameServer && !played) {
      SelectServer(g_serverTable.ids[0]);
      CloseServerList();
    }
    if (g_characterSelectGump && !played) {
      played = true;
      g_characterSelectGump->enter();
    }
    if (g_inWorld) {
      g_reportConnectionLoss = false;
      CloseCurrentConnection();
    }
  };
  server.setPump(pump);
  ASSERT_TRUE(server.serveOneClient(kLoadedMachineMs, kLoadedMachineMs));
  ASSERT_TRUE(g_inWorld);
  // The title names the character played and the server chosen in the list.
  EXPECT_EQ(GetMainWindowTitle(), std::string(kMainWindowClass) + " - Loopling (Loopback)");

  // The player stands where the confirmation put it, wearing its backpack.
  ASSERT_NE(g_player, nullptr);
  EXPECT_EQ(g_playerSerial, S::kPlayer);
  EXPECT_EQ(g_player->serial, S::kPlayer);
  EXPECT_EQ(g_player->graphic, S::kPlayerBody);
  EXPECT_EQ(g_player->x, S::kX);
  EXPECT_EQ(g_player->y, S::kY);
  EXPECT_FALSE(g_player->outOfWorld);
  EXPECT_TRUE(g_player->inCell);
  Item* backpack = FindItemBySerial(S::kBackpack);
  ASSERT_NE(backpack, nullptr);
  EXPECT_TRUE(backpack->isContainer());
  EXPECT_EQ(g_player->layers[21], backpack);

  // Ground items with their optional fields.
  Item* candle = FindItemBySerial(S::kCandle);
  ASSERT_NE(candle, nullptr);
  EXPECT_EQ(candle->increment, 0);
  EXPECT_EQ(candle->x, S::kX + S::kCandleDx);
  EXPECT_EQ(candle->y, S::kY + S::kCandleDy);
  EXPECT_EQ(candle->direction, 3);
  EXPECT_EQ(candle->hue, 0x0035);
  EXPECT_EQ(candle->serverFlags, 0x20);
  EXPECT_TRUE(candle->inLightList);
  Item* pile = FindItemBySerial(S::kPile);
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ(pile->amount, 12);
  EXPECT_TRUE(pile->showsAsPile());
  EXPECT_EQ(FindItemBySerial(S::kFountain), nullptr);  // deleted again

  // The chest with its contents.
  Item* chest = FindItemBySerial(S::kChest);
  ASSERT_NE(chest, nullptr);
  ASSERT_TRUE(chest->isContainer());
  EXPECT_EQ(CountContainerContents(static_cast<ContainerItem*>(chest)), 2);
  ASSERT_NE(FindItemBySerial(S::kChestItemB), nullptr);
  EXPECT_EQ(FindItemBySerial(S::kChestItemB)->parent, chest);

  // The mobile wears its two items (one hued) and has a move queued toward its new place.
  Item* found = FindItemBySerial(S::kMobile);
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(found->isMobile());
  auto* mobile = static_cast<Mobile*>(found);
  EXPECT_EQ(mobile->layers[5], FindItemBySerial(S::kMobileShirt));
  ASSERT_NE(mobile->layers[6], nullptr);
  EXPECT_EQ(mobile->layers[6]->hue, S::kHelmHue);
  ASSERT_EQ(mobile->moveQueueCount, 1);
  EXPECT_EQ(mobile->moveQueue[0].x, S::kMovedX);
  EXPECT_EQ(mobile->moveQueue[0].y, S::kMovedY);
  EXPECT_EQ(g_globalLightLevel, S::kLight);
}

}  // namespace
