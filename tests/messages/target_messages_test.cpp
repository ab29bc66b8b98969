// The server's requests to the player through the game socket: the target cursor and its answers,
// text prompts, the text query window and the order to walk somewhere.
#include <string>
#include <vector>

#include "gump/gump.h"
#include "gump/input_control.h"
#include "messages/target_request.h"
#include "text/speech_line.h"
#include "view/cursor.h"
#include "windows/string_query_gump.h"
#include "support/overhead_texts.h"
#include "world/pathfinding.h"
#include "world/world_fixture.h"
#include "support/loopback_server.h"

namespace {

using testsupport::Bytes;
using testsupport::VariableMessage;

// A server target request: type, cursor id 0x01020304 + n, flags.
Bytes TargetRequest(uint8_t type, uint8_t idLow, uint8_t flags) {
  Bytes m = {0x6C, type, 0x01, 0x02, 0x03, idLow, flags};
  m.resize(19, 0xEE);  // the rest of the request is not read
  return m;
}

class TargetMessagesTest : public worldtest::WorldTest {
 protected:
  void TearDown() override {
    if (g_targeting) CancelTargetingForTest();
    DestroyAllGumps();
    g_targetRequest = {};
    g_lastTarget = {};
    g_pendingPrompt = {};
    g_pickPlayerControl = nullptr;
    g_targetType = 0;
    DestroyAllGumps();
    FreeDeadGumps();
    WorldTest::TearDown();
  }
  static void CancelTargetingForTest() {
    g_targeting = false;
    g_targetCallback = nullptr;
  }
  void receive(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    socket->handleMessage(m.data());
  }
};

// What the player chooses with the cursor up.
enum class Choice { Land, Static, Item, Mobile, Self, ServerCancel, Nothing };

TEST_F(TargetMessagesTest, TargetRequestsAreAnsweredWithTheChosenObject) {
  constexpr uint32_t kMobile = 0x00000300, kItem = 0x40000300;
  struct Row {
    std::string name;
    Choice choice;
    Bytes reply;
    LastTargetRecord last;
    // A mobile chosen opens its last-target bar first, which asks for the mobile's status.
    Bytes before = {};
  };
  // Player at (1000, 1000, 0); the mobile stands at (1001, 1001), the item at (1001, 1000).
  const std::vector<Row> rows = {
      {"land", Choice::Land, {0x6C, 1, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0x03, 0xE9, 0x03, 0xEA, 0xFF, 0xFB, 0, 0},
       {2, 0, 1001, 1002, -5, 0}},
      {"static", Choice::Static,
       {0x6C, 1, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0x03, 0xEB, 0x03, 0xE8, 0x00, 0x07, 0x0E, 0xD3},
       {3, 0, 1003, 1000, 7, 0x0ED3}},
      {"item", Choice::Item, {0x6C, 0, 1, 2, 3, 4, 1, 0x40, 0, 3, 0, 0x03, 0xE9, 0x03, 0xE8, 0, 0, 0x0E, 0x75},
       {1, kItem, 1001, 1000, 0, 0x0E75}},
      {"mobile", Choice::Mobile, {0x6C, 0, 1, 2, 3, 4, 1, 0, 0, 3, 0, 0x03, 0xE9, 0x03, 0xE9, 0, 0, 0x01, 0x90},
       {1, kMobile, 1001, 1001, 0, 0x0190},
       {0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0x03, 0x00}},
      // Targeting oneself answers with the player's serial and leaves the last target alone.
      {"the player", Choice::Self,
       {0x6C, 0, 1, 2, 3, 4, 1, 0x00, 0x00, 0x00, 0x01, 0x03, 0xE8, 0x03, 0xE8, 0, 0, 0, 0},
       {3, 0, 9, 9, 9, 9}},
      // The reply carries the stored id and flags, not those of the cancelling message.
      {"server cancel", Choice::ServerCancel, {0x6C, 0, 1, 2, 3, 4, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
       {3, 0, 9, 9, 9, 9}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sent.clear();
    g_lastTarget = {3, 0, 9, 9, 9, 9};
    groundItem(kItem, 0x0E75);
    Mobile* mobile = groundMobile(kMobile);
    receive(TargetRequest(row.choice == Choice::Land || row.choice == Choice::Static ? 1 : 0, 4, 1));
    ASSERT_TRUE(g_targeting);
    EXPECT_TRUE(sent.empty());
    LandTile land;
    land.init(0x0003, 1001, 1002, -5);
    StaticItem tree;
    tree.graphic = 0x0ED3;
    tree.x = 1003, tree.y = 1000, tree.z = 7;
    switch (row.choice) {
      case Choice::Land: g_targetCallback(&land); break;
      case Choice::Static: g_targetCallback(&tree); break;
      case Choice::Item: g_targetCallback(find(kItem)); break;
      case Choice::Mobile: g_targetCallback(mobile); break;
      case Choice::Self: g_targetCallback(g_player); break;
      case Choice::ServerCancel: receive(TargetRequest(0, 9, 3)); break;
      case Choice::Nothing: break;
    }
    std::vector<Bytes> expected = {row.reply};
    if (!row.before.empty()) expected.insert(expected.begin(), row.before);
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(g_targeting);
    EXPECT_EQ(g_targetRequest.cursorFlags, 0);
    EXPECT_EQ(g_lastTarget.kind, row.last.kind);
    EXPECT_EQ(g_lastTarget.serial, row.last.serial);
    EXPECT_EQ(g_lastTarget.x, row.last.x);
    EXPECT_EQ(g_lastTarget.y, row.last.y);
    EXPECT_EQ(g_lastTarget.z, row.last.z);
    EXPECT_EQ(g_lastTarget.graphic, row.last.graphic);
  }
}

TEST_F(TargetMessagesTest, CancelsNameTheStoredRequestAndEndIt) {
  // A server cancel with nothing pending still answers, with the id kept and flags 0.
  receive(TargetRequest(0, 7, 2));
  g_targetCallback(nullptr);  // a click on nothing answers nothing
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(g_targeting);
  SendTargetCancel();
  receive(TargetRequest(1, 8, 3));
  const Bytes cancel = {0x6C, 0, 1, 2, 3, 7, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(sent, (std::vector<Bytes>{{0x6C, 0, 1, 2, 3, 7, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, cancel}));
  EXPECT_FALSE(g_targeting);

  // A control waiting for a picked mobile's name stops waiting when the request is cancelled.
  auto* control = new InputControl(InputControl::Sized{}, 0, 0, 0, 100, 20, 0, 30, 0, 0, 1, 0, 0);
  AddGump(control, nullptr);
  g_pickPlayerControl = control;
  receive(TargetRequest(0, 9, 3));
  EXPECT_EQ(g_pickPlayerControl, nullptr);
}

TEST_F(TargetMessagesTest, MobileNamesFillTheControlWaitingForThem) {
  auto* control = new InputControl(InputControl::Sized{}, 0, 0, 0, 300, 20, 0, 60, 0, 0, 1, 0, 0);
  AddGump(control, nullptr);
  struct Row {
    std::string name;
    Bytes body;
    std::string shown;
  };
  const std::string full(30, 'n');
  const std::vector<Row> rows = {
      {"a name", testsupport::Cat({{0, 0, 3, 0}, testsupport::Text("Lord Blue", 30)}), "Lord Blue"},
      // A name filling all 30 bytes keeps 29 characters; a message cut short keeps what came.
      {"a full field", testsupport::Cat({{0, 0, 3, 0}, Bytes(full.begin(), full.end())}), std::string(29, 'n')},
      {"cut by the end", {0, 0, 3, 0, 'A', 'b'}, "Ab"},
  };
  for (const Row& row : rows) {
    control->setText("(mobile)");
    g_pickPlayerControl = control;
    receive(VariableMessage(0x98, row.body));
    EXPECT_EQ(control->text(), row.shown) << row.name;
    EXPECT_EQ(g_pickPlayerControl, nullptr) << row.name;  // it stops waiting
  }
  // With no control waiting nothing is written.
  receive(VariableMessage(0x98, testsupport::Cat({{0, 0, 3, 0}, testsupport::Text("Other", 30)})));
  EXPECT_EQ(control->text(), "Ab");
}

TEST_F(TargetMessagesTest, PromptsWaitForTheNextLineAndKeepTheUnicodeMark) {
  const Bytes ascii = VariableMessage(0x9A, {0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 'h', 'i', 0});
  const Bytes unicode = VariableMessage(0xC2, {0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 'E', 'N', 'U', 0, 'h', 0, 0, 0});
  struct Row {
    std::string name;
    std::vector<Bytes> messages;
    PendingPrompt expected;
  };
  const std::vector<Row> rows = {
      {"text prompt", {ascii}, {true, false, 5, 6}},
      {"Unicode prompt", {unicode}, {true, true, 7, 8}},
      {"text prompt over a Unicode one", {unicode, ascii}, {true, true, 5, 6}},
      {"too short for its fields", {VariableMessage(0x9A, {0, 0, 0, 5, 0, 0, 0, 6, 0, 0})}, {false, false, 0, 0}},
  };
  for (const Row& row : rows) {
    g_pendingPrompt = {};
    for (const Bytes& m : row.messages) receive(m);
    EXPECT_EQ(g_pendingPrompt.pending, row.expected.pending) << row.name;
    EXPECT_EQ(g_pendingPrompt.unicode, row.expected.unicode) << row.name;
    EXPECT_EQ(g_pendingPrompt.serial, row.expected.serial) << row.name;
    EXPECT_EQ(g_pendingPrompt.promptId, row.expected.promptId) << row.name;
  }
}

TEST_F(TargetMessagesTest, StringQueryOpensItsWindowWithTextsBoundedByTheMessage) {
  struct Row {
    std::string name;
    Bytes body;
    std::string title, description;
    uint32_t maximum;
  };
  const Bytes head = {0x40, 0, 0, 0x11, 0x00, 0x2A};
  const std::vector<Row> rows = {
      {"both texts", testsupport::Cat({head, {0, 4, 'N', 'a', 'm', 0, 1, 2, 0, 0, 0, 30, 0, 3, 'a', 'b', 0}}), "Nam",
       "ab", 30},
      // Texts that fill their bytes without a NUL end with them.
      {"texts without terminator", testsupport::Cat({head, {0, 2, 'N', 'o', 1, 1, 0, 0, 1, 0, 0, 2, 'x', 'y'}}), "No",
       "xy", 256},
      // A length past the message's end takes what was received.
      {"description past the end", testsupport::Cat({head, {0, 1, 'Q', 1, 1, 0, 0, 0, 9, 0xFF, 0xFF, 'z', 'z'}}), "Q",
       "zz", 9},
      {"title past the end", testsupport::Cat({head, {0xFF, 0xFF, 'T', 'i', 't'}}), "Tit", "", 0},
  };
  for (const Row& row : rows) {
    receive(VariableMessage(0xAB, row.body));
    auto* window = dynamic_cast<StringQueryGump*>(g_gumpListHead);
    ASSERT_NE(window, nullptr) << row.name;
    EXPECT_EQ(g_currentQueryGump, window) << row.name;
    EXPECT_EQ(window->serial, 0x40000011u) << row.name;
    EXPECT_EQ(window->queryId, 0x2A) << row.name;
    EXPECT_EQ(window->title, row.title) << row.name;
    EXPECT_EQ(window->description, row.description) << row.name;
    EXPECT_EQ(window->maximum, row.maximum) << row.name;
    DestroyGump(window);
    FreeDeadGumps();
    EXPECT_EQ(g_currentQueryGump, nullptr);
  }
}

TEST_F(TargetMessagesTest, PathOrderWalksThePlayerToTheOrderedPlace) {
  // One order in 19 is carried out: send until the player says where it goes.
  for (int i = 0; i < 40 && g_player->overheadTexts == nullptr; ++i) receive({0x38, 0x03, 0xEB, 0x03, 0xEA, 0xFF, 0xFB});
  ASSERT_NE(g_player->overheadTexts, nullptr);
  EXPECT_EQ(testsupport::OverheadTextsOf(g_player), std::vector<std::string>{"1003 1002 -5"});
  FreePathNodes();
}

}  // namespace
