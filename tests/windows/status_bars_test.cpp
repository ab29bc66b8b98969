// Status bars and target bars: the slots they hold (and the server told when one closes), the fills
// drawn, docking bars into groups that move and close together, stat locks and renames as the
// server sees them.
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "net/message_budget.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/minimize.h"
#include "settings/options.h"
#include "settings/input_state.h"
#include "support/gump_rects.h"
#include "windows/party.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/object_manager.h"
#include "world/world_fixture.h"
#include "support/held_keys.h"
#include "support/message_writer.h"
#include "support/read_cost.h"
#include "support/world_messages.h"

namespace {

using testsupport::Bytes;
using testsupport::GumpRect;

constexpr uint16_t kFull = 0x6318, kCompact = 0x2108, kBack = 0x4210, kFill = 0x001F, kTargetFrame = 0x1CE7;

Bytes CloseBar(uint32_t serial) {
  return {0xBF, 0, 9, 0, 0x0C, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)};
}

class StatusBarsTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sent.clear();
    testsupport::ReleaseModifiers();
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    testsupport::ReleaseModifiers();
    WorldTest::TearDown();
  }
  // A compact bar of another mobile at a place, named so that its bars are drawn.
  StatusGump* bar(uint32_t serial, int x = 0, int y = 0) {
    Mobile* m = mobile(serial) ? mobile(serial) : groundMobile(serial);
    auto* gump = new StatusGump(m, true);
    AddGump(gump, nullptr);
    gump->x = x;
    gump->y = y;
    std::strcpy(gump->record.name, "Someone");
    gump->refresh();
    return gump;
  }
  static bool Open(const Gump* gump) { return IsValidObject(gump, __FILE__, __LINE__); }
  static uint16_t Overlay(StatusGump* g, int x, int y) {
    const Bitmap16* b = g->layers[2].bitmap.get();
    return b->pixels[size_t(y) * b->width + size_t(x)];
  }
  static void Drag(StatusGump* g, int dx, int dy) {
    g->onMouseDown(10, 10);
    g->onMouseDrag(10 + dx, 10 + dy);
  }

  testsupport::GumpRectArt arts{{{10860, {416, 180, kFull}},
                                 {2051, {150, 50, kCompact}},
                                 {2052, {150, 50, kCompact, 0, 0, 10, 10}},
                                 {2053, {109, 11, kBack}},
                                 {2054, {109, 11, kFill}},
                                 {2435, {10, 10, 0x7FFF}},
                                 {2437, {10, 10, 0x7FFF}},
                                 {2092, {10, 10, 0x7FFF}},
                                 {4200, {40, 6, kTargetFrame}},
                                 {4201, {40, 6, kFill}}}};
};

TEST_F(StatusBarsTest, AnEleventhBarReusesTheOldestSlotWithoutATargetBar) {
  std::vector<StatusGump*> bars;
  for (uint32_t s = 0x101; s <= 0x10A; ++s) bars.push_back(bar(s));
  // The first mobile's slot is kept by its target bar, so the second one's is taken.
  OpenAttackTargetGump(0x101);
  sent.clear();
  StatusGump* eleventh = bar(0x10B);
  EXPECT_TRUE(Open(bars[0]));
  EXPECT_FALSE(Open(bars[1]));
  EXPECT_TRUE(Open(eleventh));
  EXPECT_EQ(sent.front(), CloseBar(0x102));
  EXPECT_EQ(g_statusBarSerials[1][1], 0x10Bu);
  EXPECT_EQ(g_statusBarSerials[1][0], 0x101u);
}

TEST_F(StatusBarsTest, ABarAndATargetBarOfOneMobileShareOneSlot) {
  StatusGump* b = bar(0x120);
  OpenLastTargetGump(0x120);
  int held = 0;
  for (uint32_t s : g_statusBarSerials[1]) held += s == 0x120;
  EXPECT_EQ(held, 1);
  // Closing the bar tells the server nothing while the target bar still shows the mobile.
  sent.clear();
  b->onRightMouseUp(5, 5);
  EXPECT_FALSE(Open(b));
  EXPECT_TRUE(sent.empty());
  CloseTargetGumps(1);
  EXPECT_EQ(sent, std::vector<Bytes>{CloseBar(0x120)});
  EXPECT_EQ(g_statusBarSerials[1][0], 0u);
}

TEST_F(StatusBarsTest, HealthFills) {
  struct Case {
    int hits, maximum, filled;
  };
  const Case cases[] = {{0, 0, 109}, {150, 100, 109}, {50, 100, 54}, {100, 100, 109}, {0, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hits << " of " << c.maximum);
    StatusGump* g = bar(0x130);
    g->record.hits = uint16_t(c.hits);
    g->record.hitsMax = uint16_t(c.maximum);
    g->refresh();
    // Health of another mobile: 34, 38.
    if (c.filled > 0) {
      EXPECT_EQ(Overlay(g, 34 + c.filled - 1, 43), kFill);
    }
    if (c.filled < 109) {
      EXPECT_EQ(Overlay(g, 34 + c.filled, 43), kBack);
    }
    g->destroy();
  }
}

TEST_F(StatusBarsTest, AStatusMessageFillsTheMobilesBars) {
  StatusGump* g = bar(0x131);
  // 0x11 version 0: serial, name, hits 50 of 100, may rename 0.
  Bytes m = {0x11, 0, 0, 0, 0, 0x01, 0x31};
  const char name[30] = "Dobbin";
  m.insert(m.end(), name, name + 30);
  m.insert(m.end(), {0, 50, 0, 100, 0, 0});
  m[2] = uint8_t(m.size());
  handle(m);
  EXPECT_STREQ(g->record.name, "Dobbin");
  EXPECT_EQ(Overlay(g, 34 + 53, 43), kFill);
  EXPECT_EQ(Overlay(g, 34 + 54, 43), kBack);
}

// A crowd of 1,000 mobiles each saying a line (their texts are top-level windows), and the status record of
// each of them three times in one read (a fight among them): the bar open of one shows its last record,
// and the read costs what the records cost, within one message's budget: each record looking for the bars
// of its mobile through every window open made it cost records times windows.
TEST_F(StatusBarsTest, ACrowdsStatusRecordsInOneReadFillItsBarWithinTheBudget) {
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  constexpr uint32_t kCrowd = 0x2000;
  constexpr int kCrowdCount = 1000;
  for (int i = 0; i < kCrowdCount; ++i) {
    const uint32_t speaker = kCrowd + uint32_t(i);
    groundMobile(speaker, -16 + i % 32, -16 + i / 32);
    handle(testsupport::AsciiSpeech(speaker, 0x190, 0, 0x34, 3, "Crowd", "A line of the crowd " + std::to_string(i)));
  }
  int texts = 0;
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) texts += g->isBarkGump() ? 1 : 0;
  ASSERT_GE(texts, kCrowdCount) << "the crowd's texts are up";
  StatusGump* g = bar(kCrowd + 500, 100, 100);
  std::vector<Bytes> records;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kCrowdCount; ++i) {
      const uint16_t hits = uint16_t(100 - 25 * round);
      records.push_back(testsupport::StatusMessage(kCrowd + uint32_t(i), "Crowd " + std::to_string(i),
                                                   {hits, 100, 10, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
    }
  }
  {
    const testsupport::ReadCost read;
    for (const Bytes& record : records) handle(record);
    EXPECT_LE(read.ms(), kMessageBudgetScaledMs) << "3,000 status records of the crowd in one read";
  }
  EXPECT_STREQ(g->record.name, "Crowd 500");
  EXPECT_EQ(g->record.hits, 50);
  // Half the health bar filled (34 to 88 of its 109 pixels), the rest its back.
  EXPECT_EQ(Overlay(g, 34 + 53, 43), kFill);
  EXPECT_EQ(Overlay(g, 34 + 54, 43), kBack);
  FreeFonts();
}

// A mobile sent again (0x78) asks for its status while a status window of it stands, and only then: not
// for a mobile without one, nor for one whose window was just closed (its memory not yet freed).
TEST_F(StatusBarsTest, AMobileSentAgainAsksForItsStatusOnlyWhileAWindowOfItStands) {
  bar(0x131);
  groundMobile(0x132, 2, 1);
  bar(0x134, 0, 60)->destroy();
  bar(0x135, 0, 120);
  struct Row {
    uint32_t serial;
    bool asks;
  };
  for (const Row& row : {Row{0x131, true}, Row{0x132, false}, Row{0x134, false}, Row{0x135, true}}) {
    const Mobile* m = mobile(row.serial);
    ASSERT_NE(m, nullptr);
    sent.clear();
    handle(testsupport::MobileIncomingMessage(
        {row.serial, m->graphic, static_cast<uint16_t>(m->x), static_cast<uint16_t>(m->y), static_cast<int8_t>(m->z), 0, 0, 0, 1}, {}));
    const Bytes request{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, uint8_t(row.serial >> 8), uint8_t(row.serial)};
    EXPECT_EQ(sent, row.asks ? std::vector<Bytes>{request} : std::vector<Bytes>{}) << std::hex << row.serial;
  }
}

TEST_F(StatusBarsTest, TheCombatantGetsTheAttackBar) {
  groundMobile(0x132);
  handle({0xAA, 0, 0, 0x01, 0x32});
  ASSERT_NE(FindTargetGumpBySerial(0x132), nullptr);
  EXPECT_EQ(FindTargetGumpBySerial(0x132)->kind, 2);
  // The bar asks for the mobile's status so that its health follows.
  EXPECT_EQ(sent, (std::vector<Bytes>{{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0x01, 0x32}}));
}

TEST_F(StatusBarsTest, BarsSnapDockMoveTogetherAndAltUndocks) {
  StatusGump* a = bar(0x140, 100, 100);
  StatusGump* b = bar(0x141, 100, 300);
  // Dragged so that it overlaps a's right part: it snaps to a's right edge.
  Drag(b, 130, -195);
  EXPECT_EQ(b->x, 250);
  EXPECT_EQ(b->y, 100);
  b->onMouseUp(0, 0);
  EXPECT_EQ(a->right, b);
  EXPECT_EQ(b->left, a);
  // Dragging either moves both.
  Drag(a, 20, 30);
  a->onMouseUp(0, 0);
  EXPECT_EQ(a->x, 120);
  EXPECT_EQ(b->x, 270);
  EXPECT_EQ(b->y, 130);
  // Alt on release undocks.
  Drag(b, 0, 50);
  testsupport::HoldModifiers({.alt = true});
  b->onMouseUp(0, 0);
  testsupport::ReleaseModifiers();
  EXPECT_EQ(a->right, nullptr);
  EXPECT_EQ(b->left, nullptr);
  Drag(a, 0, 10);
  a->onMouseUp(0, 0);
  EXPECT_EQ(b->y, 180);
}

TEST_F(StatusBarsTest, ARightClickClosesTheWholeDockedGroup) {
  StatusGump* a = bar(0x150, 100, 100);
  StatusGump* b = bar(0x151, 100, 300);
  StatusGump* c = bar(0x152, 100, 500);
  StatusGump* apart = bar(0x153, 600, 500);
  Drag(b, 130, -195);
  b->onMouseUp(0, 0);
  Drag(c, 280, -395);
  c->onMouseUp(0, 0);
  ASSERT_EQ(b->right, c);
  sent.clear();
  b->onRightMouseUp(5, 5);
  EXPECT_FALSE(Open(a));
  EXPECT_FALSE(Open(b));
  EXPECT_FALSE(Open(c));
  EXPECT_TRUE(Open(apart));
  EXPECT_EQ(sent, (std::vector<Bytes>{CloseBar(0x150), CloseBar(0x151), CloseBar(0x152)}));
}

// A party member's spell button casts, and the target cursor the server then raises is answered
// with the member by serial alone; the last target is not touched and no last-target bar opens.
TEST_F(StatusBarsTest, APartySpellButtonAnswersTheNextTargetWithTheMemberBySerial) {
  constexpr uint32_t kMember = 0x00000351;
  groundMobile(kMember, 2, 3);
  Bytes party = {0xBF, 0, 0, 0, 6, 1, 2};
  for (uint32_t s : {g_player->serial, kMember})
    party.insert(party.end(), {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)});
  party[2] = uint8_t(party.size());
  handle(party);
  StatusGump* b = bar(kMember);
  ButtonGump* heal = nullptr;
  for (Gump* child = b->firstChild; child; child = child->next) {
    if (child->isButtonGump() && child->x == 16 && child->y == 20) heal = static_cast<ButtonGump*>(child);
  }
  ASSERT_NE(heal, nullptr);
  heal->onMouseDown(2, 2);
  heal->onMouseUp(2, 2);
  sent.clear();
  handle({0x6C, 0, 0, 0, 0x0C, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // a beneficial cursor
  b->refresh();
  const Bytes answer = {0x6C, 0, 0, 0, 0x0C, 0x10, 1, 0, 0, 0x03, 0x51, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(sent, std::vector<Bytes>{answer});
  EXPECT_FALSE(g_targeting);
  int targetBars = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) targetBars += g->isTargetGump() ? 1 : 0;
  EXPECT_EQ(targetBars, 0);
}
// A party member's bar stays open when the member leaves the player's sight (0x1D deletes the mobile),
// and the server's close of status windows (0xBF 0x16, kind 2) then goes by the member's serial: a
// close for another mobile, which came into sight since, leaves it open; one for the member closes it.
TEST_F(StatusBarsTest, APartyMembersBarKeptPastItsMobileClosesOnlyForTheMember) {
  constexpr uint32_t kMember = 0x00000351, kStranger = 0x00000352;
  auto closeStatus = [](uint32_t serial) {
    return Bytes{0xBF, 0, 13, 0, 0x16, 0, 0, 0, 2, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                 uint8_t(serial)};
  };
  groundMobile(kMember, 2, 3);
  Bytes party = {0xBF, 0, 0, 0, 6, 1, 2};
  for (uint32_t s : {g_player->serial, kMember})
    party.insert(party.end(), {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)});
  party[2] = uint8_t(party.size());
  handle(party);
  StatusGump* member = bar(kMember, 300, 100);
  handle({0x1D, 0, 0, 0x03, 0x51});
  ASSERT_EQ(mobile(kMember), nullptr);
  ASSERT_TRUE(Open(member)) << "a party member's bar outlives its mobile";
  for (int i = 0; i < 4; ++i) groundMobile(kStranger + uint32_t(i), 1, 1 + i);
  for (int i = 0; i < 4; ++i) handle(closeStatus(kStranger + uint32_t(i)));
  EXPECT_TRUE(Open(member)) << "closed by another mobile's close";
  handle(closeStatus(kMember));
  EXPECT_FALSE(Open(member));
}


TEST_F(StatusBarsTest, ALockButtonAdvancesItsStateAndTellsTheServer) {
  auto* full = new StatusGump(g_player, false);
  AddGump(full, nullptr);
  full->lockStates[1] = 2;
  full->refreshStatLocks();
  std::vector<ButtonGump*> locks;
  for (Gump* child = full->lastChild; child != nullptr; child = child->prev) {
    if (child->isButtonGump() && child->x == 40) locks.push_back(static_cast<ButtonGump*>(child));
  }
  ASSERT_EQ(locks.size(), 3u);
  sent.clear();
  for (int press = 0; press < 2; ++press) {
    locks[1]->onMouseDown(2, 2);
    locks[1]->onMouseUp(2, 2);
  }
  // Locked (2) -> up (0) -> down (1).
  EXPECT_EQ(sent, (std::vector<Bytes>{{0xBF, 0, 7, 0, 0x1A, 1, 0}, {0xBF, 0, 7, 0, 0x1A, 1, 1}}));
}

TEST_F(StatusBarsTest, RenamesGoOutOnlyForAcceptableNames) {
  StatusGump* g = bar(0x160);
  g->beginRename();
  InputControl* input = nullptr;
  for (Gump* child = g->lastChild; child != nullptr; child = child->prev) {
    if (child->isInputControl()) input = static_cast<InputControl*>(child);
  }
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->text(), "Someone");
  sent.clear();
  input->setText("");
  g->onEnter();
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(LiveMessageBoxes().size(), 1u);
  input->setText("Dobbin");
  g->onEnter();
  Bytes rename = {0x75, 0, 0, 0x01, 0x60, 'D', 'o', 'b', 'b', 'i', 'n'};
  rename.resize(35, 0);
  EXPECT_EQ(sent, std::vector<Bytes>{rename});
}

// 0x17 for a serial: n entries {flag, value}.
Bytes FlagUpdate(uint32_t serial, std::initializer_list<std::pair<uint16_t, uint8_t>> entries) {
  Bytes m = {0x17, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), 0,
             uint8_t(entries.size())};
  for (const auto& [flag, value] : entries) m.insert(m.end(), {uint8_t(flag >> 8), uint8_t(flag), value});
  m[2] = uint8_t(m.size());
  return m;
}

TEST_F(StatusBarsTest, FlagUpdatesRedrawTheBarsOnlyForTheFlagsTheyShow) {
  StatusGump* g = bar(0x132);
  g->record.hits = 50;
  g->record.hitsMax = 100;
  g->refresh();
  // The bar's copy changes without a redraw: only a redraw shows the full health.
  g->record.hits = 100;
  struct Case {
    const char* name;
    Bytes message;
    bool redrawn;
  };
  const Case cases[] = {
      {"flag 3 set", FlagUpdate(0x132, {{3, 1}}), false},
      {"flag 3 removed", FlagUpdate(0x132, {{3, 0}}), false},
      {"flag 2 removed while not set", FlagUpdate(0x132, {{2, 0}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes wire = testsupport::HandlerForm(c.message);
    socket->handleMessage(wire.data());
    EXPECT_EQ(Overlay(g, 34 + 54, 43) != kBack, c.redrawn);
  }
  EXPECT_TRUE(mobile(0x132)->statusBarFlags.empty());
}

TEST_F(StatusBarsTest, FlagUpdatesReachItemsToo) {
  Item* chest = groundItem(0x40000133, 0x0E42);
  Bytes wire = testsupport::HandlerForm(FlagUpdate(0x40000133, {{4, 2}, {5, 1}, {5, 0}}));
  socket->handleMessage(wire.data());
  EXPECT_EQ(chest->statusFlags, (std::map<uint16_t, uint8_t>{{4, 2}}));
}

TEST_F(StatusBarsTest, AStatusOfAnUnknownSerialKeepsTheTargetBars) {
  groundMobile(0x134);
  groundMobile(0x135, 2, 2);
  OpenLastTargetGump(0x134);
  OpenAttackTargetGump(0x135);
  // 0x11 version 0 of a serial the client does not know.
  Bytes m = {0x11, 0, 0, 0, 0, 0x09, 0x99};
  const char name[30] = "Stranger";
  m.insert(m.end(), name, name + 30);
  m.insert(m.end(), {0, 5, 0, 10, 0, 0});
  m[2] = uint8_t(m.size());
  Bytes wire = testsupport::HandlerForm(m);
  socket->handleMessage(wire.data());
  for (uint32_t serial : {0x134u, 0x135u}) {
    TargetGump* shown = FindTargetGumpBySerial(serial);
    ASSERT_NE(shown, nullptr) << serial;
    shown->update();
    EXPECT_NE(FindTargetGumpBySerial(serial), nullptr) << serial;
  }
}

TEST_F(StatusBarsTest, TargetBarsFillAndReplaceTheirKind) {
  groundMobile(0x170);
  groundMobile(0x171, 2, 2);
  OpenLastTargetGump(0x170);
  OpenAttackTargetGump(0x171);
  StoreTargetHits(0x170, 100, 50);
  TargetGump* first = FindTargetGumpBySerial(0x170);
  ASSERT_NE(first, nullptr);
  const Bitmap16* b = first->layers[0].bitmap.get();
  // 17 of the 34 pixels filled; the frame shows past them.
  EXPECT_NE(b->pixels[2 * b->width + 16], kTargetFrame);
  EXPECT_EQ(b->pixels[2 * b->width + 17], kTargetFrame);
  // Targeting another mobile replaces the kind-1 bar; the attack bar stays.
  groundMobile(0x172, 3, 3);
  OpenLastTargetGump(0x172);
  EXPECT_EQ(FindTargetGumpBySerial(0x170), nullptr);
  EXPECT_NE(FindTargetGumpBySerial(0x171), nullptr);
  EXPECT_NE(FindTargetGumpBySerial(0x172), nullptr);
  // A bar whose mobile went closes at its next update.
  FindItemBySerial(0x171)->release();
  FindTargetGumpBySerial(0x171)->update();
  EXPECT_EQ(FindTargetGumpBySerial(0x171), nullptr);
}

}  // namespace

namespace {

// The full status window's hot spot minimizes it to the compact bar on the minimized grid; a double
// click on the player's bar brings the full form back where it stood and frees the grid point.
TEST_F(StatusBarsTest, TheFullFormMinimizesToTheGridAndADoubleClickBringsItBack) {
  const uint8_t saved = g_optAutoArrangeMinimized;
  g_optAutoArrangeMinimized = 1;
  ClearMinimizedGrid();
  auto* full = new StatusGump(g_player, false);
  AddGump(full, nullptr);
  full->x = 300;
  full->y = 200;
  ButtonGump* spot = nullptr;
  for (Gump* child = full->lastChild; child != nullptr; child = child->prev) {
    if (child->isButtonGump() && child->x == 385 && child->y == 146) spot = static_cast<ButtonGump*>(child);
  }
  ASSERT_NE(spot, nullptr);
  spot->onMouseDown(2, 2);
  spot->onMouseUp(2, 2);
  EXPECT_TRUE(full->compact());
  EXPECT_EQ((std::vector<int>{full->x, full->y, full->width, full->height}), (std::vector<int>{16, 16, 150, 50}));
  EXPECT_EQ(MinimizedSlotCount(), 1);
  for (int click = 0; click < 2; ++click) {
    full->onMouseDown(10, 10);
    full->onMouseUp(10, 10);
  }
  EXPECT_FALSE(full->compact());
  EXPECT_EQ((std::vector<int>{full->x, full->y}), (std::vector<int>{300, 200}));
  EXPECT_EQ(MinimizedSlotCount(), 0);
  g_optAutoArrangeMinimized = saved;
}

// The mobile of the bar under the pointer is the one the world draws in its notoriety hue; it stops
// being so when its bar closes.
TEST_F(StatusBarsTest, TheHoveredBarsMobileIsMarkedForTheWorldUntilTheBarCloses) {
  StatusGump* other = bar(0x160, 100, 100);
  ASSERT_NE(g_player, nullptr);
  g_player->hoveredSerial = 0;
  other->onMouseOver(5, 5);
  EXPECT_EQ(g_player->hoveredSerial, 0x160u);
  other->onRightMouseUp(5, 5);
  EXPECT_EQ(g_player->hoveredSerial, 0u);
}

// The full form's fraction rules are two underline runs two pixels apart: with an underscore whose
// ink fills only the first two of its four columns, the rule under the hits (from x 145) and the one
// under the weight (from x 215) show no gap.
TEST_F(StatusBarsTest, TheFullFormsRulesHaveNoGaps) {
  datagen::AsciiFontRecord font = datagen::SampleAsciiFont(0x6318);
  font['_'] = datagen::AsciiGlyphFromRows({"....", "....", "##.."}, 0x6318);
  LoadFontsFrom(datagen::EncodeAsciiFonts(std::vector<std::optional<datagen::AsciiFontRecord>>(10, font)));
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7FFF, "white"))));
  auto* full = new StatusGump(g_player, false);
  AddGump(full, nullptr);
  std::strcpy(full->record.name, "Me");
  full->refresh();
  const Bitmap16* overlay = full->layers[2].bitmap.get();
  ASSERT_NE(overlay, nullptr);
  for (const int left : {145, 215}) {
    int row = -1;
    for (int y = 80; y < 160 && row < 0; ++y) {
      if (Overlay(full, left, y) != 0 && Overlay(full, left + 1, y) != 0 && Overlay(full, left + 2, y) != 0) row = y;
    }
    ASSERT_GE(row, 0) << left;
    for (int x = left; x < left + 14; ++x) EXPECT_NE(Overlay(full, x, row), 0) << left << ": x " << x;
  }
  FreeFonts();
  LoadHuesFrom({});
}

}  // namespace
