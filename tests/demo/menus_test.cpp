// The demo's front end and the windows of the README's openers: the menus into the world (the
// character list's delete box on the way), the menubar's buttons, the paperdoll's options window
// (every tab) and quit box, the property popup's icon and folded forms, and the keys F1 (every page
// the help window reaches), F4 and F3, each window judged as the player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datagen/button_words.h"
#include "demo/demo_road.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "login/login_screens.h"
#include "platform/keys.h"
#include "settings/options.h"
#include "text/messenger_windows.h"
#include "text/help.h"
#include "support/help_and_profiles.h"
#include "support/login_server.h"
#include "windows/menu_bar.h"
#include "windows/option_controls.h"
#include "windows/options_gump.h"

namespace {

using namespace demo;
using testsupport::HelpAndProfiles;

constexpr const char* kMenuButtonNames[8] = {"Map", "Paperdoll", "Inventory", "Journal", "Skills", "Chat", "Help", "< ? >"};

Gump* FindOptions() {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isOptionsGump() && g->active) return g;
  return nullptr;
}

// Where two inks the windows fix share one picture that no colour serves for both (a light ink of
// relative luminance L needs a background of at most (L + 0.05) / 4.5 - 0.05, a dark one of at least
// 4.5 (L + 0.05) - 0.05), or what is not yet mended.
const std::vector<KnownFault> kKnownFaults = {
};

// How the word list shows the band behind its lines (picture 2430) against its own picture (2431),
// read down its left margin and the gap between the lines and the arrows: "band to row N" when the
// band covers the rows above N and the list's picture the rest, else what was seen.
std::string BandShown(UnicodeEditListGump* list) {
  if (!list) return "no list";
  const std::vector<uint16_t> shown = ShownPicture(list);
  const uint16_t band = GetGumpPixel(2430, 0, 0) & 0x7FFF, plain = GetGumpPixel(2431, 0, 0) & 0x7FFF;
  if (band == plain) return "the band's picture is the list's";
  int end = -1;
  for (int x : {3, list->width - 20}) {
    int rows = 0;
    while (rows < list->height && shown[static_cast<size_t>(rows * list->width + x)] == band) ++rows;
    for (int y = rows; y < list->height; ++y)
      if (shown[static_cast<size_t>(y * list->width + x)] != plain) return "row " + std::to_string(y) + " at column " + std::to_string(x) + " is neither";
    if (end >= 0 && end != rows) return "the band ends at rows " + std::to_string(end) + " and " + std::to_string(rows);
    end = rows;
  }
  return "band to row " + std::to_string(end);
}

// Where the band should end: six rows below the last line (the entry line), within the list.
std::string BandExpected(UnicodeEditListGump* list) {
  if (!list || !list->lastLine) return "no list";
  return "band to row " + std::to_string(std::min(list->lastLine->control->y + 29 + 6, list->height));
}

UnicodeEditListGump* WordList() {
  auto* options = static_cast<OptionsGump*>(FindOptions());
  return options ? options->profanityList : nullptr;
}

// What the player finds wrong on the options window's page of a tab, empty when nothing: the tab's
// name and description read on it, and it holds options, each shown whole on the page without
// scrolling: its label read on its row and its control's picture (a box, a swatch, a bar or round
// marks) at the row's left.
std::string PageSeen(int tab) {
  auto* options = static_cast<OptionsGump*>(FindOptions());
  if (!options) return "tab " + std::to_string(tab) + ": no options window";
  const std::string where = "tab " + std::to_string(tab) + ": ";
  // Compared as the reader gives them, and without the stray dots it reads between the glyphs of a
  // long line.
  const auto loose = [](const std::string& t) {
    std::string out = Compact(t);
    out.erase(std::remove(out.begin(), out.end(), '.'), out.end());
    return out;
  };
  const std::string text = loose(TextShownIn(options));
  const auto narrow = [](const std::u16string& w) { return std::string(w.begin(), w.end()); };
  std::string faults;
  for (const std::u16string& part : {options->tabNames[tab], options->tabDescriptions[tab]})
    if (part.empty() || text.find(loose(narrow(part))) == std::string::npos)
      faults += where + "\"" + narrow(part) + "\" not read in \"" + text + "\"\n";
  const std::vector<uint16_t> shown = ShownPicture(options);
  std::set<uint16_t> controlColours;
  for (int art = 208; art <= 213; ++art)
    for (int x : {0, 1}) controlColours.insert(GetGumpPixel(art, x, 0) & 0x7FFF);
  const std::vector<TextSeen> texts = TextsSeenIn(options);
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(options, gx, gy);
  int top = 104, rows = 0;
  for (const auto& control : options->controls) {
    if (control->tab != tab || control->height() == 0) continue;
    ++rows;
    const int bottom = top + control->height();
    const std::string label = narrow(control->label);
    if (bottom > 400) {
      faults += where + "\"" + label + "\" lies below the page\n";
      break;
    }
    std::string read;
    for (const TextSeen& t : texts)
      if (t.y >= gy + top - 2 && t.y < gy + bottom) read += t.text;
    if (loose(read).find(loose(label)) == std::string::npos)
      faults += where + "the row \"" + label + "\" reads \"" + read + "\"\n";
    bool picture = false;
    for (int y = top; y < bottom && !picture; ++y)
      for (int x = 70; x < 90 && !picture; ++x)
        picture = controlColours.count(shown[static_cast<size_t>(y * options->width + x)]) != 0;
    if (!picture) faults += where + "the row \"" + label + "\" shows no control\n";
    top = bottom;
  }
  if (rows == 0) faults += where + "the page holds no option\n";
  return faults;
}

// The page the help window shows, as its runs hold it.
std::u16string HelpPage() {
  HtmlDocument* page = g_contextHelpGump ? g_contextHelpGump->textControl->document() : nullptr;
  std::u16string text;
  if (page)
    for (const HtmlRun& run : page->runs) text += run.text;
  return text;
}

// A press on the link of the page shown that leads to `address`, where its text is drawn.
void FollowHelpLink(const std::u16string& address) {
  HtmlDocument* page = g_contextHelpGump ? g_contextHelpGump->textControl->document() : nullptr;
  if (!page) return;
  for (const HtmlLink& link : page->links) {
    if (link.address != address || link.pieces.empty()) continue;
    int x = 0, y = 0;
    GetGumpAbsolutePosition(g_contextHelpGump->textControl, x, y);
    const Rect& drawn = link.pieces.front();
    Click(x + (drawn.left + drawn.right) / 2, y + (drawn.top + drawn.bottom) / 2);
    return;
  }
}

void PressCentre(Gump* g) {
  if (!g) return;
  int x = 0, y = 0;
  CentreOf(g, x, y);
  Click(x, y);
}

// Every page the help window reaches from its index: each topic by its link, the related topics by
// their "[+]" and their own links (the topic the index leaves out among them), back, the index, the
// recent topics and a search, each judged as it shows; then the window closed by a right click.
void AddHelpPageSteps(std::vector<Step>& steps) {
  struct Move {
    const char* name;
    std::function<void()> act;
  };
  const Move moves[] = {
      {"the help topic 1", [] { FollowHelpLink(u"?1"); }},
      {"the help topic 1's related topics", [] { FollowHelpLink(u"?RelatedTopics1"); }},
      {"the help topic 3 (not on the index)", [] { FollowHelpLink(u"?3"); }},
      {"the help window's Back", [] { PressCentre(g_contextHelpGump->backButton); }},
      {"the help topic 2", [] { FollowHelpLink(u"?2"); }},
      {"the help window's Index", [] { PressCentre(g_contextHelpGump->indexButton); }},
      {"the help topic 4", [] { FollowHelpLink(u"?4"); }},
      {"the help window's Index again", [] { PressCentre(g_contextHelpGump->indexButton); }},
      {"the help topic 4's related topics", [] { FollowHelpLink(u"?RelatedTopics4"); }},
      {"the help window's Recent", [] { PressCentre(g_contextHelpGump->recentButton); }},
  };
  auto before = std::make_shared<std::u16string>();
  for (const Move& move : moves) {
    steps.push_back({move.name,
                     [before, act = move.act] {
                       *before = HelpPage();
                       if (g_contextHelpGump) act();
                     },
                     [before] { return g_contextHelpGump && !HelpPage().empty() && HelpPage() != *before; },
                     [] { return static_cast<Gump*>(g_contextHelpGump.get()); }});
  }
  // A search: its button opens the word field, the word typed and Enter show what it found.
  steps.push_back({"the help window's Search field", [] { PressCentre(g_contextHelpGump->searchButton); },
                   [] { return g_contextHelpGump && g_contextHelpGump->searchEntry != nullptr; },
                   [] { return static_cast<Gump*>(g_contextHelpGump.get()); }});
  // The word shows in the field as it is typed.
  auto typed = std::make_shared<std::string>();
  steps.push_back({"the help search's word typed",
                   [] { for (char16_t c : std::u16string(u"door")) Key(0x41 + (c & 0x1F) - 1, c); },
                   [typed] {
                     Gump* field = g_contextHelpGump ? g_contextHelpGump->searchEntry : nullptr;
                     if (field) *typed = TextShownIn(field);
                     return typed->find("door") != std::string::npos;
                   },
                   [] { return static_cast<Gump*>(g_contextHelpGump.get()); }});
  steps.push_back({"the help search's results",
                   [before] {
                     *before = HelpPage();
                     Key(platform::kVkReturn, u'\r');
                   },
                   [before] {
                     return g_contextHelpGump && g_contextHelpGump->searchEntry == nullptr && HelpPage() != *before;
                   },
                   [] { return static_cast<Gump*>(g_contextHelpGump.get()); }});
  steps.push_back({"the help window closed",
                   [] {
                     int x = 0, y = 0;
                     if (g_contextHelpGump) CentreOf(g_contextHelpGump.get(), x, y), RightClick(x, y);
                   },
                   [] { return !g_contextHelpGump; }, nullptr});
}

// The character list's Delete asks first: the box names the character over its OK and Cancel; its
// Cancel closes it and leaves the list as it was, the character kept.
std::vector<Step> DeleteBoxSteps() {
  auto shown = [] {
    Gump* box = FirstTopLevel("DeleteChar gump");
    return box && box->active ? box : nullptr;
  };
  return {{"the delete box", [] { PressButtonOf(g_characterSelectGump, 5530); }, [shown] { return shown() != nullptr; },
           shown},
          {"the delete box cancelled", [shown] { PressButtonOf(shown(), 1150); },
           [shown] { return !shown() && g_characterSelectGump && g_characterSelectGump->active; }, nullptr}};
}

// The property popup folded where it waits, as the player meets it: a rest of the pointer on the
// spellbook the paperdoll shows in the player's hand shows its properties beside the pointer and the
// small icon that holds the popup's place; a double click on the icon (near its corner, the hand
// clear of its middle) moves to the next mode, "Single Click", where the folded popup shows in its
// place. Each judged with what its picture says.
void AddPropertyIconSteps(std::vector<Step>& steps) {
  auto shown = [](const char* type) {
    Gump* g = FirstTopLevel(type);
    return g && g->active ? g : nullptr;
  };
  steps.push_back({"the item-properties icon",
                   [] {
                     int x = 0, y = 0;
                     if (PaperdollLayerPoint(1, x, y)) MoveTo(x, y);
                   },
                   [shown] { return shown("ItemPropertiesIcon gump") != nullptr; },
                   [shown] { return shown("ItemPropertiesIcon gump"); }});
  steps.push_back({"the folded popup in Single Click",
                   [shown] {
                     Gump* icon = shown("ItemPropertiesIcon gump");
                     if (!icon) return;
                     int x = 0, y = 0;
                     GetGumpAbsolutePosition(icon, x, y);
                     DoubleClick(x + icon->width - 6, y + icon->height - 6);
                   },
                   [shown] {
                     Gump* popup = shown("new item Prop gump");
                     return g_itemPropsMode == 3 && popup && popup->minimized;
                   },
                   [shown] { return shown("new item Prop gump"); }});
}

TEST(DemoMenusTest, TheMenubarsPaperdollsAndKeysWindowsReadAndTheirButtonsAnswerWhereDrawn) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // The property popup every world entry folds at the top left (in its first mode, "Follow Mouse")
  // names itself.
  auto foldedPopupNamed = std::make_shared<bool>(false);
  const auto foldedPopup = []() -> Gump* {
    Gump* g = FirstTopLevel("new item Prop gump");
    return g && g->active && g->minimized ? g : nullptr;
  };
  steps.push_back({"the folded popup at the entry", nullptr, [foldedPopup] { return foldedPopup() != nullptr; },
                   foldedPopup});
  steps.push_back({"the folded popup at the entry read",
                   [foldedPopup, foldedPopupNamed] { *foldedPopupNamed = ShowsWord(foldedPopup(), "Info"); },
                   [] { return true; }, nullptr});
  const std::vector<Step> deleteBox = DeleteBoxSteps();
  steps.insert(std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.name == "the world"; }),
               deleteBox.begin(), deleteBox.end());
  // The menubar's buttons, left to right; Help asks the server, which answers with its help menu.
  // (The radar the default layout opened comes to the front and stays.)
  // The help menu's texts, as the server's window rings and lays them, are read before it closes.
  auto helpTexts = std::make_shared<std::vector<ServerTextSeen>>();
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7}) {
    AddWindowSteps(
        steps, std::string("the menubar's ") + kMenuButtonNames[i],
        [i] {
          int x = 0, y = 0;
          CentreOf(g_menuBar->buttons[i], x, y);
          Click(x, y);
        },
        400, i != 0);
    if (i != 6) continue;
    const auto closing = std::prev(steps.end());
    const Step read{"the help menu's texts read",
                    [helpTexts] {
                      *helpTexts = ServerTextsSeen(FirstTopLevel("generic gump"), HelpAndProfiles::HelpLayout(),
                                                   HelpAndProfiles::HelpLines());
                    },
                    [] { return true; }, nullptr};
    steps.insert(closing, read);
  }
  // The paperdoll's buttons: the quest log the server sends for Quests (its texts read before it
  // closes), the server's line for Guild read at the bottom of the view, the options window (each tab
  // pressed, its page judged and read) and the quit box.
  AddPaperdollSteps(steps);
  auto questTexts = std::make_shared<std::vector<ServerTextSeen>>();
  // (The press brings the paperdoll to the front: the server's window is known by its type.)
  AddTypedWindowSteps(steps, "the quest log", "generic gump", [] { PressButtonOf(Paperdoll(), 22453); });
  steps.insert(std::prev(steps.end()),
               Step{"the quest log's texts read",
                    [questTexts] {
                      *questTexts = ServerTextsSeen(FirstTopLevel("generic gump"), HelpAndProfiles::QuestLogLayout(),
                                                    HelpAndProfiles::QuestLogLines());
                    },
                    [] { return true; }, nullptr});
  auto guildRead = std::make_shared<std::string>();
  steps.push_back({"the guild's answer", [] { PressButtonOf(Paperdoll(), 22450); },
                   [guildRead] {
                     Gump* line = SystemLineSaying(HelpAndProfiles::kNoGuild);
                     if (line) *guildRead = TextShownIn(line);
                     return line != nullptr;
                   },
                   [] { return SystemLineSaying(HelpAndProfiles::kNoGuild); }});
  auto pages = std::make_shared<std::vector<std::string>>();
  AddWindowSteps(steps, "the options window", [] { PressButtonOf(Paperdoll(), 2006); }, 400, false);
  for (int tab : {0, 1, 3, 4, 5, 6, 7, 8, 9}) {
    steps.push_back({"the options tab " + std::to_string(tab),
                     [tab] {
                       auto* options = static_cast<OptionsGump*>(FindOptions());
                       if (!options) return;
                       int x = 0, y = 0;
                       GetGumpAbsolutePosition(options, x, y);
                       Click(x + (tab < 5 ? 10 : options->width - 57) + 20, y + 45 + 66 * (tab % 5) + 30);
                     },
                     [tab] {
                       auto* options = static_cast<OptionsGump*>(FindOptions());
                       return options && options->currentTab == tab;
                     },
                     [] { return FindOptions(); }});
    if (tab != OptionsGump::kMacroTab && tab != OptionsGump::kFilterTab)
      steps.push_back({"the options tab " + std::to_string(tab) + " read", [tab, pages] { pages->push_back(PageSeen(tab)); },
                       [] { return true; }, nullptr});
  }
  // Its Defaults button says so whole (read with the hand on the last tab pressed).
  auto defaultsRead = std::make_shared<bool>(false);
  steps.push_back({"the options window's Defaults read",
                   [defaultsRead] { *defaultsRead = ShowsWord(ButtonOf(FindOptions(), 246), "Defaults"); },
                   [] { return true; }, nullptr});
  // On the filter page the press on "Click to edit Profanity List" shows the word list, whose words
  // read on it.
  steps.push_back({"the profanity list",
                   [] {
                     auto* options = static_cast<OptionsGump*>(FindOptions());
                     if (!options) return;
                     int x = 0, y = 0;
                     CentreOf(options->clickToEditButton, x, y);
                     Click(x, y);
                   },
                   [] {
                     auto* options = static_cast<OptionsGump*>(FindOptions());
                     return options && options->profanityList->page == options->page;
                   },
                   [] { return FindOptions(); }});
  // The band behind the list's lines covers them as the list opens, shrinks when the player empties
  // a word (its line goes) and grows again with the word typed into the entry line.
  auto bands = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
  auto readBand = [bands](const std::string& when) {
    bands->push_back({when + ": " + BandShown(WordList()), when + ": " + BandExpected(WordList())});
  };
  steps.push_back({"the word \"blast\" emptied",
                   [readBand] {
                     readBand("opened");
                     UnicodeEditListGump* list = WordList();
                     if (!list || !list->firstLine || !list->firstLine->next || !list->firstLine->next->next) return;
                     PressCentre(list->firstLine->next->next->control);
                     Key(platform::kVkEnd);
                     for (int i = 0; i < 5; ++i) Key(platform::kVkBack, u'\b');
                   },
                   [] { return WordList() && WordList()->lineCount == 3; }, [] { return FindOptions(); }});
  steps.push_back({"the word \"drat\" typed into the entry line",
                   [readBand] {
                     readBand("a word emptied");
                     UnicodeEditListGump* list = WordList();
                     if (!list || !list->lastLine) return;
                     PressCentre(list->lastLine->control);
                     for (char16_t c : std::u16string(u"drat")) Key(0x41 + (c & 0x1F) - 1, c);
                   },
                   [] { return WordList() && WordList()->lineCount == 4 && TextShownIn(WordList()).find("drat") != std::string::npos; },
                   [] { return FindOptions(); }});
  // Cancel, at the window's bottom; before it, the list's scroll arrow below its lines (its lines now
  // more than it shows at once) points down.
  auto listArrow = std::make_shared<std::string>();
  steps.push_back({"the options window closed",
                   [readBand, listArrow] {
                     readBand("a word typed");
                     if (UnicodeEditListGump* list = WordList()) *listArrow = WayShown(ButtonOf(list, 2437));
                     PressButtonOf(FindOptions(), 243);
                   },
                   [] { return FindOptions() == nullptr; }, nullptr});
  AddWindowSteps(steps, "the quit box", [] { PressButtonOf(Paperdoll(), 2009); }, 200, false);
  // Its left button says no: the box goes and the client stays.
  steps.push_back({"the quit box answered no", [] { PressButtonOf(FirstTopLevel("YesNo gump"), 2071); },
                   [] { return FirstTopLevel("YesNo gump") == nullptr; }, nullptr});
  AddPropertyIconSteps(steps);
  // The keys: F1 the help window; F4 and F3 the data set's macros for the chat (the server answers)
  // and the mailbox.
  AddWindowSteps(steps, "the help window (F1)", [] { Key(platform::kVkF1); }, 400, false);
  AddHelpPageSteps(steps);
  AddWindowSteps(steps, "the chat (F4)", [] { Key(platform::kVkF1 + 3); }, 400);
  // Without a messenger service the mailbox holds its notice box, which keeps the mouse: its button
  // lets the player go on.
  AddWindowSteps(steps, "the mailbox (F3)", [] { Key(platform::kVkF1 + 2); }, 400, false);
  // Its buttons say what they do, and so do those of the address book its Addresses button opens.
  auto mailboxWords = std::make_shared<std::vector<ButtonWordSeen>>();
  auto addressWords = std::make_shared<std::vector<ButtonWordSeen>>();
  steps.push_back({"the mailbox's buttons read",
                   [mailboxWords] { *mailboxWords = ButtonWordsSeen(g_messengerWindow.get()); }, [] { return true; },
                   nullptr});
  // Its New opens a message to write, whose recipient line, fields and buttons are judged as it shows.
  AddWindowSteps(steps, "the new message", [] { PressButtonOf(g_messengerWindow.get(), 4011); });
  AddWindowSteps(steps, "the address book", [] { PressButtonOf(g_messengerWindow.get(), 4008); }, 400, false);
  steps.push_back({"the address book's buttons read",
                   [addressWords] { *addressWords = ButtonWordsSeen(g_addressBookWindow.get()); }, [] { return true; },
                   nullptr});

  // The mailbox minimized by its frame's button (the address book, in front of it, closed first by a
  // right click): its bar names it.
  steps.push_back({"the address book closed",
                   [] {
                     int x = 0, y = 0;
                     if (g_addressBookWindow) CentreOf(g_addressBookWindow.get(), x, y), RightClick(x, y);
                   },
                   [] { return !g_addressBookWindow; }, nullptr});
  auto messengerBarNamed = std::make_shared<bool>(false);
  steps.push_back({"the mailbox minimized", [] { PressButtonOf(g_messengerWindow.get(), 2710); },
                   [] { return g_messengerWindow && g_messengerWindow->minimized; },
                   [] { return static_cast<Gump*>(g_messengerWindow.get()); }});
  steps.push_back({"the mailbox's bar read",
                   [messengerBarNamed] { *messengerBarNamed = ShowsWord(g_messengerWindow.get(), "Messenger"); },
                   [] { return true; }, nullptr});

  Report(RunRoad(server, std::move(steps), kKnownFaults));
  EXPECT_TRUE(*foldedPopupNamed) << "the property popup folded at the entry reads no \"Info\"";
  EXPECT_TRUE(*messengerBarNamed) << "the mailbox's minimized bar reads no \"Messenger\"";
  EXPECT_EQ(pages->size(), 7u) << "the options pages were not all read";
  for (const std::string& page : *pages) EXPECT_EQ(page, "") << page;
  EXPECT_EQ(helpTexts->size(), 5u) << "the help menu's texts were not read";
  for (const ServerTextSeen& t : *helpTexts)
    EXPECT_GE(t.contrast, 4.5) << "the help menu's \"" << t.text << "\" at (" << t.x << "," << t.y << ")";
  EXPECT_TRUE(*defaultsRead) << "\"Defaults\" not whole on its button";
  EXPECT_EQ(questTexts->size(), 2u) << "the quest log's texts were not read";
  for (const ServerTextSeen& t : *questTexts)
    EXPECT_GE(t.contrast, 4.5) << "the quest log's \"" << t.text << "\" at (" << t.x << "," << t.y << ")";
  EXPECT_EQ(Compact(*guildRead), Compact(HelpAndProfiles::kNoGuild)) << "the guild's answer reads \"" << *guildRead << "\"";
  EXPECT_EQ(*listArrow, "down") << "the word list's lower arrow";
  ASSERT_EQ(bands->size(), 3u) << "the word list's road stopped before its end";
  for (const auto& [shown, expected] : *bands) EXPECT_EQ(shown, expected);
  // Each button's word is what the data set's table says that button does in the messenger's windows.
  const auto words = [](const std::vector<ButtonWordSeen>& seen) {
    std::vector<std::string> out;
    for (const ButtonWordSeen& b : seen) {
      out.push_back(b.word);
      std::string does;
      for (const datagen::PictureUse& use : datagen::PictureUses())
        if (use.window == std::string("framed window") && b.art >= static_cast<int>(use.first) &&
            b.art <= static_cast<int>(use.last))
          does = use.does;
      EXPECT_EQ(b.word, does) << "the button of picture " << b.art;
    }
    return out;
  };
  EXPECT_EQ(words(*mailboxWords), (std::vector<std::string>{"New", "Reply", "Del card", "Fwd", "Delete", "Addresses"}));
  EXPECT_EQ(words(*addressWords), (std::vector<std::string>{"Send", "Del card", "Edit"}));
}

}  // namespace
