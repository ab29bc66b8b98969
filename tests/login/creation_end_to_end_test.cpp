// Character creation end to end: the loopback servers send an empty character list, the client goes
// to creation at once, commits a character and enters the world with it.
#include <algorithm>
#include <functional>

#include "base/random.h"
#include "datagen/dataset.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/fonts.h"
#include "gump/button_gump.h"
#include "gump/choice_list.h"
#include "gump/hue_picker.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "login/char_creation_gump.h"
#include "login/creation_road.h"
#include "login/profession_gump.h"
#include "login/professions.h"
#include "login/start_location_gump.h"
#include "login/start_locations.h"
#include "windows/skills.h"

#include "datagen/scene_graphics.h"
#include "login/login_fixture.h"
#include "login/new_character.h"
#include "messages/player_messages.h"
#include "settings/map_files_mask.h"
#include "settings/server_config_files.h"
#include "support/bytes.h"
#include "support/login_server.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using testsupport::Bytes;
using testsupport::Cat;
using testsupport::Text;

class CreationEndToEndTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    testsupport::ResetWorldModel();
    g_playerSerial = 0;
    g_player->setSerial(0);
    testsupport::LoadSceneTileData(m_dir.path());
    // The creation screens read the professions, skill names, texts and fonts of the data set.
    ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
    InitFonts();
    LoadSkillNames();
    m_arts = datagen::SampleGumpArt();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      auto it = m_arts.find(entry);
      if (file != ArtFile::Gump || it == m_arts.end() || !it->second.bytes) return nullptr;
      length = static_cast<uint32_t>(it->second.bytes->size());
      extra = it->second.extra;
      return it->second.bytes->data();
    });
    ClearProfessions();
    g_newCharacterData = NewCharacterData{};
  }
  void TearDown() override {
    CloseCreationScreens();
    ClearProfessions();
    SetArtRecordSource(nullptr);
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
    ASSERT_EQ(ConnectLoginServer(), 1);
    BeginAccountLogin(g_accountName, g_accountPassword, 0);
    bool created = false;
    std::function<void()> pump = [&] {
      PollNetwork();
      if (g_serverListGump && !g_onGameServer && !created) {
        g_newCharacterData.serverIndex = static_cast<uint8_t>(g_serverTable.ids[0]);
        SelectServer(g_serverTable.ids[0]);
        CloseServerList();
      }
      if (g_professionGump && !created) {
        created = true;
        create();
      }
      if (g_inWorld) {
        g_reportConnectionLoss = false;
        CloseCurrentConnection();
      }
    };
    server.setPump(pump);
    ASSERT_TRUE(server.serveOneClient(kLoadedMachineMs, kLoadedMachineMs));
    EXPECT_TRUE(created) << "an empty list opens creation at once";
  }
  std::map<uint32_t, datagen::IndexedRecord> m_arts;
  static void Click(Gump* gump) {
    ASSERT_TRUE(gump && KZ_IS_VALID(gump));
    gump->onMouseDown(1, 1);
    if (KZ_IS_VALID(gump)) gump->onMouseUp(1, 1);
  }
  static ProfessionButton* ButtonFor(int32_t desc) {
    for (ProfessionButton* b : g_professionGump->buttons) {
      if (desc == 0 ? b->profession == nullptr : (b->profession && b->profession->desc == desc)) return b;
    }
    return nullptr;
  }
  // Opens a colour panel's control and picks its first cell.
  static void PickFirstHue(CharCreationGump* screen, Gump* panel, HueControlGump* control) {
    Click(panel);
    ASSERT_TRUE(control->active);
    control->onMouseDown(control->marginX + 1, control->marginY + 1);
    EXPECT_FALSE(control->active);
    (void)screen;
  }
  static const Bytes* Find(const testsupport::LoginFlowServer& server, uint8_t id) {
    for (const Bytes& m : server.received) {
      if (!m.empty() && m[0] == id) return &m;
    }
    return nullptr;
  }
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
    // The listed "Ranger" moves on to the appearance screen at once.
    Click(ButtonFor(1));
    CharCreationGump* screen = g_charCreationGump;
    ASSERT_NE(screen, nullptr);
    Click(screen->femaleLabel);
    screen->nameEntry->setText("Ilsa");
    PickFirstHue(screen, screen->shirtPanel, screen->shirtHueControl);
    PickFirstHue(screen, screen->pantsPanel, screen->pantsHueControl);
    KzSrand(1);  // the random town: rand() 41, town 5
    Click(screen->nextButton);
    ASSERT_NE(g_startLocationGump, nullptr);
    EXPECT_EQ(g_startLocationGump->committedSelection, 5);
  });
  ASSERT_TRUE(g_inWorld);
  const Bytes* create = Find(server, 0x00);
  ASSERT_NE(create, nullptr);
  const Bytes expected = Cat({{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                              Text("Ilsa", 30),
                              ExpectedBlock(1),
                              {0x01,  // female | human << 1
                               35, 35, 10, 31, 30, 38, 30, 10, 40,
                               0x03, 0xEA,              // skin: the human skin control's first cell + 1
                               0x20, 0x3B, 0x04, 0x4E,  // "Short", the hair control's first cell + 1
                               0x00, 0x00, 0x00, 0x00,  // no facial hair on a female
                               0x01,                    // the server id's low byte
                               0xFF,                    // town 5 lies beyond the server's one location
                               0, 0, 0, 0,              // slot
                               0x0A, 0x00, 0x00, 0x05,  // local address
                               0x00, 0xCA, 0x00, 0xCA}});
  EXPECT_EQ(*create, expected);
  EXPECT_EQ(g_player->serial, testsupport::WorldScene::kPlayer);
  EXPECT_EQ(g_professionGump, nullptr);
  EXPECT_EQ(g_charCreationGump, nullptr);
  EXPECT_EQ(g_startLocationGump, nullptr);
}

TEST_F(CreationEndToEndTest, TheCustomProfessionCommitsTheMapsTown) {
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  server.characters.clear();
  run(server, [] {
    ProfessionGump* professions = g_professionGump;
    Click(ButtonFor(0));
    // Three skills from the list: Magery, Mining and Alchemy.
    const int skills[3] = {25, 45, 0};
    for (int i = 0; i < 3; ++i) {
      Click(professions->skillLabels[i]);
      ScrollChoiceList* list = professions->skillList;
      const auto shown = list->ids.begin() + list->entryCount;
      const auto row = std::find(list->ids.begin(), shown, skills[i]);
      ASSERT_NE(row, shown);
      list->firstRow = static_cast<int>(row - list->ids.begin());
      list->redraw();
      list->onMouseDown(25, list->listRect.top + 1);
      list->onMouseTick();
      list->onMouseUp(25, list->listRect.top + 1);
    }
    // The third skill's thumb dragged to 20: the other two give 10 each.
    SliderThumb* thumb = professions->skillSliders[2]->thumb;
    thumb->onMouseDown(0, 0);
    thumb->onMouseDrag(36, 0);
    thumb->onMouseUp(36, 0);
    Click(professions->nextButton);
    CharCreationGump* screen = g_charCreationGump;
    ASSERT_NE(screen, nullptr);
    screen->nameEntry->setText("Bram Oak");
    // The facial hair from its drop-down: "Goatee".
    screen->onDropDown(screen->beardList);
    auto* popup = static_cast<PlainListBoxControl*>(g_gumpListHead);
    ASSERT_TRUE(popup->isListBoxControl());
    popup->selected = 1;
    popup->onMouseDown(5, 20);
    PickFirstHue(screen, screen->shirtPanel, screen->shirtHueControl);
    PickFirstHue(screen, screen->pantsPanel, screen->pantsHueControl);
    Click(screen->nextButton);
    StartLocationGump* map = g_startLocationGump;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(g_gumpListHead, map) << "the map is shown for the custom profession";
    // A double click on the first town's name.
    const int x = kStartTowns[0].x + 2, y = kStartTowns[0].y;
    map->onMouseDown(x, y);
    map->onMouseUp(x, y);
    map->onMouseDown(x, y);
    map->onMouseUp(x, y);
  });
  ASSERT_TRUE(g_inWorld);
  const Bytes* create = Find(server, 0x00);
  ASSERT_NE(create, nullptr);
  const Bytes expected = Cat({{0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                              Text("Bram Oak", 30),
                              ExpectedBlock(0),
                              {0x00,  // male human
                               60, 10, 10, 25, 40, 45, 40, 0, 20,
                               0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E,
                               0x20, 0x40, 0x04, 0x4E,  // the goatee in the facial-hair control's first cell + 1
                               0x01, 0x00,              // the map's first town, the server's location 0
                               0, 0, 0, 0, 0x0A, 0x00, 0x00, 0x05, 0x00, 0xCA, 0x00, 0xCA}});
  EXPECT_EQ(*create, expected);
}

}  // namespace
