// Character creation end to end: the loopback servers send an empty character list, the client goes
// to creation at once, commits a character and enters the world with it.
#include <functional>

#include "datagen/scene_graphics.h"
#include "login/new_character.h"
#include "shell/server_config_files.h"
#include "login_fixture.h"
#include "shell/map_files_mask.h"
#include "support/bytes.h"
#include "support/login_server.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "net/player_messages.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::Text;

// Fixture for tests that play client and server together: each test empties the server's character
// list, then run() lets the server's pump drive the client through login, creation and world
// entry. The tests afterwards compare the creation message kept in server.received byte for byte.
class CreationEndToEndTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    testsupport::ResetWorldModel();
    // Both serials start at zero, so a serial equal to WorldScene::kPlayer at the end can only
    // have been set during the run.
    g_playerSerial = 0;
    g_player->setSerial(0);
    testsupport::LoadSceneTileData(m_dir.path());
    // The tests fill in just the fields they need. The custom profession test never sets
    // professionChoice and expects 0 in the message, so nothing may remain from an earlier test.
    g_newCharacterData = NewCharacterData{};
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    g_newCharacterData = NewCharacterData{};
    ServerConfigFiles::setCharacterUsesServerFiles(0);  // the create step turns it on
    LoginTest::TearDown();
  }
  // Logs in against the server with an empty list; at the creation road's start, runs create().
  void run(testsupport::LoginFlowServer& server, const std::function<void()>& create) {
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = server.loginPort();
    AddLoginServerEntry(g_loginServers, entry);
    // A fatal assertion here leaves run() but not the calling test, which is why each test asserts
    // g_inWorld before it looks at the messages.
    ASSERT_EQ(ConnectLoginServer(), 1);
    BeginAccountLogin(g_accountName, g_accountPassword, 0);
    bool created = false;
    // The pump holds references to run()'s locals and to create, so it must not be called once
    // run() has returned.
    std::function<void()> pump = [&] {
      PollNetwork();
      if (g_serverListGump && !g_onGameServer && !created) {
        // The creation message carries the low byte of the chosen server's id, 0x01 in both tests,
        // so the choice is recorded before creation starts.
        g_newCharacterData.serverIndex = static_cast<uint8_t>(g_serverTable.ids[0]);
        SelectServer(g_serverTable.ids[0]);
        CloseServerList();
      }
      if (g_professionGump && !created) {
        // Set before the call, so that a later or nested pump can neither commit a second
        // character nor select a server again.
        created = true;
        create();
      }
      if (g_inWorld) {
        // Cleared before the close, because this disconnect is intended and ends the session the
        // server is serving.
        g_reportConnectionLoss = false;
        CloseCurrentConnection();
      }
    };
    server.setPump(pump);
    ASSERT_TRUE(server.serveOneClient(2000, 2000));
    EXPECT_TRUE(created) << "an empty list opens creation at once";
  }
  // Returns the first received message with this id, or null. The pointer refers into
  // server.received, so it holds only while that list is unchanged.
  static const Bytes* Find(const testsupport::LoginFlowServer& server, uint8_t id) {
    for (const Bytes& m : server.received) {
      if (!m.empty() && m[0] == id) return &m;
    }
    return nullptr;
  }
  // Builds the 30 bytes after the name: 15 listed here, ending in the profession, then 15 zeros.
  // The mask goes low byte first, so 0x0123 would give 0x23, 0x01, whereas the graphics and
  // colours later in the message go high byte first.
  static Bytes ExpectedBlock(uint8_t profession) {
    const uint32_t mask = GetMapFilesMask();
    return Cat({{0, 0, 0, 0, 0, static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8), 0, 0, 1, 0, 0, 0, 1,
                 profession},
                testsupport::Zeros(15)});
  }
};

TEST_F(CreationEndToEndTest, AListedProfessionCommitsFromTheAppearanceScreen) {
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  server.characters.clear();
  run(server, [] {
    // The listed "Ranger": its stats and skills, a random town, a female elf.
    NewCharacterData& d = g_newCharacterData;
    std::snprintf(d.name, sizeof d.name, "%s", "Ilsa");
    d.strength = 35, d.dexterity = 35, d.intelligence = 10;
    d.skills[0] = 31, d.skills[1] = 38, d.skills[2] = 10;
    // Skills travel as id and value pairs, so these two lines become 31, 30, 38, 30, 10, 40.
    d.skillValues[0] = 30, d.skillValues[1] = 30, d.skillValues[2] = 40;
    d.professionChoice = 1;
    AppearanceChoices a;
    a.female = true;
    a.elf = true;
    // Each colour entry is sent one higher: skin 0x0100 goes out as 0x0101. Graphics go unchanged,
    // 12225 as 0x2FC1. The facial hair is filled in on purpose: for this female elf both its
    // graphic and its colour must arrive as zero.
    a.skinEntry = 0x0100, a.hairGraphic = 12225, a.hairEntry = 0x0200, a.facialHairGraphic = 8256,
    a.facialHairEntry = 5, a.shirtEntry = 0x0300, a.pantsEntry = 0x0400;
    CommitNewCharacter(a, 7);
  });
  ASSERT_TRUE(g_inWorld);
  const Bytes* create = Find(server, 0x00);
  ASSERT_NE(create, nullptr);
  // The parts add up to 104 bytes: 10 before the name, 30 of name, the 30-byte block and 34 of
  // choices and trailer.
  const Bytes expected = Cat({{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                              Text("Ilsa", 30),
                              ExpectedBlock(1),
                              {0x03,  // female | elf << 1
                               35, 35, 10, 31, 30, 38, 30, 10, 40,
                               0x01, 0x01, 0x2F, 0xC1, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00,  // no facial hair
                               0x01,                    // the server id's low byte
                               0xFF,                    // town 7 lies beyond the server's one location
                               0, 0, 0, 0,              // slot
                               0x0A, 0x00, 0x00, 0x05,  // local address
                               0x03, 0x01, 0x04, 0x01}});
  EXPECT_EQ(*create, expected);
  EXPECT_EQ(g_player->serial, testsupport::WorldScene::kPlayer);
}

TEST_F(CreationEndToEndTest, TheCustomProfessionCommitsTheMapsTown) {
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  server.characters.clear();
  run(server, [] {
    NewCharacterData& d = g_newCharacterData;
    std::snprintf(d.name, sizeof d.name, "%s", "Bram Oak");
    d.strength = 60, d.dexterity = 10, d.intelligence = 10;
    d.skills[0] = 25, d.skills[1] = 46, d.skills[2] = 0;
    d.skillValues[0] = 50, d.skillValues[1] = 50, d.skillValues[2] = 0;
    AppearanceChoices a;
    // Here the facial hair is kept: graphic 8256 arrives as 0x2040 and entry 0x044D as 0x044E.
    a.skinEntry = 0x03E9, a.hairGraphic = 8251, a.hairEntry = 0x044D, a.facialHairGraphic = 8256,
    a.facialHairEntry = 0x044D, a.shirtEntry = 0x0383, a.pantsEntry = 0x01BA;
    CommitNewCharacter(a, 0);  // the map's first town, the server's location 0
  });
  ASSERT_TRUE(g_inWorld);
  const Bytes* create = Find(server, 0x00);
  ASSERT_NE(create, nullptr);
  const Bytes expected = Cat({{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                              Text("Bram Oak", 30),
                              ExpectedBlock(0),
                              {0x00, 60, 10, 10, 25, 50, 46, 50, 0, 0,
                               0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x20, 0x40, 0x04, 0x4E,
                               0x01, 0x00, 0, 0, 0, 0, 0x0A, 0x00, 0x00, 0x05, 0x03, 0x84, 0x01, 0xBB}});
  EXPECT_EQ(*create, expected);
}

}  // namespace
