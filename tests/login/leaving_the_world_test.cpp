// What a server's message leaves behind when the player logs out to the main menu and enters again:
// the windows it opened (log-out closes them, and other windows may take their memory) and the effect
// sequence it started. The messages come through the loopback server and the client's framing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "gump/gump.h"
#include "gump/slider_gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "login/log_out.h"
#include "login/screen_fixture.h"
#include "net/connection.h"
#include "platform/dialog.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "shell/frame.h"
#include "shell/main_window.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "support/chat_messages.h"
#include "support/loopback_server.h"
#include "support/net_client.h"
#include "support/world_model.h"
#include "support/screen_text.h"
#include "support/messaging_server.h"
#include "support/message_writer.h"
#include "support/world_extras.h"
#include "support/world_messages.h"
#include "text/chat_window.h"
#include "text/bark_gump.h"
#include "text/macros.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"
#include "text/speech_line.h"
#include "text/speech_throttle.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/desktop.h"
#include "world/object_manager.h"
#include "world/path_following.h"
#include "world/pathfinding.h"

namespace logintest {
namespace {

using Bytes = std::vector<uint8_t>;
using G = datagen::SceneGraphics;

constexpr uint16_t kPlayerX = 1000, kPlayerY = 1000;

class LeavingTheWorldTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    testsupport::ResetNetwork();
    testsupport::ResetWorldModel();
    FreeMacros();
    m_server.setPump([] { PollNetwork(); });
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { boxes.push_back(call.text); });
    SetGameMessageSink([](std::span<const uint8_t>) {});
    enter();
  }
  void TearDown() override {
    SetPathStepTest(nullptr);
    FreePathNodes();
    testsupport::RestoreHandlers();
    platform::SetMessageBoxRecorder(nullptr);
    SetGameMessageSink(nullptr);
    for (Gump* g : standIns) DestroyGump(g);
    FreeDeadGumps();
    testsupport::ClearWorldModel();
    testsupport::ResetNetwork();
    g_inWorld = false;
    ScreenTest::TearDown();
  }
  // A connection to the game server, the character in the world.
  void enter() {
    ASSERT_NE(testsupport::ConnectClient(m_server, true), nullptr);
    testsupport::RecordMessages({0x73});
    g_loginConfirmed = true;
    g_inWorld = true;
  }
  // The messages from the server, then a ping the test records: once it is handled, so are they.
  void deliver(const std::vector<Bytes>& messages) {
    testsupport::g_handled.clear();
    for (const Bytes& m : messages) ASSERT_TRUE(m_server.send(m));
    ASSERT_TRUE(m_server.send({0x73, 0x01}));
    ASSERT_TRUE(testsupport::PollUntil([] { return !testsupport::g_handled.empty(); }));
  }
  // The player in its cell, over the scene's tile data, for the windows of the objects around it.
  void placePlayer() {
    testsupport::LoadSceneTileData(m_dir.path());
    testsupport::ResetWorldModel();
    testsupport::PlacePlayer(kPlayerX, kPlayerY, 0);
  }
  // The log-out to the main menu; the closed windows' memory is freed at the next safe point.
  void logOut() {
    testsupport::RestoreHandlers();
    LogOutToMainMenu();
    FreeDeadGumps();
  }

  testsupport::LoopbackServer m_server;
  std::vector<std::string> boxes;
  std::vector<Gump*> standIns;
};

std::string ShownText(const HtmlTextControl* control) {
  std::string shown;
  for (const HtmlRun& run : control->document()->runs)
    for (char16_t c : run.text) shown.push_back(static_cast<char>(c));
  return shown;
}

// The top-level text areas whose page holds the text.
std::vector<HtmlTextControl*> AreasShowing(const std::string& text) {
  std::vector<HtmlTextControl*> found;
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    auto* area = dynamic_cast<HtmlTextControl*>(g);
    if (area != nullptr && ShownText(area).find(text) != std::string::npos) found.push_back(area);
  }
  return found;
}

// The GM call list (0xC3) keeps its window for the next call. After a log-out closed it and plain text
// areas of the same kind took the freed memory, the next call opens a call list of its own and
// leaves the other areas as they were.
TEST_F(LeavingTheWorldTest, TheNextCallAfterALogOutOpensItsOwnCallList) {
  testsupport::HelpCallFields call;
  call.text = u"First call";
  deliver({testsupport::HelpCallMessage(call)});
  ASSERT_EQ(AreasShowing("First call").size(), 1u);
  logOut();
  EXPECT_TRUE(AreasShowing("First call").empty());
  for (int i = 0; i < 64; ++i) {
    auto* area = new HtmlTextControl(nullptr, 0, 0x2002, 0, 1);
    SetHtmlText(area, u"stand-in", 0);
    standIns.push_back(area);
  }
  enter();
  call.text = u"Second call";
  deliver({testsupport::HelpCallMessage(call)});
  const std::vector<HtmlTextControl*> lists = AreasShowing("Second call");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->callListMode, 1);
  for (Gump* g : standIns) EXPECT_EQ(ShownText(static_cast<HtmlTextControl*>(g)), "stand-in");
}

// A sequence the server started (0x7B 0) and never closed ends with the world: after the next entry
// a start is taken, not refused as "already sequencing!", and its close plays it.
TEST_F(LeavingTheWorldTest, ASequenceLeftOpenEndsWithTheWorld) {
  deliver({{0x7B, 0x00}});
  deliver({{0x7B, 0x00}});
  EXPECT_EQ(boxes, std::vector<std::string>{"already sequencing!"});
  logOut();
  enter();
  boxes.clear();
  deliver({{0x7B, 0x00}, {0x7B, 0x01}});
  EXPECT_TRUE(boxes.empty());
  // Closed: a second close has nothing to end.
  deliver({{0x7B, 0x01}});
  EXPECT_EQ(boxes, std::vector<std::string>{"not sequencing!"});
}

// A board lists each message it holds once. The message items come from a pool that hands out the
// items of the last session again after a log-out, and the board's lines take the memory of the lines
// closed then: a message must not take another's line for its own and go unlisted.
TEST_F(LeavingTheWorldTest, ABoardAfterALogOutListsEveryMessage) {
  constexpr int kMessages = 12;
  auto show = [&](uint32_t board, const std::string& subject) {
    std::vector<Bytes> messages{
        testsupport::WorldItemMessage({board, G::kContainer, {}, {}, kPlayerX + 1, kPlayerY, {}, 0, {}, {}}),
        testsupport::BoardShowMessage(board, "Board")};
    for (int i = 1; i <= kMessages; ++i)
      messages.push_back(testsupport::ContainerItemMessage({board + i, 0x0EB0, 0, 1, 10, 10, board, 0}));
    for (int i = 1; i <= kMessages; ++i)
      messages.push_back(
          testsupport::BoardSummaryMessage(board, board + i, 0, "Ann", subject + std::to_string(i), "day 1"));
    deliver(messages);
  };
  // The subjects the board's window lists, by message.
  auto listed = [](uint32_t board) {
    std::map<uint32_t, std::string> lines;
    BulletinBoardGump* window = FindBulletinBoardGump(board);
    if (window == nullptr) return lines;
    for (BBLineGump* line : window->lines()) {
      std::string& text = lines[line->messageSerial];
      for (char16_t c : line->text) text.push_back(static_cast<char>(c));
    }
    return lines;
  };
  auto expected = [](uint32_t board, const std::string& subject) {
    std::map<uint32_t, std::string> lines;
    for (int i = 1; i <= kMessages; ++i) lines[board + i] = "Ann - " + subject + std::to_string(i) + " [day 1]";
    return lines;
  };
  placePlayer();
  show(0x40000100, "old ");
  ASSERT_EQ(listed(0x40000100), expected(0x40000100, "old "));
  logOut();
  enter();
  placePlayer();
  show(0x40000200, "other ");
  show(0x40000100, "new ");
  EXPECT_EQ(listed(0x40000200), expected(0x40000200, "other "));
  EXPECT_EQ(listed(0x40000100), expected(0x40000100, "new "));
}

// A message's body asked for and not yet come when the player logs out: the next session's boards
// ask for the bodies a double click names, as the first session's did.
TEST_F(LeavingTheWorldTest, ABodyStillAwaitedAtALogOutLeavesTheNextBoardAsking) {
  constexpr uint32_t kBoard = 0x40000400, kMessage = kBoard + 1;
  std::vector<Bytes> asked;
  SetGameMessageSink([&asked](std::span<const uint8_t> m) {
    // Body requests only (0x71 type 3); opening a board asks for its summaries too.
    if (m.size() > 3 && m[0] == 0x71 && m[3] == 3) asked.emplace_back(m.begin(), m.end());
  });
  auto showAndDoubleClick = [&] {
    deliver({testsupport::WorldItemMessage({kBoard, G::kContainer, {}, {}, kPlayerX + 1, kPlayerY, {}, 0, {}, {}}),
             testsupport::BoardShowMessage(kBoard, "Board"),
             testsupport::ContainerItemMessage({kMessage, 0x0EB0, 0, 1, 10, 10, kBoard, 0}),
             testsupport::BoardSummaryMessage(kBoard, kMessage, 0, "Ann", "Hello", "day 1")});
    BulletinBoardGump* window = FindBulletinBoardGump(kBoard);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->lines().size(), 1u);
    RenderFrame();  // the board as the player sees it, its line where the frame shows it
    int x = 0, y = 0;
    GetGumpAbsolutePosition(window->lines()[0], x, y);
    x += window->lines()[0]->width / 2;
    y += window->lines()[0]->height / 2;
    for (int press = 0; press < 2; ++press) {
      MainWndProc(platform::WindowMessage{platform::Msg::LButtonDown, 0, 0, x, y});
      MainWndProc(platform::WindowMessage{platform::Msg::LButtonUp, 0, 0, x, y});
    }
  };
  placePlayer();
  showAndDoubleClick();
  ASSERT_EQ(asked.size(), 1u) << "the first session's double click asks for the body";
  logOut();
  enter();
  placePlayer();
  showAndDoubleClick();
  ASSERT_EQ(asked.size(), 2u) << "the next session's double click asks too";
  EXPECT_EQ(asked[1], asked[0]);
}

// A pile's amount window, closed without an amount, is not what the pile's removal closes: the
// amount windows opened since on other piles (which take the closed one's memory) stay open.
TEST_F(LeavingTheWorldTest, APileGoneAfterItsAmountWindowClosedLeavesTheOtherWindows) {
  constexpr uint32_t kPile = 0x40000300;
  constexpr int kOthers = 8;
  placePlayer();
  auto pile = [](uint32_t serial) {
    return testsupport::WorldItemMessage({serial, G::kPile, {}, uint16_t{250}, kPlayerX + 1, kPlayerY, {}, 0, {}, {}});
  };
  auto amountWindows = [] {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) n += dynamic_cast<StackGump*>(g) != nullptr ? 1 : 0;
    return n;
  };
  std::vector<Bytes> piles;
  for (int i = 0; i <= kOthers; ++i) piles.push_back(pile(kPile + i));
  deliver(piles);
  // The player lifts part of the first pile, then empties the amount and presses Enter: nothing lifted.
  PickUpItem(FindItemBySerial(kPile), 0);
  ASSERT_EQ(amountWindows(), 1);
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* stack = dynamic_cast<StackGump*>(g)) {
      for (int key : {8, 8, 8, 13}) stack->onKey(key);
      break;
    }
  FreeDeadGumps();
  ASSERT_EQ(amountWindows(), 0);
  for (int i = 1; i <= kOthers; ++i) PickUpItem(FindItemBySerial(kPile + i), 0);
  ASSERT_EQ(amountWindows(), kOthers);
  deliver({testsupport::DeleteObjectMessage(kPile)});
  FreeDeadGumps();
  EXPECT_EQ(FindItemBySerial(kPile), nullptr);
  EXPECT_EQ(amountWindows(), kOthers);
}

// The windows an object keeps (a container's, a map's, a book's) after a log-out closed them: the
// same windows of other objects opened first take their memory, then the object's own window opens
// again. Each object has one window, of its kind and its own, showing its own data.
TEST_F(LeavingTheWorldTest, AnObjectsWindowAfterALogOutIsItsOwn) {
  struct Case {
    const char* name;
    uint16_t graphic;
    Bytes (*open)(uint32_t serial);
    Gump* (*window)(WorldObject*);
    bool (*showsItsOwn)(const Gump*, uint32_t serial);
  };
  const Case cases[] = {
      {"a container", G::kContainer,
       [](uint32_t serial) {
         Bytes m{0x24};
         testsupport::Put32(m, serial);
         testsupport::Put16(m, 0x3C);
         return m;
       },
       [](WorldObject* o) -> Gump* { return o->containerGump; },
       [](const Gump* g, uint32_t) { return g->isContainerGump(); }},
      {"a map", G::kMap,
       [](uint32_t serial) {
         Bytes m{0x90};
         testsupport::Put32(m, serial);
         for (uint32_t v : {5021u, 1200u, 1300u, 1800u, 1900u, 300u, 240u}) testsupport::Put16(m, v);
         return m;
       },
       [](WorldObject* o) -> Gump* {
         auto* item = dynamic_cast<MapItem*>(o);
         return item != nullptr ? item->mapGump.get() : nullptr;
       },
       [](const Gump* g, uint32_t) { return g->isCourseGump(); }},
      {"a book", G::kWritableBook,
       [](uint32_t serial) { return testsupport::BookHeaderMessage(serial, 4, "Book " + std::to_string(serial), "Ann"); },
       [](WorldObject* o) -> Gump* { return FindBookGumpOf(o); },
       [](const Gump* g, uint32_t serial) {
         if (!g->isBookGump()) return false;
         const std::u16string& title = static_cast<const BookGump*>(g)->title();
         return std::string(title.begin(), title.end()) == "Book " + std::to_string(serial);
       }},
  };
  constexpr uint32_t kOwn = 0x40000400;
  constexpr int kOthers = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto open = [&](uint32_t serial) {
      const uint16_t x = static_cast<uint16_t>(kPlayerX + 1 + static_cast<int>(serial - kOwn));
      deliver({testsupport::WorldItemMessage({serial, c.graphic, {}, uint16_t{1}, x, kPlayerY, {}, 0, {}, {}}),
               c.open(serial)});
    };
    auto windowOf = [&](uint32_t serial) -> Gump* {
      WorldObject* object = FindObjectBySerial(serial);
      return object != nullptr ? c.window(object) : nullptr;
    };
    auto windowsOfKind = [&] {
      int n = 0;
      for (Gump* g = g_gumpListHead; g; g = g->next) {
        for (uint32_t s = kOwn; s <= kOwn + kOthers; ++s) {
          if (c.showsItsOwn(g, s)) {
            ++n;
            break;
          }
        }
      }
      return n;
    };
    placePlayer();
    open(kOwn);
    ASSERT_NE(windowOf(kOwn), nullptr);
    logOut();
    EXPECT_EQ(windowsOfKind(), 0);
    enter();
    placePlayer();
    for (uint32_t s = kOwn + 1; s <= kOwn + kOthers; ++s) open(s);
    open(kOwn);
    EXPECT_EQ(windowsOfKind(), kOthers + 1);
    std::set<Gump*> seen;
    for (uint32_t s = kOwn; s <= kOwn + kOthers; ++s) {
      Gump* window = windowOf(s);
      ASSERT_NE(window, nullptr) << s;
      EXPECT_TRUE(c.showsItsOwn(window, s));
      EXPECT_EQ(window->owner, FindObjectBySerial(s));
      EXPECT_TRUE(seen.insert(window).second);
    }
    logOut();
    enter();
  }
}

// The chat window the server opened (0xB2 1005) is gone with the log-out: a conference announced
// before the next one opens reaches no window, and the next window lists only its own conferences.
TEST_F(LeavingTheWorldTest, TheChatAfterALogOutListsItsOwnConferences) {
  auto chatWindows = [] {
    std::vector<ChatWindow*> found;
    for (Gump* g = g_gumpListHead; g; g = g->next)
      if (auto* w = dynamic_cast<ChatWindow*>(g)) found.push_back(w);
    return found;
  };
  deliver({testsupport::ChatEventMessage(1005, u"Ann", u""), testsupport::ChatEventMessage(1000, u"Old", u"0")});
  ASSERT_EQ(chatWindows().size(), 1u);
  logOut();
  EXPECT_TRUE(chatWindows().empty());
  enter();
  deliver({testsupport::ChatEventMessage(1000, u"Stale", u"0")});
  EXPECT_TRUE(chatWindows().empty());
  deliver({testsupport::ChatEventMessage(1005, u"Ann", u""), testsupport::ChatEventMessage(1000, u"Fresh", u"0")});
  const std::vector<ChatWindow*> windows = chatWindows();
  ASSERT_EQ(windows.size(), 1u);
  std::vector<std::u16string> names;
  for (const auto& [name, password] : windows[0]->conferences) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"New conference...", u"Fresh"}));
}

// The mailbox window (opened with the messenger button) is gone with the log-out: a message list
// that arrives before the next one opens reaches no window, and the next window shows the next list.
TEST_F(LeavingTheWorldTest, TheMailboxAfterALogOutShowsItsOwnList) {
  auto listFor = [](const std::u16string& name) {
    return u"/s  1\nTo: <42@m> \"" + name + u"\" (x)\r\nFrom: <9@m> \"Ada\" (x)\r\nSubject: hi\r\nRead: 1\r\n";
  };
  auto connect = [](testsupport::MessagingServer& server) {
    const int handle = server.connectClient();
    ASSERT_GE(handle, 0);
    g_vurSocket->adoptConnectedHandle(handle);
  };
  auto send = [](testsupport::MessagingServer& server, const std::u16string& command) {
    ASSERT_TRUE(server.sendBytes(testsupport::MessengerCommandBytes(command)));
    for (int i = 0; i < 5; ++i) PollMessenger();
  };
  // The headers the open mailbox lists show.
  auto shown = [] {
    std::vector<std::string> headers;
    for (Gump* g = g_gumpListHead; g; g = g->next)
      for (Gump* c = g->firstChild; c; c = c->next)
        if (auto* list = dynamic_cast<MessagesGump*>(c))
          for (Gump* r : list->rows) headers.push_back(ShownText(static_cast<MessengerListRow*>(r)->controls[0]));
    return headers;
  };
  // The messenger's socket as start-up makes it.
  CreateMessengerSocket();
  testsupport::MessagingServer first;
  connect(first);
  OpenMessengerWindow();
  send(first, listFor(u"Me"));
  ASSERT_EQ(shown(), std::vector<std::string>{"1 Message for Me"});
  logOut();
  enter();
  testsupport::MessagingServer second;
  connect(second);
  send(second, listFor(u"Old"));
  EXPECT_TRUE(shown().empty());
  OpenMessengerWindow();
  send(second, listFor(u"You"));
  EXPECT_EQ(shown(), std::vector<std::string>{"1 Message for You"});
  DestroyMessengerSocket();
  FreeMailbox();
}

// A target cursor the server raised and the log-out left up: in the next session Escape cancels no
// cursor of the last one, and that session's server hears no target reply (0x6C) it never asked for.
TEST_F(LeavingTheWorldTest, ATargetCursorLeftUpEndsWithTheWorld) {
  Bytes target(19, 0);
  target[0] = 0x6C;
  target[5] = 0x07;  // the cursor's id: 7
  deliver({target});
  logOut();
  enter();
  std::vector<Bytes> sent;
  SetGameMessageSink([&sent](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  MainWndProc(platform::WindowMessage{platform::Msg::KeyDown, platform::kVkEscape, 0, 0, 0});
  MainWndProc(platform::WindowMessage{platform::Msg::Char, platform::kVkEscape, 0, 0, 0});
  MainWndProc(platform::WindowMessage{platform::Msg::KeyUp, platform::kVkEscape, 0, 0, 0});
  for (const Bytes& m : sent) EXPECT_NE(m[0], 0x6C) << "a target reply went to the next session's server";
}

// Lines the player said faster than the throttle lets them out wait for it; the character who said
// them leaves the world with the log-out, and the next session's server hears none of them.
TEST_F(LeavingTheWorldTest, LinesTheThrottleHeldAreNotSaidInTheNextSession) {
  const int limit = g_optSpamLimit;
  g_optSpamLimit = 4;
  g_speechByteCounter = 0;
  g_speechLastRefill = s_now;
  CreateSpeechLine();
  EnableSpeechLine(true);
  std::vector<Bytes> sent;
  SetGameMessageSink([&sent](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  auto say = [](const char* line) {
    for (const char* c = line; *c; ++c) {
      MainWndProc(platform::WindowMessage{platform::Msg::Char, static_cast<uint32_t>(*c), 0, 0, 0});
    }
    MainWndProc(platform::WindowMessage{platform::Msg::KeyDown, platform::kVkReturn, 0, 0, 0});
    MainWndProc(platform::WindowMessage{platform::Msg::Char, platform::kVkReturn, 0, 0, 0});
    MainWndProc(platform::WindowMessage{platform::Msg::KeyUp, platform::kVkReturn, 0, 0, 0});
  };
  for (const char* line : {"hello", "again", "and again"}) say(line);
  int said = 0;
  for (const Bytes& m : sent) said += m[0] == 0xAD;
  ASSERT_EQ(said, 1) << "the first line goes, the throttle holds the others";
  logOut();
  enter();
  sent.clear();
  s_now += 60000;  // time enough for every held line to go
  DrainSpeechCredit();
  DrainSpeechQueue();
  for (const Bytes& m : sent) EXPECT_NE(m[0], 0xAD) << "a line of the last session was said in the next one";
  DestroySpeechLine();
  g_optSpamLimit = limit;
  g_speechByteCounter = 0;
}

// A walk along a path the server ordered (0x38), cut short by the log-out: the next session's player
// asks for no step of it.
TEST_F(LeavingTheWorldTest, AWalkCutShortByTheLogOutIsNotWalkedInTheNextSession) {
  std::vector<Bytes> sent;
  SetGameMessageSink([&sent](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  auto steps = [&sent] {
    int n = 0;
    for (const Bytes& m : sent) n += m[0] == 0x02;
    return n;
  };
  // An open field for the path's search.
  SetPathStepTest([](int, int, int z, int, int* zOut) {
    if (zOut) *zOut = z;
    return true;
  });
  placePlayer();
  constexpr uint16_t kGoalX = kPlayerX + 5;
  const Bytes order{0x38, kGoalX >> 8, kGoalX & 0xFF, kPlayerY >> 8, kPlayerY & 0xFF, 0, 0};
  deliver(std::vector<Bytes>(19, order));  // one order in nineteen is carried out
  StepPathFollowing();
  ASSERT_EQ(steps(), 1) << "the walk began";
  logOut();
  enter();
  testsupport::PlacePlayer(kPlayerX, kPlayerY, 0);
  sent.clear();
  for (int i = 0; i < 10; ++i) StepPathFollowing();
  EXPECT_EQ(steps(), 0) << "a step of the last session's walk";
}

// The texts over an object the server removed are kept for a while, for an object of its serial that
// comes back; the log-out ends them: the next session's object of that serial shows none of them.
TEST_F(LeavingTheWorldTest, TextsKeptForARemovedObjectDoNotComeBackInTheNextSession) {
  constexpr uint32_t kStone = 0x40000500;
  const Bytes stone =
      testsupport::WorldItemMessage({kStone, G::kPile, {}, {}, kPlayerX + 1, kPlayerY, {}, 0, {}, {}});
  auto textsOverStone = [] {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next)
      n += g->isBarkGump() && static_cast<BarkGump*>(g)->text() == "Still here";
    return n;
  };
  placePlayer();
  deliver({stone, testsupport::AsciiSpeech(kStone, G::kPile, 0, 0x3B2, 3, "stone", "Still here")});
  ASSERT_EQ(textsOverStone(), 1);
  deliver({testsupport::DeleteObjectMessage(kStone)});
  logOut();
  enter();
  testsupport::PlacePlayer(kPlayerX, kPlayerY, 0);
  deliver({stone});
  EXPECT_EQ(textsOverStone(), 0) << "a text of the last session over the next one's object";
}

// A death whose fade the log-out cut short: the next session's speech shows at once, and the fade
// goes no further over the main menu: no "You are dead." there, no death choice to the next
// session's server.
TEST_F(LeavingTheWorldTest, ADeathFadeCutShortByTheLogOutEndsWithTheWorld) {
  testsupport::PresentedScreen screen;
  std::vector<Bytes> sent;
  SetGameMessageSink([&sent](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  placePlayer();
  deliver({{0x2C, 0x00}});
  for (int frame = 0; frame < 5; ++frame) RenderFrame();  // a sixth of the way to black
  logOut();
  enter();
  sent.clear();
  constexpr uint16_t kHue = 0x3B2;
  deliver({testsupport::AsciiSpeech(0xFFFFFFFF, 0, 0, kHue, 3, "System", "Welcome back")});
  RenderFrame();
  EXPECT_TRUE(screen.showsWhole(testsupport::AsciiTextPicture(3, kHue, "Welcome back"), Rect{0, 400, 180, 480}))
      << "the next session's first line, at the bottom left";
  auto shown = [&screen] {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(screen.at(x, y));
    return pixels;
  };
  const std::vector<uint16_t> first = shown();
  for (int frame = 0; frame < 40; ++frame) RenderFrame();
  EXPECT_TRUE(first == shown()) << "the screen changed over the frames after the log-out";
  for (const Bytes& m : sent) EXPECT_NE(m[0], 0x2C) << "a death choice went to the next session's server";
}

}  // namespace
}  // namespace logintest
