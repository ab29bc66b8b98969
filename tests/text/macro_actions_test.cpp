// The macro actions that drive windows and requests: what each sends to the server, which window it
// opens, closes, folds or unfolds, and the system texts it shows when it cannot act.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "messages/target_request.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/sockets.h"
#include "settings/client_core.h"
#include "settings/display_settings.h"
#include "support/bytes.h"
#include "support/net_client.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "text/text_fixture.h"
#include "graphics/system_text.h"
#include "view/targeting.h"
#include "windows/desktop.h"
#include "windows/party_gump.h"
#include "windows/status_gump.h"
#include "world/object_manager.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"
#include "graphics/back_buffer.h"

namespace {

using testsupport::Bytes;

// Mobiles and corpses are placed as offsets from this point, and the ground targets further down
// are given as plain coordinates near it: 1001 is one tile east of kPlayerX.
constexpr int kPlayerX = 1000, kPlayerY = 1000;
// Stands outside the fixture because the message hook is a lambda without captures and can reach
// only globals. It therefore outlives each test, and SetUp empties it.
std::vector<std::string> g_texts;

// Each test puts the world in some state, plays one action through run(), then compares two
// records: sent, with the messages meant for the server, and g_texts, with the system texts shown
// to the player. No server answers, so a test that needs the effect of a reply makes that change
// itself.
class MacroActionsTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    testsupport::ResetNetwork();
    testsupport::LoadSceneTileData(dir.path());
    testsupport::ResetWorldModel();
    testsupport::PlacePlayer(kPlayerX, kPlayerY, 0);
    socket = new CGameSock;
    record = AddConnectionRecord(socket, "Shard");
    g_gameSocket = socket;
    g_servicedConnection = record;
    // The span only views the message, so its bytes are copied. The lambda holds this, which is
    // why TearDown must take the sink away before the fixture is gone.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_texts.clear();
    g_showSystemMessageHook = [](int, int, const char* text) { g_texts.emplace_back(text); };
    // The actions count as being in the world while this is set; the first test clears it to see
    // that the Guild request is then not sent.
    g_speechLineEnabled = true;
    g_lastTarget = {};
    // The ability requests are expected in their form without a weapon, which rests on this zero.
    g_currentWeaponGraphic = 0;
    // Let a previous test's arm or disarm wait run out.
    for (int i = 0; i < 30; ++i) StepMacro();
  }
  void TearDown() override {
    g_showSystemMessageHook = nullptr;
    g_speechLineEnabled = false;
    g_macroPaste = nullptr;
    g_lastTarget = {};
    CancelTargeting();
    SetGameMessageSink(nullptr);
    testsupport::ClearWorldModel();
    testsupport::ResetNetwork();
    TextTest::TearDown();
  }
  // Runs one action as a macro of its own, to its end.
  void run(int type, int argument = 0, std::u16string text = {}) {
    // The macro list is replaced by this single record, so index 0 is the action under test. A
    // negative g_runningMacro means the macro has ended; the limit of three steps keeps an action
    // that waits from looping here for good, and run() does not report that it was still running.
    MacroRecord macro;
    macro.actions[0] = {type, argument, std::move(text)};
    macro.actionCount = 1;
    ReplaceMacroList({macro});
    StartMacro(0);
    for (int i = 0; i < 3 && g_runningMacro >= 0; ++i) StepMacro();
  }
  // The item goes straight onto the player without any message, so sent stays as it was.
  static Item* give(uint32_t serial, uint16_t graphic, int layer) {
    Item* item = AllocItem(serial, graphic, 0);
    item->equipOn(g_player, layer);
    return item;
  }
  // Returns null when the object was not made or is not a mobile, so callers check the result
  // before using it.
  static Mobile* mobileAt(uint32_t serial, int dx, int dy, uint16_t body = 0x190) {
    CreateOrUpdateObject(serial, body, 0, 0, kPlayerX + dx, kPlayerY + dy, 0, 0, 0, 0);
    Item* item = FindItemBySerial(serial);
    return item && item->isMobile() ? static_cast<Mobile*>(item) : nullptr;
  }
  // Most significant byte first, as the messages carry it: 0x40000200 becomes 40 00 02 00.
  static Bytes serialBytes(uint32_t s) {
    return {static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(s >> 8),
            static_cast<uint8_t>(s)};
  }
  static Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  testsupport::TempDir dir;
  CGameSock* socket = nullptr;
  ConnectionRecord* record = nullptr;
  // One entry for each message, in the order sent. Tests clear it just before the run they
  // measure, so that earlier messages do not count.
  std::vector<Bytes> sent;
};

TEST_F(MacroActionsTest, OpenAsksTheServerForTheWindowsItCannotDrawAlone) {
  const Bytes player = serialBytes(g_player->serial);
  // The second and third bytes of the 0x12 and 0xD7 messages are their whole length: 0x12 has 6
  // bytes with its digit and closing zero, 0xD7 has 1 + 2 + 4 + 3 = 10, or 0x0A.
  const struct {
    int window;
    Bytes message;
  } cases[] = {
      {2, join({{0x34, 0xED, 0xED, 0xED, 0xED, 4}, player})},  // Status
      {5, {0x12, 0x00, 0x06, 0x43, '1', 0}},                    // MageSpellbook
      {12, {0x12, 0x00, 0x06, 0x43, '2', 0}},                   // NecroSpellbook
      {13, {0x12, 0x00, 0x06, 0x43, '3', 0}},                   // PaladinSpellbook
      {15, {0x12, 0x00, 0x06, 0x43, '4', 0}},                   // BushidoSpellbook
      {16, {0x12, 0x00, 0x06, 0x43, '5', 0}},                   // NinjitsuSpellbook
      {18, {0x12, 0x00, 0x06, 0x43, '6', 0}},                   // SpellWeavingSpellbook
      {17, join({{0xD7, 0x00, 0x0A}, player, {0x00, 40, 0x0A}})},  // Guild
      {19, join({{0xD7, 0x00, 0x0A}, player, {0x00, 50, 0x0A}})},  // QuestLog
  };
  for (const auto& c : cases) {
    sent.clear();
    run(8, c.window);
    ASSERT_EQ(sent.size(), 1u) << c.window;
    EXPECT_EQ(sent[0], c.message) << c.window;
  }
  // The status window opened with its request.
  bool status = false;
  for (Gump* g = g_gumpListHead; g; g = g->next) status = status || g->isStatusGump();
  EXPECT_TRUE(status);
  // Out of the world nothing is asked for.
  g_speechLineEnabled = false;
  sent.clear();
  run(8, 17);
  EXPECT_TRUE(sent.empty());
}

TEST_F(MacroActionsTest, CloseMinimizeAndMaximizeActOnTheOpenWindow) {
  // A pointer that is not null is not enough: the object behind it must still be a valid one for
  // the window to count as open.
  auto party = [] { return g_partyGump != nullptr && IsValidObject(g_partyGump, __FILE__, __LINE__); };
  // The party window: Maximize opens it, Minimize closes it.
  run(11, 10);
  ASSERT_TRUE(party());
  run(10, 10);
  FreeDeadGumps();
  EXPECT_FALSE(party());
  // The status window folds to its small form and unfolds again; Close takes it away.
  run(8, 2);
  // The same pointer is used for folding and unfolding, so the test also relies on both acting on
  // this gump and not putting another in its place.
  Gump* status = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (g->isStatusGump()) status = g;
  }
  ASSERT_NE(status, nullptr);
  run(10, 2);
  EXPECT_TRUE(status->minimized);
  run(11, 2);
  EXPECT_FALSE(status->minimized);
  run(9, 2);
  FreeDeadGumps();
  for (Gump* g = g_gumpListHead; g; g = g->next) EXPECT_FALSE(g->isStatusGump());
  // Closing a window that is not open changes nothing.
  const int before = [] {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) ++n;
    return n;
  }();
  run(9, 3);
  int after = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) ++after;
  EXPECT_EQ(after, before);
}

TEST_F(MacroActionsTest, ArmAndDisarmMoveTheWeaponBetweenHandAndBackpack) {
  // The backpack on layer 21 must be there first: its serial is the destination in the drop
  // message.
  Item* pack = give(0x40000100, 0x0E75, 21);
  Item* sword = give(0x40000200, 0x0F5E, 1);
  const Bytes swordSerial = serialBytes(sword->serial);
  // Disarm the right hand: lifted and dropped into the backpack.
  run(24, 2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], join({{0x07}, swordSerial, {0x00, 0x00}}));
  EXPECT_EQ(sent[1], join({{0x08}, swordSerial, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}, serialBytes(pack->serial)}));
  // Within 22 steps a second one only says to wait.
  sword->release();
  sent.clear();
  run(24, 2);
  EXPECT_TRUE(sent.empty());
  ASSERT_FALSE(g_texts.empty());
  EXPECT_EQ(g_texts.back(), "You must wait to perform another action.");
  for (int i = 0; i < 22; ++i) StepMacro();
  // The hand is empty now: the weapon put away is lifted and equipped on layer 1.
  run(24, 2);
  // The list was found empty after the refused attempt, so both messages belong to this run.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], join({{0x07}, swordSerial, {0x00, 0x00}}));
  EXPECT_EQ(sent[1], join({{0x13}, swordSerial, {0x01}, serialBytes(g_player->serial)}));
  // The left hand has held nothing and put nothing away.
  for (int i = 0; i < 22; ++i) StepMacro();
  sent.clear();
  run(24, 1);
  EXPECT_TRUE(sent.empty());
  // What was put away is remembered for each hand: the sword from the right hand is not offered to
  // the left.
  EXPECT_EQ(g_texts.back(), "You must first disarm a weapon in order to arm one.");
}

TEST_F(MacroActionsTest, AllNamesLooksAtTheMobilesAndCorpsesShownInTheGameArea) {
  Mobile* near = mobileAt(0x00000200, 1, 1);
  Mobile* hidden = mobileAt(0x00000201, 2, 1);
  Mobile* far = mobileAt(0x00000202, 3, 1);
  CreateOrUpdateObject(0x40000300, 0x2006, 0, 1, kPlayerX + 1, kPlayerY + 2, 0, 0, 0, 0);
  Item* corpse = FindItemBySerial(0x40000300);
  ASSERT_TRUE(near && hidden && far && corpse);
  hidden->serverFlags |= 0x80;
  // Nothing is drawn in this test, so the screen rectangles are set by hand, measured from the
  // game area's corner. The far mobile ends at left - 60, wholly outside it.
  const int left = g_viewOffset.x, top = g_viewOffset.y;
  near->screenRect = {left + 100, top + 100, left + 140, top + 160};
  hidden->screenRect = {left + 200, top + 100, left + 240, top + 160};
  far->screenRect = {left - 100, top + 100, left - 60, top + 160};
  corpse->screenRect = {left + 300, top + 100, left + 340, top + 140};
  // The player stands inside the area as well, yet no request for the player's own serial is
  // expected.
  g_player->screenRect = {left + 10, top + 10, left + 50, top + 70};
  sent.clear();
  run(21);
  std::vector<Bytes> expected = {join({{0x09}, serialBytes(near->serial)}),
                                 join({{0x09}, serialBytes(corpse->serial)})};
  // The whole list is compared, so the order counts too: the mobile comes before the corpse.
  EXPECT_EQ(sent, expected);
}

TEST_F(MacroActionsTest, TargetNextAndAttackLastWorkOnTheLastTarget) {
  run(27);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_texts.back(), "You have no last target set.");
  run(26);
  // The player placed by SetUp does not count as a mobile to select.
  EXPECT_EQ(g_texts.back(), "There are no mobiles on screen to select.");

  Mobile* a = mobileAt(0x00000210, 1, 1);
  Mobile* b = mobileAt(0x00000211, 2, 2);
  ASSERT_TRUE(a && b);
  run(26);
  // Which of the two comes first is left open; the test asks only that the second run picks the
  // other and the third returns to this one.
  const uint32_t first = g_lastTarget.serial;
  EXPECT_EQ(g_lastTarget.kind, 1);
  EXPECT_TRUE(first == a->serial || first == b->serial);
  run(26);
  const uint32_t second = g_lastTarget.serial;
  EXPECT_NE(second, first);
  EXPECT_TRUE(second == a->serial || second == b->serial);
  run(26);
  EXPECT_EQ(g_lastTarget.serial, first);  // round again
  sent.clear();
  run(27);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], join({{0x05}, serialBytes(first)}));
}

TEST_F(MacroActionsTest, LastTargetAnswersWithAGroundPointOrAStatic) {
  // The reply repeats the request's 1 and 7, then carries the place in two bytes each: 1001 is 03
  // E9, and a height of -2 is FF FE. The last two bytes are the static's graphic, 0A BC, or zero
  // for the ground.
  const struct {
    LastTargetRecord last;
    Bytes reply;
  } cases[] = {
      {{2, 0, 1001, 1002, 5, 0}, {0x6C, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0x03, 0xE9, 0x03, 0xEA, 0x00, 0x05, 0, 0}},
      {{3, 0, 1003, 1004, -2, 0x0ABC},
       {0x6C, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0x03, 0xEB, 0x03, 0xEC, 0xFF, 0xFE, 0x0A, 0xBC}},
  };
  for (const auto& c : cases) {
    // Each case needs a request of its own, since answering one ends the targeting.
    BeginServerTarget(1, 7);
    g_lastTarget = c.last;
    sent.clear();
    run(22);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.reply);
    EXPECT_FALSE(g_targeting);
  }
}

TEST_F(MacroActionsTest, RequestActionsSendTheirMessages) {
  const Bytes player = serialBytes(g_player->serial);
  const struct {
    int type;
    Bytes message;
  } cases[] = {
      {37, join({{0xD7, 0x00, 0x0A}, player, {0x00, 30, 0x0A}})},  // EquipLastWeapon
      {35, {0xBF, 0x00, 0x05, 0x00, 0x09}},                       // PrimaryAbility without a weapon
      {36, {0xBF, 0x00, 0x05, 0x00, 0x0A}},                       // SecondaryAbility without a weapon
  };
  for (const auto& c : cases) {
    sent.clear();
    run(c.type);
    ASSERT_EQ(sent.size(), 1u) << c.type;
    EXPECT_EQ(sent[0], c.message) << c.type;
  }
}

TEST_F(MacroActionsTest, ClientSideActionsChangeWhatTheyName) {
  int pasted = 0;
  // The paste hook is a lambda without captures, so it reaches the local count through this static
  // pointer. The pointer is set on a separate line because a static is initialised only once,
  // while pasted is a new variable on each run of the test.
  static int* counter = nullptr;
  counter = &pasted;
  g_macroPaste = [] { ++*counter; };
  run(7);
  EXPECT_EQ(pasted, 1);

  // Compared with the value found, not a fixed one, so the test holds for either starting state;
  // the second run puts the setting back.
  const uint8_t circle = g_useCircleTrans;
  run(29);
  EXPECT_NE(g_useCircleTrans, circle);
  run(29);
  EXPECT_EQ(g_useCircleTrans, circle);

  run(34);
  EXPECT_EQ(g_texts.back(), "Cancelled opening containers.");
  EXPECT_TRUE(g_reopenQueue.serials.empty());

  // QuitGame asks first, and not over a modal window.
  run(20);
  ASSERT_NE(g_gumpListHead, nullptr);
  // The question is looked for at the head of the list, so it must be there right after the run.
  Gump* question = g_gumpListHead;
  EXPECT_STREQ(question->typeName(), "YesNo gump");
}

}  // namespace
