// The saved window layout: what each record of the file opens, asks for or keeps; the reading's
// limits; the reopening of containers one at a time; what a save writes and where.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <filesystem>
#include <map>
#include <fstream>
#include <span>
#include <vector>

#include "base/tick.h"
#include "datagen/desktop_file.h"
#include "datagen/scene_graphics.h"
#include "graphics/back_buffer.h"
#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "messages/enter_world.h"
#include "messages/world_messages.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/login_servers.h"
#include "settings/server_config_files.h"
#include "support/chat_messages.h"
#include "support/net_client.h"
#include "support/temp_dir.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "net/dispatch.h"
#include "text/chat_window.h"
#include "text/journal_gump.h"
#include "text/messenger.h"
#include "windows/combat_ability_book_gump.h"
#include "windows/container_gump.h"
#include "windows/desktop.h"
#include "windows/fighting_style_gump.h"
#include "windows/icon_gumps.h"
#include "windows/item_prop_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/radar_gump.h"
#include "windows/status_gump.h"
#include "windows/web_browser_window.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using datagen::DesktopFileWriter;
using datagen::SceneGraphics;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = testsupport::kTestPlayerSerial;
constexpr uint32_t kBackpack = 0x40000200, kBag = 0x40000201, kBook = 0x40000202, kGroundBox = 0x40000300;

// The fake wall clock in milliseconds. It stands outside the fixture so that the lambda given to
// g_getWallClockMs needs no capture; after SetUp it moves only when a test adds to it.
uint64_t g_wallMs = 0;

// Each test starts as a logged-in player in the world with an empty restore table and reopen
// queue. Tests build a layout with DesktopFileWriter, apply its bytes or load it from the
// temporary directory, then look at three things: the windows on the gump list, the messages
// caught in sent, and the globals that hold places for later.
class DesktopTest : public gumptest::GumpTest {
 protected:
  void SetUp() override {
    GumpTest::SetUp();
    testsupport::ResetNetwork();
    testsupport::LoadSceneTileData(m_dir.path());
    testsupport::ResetWorldModel();
    g_wallMs = 1'000'000'000;
    g_getWallClockMs = [] { return g_wallMs; };
    // The span only views the caller's bytes, so each message is copied into sent. The lambda
    // holds this, which is why TearDown takes the sink away first.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_loginConfirmed = true;
    g_inWorld = true;
    std::snprintf(g_accountName, sizeof g_accountName, "%s", "acct");
    std::snprintf(g_characterName, sizeof g_characterName, "%s", "Hero");
    g_chosenShardName = "Shard";
    g_defaultCharSlot = 0;
    ServerConfigFiles::setEnabled(false);
    g_reopenQueue = {};
    g_desktopRestoreTable = {};
    g_desktopKept = {};
    g_newbieLayout = false;
    g_movePaperdollOutside = false;
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    DestroyAllGumps();
    DestroyGump(g_itemPropGump);
    testsupport::ClearWorldModel();
    testsupport::ResetNetwork();
    g_inWorld = false;
    g_loginConfirmed = false;
    g_chosenShardName.clear();
    g_characterName[0] = '\0';
    g_accountName[0] = '\0';
    ClearReopenQueue();
    InitTickSource();
    GumpTest::TearDown();
  }

  // The player's backpack (layer 21) with a bag inside it.
  static void EquipBackpackAndBag() {
    Item* backpack = CreateItemByClassRule(kBackpack, SceneGraphics::kContainer, 0, true);
    backpack->equipOn(g_player, 21);
    Item* bag = CreateItemByClassRule(kBag, SceneGraphics::kContainer, 0, false);
    bag->addToContainer(static_cast<ContainerItem*>(backpack), 10, 10, 0);
  }
  // Builds the window directly instead of through the open message, so a test calls
  // ApplySavedGumpPosition itself when it wants the saved place. The serial must belong to an item
  // that already exists.
  static Gump* ContainerWindow(uint32_t serial, int x, int y) {
    Item* item = FindItemBySerial(serial);
    auto* window = new ContainerGump(x, y, nullptr, item, 1, 100, 100, 60);
    AddGump(window, nullptr);
    return window;
  }
  std::vector<Bytes> sentWithId(uint8_t id) const {
    std::vector<Bytes> found;
    for (const Bytes& m : sent) {
      if (!m.empty() && m[0] == id) found.push_back(m);
    }
    return found;
  }
  // Adds 1 for every window on the top-level list that is a T or derives from it, so with Gump as
  // T it counts the whole list. Children of windows are not visited.
  template <typename T>
  static int CountTopLevel() {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) n += dynamic_cast<T*>(g) != nullptr;
    return n;
  }
  // The walk starts at the list head, so with several matches the one nearest the front is
  // returned; null means there is none.
  template <typename T>
  static T* FirstTopLevel() {
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (auto* t = dynamic_cast<T*>(g)) return t;
    }
    return nullptr;
  }
  std::string desktopPath() const { return m_dir.file("Desktop/acct/Shard/Hero/desktop.kzs"); }
  // A file that cannot be opened reads as an empty string, so a missing save shows up as size 0
  // rather than as an error.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Reads little-endian: the bytes 01 00 00 00 give 1. Each char goes through uint8_t first so
  // that values from 0x80 up are not sign-extended, and the top byte is widened to unsigned before
  // the shift by 24, which could overflow an int. The four bytes must lie inside the string.
  static uint32_t U32At(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
  }
  // The type bytes of a saved file, walked with the record sizes the writer uses.
  static std::vector<int> RecordTypes(const std::string& s) {
    // Field bytes by record type, without the type byte itself. The walk begins at 4, behind the
    // owner's serial, and steps 1 + size: a spell icon (type 24) takes 13 bytes. A type not in the
    // table is still reported and ends the walk, so a wrong size tends to show as a stray type in
    // the result.
    static const std::map<int, size_t> kSizes = {{0, 9},  {1, 9},  {2, 13}, {3, 13}, {4, 13}, {5, 14}, {6, 9},
                                                 {7, 9},  {9, 8},  {10, 32}, {12, 24}, {13, 24}, {14, 24},
                                                 {15, 9}, {16, 25}, {20, 9}, {21, 9}, {22, 10}, {23, 8}, {24, 12}};
    std::vector<int> types;
    for (size_t at = 4; at < s.size();) {
      const int type = static_cast<uint8_t>(s[at]);
      types.push_back(type);
      auto size = kSizes.find(type);
      if (size == kSizes.end()) break;
      at += 1 + size->second;
    }
    return types;
  }

  testsupport::TempDir m_dir;
  std::vector<Bytes> sent;
};

// Twenty records go through one reading, and the checks then look where they take effect: in the
// restore table, the reopen queue, a request to the server, an open window or the kept values.
TEST_F(DesktopTest, EveryRecordTypeTakesEffect) {
  EquipBackpackAndBag();
  const int32_t chat[8] = {30, 40, 300, 200, 7, 8, 0, 1};
  const int32_t gmChat[6] = {1, 2, 300, 300, 0, 1};
  // The first number comes back as the game area's x and the last two as the back buffer's size.
  // With the byte that follows, the six numbers fill the 25 field bytes of type 16.
  const int32_t window[6] = {12, 16, 100, 50, 800, 600};
  DesktopFileWriter layout(kPlayer);
  layout.paperdoll(400, 10, 0)
      .status(20, 30, 1)
      .journal(50, 60, 0, 320, 240)
      .container(70, 80, kBackpack, 0)
      .skills(90, 100, 1, 250, 300)
      .spellbook(110, 120, 0, 3, kBook)
      .fightingStyle(130, 140, 0)
      .oldSpellIcon(150, 160, 4)
      .popupHelp(170, 180)
      .chat(chat)
      .keptWindow(12, gmChat)
      .radar(190, 200, 1)
      .window(window, 0)
      .sizedContainer(210, 220, kBag, 1, 180, 160)
      .skipped()
      .skillIcon(230, 240, 7)
      .abilityIcon(250, 260, 2)
      .combatBook(270, 280, 0, 2)
      .itemProps(290, 300)
      .spellIcon(310, 320, 42);
  // The result counts entries of the restore table, not records read: five of the twenty describe
  // windows that have to wait for the server's answer.
  EXPECT_EQ(ApplyDesktopBytes(layout.text()), 5);

  // The restore table: paperdoll, backpack, skills, spellbook, bag, in file order.
  const DesktopRestoreTable& table = g_desktopRestoreTable;
  ASSERT_TRUE(table.active);
  ASSERT_EQ(table.count, 5);
  EXPECT_EQ(table.entries[0].type, 0);
  EXPECT_EQ(table.entries[0].x, 400);
  EXPECT_EQ(table.entries[1].serial, kBackpack);
  EXPECT_EQ(table.entries[2].type, 4);
  EXPECT_EQ(table.entries[2].width, 250);
  EXPECT_EQ(table.entries[2].minimized, 1);
  EXPECT_EQ(table.entries[3].page, 3);
  EXPECT_EQ(table.entries[3].serial, kBook);
  EXPECT_EQ(table.entries[4].type, 17);
  EXPECT_EQ(table.entries[4].height, 160);
  // Only the entries with a container or book serial are queued; the paperdoll and the skills have
  // been requested already.
  EXPECT_EQ(g_reopenQueue.serials, (std::vector<uint32_t>{kBackpack, kBook, kBag}));
  EXPECT_FALSE(IsContainerReopenFinished());

  // Requests: the paperdoll (bit 31), the status (kind 4), the skills (kind 5), the chat.
  const Bytes paperdoll{0x06, 0x80, 0x00, 0x00, 0x01};
  EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{paperdoll});
  const std::vector<Bytes> status = sentWithId(0x34);
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 1}));
  EXPECT_EQ(status[1][5], 5);
  ASSERT_EQ(sentWithId(0xB5).size(), 1u);
  EXPECT_EQ(sentWithId(0xB5)[0].size(), 64u);

  // Windows the client owns open at once, where they were.
  auto* statusGump = FirstTopLevel<StatusGump>();
  ASSERT_NE(statusGump, nullptr);
  EXPECT_EQ(statusGump->x, 20);
  EXPECT_TRUE(statusGump->compact());
  EXPECT_EQ(g_layoutStatusGump, statusGump);
  auto* style = FirstTopLevel<FightingStyleGump>();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->x, 130);
  EXPECT_EQ(g_fightingStyleGump, style);
  auto* radar = FirstTopLevel<RadarGump>();
  ASSERT_NE(radar, nullptr);
  EXPECT_EQ(radar->artId, 5010);
  EXPECT_EQ(radar->x, 190);
  std::vector<int> spells;
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (auto* icon = dynamic_cast<SpellIconGump*>(g)) spells.push_back(icon->spell);
  }
  std::sort(spells.begin(), spells.end());
  EXPECT_EQ(spells, (std::vector<int>{5, 42}));  // the legacy record counts spells from 0
  ASSERT_NE(FirstTopLevel<SkillIconGump>(), nullptr);
  EXPECT_EQ(FirstTopLevel<SkillIconGump>()->skill, 7);
  ASSERT_NE(FirstTopLevel<AbilityIconGump>(), nullptr);
  EXPECT_EQ(FirstTopLevel<AbilityIconGump>()->ability, 2);
  auto* book = FirstTopLevel<CombatAbilityBookGump>();
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->page, 2);

  // Kept for later and the window's geometry.
  EXPECT_EQ(g_desktopKept.popupHelpX, 170);
  EXPECT_EQ(g_desktopKept.chat.layoutB, 8);
  EXPECT_EQ(g_desktopKept.gmChat.width, 300);
  EXPECT_EQ(g_desktopKept.itemPropX, 290);
  EXPECT_EQ(g_backBufferSize.width, 800);
  EXPECT_EQ(g_backBufferSize.height, 600);
  EXPECT_EQ(g_gameAreaPosition.x, 12);
  EXPECT_FALSE(g_windowGeometryPending);
}

// A damaged or foreign layout may place a window at the integer limits: every window the records
// open stands on the screen, and drawing the window layer and finding the window under the cursor
// compute nothing that overflows (the sanitizer build checks the arithmetic).
TEST_F(DesktopTest, PositionsAtTheIntegerLimitsAreBroughtOntoTheScreen) {
  EquipBackpackAndBag();
  // The four pairs put x and y at either end of the range, together and crossed, so a clamp that
  // handles one axis or one sign alone does not pass.
  const int32_t kLimits[][2] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
                                {INT32_MAX, INT32_MIN}};
  for (const auto& at : kLimits) {
    SCOPED_TRACE(std::to_string(at[0]) + "," + std::to_string(at[1]));
    DestroyAllGumps();
    g_desktopRestoreTable = {};
    g_desktopKept = {};
    const int32_t x = at[0], y = at[1];
    const int32_t kept[6] = {x, y, 300, 300, 0, 0};
    const int32_t chat[8] = {x, y, 300, 200, 0, 0, 0, 0};
    DesktopFileWriter layout(kPlayer);
    layout.paperdoll(x, y, 0)
        .status(x, y, 0)
        .journal(x, y, 0, 320, 240)
        .container(x, y, kBackpack, 0)
        .skills(x, y, 0, 250, 300)
        .options(x, y, 0)
        .fightingStyle(x, y, 0)
        .oldSpellIcon(x, y, 4)
        .popupHelp(x, y)
        .chat(chat)
        .keptWindow(12, kept)
        .radar(x, y, 1)
        .skillIcon(x, y, 7)
        .abilityIcon(x, y, 2)
        .combatBook(x, y, 0, 2)
        .spellIcon(x, y, 42);
    ApplyDesktopBytes(layout.text());
    int windows = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      ++windows;
      EXPECT_GE(g->x, 0) << g->typeName();
      EXPECT_GE(g->y, 0) << g->typeName();
      // The corner on the screen (the clamp keeps the window's picture inside it).
      EXPECT_LE(g->x, g_backBufferSize.width) << g->typeName();
      EXPECT_LE(g->y, g_backBufferSize.height) << g->typeName();
    }
    // Guards the loop above, which would pass without checking anything if no window had opened.
    EXPECT_GE(windows, 6);
    for (int i = 0; i < g_desktopRestoreTable.count; ++i) {
      const DesktopRestoreEntry& e = g_desktopRestoreTable.entries[i];
      EXPECT_TRUE(e.x >= 0 && e.x < g_backBufferSize.width && e.y >= 0 && e.y < g_backBufferSize.height) << i;
    }
    EXPECT_TRUE(g_desktopKept.popupHelpX >= 0 && g_desktopKept.popupHelpX < g_backBufferSize.width);
    EXPECT_TRUE(g_desktopKept.gmChat.y >= 0 && g_desktopKept.gmChat.y < g_backBufferSize.height);
    EXPECT_TRUE(g_desktopKept.chat.x >= 0 && g_desktopKept.chat.x < g_backBufferSize.width);
    // A window placed there by other means: drawn and hit tested all the same.
    Gump* far = gumptest::PictureGump(0, 0, 40, 30, 0x7C00);
    far->x = x;
    far->y = y;
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    // The first pixel, the last one of a 640 x 480 buffer and the middle. The results of the calls
    // are not looked at; they are made for the arithmetic they run.
    for (const auto& point : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 240}}) {
      GumpUnderPoint(point.first, point.second, nullptr, true);
    }
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(far, ax, ay);
    // Widened to 64 bits before abs, since the absolute value of INT_MIN does not fit an int.
    EXPECT_LE(std::abs(static_cast<int64_t>(ax)), kFarOffScreen);
    EXPECT_LE(std::abs(static_cast<int64_t>(ay)), kFarOffScreen);
  }
}

// The first icon stands before the stop byte, the second icon and the paperdoll behind it. One
// icon and an inactive restore table show that what precedes the stop stays applied and nothing
// after it is read.
TEST_F(DesktopTest, ReadingEndsAtAnEndOrUnknownType) {
  for (uint8_t stop : {uint8_t{18}, uint8_t{30}, uint8_t{255}}) {
    SCOPED_TRACE(stop);
    DestroyAllGumps();
    FreeDeadGumps();
    DesktopFileWriter layout(kPlayer);
    layout.spellIcon(1, 1, 9).raw(stop, {}).spellIcon(2, 2, 10).paperdoll(3, 3, 0);
    EXPECT_EQ(ApplyDesktopBytes(layout.text()), 0);
    EXPECT_EQ(CountTopLevel<SpellIconGump>(), 1);
    EXPECT_FALSE(g_desktopRestoreTable.active);
  }
}

// The file begins with the serial of its owner, here one higher than the player's. A mismatch
// rejects the whole layout before a record opens a window or sends a request; g_newbieLayout
// waives the comparison.
TEST_F(DesktopTest, AnotherPlayersLayoutIsIgnoredUnlessItIsTheDefault) {
  DesktopFileWriter layout(kPlayer + 1);
  layout.status(5, 5, 0).paperdoll(1, 1, 0);
  EXPECT_EQ(ApplyDesktopBytes(layout.text()), 0);
  EXPECT_EQ(g_gumpListHead, nullptr);
  EXPECT_TRUE(sent.empty());

  g_newbieLayout = true;
  EXPECT_EQ(ApplyDesktopBytes(layout.text()), 1);
  EXPECT_EQ(CountTopLevel<StatusGump>(), 1);
  // The requests name this player, not the file's.
  ASSERT_EQ(sentWithId(0x06).size(), 1u);
  EXPECT_EQ(sentWithId(0x06)[0], (Bytes{0x06, 0x80, 0x00, 0x00, 0x01}));
}

TEST_F(DesktopTest, ARecordCutShortIsNotApplied) {
  struct Case {
    const char* name;
    uint8_t type;
    size_t fieldBytes;  // fewer than the record needs
  };
  // The lengths are one byte short of the sizes in RecordTypes, for instance 8 of 9 for the status
  // and 24 of 25 for the window, so each case sits right at the edge of the length check. Type 19
  // has no entry there.
  const Case cases[] = {{"status", 1, 8}, {"journal", 2, 12}, {"container", 3, 12}, {"spellbook", 5, 13},
                        {"window", 16, 24}, {"spell icon", 24, 11}, {"skipped", 19, 23}, {"chat", 10, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyAllGumps();
    FreeDeadGumps();
    sent.clear();
    ClearReopenQueue();
    g_backBufferSize = {640, 480};
    DesktopFileWriter layout(kPlayer);
    layout.spellIcon(1, 1, 3).raw(c.type, std::vector<uint8_t>(c.fieldBytes, 0x01));
    ApplyDesktopBytes(layout.text());
    EXPECT_EQ(CountTopLevel<SpellIconGump>(), 1);
    EXPECT_EQ(CountTopLevel<StatusGump>(), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(g_reopenQueue.serials.empty());
    EXPECT_EQ(g_backBufferSize.width, 640);
  }
}

TEST_F(DesktopTest, WindowSizesTheWindowRefusesAreSkipped) {
  struct Case {
    int32_t width, height;
    bool applied;
  };
  // The sizes bracket the rule. 640 x 480 and 4096 x 4096 are the outermost ones taken, and 4
  // pixels less (636, 476) or more (4100) is refused. 802 and 602 lie inside the range but are no
  // multiples of four, unlike every accepted value.
  const Case cases[] = {{800, 600, true},    {640, 480, true},   {4096, 4096, true}, {636, 480, false},
                        {640, 476, false},   {4100, 600, false}, {800, 4100, false}, {802, 600, false},
                        {800, 602, false},   {-800, 600, false}, {0, 0, false}};
  for (const Case& c : cases) {
    for (bool oldForm : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (oldForm ? " (old form)" : ""));
      // The last round may have changed the size, so the buffer is set back and rebuilt and the
      // pending flag raised again; otherwise a refused size could not be told from an applied one.
      g_backBufferSize = {640, 480};
      RecreateBackBuffer();
      g_windowGeometryPending = true;
      const int32_t values[6] = {0, 0, 0, 0, c.width, c.height};
      DesktopFileWriter layout(kPlayer);
      if (oldForm) {
        layout.oldWindow(values);
      } else {
        layout.window(values, 0);
      }
      layout.spellIcon(0, 0, 1);  // reading goes on after a refused size
      ApplyDesktopBytes(layout.text());
      EXPECT_EQ(g_backBufferSize.width, c.applied ? c.width : 640);
      EXPECT_EQ(g_backBufferSize.height, c.applied ? c.height : 480);
      EXPECT_EQ(g_windowGeometryPending, !c.applied);
      // At least one rather than exactly one, because icons from earlier rounds are still open.
      EXPECT_GE(CountTopLevel<SpellIconGump>(), 1);
    }
  }
  g_backBufferSize = {640, 480};
  RecreateBackBuffer();
}

TEST_F(DesktopTest, TheRestoreTableHoldsFiftyPlaces) {
  EquipBackpackAndBag();
  DesktopFileWriter layout(kPlayer);
  // Container i stands at (i, i), so a coordinate names the record it came from: records 0 to 49
  // fill the table, and 50 to 59 find no place.
  for (int i = 0; i < 60; ++i) layout.container(i, i, 0x40001000 + i, 0);
  layout.spellIcon(0, 0, 1);
  EXPECT_EQ(ApplyDesktopBytes(layout.text()), DesktopRestoreTable::kCapacity);
  EXPECT_EQ(g_desktopRestoreTable.entries[49].x, 49);
  // The records past the table are still read to the end.
  EXPECT_EQ(CountTopLevel<SpellIconGump>(), 1);
}

// A default layout cannot know the serial of the player's own backpack, so kBackpack replaces the
// container serial in the file, both in the queue and in the table. The spellbook record keeps its
// serial.
TEST_F(DesktopTest, TheDefaultLayoutStandsTheBackpackInForItsContainer) {
  EquipBackpackAndBag();
  g_newbieLayout = true;
  DesktopFileWriter layout(0);
  layout.container(5, 5, 0x12345678, 0).spellbook(6, 6, 0, 0, kBook);
  ApplyDesktopBytes(layout.text());
  EXPECT_EQ(g_reopenQueue.serials, (std::vector<uint32_t>{kBackpack, kBook}));
  EXPECT_EQ(g_desktopRestoreTable.entries[0].serial, kBackpack);
}

// Death stops the queueing only: the result is still 1, so the saved place is in the restore table
// all the same.
TEST_F(DesktopTest, ADeadPlayerQueuesNothing) {
  EquipBackpackAndBag();
  g_player->setDead(true);
  DesktopFileWriter layout(kPlayer);
  layout.container(5, 5, kBackpack, 0);
  EXPECT_EQ(ApplyDesktopBytes(layout.text()), 1);
  EXPECT_TRUE(g_reopenQueue.serials.empty());
  g_player->setDead(false);
}

// The queue works in file order with one attempt per three seconds of the wall clock. Here it
// holds the backpack, a box on the ground and the bag; the test follows each through its turn and
// counts the use requests, messages with id 0x06, that go out.
TEST_F(DesktopTest, ContainersAreAskedForOneEveryThreeSecondsParentsFirst) {
  EquipBackpackAndBag();
  Item* box = CreateItemByClassRule(kGroundBox, SceneGraphics::kContainer, 0, false);
  box->enterWorld(1000, 1000, 0);  // not inside the player: dropped from the queue
  // Starting the wait at the current second, 1,000,000, makes the first request due at second
  // 1,000,003 and not at once.
  g_reopenQueue.lastAttemptSecond = static_cast<int32_t>(g_wallMs / 1000);
  DesktopFileWriter layout(kPlayer);
  layout.container(300, 40, kBackpack, 0).container(320, 60, kGroundBox, 0).container(340, 80, kBag, 1);
  ApplyDesktopBytes(layout.text());
  auto useRequests = [&] { return sentWithId(0x06); };
  auto advance = [&](int ms) {
    g_wallMs += ms;
    ReopenSavedContainers();
  };

  // The clock stands at 1,000,002.999 s, which counts as second 1,000,002: two seconds since the
  // last attempt. One millisecond more makes it three.
  advance(2999);
  EXPECT_TRUE(useRequests().empty());
  advance(1);
  ASSERT_EQ(useRequests().size(), 1u);
  EXPECT_EQ(useRequests()[0], (Bytes{0x06, 0x40, 0x00, 0x02, 0x00}));
  // The server opens the backpack: it takes its saved place and leaves the queue.
  Gump* backpackWindow = ContainerWindow(kBackpack, 0, 0);
  // Called by hand, since ContainerWindow bypasses the message handler that would do it; without
  // it the backpack would stay queued and the box would not get the next turn.
  ApplySavedGumpPosition(kBackpack, nullptr, backpackWindow);
  EXPECT_EQ(backpackWindow->x, 300);
  EXPECT_EQ(backpackWindow->y, 40);

  advance(3000);  // the ground box is no longer inside the player: dropped, nothing asked
  EXPECT_EQ(useRequests().size(), 1u);
  // Dropping the box used up a turn: the wait runs again from second 1,000,006, so nothing goes
  // out at 1,000,007 and the bag is asked for at 1,000,009.
  advance(1000);
  EXPECT_EQ(useRequests().size(), 1u);
  advance(2000);
  ASSERT_EQ(useRequests().size(), 2u);
  EXPECT_EQ(useRequests()[1], (Bytes{0x06, 0x40, 0x00, 0x02, 0x01}));
  Gump* bagWindow = ContainerWindow(kBag, 0, 0);
  ApplySavedGumpPosition(kBag, nullptr, bagWindow);
  EXPECT_EQ(bagWindow->x, 340);
  EXPECT_TRUE(bagWindow->minimized);
  EXPECT_TRUE(IsContainerReopenFinished());

  // A window opened by the player later is not moved.
  Gump* later = ContainerWindow(kBag, 7, 7);
  // The bag's entry was used up by the window before, so this call finds nothing and the window
  // keeps its 7.
  ApplySavedGumpPosition(kBag, nullptr, later);
  EXPECT_EQ(later->x, 7);
}

TEST_F(DesktopTest, TheServerOpeningAQueuedContainerPutsItWhereItWas) {
  EquipBackpackAndBag();
  DesktopFileWriter layout(kPlayer);
  layout.container(333, 44, kBag, 0);
  ApplyDesktopBytes(layout.text());
  // The message carries the id 0x24, the bag's serial and 0x003C, which is 60. Handling it is
  // enough: the handler itself creates the window and applies the saved place, with no call from
  // the test.
  const testsupport::Bytes open = testsupport::HandlerForm({0x24, 0x40, 0x00, 0x02, 0x01, 0x00, 0x3C});
  HandleOpenContainer(open.data());
  auto* window = FirstTopLevel<ContainerGump>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->x, 333);
  EXPECT_EQ(window->y, 44);
  EXPECT_TRUE(IsContainerReopenFinished());
}

TEST_F(DesktopTest, TheBrowserOpensAtItsKeptPlaceOnce) {
  DestroyMessengerSocket();
  CreateMessengerSocket();
  const int32_t kept[6] = {40, 50, 500, 400, 0, 1};
  DesktopFileWriter layout(kPlayer);
  layout.keptWindow(13, kept);
  ApplyDesktopBytes(layout.text());
  EXPECT_EQ(g_webBrowserWindow, nullptr);  // no messenger connection: only kept
  OpenWebBrowser();
  ASSERT_NE(g_webBrowserWindow, nullptr);
  EXPECT_EQ(g_webBrowserWindow->x, 40);
  EXPECT_EQ(g_webBrowserWindow->y, 50);
  OpenWebBrowser();
  EXPECT_EQ(CountTopLevel<WebBrowserWindow>(), 1);
  ASSERT_EQ(QueuedMessengerCommands().size(), 1u);
  EXPECT_EQ(QueuedMessengerCommands()[0].substr(0, 3), u"/g ");
  // Saved with the window open, the kept place goes back to the file.
  g_webBrowserWindow->x = 60;
  SaveDesktop();
  const std::vector<int> types = RecordTypes(ReadAll(desktopPath()));
  EXPECT_EQ(std::count(types.begin(), types.end(), 13), 1);
  EXPECT_EQ(g_desktopKept.webBrowser.x, 60);
  DestroyMessengerSocket();
}

TEST_F(DesktopTest, LeavingTheWorldDropsTheQueue) {
  EquipBackpackAndBag();
  DesktopFileWriter layout(kPlayer);
  layout.container(1, 1, kBackpack, 0);
  ApplyDesktopBytes(layout.text());
  g_inWorld = false;
  // Three seconds pass so that a request would be due; its absence therefore comes from having
  // left the world and not from the timer.
  g_wallMs += 3000;
  ReopenSavedContainers();
  EXPECT_TRUE(IsContainerReopenFinished());
  EXPECT_TRUE(sentWithId(0x06).empty());
}

TEST_F(DesktopTest, SaveWritesTheLayoutUnderTheCharactersFolder) {
  EquipBackpackAndBag();
  auto* status = new StatusGump(g_player, false);
  status->x = 11;
  status->y = 12;
  AddGump(status, nullptr);
  AddGump(new SpellIconGump(3, 4, 17), nullptr);
  SaveDesktop();
  const std::string saved = ReadAll(desktopPath());
  ASSERT_GE(saved.size(), 4u);
  EXPECT_EQ(U32At(saved, 0), kPlayer);
  EXPECT_FALSE(std::filesystem::exists(desktopPath() + ".tmp"));
  // The front window first, then the chat, the window geometry and, last, the popup help.
  EXPECT_EQ(RecordTypes(saved), (std::vector<int>{24, 1, 10, 16, 9}));

  // Read back: the same windows at the same places.
  DestroyAllGumps();
  FreeDeadGumps();
  ApplyDesktopBytes(saved);
  ASSERT_NE(FirstTopLevel<StatusGump>(), nullptr);
  EXPECT_EQ(FirstTopLevel<StatusGump>()->x, 11);
  ASSERT_NE(FirstTopLevel<SpellIconGump>(), nullptr);
  EXPECT_EQ(FirstTopLevel<SpellIconGump>()->spell, 17);
}

// A layout saved in a window grown past 640 x 480 is read back at the next start, when the window is
// 640 x 480 again: the window grows back first, and every window, and the container window the server
// opens later, stands where it stood, outside the old 640 x 480 as much as inside it.
TEST_F(DesktopTest, ALayoutSavedInALargerWindowPutsEachWindowBackWhereItWas) {
  // Puts the size back in its destructor, because a failed ASSERT leaves the test by return. The
  // old size is taken when the object is made, so it has to stand before the lines that enlarge
  // the buffer.
  struct Restore {
    Extent size = g_backBufferSize;
    ~Restore() {
      g_backBufferSize = size;
      RecreateBackBuffer();
    }
  } restore;
  g_backBufferSize = {1024, 736};
  RecreateBackBuffer();
  EquipBackpackAndBag();
  struct Case {
    const char* name;
    int x, y;
    Gump* (*make)(int x, int y);
    bool (Gump::*kind)() const;
  };
  const Case cases[] = {
      {"the status window below the game area", 150, 485,
       [](int, int) -> Gump* { return new StatusGump(g_player, false); }, &Gump::isStatusGump},
      {"the radar below the game area", 10, 485, [](int x, int y) -> Gump* { return new RadarGump(x, y, 5011); },
       &Gump::isRadarGump},
      {"a skill icon at the right edge", 1000, 20, [](int x, int y) -> Gump* { return new SkillIconGump(x, y, 3); },
       &Gump::isSkillIconGump},
      {"a spell icon in the far corner", 990, 700, [](int x, int y) -> Gump* { return new SpellIconGump(x, y, 9); },
       &Gump::isSpellIconGump},
      {"the fighting style window right of the game area", 660, 100,
       [](int x, int y) -> Gump* { return new FightingStyleGump(x, y); }, &Gump::isFightingStyleGump},
      {"an ability icon inside the game area", 300, 200,
       [](int x, int y) -> Gump* { return new AbilityIconGump(x, y, 2); }, &Gump::isAbilityIconGump},
  };
  for (const Case& c : cases) {
    Gump* window = c.make(c.x, c.y);
    window->x = c.x;
    window->y = c.y;
    // A window that its own constructor has already put at the head of the list must not be added
    // a second time.
    if (!window->parent && g_gumpListHead != window) AddGump(window, nullptr);
  }
  ContainerWindow(kBackpack, 800, 600);
  SaveDesktop();

  // The next start: the window is 640 x 480 until the layout is read.
  DestroyAllGumps();
  FreeDeadGumps();
  g_backBufferSize = {640, 480};
  RecreateBackBuffer();
  // A save writes the geometry record behind the windows (type 16 after 24 and 1 in the test
  // above), yet the places have to be judged against the saved size. Were the windows placed at
  // 640 x 480 first, the icon at x = 1000 would be pulled inside 640.
  LoadDesktop();
  EXPECT_EQ(g_backBufferSize.width, 1024);
  EXPECT_EQ(g_backBufferSize.height, 736);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gump* found = nullptr;
    for (Gump* g = g_gumpListHead; g && !found; g = g->next)
      if ((g->*c.kind)()) found = g;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ((std::pair{found->x, found->y}), (std::pair{c.x, c.y}));
  }
  // The reading does not open the container; it only left an entry in the restore table. The new
  // window starts at 0, 0 and must be moved to 800, 600, a place that a clamp to the old 640 x 480
  // would have lost.
  Gump* backpackWindow = ContainerWindow(kBackpack, 0, 0);
  ApplySavedGumpPosition(kBackpack, nullptr, backpackWindow);
  EXPECT_EQ((std::pair{backpackWindow->x, backpackWindow->y}), (std::pair{800, 600}));
}

// A layout saved before the chat was ever opened keeps no place for it: the chat the server opens
// after the layout is read takes its default place and size, not a window of no size in the corner.
TEST_F(DesktopTest, AChatWithoutAKeptPlaceOpensAtItsDefaultPlaceAfterTheLayoutIsRead) {
  // A save writes the chat record (type 10) even when no chat is open, as
  // SaveWritesTheLayoutUnderTheCharactersFolder shows, so the reader has to recognise one that
  // holds no place.
  SaveDesktop();
  g_desktopKept = {};
  LoadDesktop();
  const Bytes chatOpened = testsupport::HandlerForm(testsupport::ChatEventMessage(1005, u"Loopling", u""));
  FindMessageHandler(0xB2)(chatOpened.data());
  ASSERT_NE(g_chatWindow, nullptr);
  EXPECT_EQ((std::vector<int>{g_chatWindow->x, g_chatWindow->y, g_chatWindow->width, g_chatWindow->height}),
            (std::vector<int>{0, 0, 640, 480}));
}

TEST_F(DesktopTest, EveryNameOfTheFolderIsMadePathSafe) {
  g_chosenShardName = "../Evil";
  std::snprintf(g_accountName, sizeof g_accountName, "%s", "a/b");
  std::snprintf(g_characterName, sizeof g_characterName, "%s", "..\\x");
  SaveDesktop();
  const std::string name = DesktopFileName();
  EXPECT_EQ(name.find(".."), std::string::npos) << name;
  // Desktop, account, shard, character and file name are joined by four slashes. A fifth would
  // mean that the slash of a/b or ../Evil had survived and made a folder of its own.
  EXPECT_EQ(std::count(name.begin(), name.end(), '/'), 4) << name;
  EXPECT_TRUE(std::filesystem::exists(m_dir.file(name))) << name;
  // Nothing was written outside the base directory.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_dir.path()).parent_path() / "desktop.kzs"));
}

TEST_F(DesktopTest, ContainerWindowsAreSavedPassByPass) {
  EquipBackpackAndBag();
  // The combat book is no container, and yet it is written once in every pass over the nesting
  // depths, which gives three records for one window.
  AddGump(new CombatAbilityBookGump(5, 5), nullptr);
  ContainerWindow(kBag, 20, 20);
  ContainerWindow(kBackpack, 10, 10);
  SaveDesktop();
  const std::string saved = ReadAll(desktopPath());
  const std::vector<int> types = RecordTypes(saved);
  // Depth 1 (backpack), depth 2 (bag), depth 3 (none): the combat book and item places in each.
  EXPECT_EQ(std::count(types.begin(), types.end(), 22), 3);
  EXPECT_EQ(std::count(types.begin(), types.end(), 3), 2);
  // Reading the file back queues the parents first.
  DestroyAllGumps();
  FreeDeadGumps();
  ApplyDesktopBytes(saved);
  EXPECT_EQ(g_reopenQueue.serials, (std::vector<uint32_t>{kBackpack, kBag}));
}

TEST_F(DesktopTest, ASpellbookInTheBackpackNeedsTheBackpacksWindowToBeSaved) {
  EquipBackpackAndBag();
  // Enough of a spellbook for the save: the window is recognised by isSpellbookGump, and the book
  // it shows is the item given to the base class.
  class SpellbookWindow : public Gump {
   public:
    SpellbookWindow(WorldObject* book) : Gump(0, 0, 0, book, 1, 50, 50) {}
    bool isSpellbookGump() const override { return true; }
  };
  Item* book = CreateItemByClassRule(kBook, SceneGraphics::kBook, 0, false);
  book->addToContainer(static_cast<ContainerItem*>(FindItemBySerial(kBackpack)), 1, 1, 0);
  AddGump(new SpellbookWindow(book), nullptr);
  SaveDesktop();
  std::vector<int> types = RecordTypes(ReadAll(desktopPath()));
  // The book lies in the backpack, and with no backpack window open it is left out. The second
  // save below differs only in that window.
  EXPECT_EQ(std::count(types.begin(), types.end(), 5), 0);

  ContainerWindow(kBackpack, 10, 10);
  SaveDesktop();
  types = RecordTypes(ReadAll(desktopPath()));
  EXPECT_EQ(std::count(types.begin(), types.end(), 5), 1);
}

TEST_F(DesktopTest, WithoutAShardTheSlotsLegacyFileIsUsed) {
  g_chosenShardName.clear();
  struct Case {
    int slot;
    const char* file;
  };
  // The legacy name counts from 1, so slot 0 uses desktop.kz1 and slot 5 desktop.kz6. The slots 6
  // and -1 on either side have no file and give an empty name.
  const Case cases[] = {{0, "desktop.kz1"}, {5, "desktop.kz6"}, {6, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    g_defaultCharSlot = c.slot;
    EXPECT_EQ(DesktopFileName(), c.file ? c.file : "");
    SaveDesktop();
    if (c.file) {
      EXPECT_EQ(U32At(ReadAll(m_dir.file(c.file)), 0), kPlayer);
    }
  }
  // The legacy file is read back on entry.
  g_defaultCharSlot = 5;
  DesktopFileWriter layout(kPlayer);
  layout.spellIcon(9, 9, 33);
  std::ofstream(m_dir.file("desktop.kz6"), std::ios::binary) << layout.text();
  DestroyAllGumps();
  FreeDeadGumps();
  LoadDesktop();
  EXPECT_FALSE(g_newbieLayout);
  ASSERT_NE(FirstTopLevel<SpellIconGump>(), nullptr);
  EXPECT_EQ(FirstTopLevel<SpellIconGump>()->spell, 33);
}

TEST_F(DesktopTest, NothingIsSavedBeforeTheWorldIsEntered) {
  for (auto [confirmed, inWorld] : {std::pair{false, true}, std::pair{true, false}}) {
    g_loginConfirmed = confirmed;
    g_inWorld = inWorld;
    SaveDesktop();
    EXPECT_FALSE(std::filesystem::exists(desktopPath()));
  }
}

TEST_F(DesktopTest, AFailedSaveKeepsTheOldLayout) {
  SaveDesktop();
  const std::string before = ReadAll(desktopPath());
  ASSERT_FALSE(before.empty());
  namespace fs = std::filesystem;
  fs::permissions(desktopPath(), fs::perms::owner_write, fs::perm_options::remove);
  // Changes what a save would write; without it a save that went through would leave the same
  // bytes and look like a failed one.
  AddGump(new SpellIconGump(3, 4, 17), nullptr);
  SaveDesktop();
  fs::permissions(desktopPath(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadAll(desktopPath()), before);
  EXPECT_FALSE(fs::exists(desktopPath() + ".tmp"));
}

TEST_F(DesktopTest, ANewCharacterGetsTheDefaultLayout) {
  // The default layout belongs to no player, so its owner is 0. It is read because the character
  // has no file of its own, and g_newbieLayout then lets the foreign serial pass.
  DesktopFileWriter defaults(0);
  defaults.paperdoll(380, 20, 0).status(20, 20, 0);
  std::ofstream(m_dir.file("desktop.nwb"), std::ios::binary) << defaults.text();
  LoadDesktop();
  EXPECT_TRUE(g_newbieLayout);
  EXPECT_TRUE(g_movePaperdollOutside);
  ASSERT_NE(g_layoutStatusGump, nullptr);
  EXPECT_EQ(g_layoutStatusGump->x, 20);
  EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{(Bytes{0x06, 0x80, 0x00, 0x00, 0x01})});
  ASSERT_EQ(sentWithId(0x34).size(), 1u);
  EXPECT_EQ(sentWithId(0x34)[0][5], 4);

  // The paperdoll the server opens takes the saved place, then goes outside the game area once.
  auto* paperdoll = new PaperdollGump(0, 0, g_player, 100, 100, "", 0);
  // Adding the window is what triggers it: the saved place is applied and the one restore entry is
  // used up, so the table is no longer active. The one-time move outside clears its flag too.
  AddGump(paperdoll, nullptr);
  EXPECT_FALSE(g_desktopRestoreTable.active);
  EXPECT_FALSE(g_movePaperdollOutside);
  // The buffer is no larger than the game area, so there is no room beside it: the window goes to the
  // right edge and stays wholly on the screen.
  ASSERT_EQ(g_backBufferSize.width, g_gameWindowSize.width);
  EXPECT_EQ(paperdoll->x, g_backBufferSize.width - paperdoll->width);
  EXPECT_EQ(paperdoll->y, 20);
}

TEST_F(DesktopTest, TheDataSetsDefaultLayoutKeepsTheJournalMinimizedAndItsPlaceIsSaved) {
  ASSERT_TRUE(datagen::WriteDefaultDesktopFile(m_dir.path()));
  LoadDesktop();
  JournalGump* journal = FirstTopLevel<JournalGump>();
  ASSERT_NE(journal, nullptr) << "the journal opens once in the world";
  EXPECT_TRUE(journal->minimized);
  EXPECT_EQ(journal->x, 560);
  EXPECT_EQ(journal->y, 460);

  // The character's own file keeps the journal where it was.
  SaveDesktop();
  const std::vector<int> types = RecordTypes(ReadAll(desktopPath()));
  EXPECT_EQ(std::count(types.begin(), types.end(), 2), 1);
  DestroyAllGumps();
  FreeDeadGumps();
  LoadDesktop();
  journal = FirstTopLevel<JournalGump>();
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(CountTopLevel<JournalGump>(), 1);
  EXPECT_TRUE(journal->minimized);
  EXPECT_EQ(journal->x, 560);
  EXPECT_EQ(journal->y, 460);
  // Opening the journal (the menubar's and the macros' way) brings the same window back whole.
  EXPECT_EQ(OpenGumpByType(nullptr, 7, nullptr, 0), journal);
  EXPECT_FALSE(journal->minimized);
}

TEST_F(DesktopTest, TheCharactersOwnLayoutWinsOverTheDefault) {
  DesktopFileWriter defaults(0);
  defaults.status(20, 20, 0);
  std::ofstream(m_dir.file("desktop.nwb"), std::ios::binary) << defaults.text();
  DesktopFileWriter own(kPlayer);
  own.spellIcon(1, 2, 3);
  // An ofstream creates the file but not its folders, so these have to exist first; otherwise the
  // layout would be missing and the default would be read instead.
  std::filesystem::create_directories(std::filesystem::path(desktopPath()).parent_path());
  std::ofstream(desktopPath(), std::ios::binary) << own.text();
  LoadDesktop();
  EXPECT_FALSE(g_newbieLayout);
  EXPECT_EQ(CountTopLevel<StatusGump>(), 0);
  EXPECT_EQ(CountTopLevel<SpellIconGump>(), 1);
}

// Counting with Gump takes in every top-level window, so the pointer is the only one, and the 1 at
// the end shows that the second and third call reused it. Hiding clears active and leaves the
// window on the list.
TEST_F(DesktopTest, TheQuestPointerIsMadeOnceAndShownOrHidden) {
  ShowQuestPointer(10, 20, true);
  ASSERT_EQ(CountTopLevel<Gump>(), 1);
  Gump* pointer = g_gumpListHead;
  EXPECT_TRUE(pointer->active);
  ShowQuestPointer(30, 40, false);
  EXPECT_FALSE(pointer->active);
  ShowQuestPointer(50, 60, true);
  EXPECT_TRUE(pointer->active);
  EXPECT_EQ(CountTopLevel<Gump>(), 1);
}

}  // namespace

namespace {

// A character without a layout of its own enters the world: the main window grows to the desktop's
// work area less 30 pixels (the dummy display is 1024 x 768), and the layout's radar and status window
// stand just outside the game area, whole on the screen.
TEST_F(DesktopTest, TheDefaultLayoutsWindowsStandBesideTheGameAreaInTheGrownWindow) {
  DesktopFileWriter defaults(0);
  defaults.radar(10, 350, 0).status(20, 20, 0);
  std::ofstream(m_dir.file("desktop.nwb"), std::ios::binary) << defaults.text();
  const Extent savedBuffer = g_backBufferSize;
  LoadDesktop();
  PlaceFreshLayoutWindows();
  const Extent grown = g_backBufferSize;
  // Made after the growing with the size saved before it; the destructor then restores the buffer
  // even when an ASSERT in the loop returns early.
  struct Restore {
    Extent size;
    ~Restore() {
      g_backBufferSize = size;
      RecreateBackBuffer();
    }
  } restore{savedBuffer};
  EXPECT_EQ(grown.width, 1024);
  // 768 less 30 is 738; the height comes out as 736, the next lower multiple of four, in line with
  // the sizes the window accepts.
  EXPECT_EQ(grown.height, 736);
  for (Gump* window : {g_layoutRadarGump, g_layoutStatusGump}) {
    ASSERT_NE(window, nullptr);
    const int w = window->width, h = window->height;
    const bool beside = window->x >= g_gameWindowSize.width || window->y >= g_gameWindowSize.height;
    EXPECT_TRUE(beside) << window->x << "," << window->y;
    EXPECT_LE(window->x + w, g_backBufferSize.width);
    EXPECT_LE(window->y + h, g_backBufferSize.height);
  }
  // Below the game area, 5 pixels off, where the layout had them across.
  EXPECT_EQ((std::pair{g_layoutRadarGump->x, g_layoutRadarGump->y}), (std::pair{10, 485}));
  // 480 and 5 make 485. The layout's x of 20 is kept, while its y of 20, which lies inside the
  // game area, is given up.
  EXPECT_EQ((std::pair{g_layoutStatusGump->x, g_layoutStatusGump->y}), (std::pair{20, 485}));
}

}  // namespace
