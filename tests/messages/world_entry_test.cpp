// World entry end to end: the loopback server plays the login and then the world-entry scene; the
// client holds the scene in its world model afterwards, and with the demo's scenes names every
// mobile and item as the demo's cast gives it.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "base/strings.h"
#include "datagen/cliloc.h"
#include "datagen/fonts.h"
#include "datagen/scene_graphics.h"
#include "graphics/fonts.h"
#include "l10n/cliloc.h"
#include "settings/features.h"
#include "support/demo_cast.h"
#include "support/overhead_texts.h"
#include "world/property_lists.h"
#include "graphics/app_window.h"
#include "login/login_fixture.h"
#include "messages/player_messages.h"
#include "shell/main_window.h"
#include "support/login_server.h"
#include "support/message_writer.h"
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
  ASSERT_TRUE(PlayIntoWorld(server, [] { return true; }, 1));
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

namespace {

using Scene = testsupport::MobileScene;
using Vendor = testsupport::VendorTrade;
using Extras = testsupport::WorldExtras;

// The demo's cast as a player meets it: the client logs in to the loopback server with the demo's
// scenes, and every mobile placed around the player is named over its head by its own name (the
// label the client asks for as the mobile comes in), and the property lists the server announced
// read, in the client's own formatting, as each item's name and its lines.
class DemoCastTest : public WorldEntryTest {
 protected:
  void SetUp() override {
    WorldEntryTest::SetUp();
    testsupport::UseOverheadTexts();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));  // the labels over the mobiles
    CreateMegaCliloc();
    m_texts = datagen::ClilocBytes(datagen::SampleEnglishTexts());
    GetMegaCliloc()->loadBytes(m_texts.data(), m_texts.size());
    ResetPropertyLists();
  }
  void TearDown() override {
    ResetPropertyLists();
    SetCharacterListFlags(0);
    DestroyMegaCliloc();
    FreeFonts();
    WorldEntryTest::TearDown();
  }

  // Logs in and enters the world; the client asks for what it needs (names, property lists) as it
  // does every tick, and leaves once every mobile of the cast has a text over its head and its list,
  // and the items' lists have come.
  void play(testsupport::LoginFlowServer& server, const std::map<uint32_t, std::string>& cast,
            const std::vector<uint32_t>& items) {
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = server.loginPort();
    AddLoginServerEntry(g_loginServers, entry);
    const bool answered = PlayIntoWorld(
        server,
        [&] {
          RequestPendingPropertyLists();
          for (const auto& [serial, name] : cast) {
            const Item* mobile = FindItemBySerial(serial);
            if (mobile == nullptr || testsupport::OverheadTextsOf(mobile).empty() || GetPropertyCount(serial) == 0)
              return false;
          }
          return std::all_of(items.begin(), items.end(), [](uint32_t serial) { return GetPropertyCount(serial) > 0; });
        },
        40000);
    EXPECT_TRUE(answered) << server.log;
  }
  static std::string narrow(const WideString& text) {
    std::string out;
    for (int32_t i = 0; i < text.length(); ++i) out += text.c_str()[i] < 0x80 ? static_cast<char>(text.c_str()[i]) : '?';
    return out;
  }

  std::vector<uint8_t> m_texts;
};

TEST_F(DemoCastTest, EachMobileIsNamedOverItsHeadAndEachAnnouncedItemReadsAsItself) {
  testsupport::LoginFlowServer server;
  ASSERT_TRUE(server.listening());
  Extras extras;
  Vendor vendor;
  Scene mobiles(S::kX, S::kY, S::kZ);
  server.worldExtras = &extras;
  server.vendorTrade = &vendor;
  server.mobileScene = &mobiles;
  const std::map<uint32_t, std::string> cast = {
      {S::kMobile, "Ravik"},            {Vendor::kVendor, "Merrit"}, {Vendor::kPartner, "Aldo"},
      {Scene::kPatrol, "Brenna"},       {Scene::kRider, "Castor"},   {Scene::kMonster, "a marsh troll"},
      {Scene::kAnimal, "a brown deer"}, {Scene::kSitter, "Delia"},   {Scene::kDoomed, "Evander"},
  };
  // The announced lists, as the popup and the labels read them: the name line (a stack with its
  // amount kept), then the item's own lines.
  const struct Listed {
    uint32_t serial;
    const char* name;  // with the first argument kept, as the popup shows it
    const char* lines;
  } listed[] = {
      {S::kPile, "12 Black Pearls", "A Reagent For Spells<BR>Weight: 1 Stone"},
      {S::kChest, "A Sturdy Wooden Chest", "Contents: 3 Items"},
      {S::kChestItemB, "A Folded Shirt", "Colour: Sky Blue"},
      {S::kCandle, "A Lit Candle", "Burns: Until Dawn"},
      {Extras::kDeed, "A Tower Deed", "Use: Raises A Tower"},
  };
  std::vector<uint32_t> items;
  for (const Listed& item : listed) items.push_back(item.serial);
  play(server, cast, items);
  ASSERT_TRUE(g_inWorld);

  for (const auto& [serial, name] : cast) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testsupport::DemoMobileName(serial), name);
    const Item* mobile = FindItemBySerial(serial);
    ASSERT_NE(mobile, nullptr);
    const std::vector<std::string> texts = testsupport::OverheadTextsOf(mobile);
    EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << "over the mobile's head";
  }
  // No two mobiles share a name.
  std::set<std::string> names;
  for (const auto& [serial, name] : cast) names.insert(name);
  EXPECT_EQ(names.size(), cast.size());

  for (const Listed& item : listed) {
    SCOPED_TRACE(item.name);
    WideString name, lines;
    FormatPropertyListName(item.serial, name, false, true);
    FormatPropertyListHtml(item.serial, lines, false, true);
    EXPECT_EQ(narrow(name), item.name);
    EXPECT_EQ(narrow(lines), item.lines);
  }
  // Every mobile's list names it, as its property popup then reads.
  for (const auto& [serial, name] : cast) {
    SCOPED_TRACE(name);
    WideString line;
    FormatPropertyListName(serial, line, false, true);
    std::string titled = name;
    for (size_t i = 0; i < titled.size(); ++i)
      if (i == 0 || titled[i - 1] == ' ') titled[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(titled[i])));
    EXPECT_EQ(narrow(line), titled);
  }
}

// What the demo server answers about its mobiles: each one's context menu, and its name as a label
// the first time the client asks; a mobile the client sees anew (Evander standing up again) is not
// named again where property lists name the mobiles, so the journal does not fill with its name.
// Without property lists a look is the player's own click, answered each time.
TEST(DemoServerAnswers, EveryMobileHasAMenuAndIsLabelledOnceWhereListsNameIt) {
  auto ask = [](Extras& extras, uint8_t id, uint32_t serial) {
    testsupport::Bytes m{id};
    if (id == 0xBF) m = {0xBF, 0, 9, 0, 0x13};
    testsupport::Put32(m, serial);
    std::string log;
    return extras.answer(m, log);
  };
  Extras extras;
  extras.afterEntry();
  for (uint32_t serial : testsupport::DemoMobiles()) {
    SCOPED_TRACE(testsupport::DemoMobileName(serial));
    const std::vector<testsupport::Bytes> menu = ask(extras, 0xBF, serial);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0][0], 0xBF);
    EXPECT_EQ(testsupport::Get16(menu[0], 3), 0x14);
    EXPECT_EQ(testsupport::Get32(menu[0], 7), serial);
    EXPECT_GT(menu[0][11], 0) << "rows";
    EXPECT_EQ(ask(extras, 0x09, serial).size(), 1u) << "the first look";
    EXPECT_EQ(ask(extras, 0x09, serial).size(), 0u) << "a look again";
  }
  EXPECT_EQ(ask(extras, 0x09, S::kChest).size(), 1u);
  EXPECT_EQ(ask(extras, 0x09, S::kChest).size(), 1u) << "an item is described each time";
  extras.afterEntry();
  EXPECT_EQ(ask(extras, 0x09, Scene::kDoomed).size(), 1u) << "named again after a new world entry";
  Extras labels;
  labels.propertyLists = false;
  labels.afterEntry();
  EXPECT_EQ(ask(labels, 0x09, Scene::kDoomed).size(), 1u);
  EXPECT_EQ(ask(labels, 0x09, Scene::kDoomed).size(), 1u) << "a click's look, answered each time";
}

}  // namespace
