// The windows the demo server opens (kz-testserver --panel --quest --gm and its mahjong table): the
// server-described panel (a weather button answered), the quest pointer's chain of a name query, a
// text picker, an item picker and the notice board, a reply posted there and the course map it
// brings, the journal, the mahjong table opened by a double click and its leave box, and the GM call
// list with its menu and the escalation window the menu opens, each window judged as the player sees
// it (demo_road.h) and each press answered with what the server hears; the call list and the item
// picker open with their first line below the menubar; the windows framed as a scroll show their
// titles and their buttons whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_road.h"
#include "gump/gump.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/unicode_text.h"
#include "gump/button_gump.h"
#include "gump/html_text_control.h"
#include "gump/panel_gump.h"
#include "gump/popup_list.h"
#include "gump/thumb_gump.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_panel_gumps.h"
#include "platform/keys.h"
#include "support/generic_panel.h"
#include "support/login_server.h"
#include "text/gm_call_list.h"
#include "windows/bulletin_board.h"
#include "windows/course_gump.h"
#include "windows/menu_bar.h"
#include "windows/pointer_gump.h"
#include "windows/weather.h"

namespace {

using namespace demo;

Gump* Shown(const char* typeName) {
  Gump* g = FirstTopLevel(typeName);
  return g && g->active ? g : nullptr;
}

// The journal window, open and not folded to its minimized picture, or null.
Gump* Journal() {
  Gump* g = Shown("text gump");
  return g && !g->minimized ? g : nullptr;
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

// How many pixels of a picture's colour (its first pixel's) a window shows inside a text's cells,
// from the window's picture as ShownPicture took it.
int ArtPixelsUnder(Gump* window, const std::vector<uint16_t>& shown, const TextSeen& t, int art) {
  const uint16_t colour = GetGumpPixel(art, 0, 0) & 0x7FFF;
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(window, gx, gy);
  int n = 0;
  for (int y = std::max(t.y, gy); y < std::min(t.bottom, gy + window->height); ++y)
    for (int x = std::max(t.x, gx); x < std::min(t.right, gx + window->width); ++x)
      n += shown[static_cast<size_t>(y - gy) * static_cast<size_t>(window->width) + static_cast<size_t>(x - gx)] == colour;
  return n;
}

// Whether the panel shows its second page: the page's text reads where the layout writes it, and its
// arrow back (picture 4040) shows at its place.
bool SecondPageSeen(Gump* panel) {
  if (!panel) return false;
  const std::string layout = testsupport::GenericPanelLayout();
  const std::string page = layout.substr(layout.find("{page 2}") + 8);
  const std::vector<ServerTextSeen> texts = ServerTextsSeen(panel, page, testsupport::GenericPanelLines());
  if (texts.size() != 1 || texts[0].contrast < 4.5) return false;
  const std::vector<uint16_t> shown = ShownPicture(panel);
  int same = 0, all = 0;
  for (int y = 0; y < GumpArtHeight(4040); ++y)
    for (int x = 0; x < GumpArtWidth(4040); ++x) {
      const uint16_t art = GetGumpPixel(4040, x, y) & 0x7FFF;
      if (art == 0) continue;
      ++all;
      same += shown[static_cast<size_t>((188 + y) * panel->width + 175 + x)] == art;
    }
  return all > 0 && same * 10 >= all * 9;
}

// What the row of a page's title shows (the title is the page's first text): "page N: "TITLE" alone"
// when the ink of the row, left of the page's arrow, starts where the title starts and ends where
// it ends; else where the ink runs.
std::string TitleRowSeen(Gump* panel, int page) {
  const std::string where = "page " + std::to_string(page) + ": ";
  if (!panel) return where + "no panel";
  const std::string layout = testsupport::GenericPanelLayout();
  const std::string marker = "{page " + std::to_string(page) + "}";
  const std::string own = layout.substr(layout.find(marker) + marker.size());
  const std::vector<std::u16string> lines = testsupport::GenericPanelLines();
  const std::vector<ServerTextSeen> texts = ServerTextsSeen(panel, own.substr(0, own.find("{page")), lines);
  if (texts.empty()) return where + "no title in the layout";
  const ServerTextSeen& title = texts.front();
  std::u16string wide(title.text.begin(), title.text.end());
  int w = 0, h = 0, extra = 0;
  MeasureUnicodeTextLine(wide.c_str(), &w, &h, &extra);
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(panel, gx, gy);
  const std::vector<uint16_t> shown = ShownPicture(panel, true);
  const auto at = [&](int x, int y) {
    return shown[static_cast<size_t>(y - gy) * static_cast<size_t>(panel->width) + static_cast<size_t>(x - gx)];
  };
  // The row's ground: its commonest colour, from the frame's light part to the arrow (x 175).
  const int left = gx + 44, right = gx + 175, top = title.y, bottom = title.y + h + 2;
  std::map<uint16_t, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ++counts[at(x, y)];
  const uint16_t ground =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  int first = -1, last = -1;
  for (int x = left; x < right; ++x)
    for (int y = top; y < bottom; ++y)
      if (at(x, y) != ground && at(x, y) != 0xFFFF) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  if (first < 0) return where + "no ink on the title's row";
  // The title's picture: its glyphs one pixel in from its corner, their ring around them.
  if (std::abs(first - title.x) <= 1 && std::abs(last + 1 - (title.x + w + 2)) <= 2)
    return where + "\"" + title.text + "\" alone";
  return where + "ink from x " + std::to_string(first - gx) + " to " + std::to_string(last + 1 - gx) + ", \"" +
         title.text + "\" from " + std::to_string(title.x - gx) + " to " + std::to_string(title.x - gx + w + 2);
}

// Whether a rain drop or a snow flake stands over a rectangle of the screen now. The weather's
// particles are drawn in front of every window: what the screen shows under one is not what the
// window drew, until it has fallen on.
bool WeatherOver(int x, int y, int width, int height) {
  for (WeatherParticleGump* particle : g_weather.particles) {
    if (!KZ_IS_VALID(particle) || !particle->active) continue;
    int px = 0, py = 0;
    GetGumpAbsolutePosition(particle, px, py);
    if (px < x + width && x < px + particle->width && py < y + height && y < py + particle->height) return true;
  }
  return false;
}

// Whether a button shows its picture whole, pixel for pixel, where it stands, and clear of the
// menubar's rows; else what was seen.
std::string ArtShownWhole(Gump* button) {
  if (!button || !g_menuBar.get()) return "no button or no menubar";
  int bx = 0, by = 0, mx = 0, my = 0;
  GetGumpAbsolutePosition(button, bx, by);
  GetGumpAbsolutePosition(g_menuBar.get(), mx, my);
  const std::vector<uint16_t> shown = ShownPicture(button, true);
  int drawn = 0, differ = 0;
  for (int y = 0; y < button->height; ++y)
    for (int x = 0; x < button->width; ++x)
      if (const uint16_t p = GetGumpPixel(button->artId, x, y)) {
        ++drawn;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(button->width) + static_cast<size_t>(x);
        differ += shown[at] != (p & 0x7FFF);
      }
  if (drawn == 0) return "its picture has no pixels";
  if (differ > 0) return std::to_string(differ) + " of its " + std::to_string(drawn) + " pixels not shown";
  if (by < my + g_menuBar->height) return "whole, at row " + std::to_string(by) + ", under the menubar";
  return "whole below the menubar";
}

// What the data set cannot mend alone, each with its reason (none now).
const std::vector<KnownFault> kKnownFaults = {
};

// The windows whose first place the client fixes, each opened by the server's message (the GM call
// sent at the entry, the quest chain's 0x7C): where the player sees each open, clear of the menubar's
// 27 rows, and the first line it shows there.
struct FirstPlace {
  const char* step;  // the road's step that opened it
  Gump* (*window)();
  int x, y;
  const char* firstLine;  // how its topmost text begins
};
const FirstPlace kFirstPlaces[] = {
    {"the GM call list", [] { return static_cast<Gump*>(g_gmCallListWindow.get()); }, 10, 27, "Customer:"},
    {"the item picker", [] { return Shown("objpicker gump"); }, 0, 27, "Pick a reward"},
};

// What the player saw of such a window once it opened.
struct FirstSight {
  bool seen = false;
  int x = 0, y = 0, height = 0;
  int barBottom = 0;  // the row under the menubar as it stood then
  std::vector<TextSeen> texts;
};

// After the step that opened the window: its place and its texts as the screen shows them.
void AddFirstSightStep(std::vector<Step>& steps, const FirstPlace& place, std::shared_ptr<FirstSight> sight) {
  // A text that does not read with a drop of rain in front of it is read again once the drop has
  // fallen on.
  steps.push_back({std::string(place.step) + " seen", nullptr,
                   [&place, sight] {
                     Gump* window = place.window();
                     if (!window || !g_menuBar.get()) return true;
                     sight->seen = true;
                     GetGumpAbsolutePosition(window, sight->x, sight->y);
                     sight->height = window->height;
                     int bx = 0, by = 0;
                     GetGumpAbsolutePosition(g_menuBar.get(), bx, by);
                     sight->barBottom = by + g_menuBar->height;
                     sight->texts = TextsSeenIn(window);
                     for (const TextSeen& t : sight->texts)
                       if (t.contrast < 4.5 && WeatherOver(t.x, t.y, t.right - t.x + 1, t.bottom - t.y + 1)) return false;
                     return true;
                   },
                   nullptr});
}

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
  std::vector<std::shared_ptr<FirstSight>> sights;
  for (size_t i = 0; i < std::size(kFirstPlaces); ++i) sights.push_back(std::make_shared<FirstSight>());
  // The GM call the server sent at the entry (--gm): its list, judged, and its menu opened by the
  // right button on it, judged and answered by a row.
  steps.push_back({"the GM call list", nullptr,
                   [] {
                     int x = 0, y = 0;
                     return PointOnGump(g_gmCallListWindow.get(), x, y);
                   },
                   [] { return static_cast<Gump*>(g_gmCallListWindow.get()); }});
  AddFirstSightStep(steps, kFirstPlaces[0], sights[0]);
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
  auto outlines = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the panel", nullptr, [] { return Shown("generic gump") != nullptr; },
                   [] { return Shown("generic gump"); }});
  // Its texts, as the window rings and lays them: each reads where it stands.
  auto panelTexts = std::make_shared<std::vector<ServerTextSeen>>();
  steps.push_back({"the panel's texts read",
                   [panelTexts] {
                     *panelTexts = ServerTextsSeen(Shown("generic gump"), testsupport::GenericPanelLayout(),
                                                   testsupport::GenericPanelLines());
                   },
                   [] { return true; }, nullptr});
  // Its page arrow, pressed at its middle as a hand presses it, turns to the second page, which the
  // player reads there; the second page's own arrow turns back.
  // On each page the row of its title shows that title alone: read on the screen, the ink of that row
  // runs from where the title starts as far as the title reaches, and no other text runs into it.
  const auto showsSecondPage = [] { return SecondPageSeen(Shown("generic gump")); };
  auto titleRows = std::make_shared<std::vector<std::string>>();
  const auto readTitleRow = [titleRows](int page) {
    return [titleRows, page] { titleRows->push_back(TitleRowSeen(Shown("generic gump"), page)); };
  };
  steps.push_back({"the panel's first page read", readTitleRow(1), [] { return true; }, nullptr});
  steps.push_back({"the panel's second page", [] { ClickIn(Shown("generic gump"), 175 + 20, 10 + 10); },
                   showsSecondPage, [] { return Shown("generic gump"); }});
  steps.push_back({"the panel's second page read", readTitleRow(2), [] { return true; }, nullptr});
  steps.push_back({"the panel's first page again", [] { ClickIn(Shown("generic gump"), 175 + 20, 188 + 10); },
                   [showsSecondPage] { return Shown("generic gump") && !showsSecondPage(); },
                   [] { return Shown("generic gump"); }});
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the panel's Rain",
                   [mark] {
                     *mark = HeardCount();
                     ClickIn(Shown("generic gump"), 48 + 20, 142 + 10);  // "Rain" (4032 at 48, 142)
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
  AddFirstSightStep(steps, kFirstPlaces[1], sights[1]);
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
                     return board && board->lines().size() >= 3 &&
                            std::all_of(board->lines().begin(), board->lines().end(),
                                        [](BBLineGump* line) { return !line->text.empty(); });
                   },
                   [] { return Shown("bulletinboard gump"); }});
  // The board shows where it takes its presses: "Post" on the post region, an arrow on each of the
  // scroll regions pointing the way it scrolls.
  auto boardControls = std::make_shared<std::string>();
  steps.push_back({"the board's controls read",
                   [boardControls] {
                     auto* board = static_cast<BulletinBoardGump*>(Shown("bulletinboard gump"));
                     // The post region and the scroll regions, by where the window places them.
                     const auto at = [board](int x, int y) -> Gump* {
                       for (Gump* g = board ? board->firstChild : nullptr; g; g = g->next)
                         if (g->isButtonGump() && g->x == x && g->y == y) return g;
                       return nullptr;
                     };
                     Gump* post = at(21, 171);
                     *boardControls = std::string(post && ShowsWord(post, "Post") ? "Post" : "no word") + ", " +
                                      WayShown(at(356, 144)) + ", " + WayShown(at(356, 320));
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the board's first message",
                   [] {
                     auto* board = static_cast<BulletinBoardGump*>(Shown("bulletinboard gump"));
                     if (!board || board->lines().empty()) return;
                     int x = 0, y = 0;
                     CentreOf(board->lines().front(), x, y);
                     DoubleClick(x, y);
                   },
                   // The window comes with the server's message: its author, time, subject and body.
                   [] { return ShownMessage(false) != nullptr && !ShownMessage(false)->body.empty(); },
                   [] { return static_cast<Gump*>(ShownMessage(false)); }});
  // What the window shows is what the server sent: the labels and the author, time and subject the
  // window keeps in its own picture, and the body under them.
  // Its labels stand clear of the rule above them, and its button says what it does.
  auto messageRead = std::make_shared<std::string>();
  auto ruleUnderLabels = std::make_shared<int>(-1);
  auto buttonWords = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the board's first message read",
                   [messageRead, ruleUnderLabels, outlines] {
                     *messageRead = TextShownIn(ShownMessage(false));
                     *ruleUnderLabels = 0;
                     const std::vector<uint16_t> shown = ShownPicture(ShownMessage(false));
                     for (const TextSeen& t : TextsSeenIn(ShownMessage(false)))
                       *ruleUnderLabels += ArtPixelsUnder(ShownMessage(false), shown, t, 2091);
                     // Its buttons show whole, Reply on the parchment, clear of the scroll's lower roll.
                     for (const std::string& f : OutlineFaults(ShownMessage(false), {2180})) outlines->push_back(f);
                   },
                   // Its button's word, read once nothing stands in front of it (a name over a mobile
                   // stands in front of the windows for its few seconds, as a player sees it).
                   [buttonWords] {
                     if (!ShowsWord(ButtonOf(ShownMessage(false), 2180), "Reply")) return false;
                     buttonWords->push_back("Reply");
                     return true;
                   },
                   nullptr});
  steps.push_back({"the reply", [] { PressButtonOf(ShownMessage(false), 2180); },
                   [] { return ShownMessage(true) != nullptr; }, [] { return static_cast<Gump*>(ShownMessage(true)); }});
  steps.push_back({"the reply written",
                   [] {
                     BBMsgGump* reply = ShownMessage(true);
                     if (!reply) return;
                     ClickIn(reply, reply->textArea.left + 20, reply->textArea.top + 10);
                     for (char16_t c : std::u16string(u"Still here"))
                       Key(c == u' ' ? uint32_t{platform::kVkSpace} : uint32_t{0x41u + (c & 0x1Fu) - 1u}, c);
                   },
                   [] {
                     BBMsgGump* reply = ShownMessage(true);
                     return reply && !reply->body.empty() && reply->body.front() == u"Still here";
                   },
                   [] { return static_cast<Gump*>(ShownMessage(true)); }});
  // Its button, read once the hand that pressed Reply over it has gone to the body to write.
  steps.push_back({"the reply's button read",
                   [outlines] {
                     for (const std::string& f : OutlineFaults(ShownMessage(true), {2182})) outlines->push_back(f);
                   },
                   [buttonWords] {
                     if (!ShowsWord(ButtonOf(ShownMessage(true), 2182), "Post")) return false;
                     buttonWords->push_back("Post");
                     return true;
                   },
                   nullptr});
  steps.push_back({"the course map",
                   [mark] {
                     *mark = HeardCount();
                     PressButtonOf(ShownMessage(true), 2182);
                   },
                   [mark] { return HeardSince(*mark, 0x71) && Shown("Course gump") != nullptr; },
                   [] { return Shown("Course gump"); }});
  // Its plotting button stands whole below the menubar, and a press there reaches the map, which asks
  // the server to stop plotting (0x56 action 6), not the bar's Paperdoll button in front.
  const auto plotButton = []() -> Gump* {
    auto* course = static_cast<CourseGump*>(Shown("Course gump"));
    return course ? course->plotButton : nullptr;
  };
  auto plotButtonSeen = std::make_shared<std::string>("not seen");
  steps.push_back({"the hand off the plotting button",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(Shown("Course gump"), x, y);
                     MoveTo(x, y);
                   },
                   Later(300), nullptr});
  // (Read again while a drop of rain stands in front of it.)
  steps.push_back({"the course map's plotting button seen", nullptr,
                   [plotButton, plotButtonSeen] {
                     Gump* button = plotButton();
                     *plotButtonSeen = ArtShownWhole(button);
                     int x = 0, y = 0;
                     if (button) GetGumpAbsolutePosition(button, x, y);
                     return !button || !WeatherOver(x, y, button->width, button->height);
                   },
                   nullptr});
  auto plotPress = std::make_shared<std::string>("nothing");
  steps.push_back({"the course map's plotting button pressed",
                   [mark, plotButton] {
                     *mark = HeardCount();
                     Gump* button = plotButton();
                     if (!button) return;
                     int x = 0, y = 0;
                     CentreOf(button, x, y);
                     Click(x, y);
                   },
                   [mark, plotPress] {
                     for (const testsupport::Bytes& m : HeardAfter(*mark)) {
                       if (m.size() == 11 && m[0] == 0x56) *plotPress = "0x56 action " + std::to_string(m[5]);
                       if (!m.empty() && m[0] == 0x06) *plotPress = "0x06, the menubar's paperdoll";
                     }
                     return *plotPress != "nothing";
                   },
                   nullptr});
  steps.push_back({"the course map closed", [] { RightClickCentre(Shown("Course gump")); },
                   [] { return Shown("Course gump") == nullptr; }, nullptr});
  steps.push_back({"the message closed", [] { RightClickCentre(ShownMessage(false)); },
                   [] { return ShownMessage(false) == nullptr; }, nullptr});
  steps.push_back({"the notice board closed", [] { RightClickCentre(Shown("bulletinboard gump")); },
                   [] { return Shown("bulletinboard gump") == nullptr; }, nullptr});
  // The journal by the menubar: its title names it, its lines (the GM call's is the longest) end left
  // of its thumb, its arrows point the way they scroll and its buttons show whole.
  auto journalLines = std::make_shared<std::vector<TextSeen>>();
  auto journalThumb = std::make_shared<int>(0);
  auto journalArrows = std::make_shared<std::string>();
  auto journalTitled = std::make_shared<bool>(false);
  // The journal the default layout opened minimized: its bar names it.
  auto minimizedJournalTitled = std::make_shared<bool>(false);
  const auto minimizedJournal = []() -> Gump* {
    Gump* g = Shown("text gump");
    return g && g->minimized ? g : nullptr;
  };
  steps.push_back({"the minimized journal", nullptr, [minimizedJournal] { return minimizedJournal() != nullptr; },
                   minimizedJournal});
  steps.push_back({"the minimized journal read",
                   [minimizedJournal, minimizedJournalTitled] {
                     *minimizedJournalTitled = ShowsWord(minimizedJournal(), "Journal");
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the journal",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(g_menuBar->buttons[3], x, y);
                     Click(x, y);
                   },
                   [] { return Journal() != nullptr; }, [] { return Journal(); }});
  steps.push_back({"the journal read",
                   [journalLines, journalThumb, journalArrows, journalTitled, outlines] {
                     Gump* journal = Journal();
                     if (!journal) return;
                     *journalTitled = ShowsWord(journal, "Journal");
                     for (const std::string& f : OutlineFaults(journal)) outlines->push_back(f);
                     *journalLines = TextsSeenIn(journal);
                     for (Gump* g = journal->firstChild; g; g = g->next)
                       if (g->isThumbGump()) {
                         int y = 0;
                         GetGumpAbsolutePosition(g, *journalThumb, y);
                       }
                     *journalArrows = WayShown(ButtonOf(journal, 2084)) + ", " + WayShown(ButtonOf(journal, 2085));
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the journal closed", [] { RightClickCentre(Journal()); },
                   [] { return Journal() == nullptr; }, nullptr});
  // The GM call menu again: the down arrow of its list held until "Escalate" shows, and let go; its
  // row opens the escalation window. Its buttons show whole on it, the grip where it stands on the
  // scroll's lower roll; its Cancel closes it.
  const auto menuList = [menu]() -> PopupList* {
    if (!*menu || !IsValidObject(*menu, __FILE__, __LINE__)) return nullptr;
    for (Gump* g = (*menu)->firstChild; g; g = g->next)
      if (auto* list = dynamic_cast<PopupList*>(g)) return list;
    return nullptr;
  };
  steps.push_back({"the GM call menu again",
                   [before, menu] {
                     *before = Windows();
                     *menu = nullptr;
                     int x = 0, y = 0;
                     if (PointOnGump(g_gmCallListWindow.get(), x, y)) RightClick(x, y);
                   },
                   [before, menu, menuList] {
                     for (Gump* g : Windows())
                       if (std::find(before->begin(), before->end(), g) == before->end() && !*menu) {
                         *menu = g;
                         if (!menuList()) *menu = nullptr;
                       }
                     return *menu != nullptr;
                   },
                   nullptr});
  const auto escalateRow = [menu]() -> std::optional<TextSeen> {
    if (!*menu || !IsValidObject(*menu, __FILE__, __LINE__)) return std::nullopt;
    for (const TextSeen& t : TextsSeenIn(*menu))
      if (t.text == "Escalate") return t;
    return std::nullopt;
  };
  steps.push_back({"the GM call menu scrolled to Escalate",
                   [menuList] {
                     PopupList* list = menuList();
                     int x = 0, y = 0;
                     if (list && list->scrollBar) CentreOf(list->scrollBar->parts.down, x, y), Press(x, y);
                   },
                   [escalateRow] { return escalateRow().has_value(); }, nullptr});
  steps.push_back({"the GM call menu's arrow let go", [] { Release(PointerX(), PointerY()); },
                   [menuList] {
                     PopupList* list = menuList();
                     return list && list->scrollBar && list->scrollBar->parts.pressedArrow == nullptr;
                   },
                   nullptr});
  steps.push_back({"the escalation",
                   [escalateRow] {
                     if (const std::optional<TextSeen> row = escalateRow())
                       Click((row->x + row->right) / 2, (row->y + row->bottom) / 2);
                   },
                   [] { return Shown("escalate gump") != nullptr; }, [] { return Shown("escalate gump"); }});
  steps.push_back({"the escalation's buttons",
                   [outlines] {
                     for (const std::string& f : OutlineFaults(Shown("escalate gump"))) outlines->push_back(f);
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the escalation cancelled", [] { PressButtonOf(Shown("escalate gump"), 2071); },
                   [] { return Shown("escalate gump") == nullptr; }, nullptr});
  // The mahjong table beside the player: a double click opens it.
  steps.push_back({"the mahjong table",
                   [] {
                     int x = 0, y = 0;
                     if (PointOn(testsupport::MahjongTable::kSerial, x, y)) DoubleClick(x, y);
                   },
                   [] { return Shown("mahjong board gump") != nullptr; }, [] { return Shown("mahjong board gump"); }});
  // The pieces on the board (the tiles, the dice, the dealer and wall-break indicators, in front of the
  // pane) stand clear of the text pane, so that its lines show whole and its track takes a press.
  auto overPane = std::make_shared<std::vector<std::string>>();
  // Once the table's state has placed them: the indicators stand at the board's corner before, and the
  // tiles, dealt from the board's middle, glide out over the pane to their walls for a second (a press
  // on the pane meanwhile takes the tile passing under it, as it would a player's).
  steps.push_back({"the mahjong table's pieces placed", nullptr,
                   [] {
                     MahjongBoardGump* board = g_mahjongBoardGump.get();
                     bool wallBreakPlaced = false;
                     for (Gump* g = board ? board->firstChild : nullptr; g; g = g->next) {
                       const std::string type = g->typeName();
                       if (type == "mahjong wall break indicator gump") wallBreakPlaced = g->x != 0 || g->y != 0;
                       if (type != "mahjong tile gump") continue;
                       const auto* tile = static_cast<MahjongTileGump*>(g);
                       if (tile->glideStart != 0 || !tile->tile() || g->x != tile->tile()->x || g->y != tile->tile()->y)
                         return false;
                     }
                     return wallBreakPlaced;
                   },
                   nullptr});
  steps.push_back({"the mahjong table's pieces beside its text pane",
                   [overPane] {
                     MahjongBoardGump* board = g_mahjongBoardGump.get();
                     if (!board || !board->textPane) return overPane->push_back("no board");
                     int px = 0, py = 0;
                     GetGumpAbsolutePosition(board->textPane, px, py);
                     for (Gump* g = board->firstChild; g; g = g->next) {
                       const std::string type = g->typeName();
                       if (!g->active || (type != "mahjong tile gump" && type != "dice gump" &&
                                          type != "mahjong dealer indicator gump" &&
                                          type != "mahjong wall break indicator gump"))
                         continue;
                       int gx = 0, gy = 0;
                       GetGumpAbsolutePosition(g, gx, gy);
                       if (gx < px + board->textPane->width && px < gx + g->width && gy < py + board->textPane->height &&
                           py < gy + g->height)
                         overPane->push_back(type + " at (" + std::to_string(gx - px) + ", " + std::to_string(gy - py) +
                                             ") of the pane");
                     }
                   },
                   [] { return true; }, nullptr});
  // The text pane's scroll track, which runs past the pane's parchment: a press there above the thumb
  // brings the thumb to it; the pane's newest-lines button takes it back to the end of its track. Each
  // is pressed once: a press the pane does not take is a fault of the road's to see, not to press over
  // (a rain drop, a picture alone, takes no press).
  // (The board window, not its control panel, which goes by the same type name.)
  const auto paneThumb = []() -> ThumbGump* {
    MahjongBoardGump* board = g_mahjongBoardGump.get();
    return board && board->active && board->textPane ? board->textPane->thumb : nullptr;
  };
  // Where the thumb stands in its track as the screen shows it (its picture there, wherever the hand
  // leaves it to be seen), or -1.
  const auto thumbShownAt = [paneThumb] {
    ThumbGump* thumb = paneThumb();
    if (!thumb) return -1;
    const std::vector<uint16_t> shown = ShownPicture(thumb, true);
    int seen = 0;
    for (int y = 0; y < thumb->height; ++y)
      for (int x = 0; x < thumb->width; ++x) {
        const uint16_t p = shown[static_cast<size_t>(y) * static_cast<size_t>(thumb->width) + static_cast<size_t>(x)];
        if (p == 0xFFFF) continue;
        if (p != (GetGumpPixel(thumb->artId, x, y) & 0x7FFF)) return -1;
        ++seen;
      }
    return seen > 0 ? thumb->y : -1;
  };
  const auto atTrackEnd = [paneThumb, thumbShownAt] {
    ThumbGump* thumb = paneThumb();
    return thumb && thumbShownAt() == thumb->trackEndY;
  };
  steps.push_back({"the text pane at its newest lines", nullptr, atTrackEnd, nullptr});
  steps.push_back({"the text pane's track pressed",
                   [] {
                     MahjongBoardGump* board = g_mahjongBoardGump.get();
                     if (board && board->textPane) ClickIn(board->textPane, board->textPane->width - 30, 100);
                   },
                   [thumbShownAt, paneThumb] {
                     ThumbGump* thumb = paneThumb();
                     const int shownAt = thumbShownAt();
                     return thumb && shownAt >= 0 && shownAt < thumb->trackEndY;
                   },
                   nullptr});
  steps.push_back({"the text pane's newest lines",
                   [] {
                     MahjongBoardGump* board = g_mahjongBoardGump.get();
                     PressButtonOf(board ? board->textPane : nullptr, 2092);
                   },
                   atTrackEnd, [] { return Shown("mahjong board gump"); }});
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
  for (const std::string& piece : *overPane) ADD_FAILURE() << "on the mahjong table's text pane: " << piece;
  EXPECT_EQ(panelTexts->size(), 8u) << "the panel's texts were not read";
  for (const ServerTextSeen& t : *panelTexts)
    EXPECT_GE(t.contrast, 4.5) << "the panel's \"" << t.text << "\" at (" << t.x << "," << t.y << ")";
  // Each page's title row shows its own title alone.
  EXPECT_EQ(*titleRows, (std::vector<std::string>{"page 1: \"Weather\" alone", "page 2: \"Second page\" alone"}));
  EXPECT_EQ(*messageRead, "Author: Ann Time: day 1 Subject: Welcome This is Welcome. Ask at the docks.");
  EXPECT_EQ(*ruleUnderLabels, 0) << "pixels of the message's rule under its texts";
  EXPECT_EQ(*buttonWords, (std::vector<std::string>{"Reply", "Post"}));
  ASSERT_FALSE(journalLines->empty());
  for (const TextSeen& line : *journalLines)
    EXPECT_LE(line.right, *journalThumb) << "\"" << line.text << "\" runs under the journal's thumb";
  EXPECT_EQ(*journalArrows, "up, down");
  EXPECT_EQ(*plotButtonSeen, "whole below the menubar");
  EXPECT_EQ(*plotPress, "0x56 action 6");
  EXPECT_TRUE(*journalTitled) << "the journal's title reads no \"Journal\"";
  EXPECT_TRUE(*minimizedJournalTitled) << "the minimized journal's bar reads no \"Journal\"";
  EXPECT_EQ(*boardControls, "Post, up, down") << "the board's post region, then its scroll regions";
  for (const std::string& o : *outlines) ADD_FAILURE() << o;
  // Each opened clear of the bar, and its first line stands there whole, below the bar.
  for (size_t i = 0; i < std::size(kFirstPlaces); ++i) {
    const FirstPlace& place = kFirstPlaces[i];
    const FirstSight& sight = *sights[i];
    ASSERT_TRUE(sight.seen) << place.step;
    EXPECT_EQ(sight.x, place.x) << place.step;
    EXPECT_EQ(sight.y, place.y) << place.step;
    EXPECT_GE(sight.y, sight.barBottom) << place.step;
    ASSERT_FALSE(sight.texts.empty()) << place.step;
    // The top row's glyphs, read in order, none of them where the bar draws (the call list's text,
    // coloured as its control shows it, is read from the control's picture a letter at a time).
    const int top = sight.texts.front().y;
    std::string row;
    bool underBar = false;
    for (const TextSeen& t : sight.texts) {
      if (t.y != top) continue;
      for (char c : t.text)
        if (c != ' ') row += c;
      underBar = underBar || t.underMenuBar;
    }
    EXPECT_FALSE(underBar) << place.step << ": \"" << row << "\" at row " << top;
    std::string line;
    for (const char* c = place.firstLine; *c; ++c)
      if (*c != ' ') line += *c;
    EXPECT_EQ(row.rfind(line, 0), 0u) << place.step << ": \"" << row << "\"";
    EXPECT_GE(top, sight.barBottom) << place.step;
    EXPECT_LT(top, sight.y + sight.height) << place.step;
    // Every text of it reads where it stands, in the ink it was drawn in (not what shows through).
    for (const TextSeen& t : sight.texts)
      EXPECT_GE(t.contrast, 4.5) << place.step << ": \"" << t.text << "\" at (" << t.x << "," << t.y << ")";
  }
}

}  // namespace
