// The design tool kz-testserver --house opens on the player's house: the tool judged as the player
// sees it (demo_road.h) on its first page and on each page its tabs show (each tab's picture says
// what it opens, and each press changes what the tool shows), and its Backup answered with the
// command the server hears.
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

  // Each tab by its picture, which says what it opens: the tool shows another page. The button
  // that picks what to paint from the house says what it does too.
  const struct {
    const char* name;
    int art;
    const char* word;
  } tabs[] = {{"walls", 22100, "Walls"}, {"doors", 22103, "Door"}, {"floors", 22106, "Floor"},
              {"stairs", 22109, "Stair"}, {"roofs", 22408, "Roof"},   {"misc", 22115, "Misc"},
              {"design", 22124, "Menu"}};
  // Read with the hand away from the tool, so that no tooltip stands over a button.
  auto unworded = std::make_shared<std::vector<std::string>>();
  std::vector<std::pair<int, std::string>> words = {{22121, "Pick"}};
  for (const auto& tab : tabs) words.emplace_back(tab.art, tab.word);
  steps.push_back({"the buttons' words", [] { MoveTo(900, 700); },
                   [unworded, words] {
                     unworded->clear();
                     for (const auto& [art, word] : words)
                       if (!ShowsWord(ButtonOf(Designer(), art), word)) unworded->push_back(word);
                     return unworded->empty();
                   },
                   nullptr});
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
  EXPECT_TRUE(unworded->empty()) << "no word on the buttons of: " << ::testing::PrintToString(*unworded);
}

}  // namespace
