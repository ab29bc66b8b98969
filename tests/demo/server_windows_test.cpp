// The windows the demo server opens (kz-testserver --panel --quest --gm and its mahjong table): the
// server-described panel (a weather button answered), the quest pointer's chain of a name query, a
// text picker, an item picker and the notice board, a reply posted there and the course map it
// brings, the mahjong table opened by a double click and its leave box, and
// the GM call list with its menu, each window judged as the player sees it (demo_road.h) and each
// press answered with what the server hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "demo/demo_road.h"
#include "gump/gump.h"
#include "gump/html_text_control.h"
#include "platform/keys.h"
#include "support/login_server.h"
#include "text/gm_call_list.h"
#include "windows/bulletin_board.h"
#include "windows/pointer_gump.h"

namespace {

using namespace demo;

Gump* Shown(const char* typeName) {
  Gump* g = FirstTopLevel(typeName);
  return g && g->active ? g : nullptr;
}

// The box a window of the table put up over itself (its child), shown, or null.
Gump* ShownOver(Gump* window, const std::string& typeName) {
  for (Gump* g = window ? window->firstChild : nullptr; g; g = g->next)
    if (g->active && std::string(g->typeName()) == typeName) return g;
  return nullptr;
}

// The board's message window shown, in view or compose mode, or null.
BBMsgGump* ShownMessage(bool composing) {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isBBMsgGump() && g->active && static_cast<BBMsgGump*>(g)->composing == composing)
      return static_cast<BBMsgGump*>(g);
  return nullptr;
}

// A press at a point of a window, as its layout places a button (the server's windows draw their
// buttons themselves).
void ClickIn(Gump* g, int x, int y) {
  if (!g) return;
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(g, gx, gy);
  Click(gx + x, gy + y);
}

void RightClickCentre(Gump* g) {
  if (!g) return;
  int x = 0, y = 0;
  CentreOf(g, x, y);
  RightClick(x, y);
}

// Texts that stand under the menubar where the client alone places their window.
const std::vector<KnownFault> kKnownFaults = {
    {"the GM call list", "in html gump lies under the menubar",
     "the call list opens where the last one was moved to, (10, 10) at first: the client keeps that place for "
     "the session only, in no layout file, so neither the data set nor the demo server can place it below the "
     "menubar, and its first line (\"Customer: ...\") stands under the bar until the player drags the list down"},
    {"the item picker", "in objpicker gump lies under the menubar",
     "the item picker opens at (0, 0) with its title at row 18 of its picture, whatever the server's menu says: no "
     "layout file or message gives it another place, so its title stands under the menubar until the player "
     "drags the picker down"},
};

TEST(DemoServerWindowsTest, ThePanelTheQuestChainAndTheMahjongTableReadAndAnswer) {
  testsupport::LoginFlowServer server;
  testsupport::GenericPanel panel;
  server.genericPanel = &panel;
  testsupport::QuestChain quest;
  server.questChain = &quest;
  testsupport::MahjongTable mahjong;
  server.mahjongTable = &mahjong;
  testsupport::ChatServer gm;
  gm.gmCall = true;
  server.chatServer = &gm;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // The GM call the server sent at the entry (--gm): its list, judged, and its menu opened by the
  // right button on it, judged and answered by a row.
  steps.push_back({"the GM call list", nullptr,
                   [] {
                     int x = 0, y = 0;
                     return PointOnGump(g_gmCallListWindow.get(), x, y);
                   },
                   [] { return static_cast<Gump*>(g_gmCallListWindow.get()); }});
  auto before = std::make_shared<std::vector<Gump*>>();
  auto menu = std::make_shared<Gump*>(nullptr);
  steps.push_back({"the GM call menu",
                   [before] {
                     *before = Windows();
                     int x = 0, y = 0;
                     if (PointOnGump(g_gmCallListWindow.get(), x, y)) RightClick(x, y);
                   },
                   [before, menu] {
                     for (Gump* g : Windows())
                       if (std::find(before->begin(), before->end(), g) == before->end()) *menu = g;
                     return *menu != nullptr;
                   },
                   [menu] { return *menu; }});
  // A row chosen (a left click on it) answers the menu, which goes.
  steps.push_back({"the GM call menu answered",
                   [menu] {
                     int x = 0, y = 0;
                     if (PointOnGump(*menu, x, y)) Click(x, y);
                   },
                   [menu] { return !IsValidObject(*menu, __FILE__, __LINE__) || !(*menu)->active; }, nullptr});
  steps.push_back({"the panel", nullptr, [] { return Shown("generic gump") != nullptr; },
                   [] { return Shown("generic gump"); }});
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the panel's Rain",
                   [mark] {
                     *mark = HeardCount();
                     ClickIn(Shown("generic gump"), 20 + 20, 175 + 10);  // "Rain" (4032 at 20, 175)
                   },
                   [mark] { return HeardSince(*mark, 0xB1); }, nullptr});
  steps.push_back({"the panel closed", [] { RightClickCentre(Shown("generic gump")); }, Later(600), nullptr});
  steps.push_back({"the panel gone", [] { RightClickCentre(Shown("generic gump")); },
                   [] { return Shown("generic gump") == nullptr; }, nullptr});
  // The quest pointer's click (where the arrow is drawn) brings the name query.
  steps.push_back({"the quest pointer", nullptr, [] { return g_questPointerGump.get() != nullptr; }, nullptr});
  steps.push_back({"the name query",
                   [] {
                     int x = 0, y = 0;
                     if (PointOnGump(g_questPointerGump.get(), x, y)) Click(x, y);
                   },
                   [] { return Shown("Stringquery gump") != nullptr; }, [] { return Shown("Stringquery gump"); }});
  steps.push_back({"the text picker",
                   [] {
                     for (char16_t c : std::u16string(u"Kim")) Key(0x41 + (c & 0x1F) - 1, c);
                     Key(platform::kVkReturn, u'\r');
                   },
                   [] { return Shown("stringpicker gump") != nullptr; }, [] { return Shown("stringpicker gump"); }});
  steps.push_back({"the item picker", [] { RightClickCentre(Shown("stringpicker gump")); },
                   [] { return Shown("objpicker gump") != nullptr; }, [] { return Shown("objpicker gump"); }});
  steps.push_back({"the notice board",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (Gump* picker = Shown("objpicker gump")) GetGumpAbsolutePosition(picker, x, y);
                     DoubleClick(x + 50, y + 70);
                   },
                   [] { return Shown("bulletinboard gump") != nullptr; }, [] { return Shown("bulletinboard gump"); }});
  // A post on the board brings the course map: the first message opened by a double click on its
  // line, Reply composing under it, a line typed into the body and Post.
  steps.push_back({"the board's lines", nullptr,
                   [] {
                     auto* board = static_cast<BulletinBoardGump*>(Shown("bulletinboard gump"));
                     return board && board->lines.size() >= 3 &&
                            std::all_of(board->lines.begin(), board->lines.end(),
                                        [](BBLineGump* line) { return !line->text.empty(); });
                   },
                   [] { return Shown("bulletinboard gump"); }});
  steps.push_back({"the board's first message",
                   [] {
                     auto* board = static_cast<BulletinBoardGump*>(Shown("bulletinboard gump"));
                     if (!board || board->lines.empty()) return;
                     int x = 0, y = 0;
                     CentreOf(board->lines.front(), x, y);
                     DoubleClick(x, y);
                   },
                   // The window comes with the server's message: its author, time, subject and body.
                   [] { return ShownMessage(false) != nullptr && !ShownMessage(false)->body.empty(); },
                   [] { return static_cast<Gump*>(ShownMessage(false)); }});
  // What the window shows is what the server sent: the labels and the author, time and subject the
  // window keeps in its own picture, and the body under them.
  auto messageRead = std::make_shared<std::string>();
  steps.push_back({"the board's first message read", [messageRead] { *messageRead = TextShownIn(ShownMessage(false)); },
                   [] { return true; }, nullptr});
  steps.push_back({"the reply", [] { PressButtonOf(ShownMessage(false), 2180); },
                   [] { return ShownMessage(true) != nullptr; }, [] { return static_cast<Gump*>(ShownMessage(true)); }});
  steps.push_back({"the reply written",
                   [] {
                     BBMsgGump* reply = ShownMessage(true);
                     if (!reply) return;
                     ClickIn(reply, reply->textArea.left + 20, reply->textArea.top + 10);
                     for (char16_t c : std::u16string(u"Still here"))
                       Key(c == u' ' ? platform::kVkSpace : 0x41 + (c & 0x1F) - 1, c);
                   },
                   [] {
                     BBMsgGump* reply = ShownMessage(true);
                     return reply && !reply->body.empty() && reply->body.front() == u"Still here";
                   },
                   [] { return static_cast<Gump*>(ShownMessage(true)); }});
  steps.push_back({"the course map",
                   [mark] {
                     *mark = HeardCount();
                     PressButtonOf(ShownMessage(true), 2182);
                   },
                   [mark] { return HeardSince(*mark, 0x71) && Shown("Course gump") != nullptr; },
                   [] { return Shown("Course gump"); }});
  steps.push_back({"the course map closed", [] { RightClickCentre(Shown("Course gump")); },
                   [] { return Shown("Course gump") == nullptr; }, nullptr});
  steps.push_back({"the message closed", [] { RightClickCentre(ShownMessage(false)); },
                   [] { return ShownMessage(false) == nullptr; }, nullptr});
  steps.push_back({"the notice board closed", [] { RightClickCentre(Shown("bulletinboard gump")); },
                   [] { return Shown("bulletinboard gump") == nullptr; }, nullptr});
  // The mahjong table beside the player: a double click opens it.
  steps.push_back({"the mahjong table",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(testsupport::MahjongTable::kSerial, x, y)) DoubleClick(x, y);
                   },
                   [] { return Shown("mahjong board gump") != nullptr; }, [] { return Shown("mahjong board gump"); }});
  // A right click on the cloth, right of the walls, asks to leave: the box's question on its page.
  steps.push_back({"the leave box",
                   [] {
                     int x = 0, y = 0;
                     if (Gump* board = Shown("mahjong board gump")) GetGumpAbsolutePosition(board, x, y);
                     RightClick(x + 635, y + 8);
                   },
                   [] { return ShownOver(Shown("mahjong board gump"), "html message box") != nullptr; },
                   [] { return ShownOver(Shown("mahjong board gump"), "html message box"); }});

  Report(RunRoad(server, std::move(steps), kKnownFaults));
  EXPECT_EQ(*messageRead, "Author: Ann Time: day 1 Subject: Welcome This is Welcome. Ask at the docks.");
}

}  // namespace
