// The demo's front end and the windows of the README's openers: the menus into the world, the
// menubar's buttons, the paperdoll's options window (every tab) and quit box, and the keys F1 (every
// page the help window reaches), F4 and F3, each window judged as the player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <memory>

#include "demo/demo_road.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/unicode_edit_list.h"
#include "gump/unicode_input_control.h"
#include "platform/keys.h"
#include "text/help.h"
#include "support/login_server.h"
#include "windows/menu_bar.h"
#include "windows/options_gump.h"

namespace {

using namespace demo;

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
    {"Context Help", "stands at contrast",
     "the help pages' text in the colour the help window gives every page (pure blue 001f, luminance 0.07: a "
     "background of at least 0.50) and the pages' links in the fixed link colour (lavender 673f, 0.64: at most "
     "0.104), both on the small frame's centre (3004) behind the page: the client puts each page together from the "
     "data set's titles and bodies and adds links of its own (\"[+]\", the index), so no colour the data's texts "
     "carry reaches every run"},
    {"Chat", "\"Ada\"",
     "an operator's name in the chat's user list: both its ink (3c0f, luminance 0.057: a background of at least "
     "0.43) and the list's background (black) are the chat's fixed colours, drawn by the client, not pictures"},
    {"the chat (F4)", "\"Ada\"", "an operator's name in the chat's user list, as above"},
};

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

TEST(DemoMenusTest, TheMenubarsPaperdollsAndKeysWindowsReadAndTheirButtonsAnswerWhereDrawn) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // The menubar's buttons, left to right; Help asks the server, which answers with its help menu.
  // (The radar the default layout opened comes to the front and stays.)
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7}) {
    AddWindowSteps(
        steps, std::string("the menubar's ") + kMenuButtonNames[i],
        [i] {
          int x = 0, y = 0;
          CentreOf(g_menuBar->buttons[i], x, y);
          Click(x, y);
        },
        400, i != 0);
  }
  // The paperdoll's buttons: the options window (each tab pressed, its page judged) and the quit box.
  AddPaperdollSteps(steps);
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
  }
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
  // Cancel, at the window's bottom.
  steps.push_back({"the options window closed", [] { PressButtonOf(FindOptions(), 243); },
                   [] { return FindOptions() == nullptr; }, nullptr});
  AddWindowSteps(steps, "the quit box", [] { PressButtonOf(Paperdoll(), 2009); }, 200, false);
  // Its left button says no: the box goes and the client stays.
  steps.push_back({"the quit box answered no", [] { PressButtonOf(FirstTopLevel("YesNo gump"), 2071); },
                   [] { return FirstTopLevel("YesNo gump") == nullptr; }, nullptr});
  // The keys: F1 the help window; F4 and F3 the data set's macros for the chat (the server answers)
  // and the mailbox.
  AddWindowSteps(steps, "the help window (F1)", [] { Key(platform::kVkF1); }, 400, false);
  AddHelpPageSteps(steps);
  AddWindowSteps(steps, "the chat (F4)", [] { Key(platform::kVkF1 + 3); }, 400);
  // Without a messenger service the mailbox holds its notice box, which keeps the mouse: its button
  // lets the player go on.
  AddWindowSteps(steps, "the mailbox (F3)", [] { Key(platform::kVkF1 + 2); }, 400, false);

  Report(RunRoad(server, std::move(steps), kKnownFaults));
}

}  // namespace
