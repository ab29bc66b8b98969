// The log-out as a player meets it in the demo (kz-testserver --panel): the panel's Rain pressed, then
// the paperdoll's quit button and Yes; the main menu that follows shows no rain: no drop is drawn over
// it, and it looks the same from one look to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo/demo_road.h"
#include "gump/gump.h"
#include "login/main_menu.h"
#include "settings/client_core.h"
#include "support/generic_panel.h"
#include "support/login_server.h"
#include "windows/world_view_gump.h"

namespace {

using namespace demo;

Gump* Shown(const char* typeName) {
  Gump* g = FirstTopLevel(typeName);
  return g && g->active ? g : nullptr;
}

// A press at a point of a window, as its layout places a button (the server's windows draw their
// buttons themselves).
void ClickIn(Gump* g, int x, int y) {
  if (!g) return;
  int gx = 0, gy = 0;
  GetGumpAbsolutePosition(g, gx, gy);
  Click(gx + x, gy + y);
}

// How many rain drops a picture (as ShownPicture takes it) shows whole: the drop's 3 x 3 pattern of
// its two colours.
int DropsIn(const std::vector<uint16_t>& shown, int width) {
  constexpr uint16_t kDrop[9] = {0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E, 0x01A5};
  if (width <= 2) return 0;
  const int height = static_cast<int>(shown.size()) / width;
  int drops = 0;
  for (int y = 0; y + 2 < height; ++y)
    for (int x = 0; x + 2 < width; ++x) {
      bool drop = true;
      for (int i = 0; i < 9 && drop; ++i) {
        const size_t at = static_cast<size_t>(y + i / 3) * static_cast<size_t>(width) + static_cast<size_t>(x + i % 3);
        drop = shown[at] == kDrop[i];
      }
      drops += drop;
    }
  return drops;
}

int DropsOver(Gump* g) { return g ? DropsIn(ShownPicture(g, true), g->width) : 0; }

Gump* MainMenu() { return g_mainMenuGump && g_mainMenuGump->active && !g_inWorld ? g_mainMenuGump : nullptr; }

TEST(DemoLogOutTest, TheRainStaysInTheWorldTheLogOutLeaves) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);
  testsupport::GenericPanel panel;
  server.genericPanel = &panel;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  steps.push_back({"the panel", nullptr, [] { return Shown("generic gump") != nullptr; }, nullptr});
  auto rainSeen = std::make_shared<int>(0);
  steps.push_back({"the panel's Rain",
                   [] { ClickIn(Shown("generic gump"), 48 + 20, 142 + 10); },  // "Rain" (4032 at 48, 142)
                   [rainSeen] {
                     *rainSeen = DropsOver(g_worldViewGump);
                     return *rainSeen > 0;
                   },
                   nullptr});
  AddPaperdollSteps(steps);
  AddWindowSteps(steps, "the quit box", [] { PressButtonOf(Paperdoll(), 2009); }, 200, false);
  // Yes: the log-out to the main menu.
  steps.push_back({"the log-out", [] { PressButtonOf(FirstTopLevel("YesNo gump"), 2074); },
                   [] { return MainMenu() != nullptr; }, nullptr});
  // The menu looked at three times, some steps of the client apart.
  auto looks = std::make_shared<std::vector<std::vector<uint16_t>>>();
  auto drops = std::make_shared<std::vector<int>>();
  const auto look = [looks, drops] {
    Gump* menu = MainMenu();
    looks->push_back(ShownPicture(menu, true));
    drops->push_back(DropsOver(menu));
    Capture("the main menu after the log-out, look " + std::to_string(looks->size()));
  };
  steps.push_back({"the main menu", look, Later(800), nullptr});
  steps.push_back({"the main menu later", look, Later(800), nullptr});
  steps.push_back({"the main menu at last", look, [] { return true; }, nullptr});

  Report(RunRoad(server, std::move(steps)));
  EXPECT_GT(*rainSeen, 0) << "no rain fell in the world";
  ASSERT_EQ(looks->size(), 3u) << "the road stopped before the main menu";
  EXPECT_EQ(*drops, (std::vector<int>{0, 0, 0})) << "rain drops over the main menu";
  EXPECT_TRUE((*looks)[0] == (*looks)[1] && (*looks)[1] == (*looks)[2]) << "the main menu changed between looks";
}

}  // namespace
