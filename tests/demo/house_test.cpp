// The design tool kz-testserver --house opens on the player's house: the tool judged as the player
// sees it (demo_road.h) on its first page and on each page its tabs show (each press changes what
// the tool shows), and its Backup answered with the command the server hears.
#include <gtest/gtest.h>

#include <memory>

#include "demo/demo_road.h"
#include "gump/gump.h"
#include "support/house_scene.h"
#include "support/login_server.h"

namespace {

using namespace demo;

Gump* Designer() {
  Gump* g = FirstTopLevel("house customization gump");
  return g && g->active ? g : nullptr;
}

TEST(DemoHouseTest, TheDesignToolsPagesReadTheirTabsAnswerAndBackupIsHeard) {
  testsupport::LoginFlowServer server;
  testsupport::HouseScene house;
  server.houseScene = &house;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  steps.push_back({"the design tool", nullptr, [] { return Designer() != nullptr; }, Designer});

  // Each tab by its picture: the tool shows another page.
  const struct {
    const char* name;
    int art;
  } tabs[] = {{"walls", 22100}, {"doors", 22103}, {"floors", 22106}, {"stairs", 22109}, {"roofs", 22408}, {"misc", 22115},
              {"design", 22124}};
  for (const auto& tab : tabs) {
    auto before = std::make_shared<std::vector<uint16_t>>();
    const int art = tab.art;
    steps.push_back({std::string("the design tool's ") + tab.name + " page",
                     [before, art] {
                       *before = ShownPicture(Designer());
                       PressButtonOf(Designer(), art);
                     },
                     [before] { return ShownPicture(Designer()) != *before; }, Designer});
  }

  // On the design page, Backup (the first of its captioned buttons, at 150, 50): the server hears the
  // design command.
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the design backed up",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (Gump* g = Designer()) GetGumpAbsolutePosition(g, x, y);
                     Click(x + 150 + 8, y + 50 + 8);
                   },
                   [mark] { return HeardSince(*mark, 0xD7); }, nullptr});
  Report(RunRoad(server, std::move(steps)));
}

}  // namespace
