// The property popups of the demo's mobiles in each of the four modes a player chooses in the options
// window ("Item properties" on its first page, then OK): "Follow Mouse" (the data set's), "Always Up",
// "At Icon" as the pointer rests on each mobile, "Single Click" as the player clicks each one (its
// context menu, which the same click asks for, is closed again by a right click). Each mobile's popup
// reads its name and the line that says what it does, drawn where the popup stands, judged as the
// player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/tick.h"
#include "demo/demo_road.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "settings/options.h"
#include "support/demo_cast.h"
#include "support/login_server.h"
#include "support/mobile_scene.h"
#include "support/world_messages.h"
#include "text/popup_help.h"
#include "view/picking.h"
#include "windows/menu_bar.h"
#include "windows/options_gump.h"
#include "world/object_manager.h"

namespace {

using namespace demo;
using M = testsupport::MobileScene;
using S = testsupport::WorldScene;

Gump* Options() {
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (g->isOptionsGump() && g->active) return g;
  return nullptr;
}

// A text as the popup's are compared: compact, and without the colons of the label lines (the
// reader takes a colon drawn where a window's text stood before, under a thin letter, as read).
std::string Words(const std::string& text) {
  std::string out = Compact(text);
  std::erase(out, ':');
  return out;
}

// What a mobile's popup must read: its name and its line ("Vendor: Buys And Sells"), as the player
// reads them (the modes that follow the pointer repeat the name in the body).
std::vector<std::string> Expected(uint32_t serial) {
  std::vector<std::string> out;
  for (const testsupport::PropertyLine& line : testsupport::DemoProperties(serial)) {
    std::string text;
    for (char16_t c : line.argument) text += c == u'\t' ? ' ' : static_cast<char>(c);
    out.push_back(Words(text));
  }
  return out;
}

// Whether the popup reads the mobile's name and its line.
bool PopupReads(uint32_t serial, std::string& read) {
  read = PropertyPopup() ? TextShownIn(PropertyPopup()) : std::string();
  const std::vector<std::string> lines = Expected(serial);
  return lines.size() == 2 && std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
           return Words(read).find(line) != std::string::npos;
         });
}

// The options window opened by the paperdoll's button, the mode's choice clicked where its words
// stand on the first page, and OK.
void AddModeSteps(std::vector<Step>& steps, const std::string& mode) {
  steps.push_back({"the options window for \"" + mode + "\"", [] { PressButtonOf(Paperdoll(), 2006); },
                   [] { return Options() != nullptr; }, [] { return Options(); }});
  steps.push_back({"\"" + mode + "\" chosen",
                   [mode] {
                     // The reader also gives the words the window's other pages hold, joined to a
                     // row's on the same line: the choice is the text that begins with its name.
                     for (const TextSeen& t : TextsSeenIn(Options()))
                       if (Compact(t.text).rfind(Compact(mode), 0) == 0) {
                         Click(t.x + 2, t.y + 4);
                         return;
                       }
                   },
                   [mode] { return Compact(g_optItemPropsMode) != Compact(mode); }, [] { return Options(); }});
  steps.push_back({"\"" + mode + "\" kept",
                   [] { PressButtonOf(Options(), 249); },
                   [mode] { return Options() == nullptr && Compact(g_optItemPropsMode) == Compact(mode); }, nullptr});
}

// Each mobile's popup: the pointer goes to the mobile (again wherever it has moved; Evander, while he
// lies dead, once he stands again), with a click in "Single Click"; the popup reads its name and its
// line. A context menu the click brought is closed by a right click on it.
void AddMobileSteps(std::vector<Step>& steps, const std::string& mode, bool click) {
  for (uint32_t serial : testsupport::DemoMobiles()) {
    // Brenna walks her patrol without a pause: a click aimed at her in the last frame drawn lands on
    // the grass she left when the frames come slowly (the sanitizer build), and nothing there answers.
    // Her popup is read in the modes where the resting pointer waits for her to come under it.
    if (click && serial == M::kPatrol) continue;
    const std::string name = testsupport::DemoMobileName(serial) + "'s popup (" + mode + ")";
    struct Aim {
      int x = -1, y = -1;
      uint32_t since = 0;
    };
    auto aim = std::make_shared<Aim>();
    steps.push_back({name,
                     [aim] { *aim = Aim{}; },
                     [serial, aim, click] {
                       std::string read;
                       if (PopupReads(serial, read)) return true;
                       // A menu the click brought, over what the pointer aims at, goes first.
                       if (Gump* menu = FirstTopLevel("context menu gump")) {
                         int x = 0, y = 0;
                         CentreOf(menu, x, y);
                         RightClick(x, y);
                         return false;
                       }
                       // The help box of what the pointer rests on stands over it: the hand moves off
                       // the box (which closes), as a player's does, and comes back.
                       if (Gump* box = g_popupHelpGump.get()) {
                         int bx = 0, by = 0;
                         GetGumpAbsolutePosition(box, bx, by);
                         MoveTo(std::max(bx - 12, 0), by + box->height / 2);
                         aim->x = -1;
                         return false;
                       }
                       // Aimed again once the mobile no longer stands under the pointer, or when the
                       // popup has not come a while after the last aim; a click not so soon after the
                       // last that the two make a double click.
                       WorldObject* under = aim->x >= 0 ? FindObjectAtScreenPoint(aim->x, aim->y) : nullptr;
                       const uint32_t since = g_getTickCount() - aim->since;
                       const bool stale = since > 3000;
                       int x = 0, y = 0;
                       if ((!under || under->serial != serial || stale) && (!click || since > 1500)) {
                         if (PointOn(serial, x, y)) {
                           *aim = {x, y, g_getTickCount()};
                           MoveTo(x, y);
                           if (click) Click(x, y);
                         } else if (Gump* popup = PropertyPopup(); popup && since > 1000) {
                           // Another mobile's popup stands over every point of this one: the player
                           // folds it with a right click, as he would to see what it hides. Once: a
                           // second click before the client has folded it would reach the world
                           // where the popup stood, and two would walk the player there.
                           CentreOf(popup, x, y);
                           RightClick(x, y);
                           *aim = {-1, -1, g_getTickCount()};
                         }
                       }
                       return false;
                     },
                     [] { return PropertyPopup(); }});
    if (!click) continue;
    // The menu the click asked for, once it has come, closed by a right click on it. Evander may
    // fall between the click and the server's answer: a menu for a mobile no longer there is not
    // shown, and the player goes on.
    struct Menu {
      bool closed = false, fell = false;
    };
    auto state = std::make_shared<Menu>();
    steps.push_back({name + ": the menu closed", [state] { *state = Menu{}; },
                     [state, serial] {
                       Menu& seen = *state;
                       seen.fell = seen.fell || FindItemBySerial(serial) == nullptr;
                       Gump* menu = FirstTopLevel("context menu gump");
                       if (!menu) return seen.closed || seen.fell;
                       int x = 0, y = 0;
                       CentreOf(menu, x, y);
                       RightClick(x, y);
                       seen.closed = true;
                       return false;
                     },
                     nullptr});
  }
}

TEST(DemoPopupsTest, EachMobilesPopupReadsItsNameAndWhatItDoesInEveryMode) {
  testsupport::LoginFlowServer server;
  MobileWorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  AddMobileSteps(steps, "Follow Mouse", false);
  // The paperdoll (the default layout keeps it open): its options button opens the options window.
  AddTypedWindowSteps(
      steps, "the paperdoll", "paperdoll gump",
      [] {
        int x = 0, y = 0;
        CentreOf(g_menuBar->buttons[1], x, y);
        Click(x, y);
      },
      false);
  for (const char* mode : {"Always Up", "At Icon"}) {
    AddModeSteps(steps, mode);
    AddMobileSteps(steps, mode, false);
  }
  AddModeSteps(steps, "Single Click");
  AddMobileSteps(steps, "Single Click", true);
  Report(RunRoad(server, std::move(steps)));
}

}  // namespace
