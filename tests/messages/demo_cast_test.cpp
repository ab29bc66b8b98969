// The demo server's cast as a player meets it: the client logs in to the loopback server with the
// demo's scenes, and every mobile placed around the player is named over its head by its own name
// (the label the client asks for as the mobile comes in), and the property lists the server announced
// read, in the client's own formatting, as each item's name and its lines.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "base/strings.h"
#include "datagen/cliloc.h"
#include "datagen/fonts.h"
#include "graphics/fonts.h"
#include "l10n/cliloc.h"
#include "settings/features.h"
#include "login/login_fixture.h"
#include "shell/main_window.h"
#include "support/demo_cast.h"
#include "support/login_server.h"
#include "support/overhead_texts.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "world/object_manager.h"
#include "world/property_lists.h"
#include "world/world_objects.h"

namespace {

using S = testsupport::WorldScene;
using M = testsupport::MobileScene;
using V = testsupport::VendorTrade;
using X = testsupport::WorldExtras;

class DemoCastTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    testsupport::ResetWorldModel();
    g_playerSerial = 0;
    g_player->setSerial(0);
    testsupport::LoadSceneTileData(m_dir.path());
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
    testsupport::ClearWorldModel();
    LoginTest::TearDown();
  }

  // Logs in and enters the world; the client asks for what it needs (names, property lists) as it
  // does every tick, and leaves once every mobile of the cast has a text over its head and the lists
  // have come.
  void play(testsupport::LoginFlowServer& server, const std::map<uint32_t, std::string>& cast) {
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
            if (mobile == nullptr || testsupport::OverheadTextsOf(mobile).empty()) return false;
          }
          return GetPropertyCount(S::kChest) > 0;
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
  X extras;
  V vendor;
  M mobiles(S::kX, S::kY, S::kZ);
  server.worldExtras = &extras;
  server.vendorTrade = &vendor;
  server.mobileScene = &mobiles;
  const std::map<uint32_t, std::string> cast = {
      {S::kMobile, "Ravik"},    {V::kVendor, "Merrit"},        {V::kPartner, "Aldo"},
      {M::kPatrol, "Brenna"},   {M::kRider, "Castor"},         {M::kMonster, "a marsh troll"},
      {M::kAnimal, "a brown deer"}, {M::kSitter, "Delia"},     {M::kDoomed, "Evander"},
  };
  play(server, cast);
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

  // The announced lists, as the popup and the labels read them: the name line (a stack with its
  // amount kept), then the item's own lines.
  const struct Listed {
    uint32_t serial;
    const char* name;  // with the first argument kept, as the popup shows it
    const char* lines;
  } listed[] = {
      {S::kPile, "12 Black Pearls", "A Reagent For Spells<BR>Weight: 1 Stone"},
      {S::kChest, "A Sturdy Wooden Chest", "Contents: 2 Items"},
      {S::kChestItemB, "A Folded Shirt", "Colour: Sky Blue"},
      {S::kCandle, "A Lit Candle", "Burns: Until Dawn"},
      {X::kDeed, "A Tower Deed", "Use: Raises A Tower"},
      {S::kMobile, "Ravik", ""},
  };
  for (const Listed& item : listed) {
    SCOPED_TRACE(item.name);
    WideString name, lines;
    FormatPropertyListName(item.serial, name, false, true);
    FormatPropertyListHtml(item.serial, lines, false, true);
    EXPECT_EQ(narrow(name), item.name);
    EXPECT_EQ(narrow(lines), item.lines);
  }
}

}  // namespace
