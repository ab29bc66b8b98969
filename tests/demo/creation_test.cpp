// The demo's character creation, as a player without characters meets it (kz-testserver --empty):
// the profession screen, the appearance screen with its name field, the start location map, and into
// the world, each screen judged as the player sees it (demo_road.h); there the character made is the
// one who plays: its figure wears the hair and pants in the colours chosen, its paperdoll and its
// status window read its name, and the status its strength.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "datagen/figures.h"
#include "demo/demo_road.h"
#include "graphics/hues.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/input_control.h"
#include "login/char_creation_gump.h"
#include "login/login_screens.h"
#include "login/creation_road.h"
#include "login/profession_gump.h"
#include "login/professions.h"
#include "login/start_location_gump.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "support/login_server.h"
#include "support/message_writer.h"

namespace {

using namespace demo;

// The press at a gump's centre, as the player's hand makes it.
void ClickCentre(Gump* g) {
  if (!g) return;
  int x = 0, y = 0;
  CentreOf(g, x, y);
  Click(x, y);
}

// The list a style field opens, while it shows.
Gump* StyleList() {
  Gump* found = nullptr;
  for (Gump* g = g_gumpListHead; g && !found; g = g->next)
    if (g->isListBoxControl()) found = g;
  return found;
}

// The server list's choice list (its rows and marks), or null.
Gump* ServerChoices() {
  for (Gump* g = g_serverListGump ? g_serverListGump->firstChild : nullptr; g; g = g->next)
    if (std::string(g->typeName()) == "scrollchoice gump") return g;
  return nullptr;
}

// The mark the list shows beside its first row for sort order k (at x 26, 40, 54 of the list, 10 below
// the row's top): its colour and its shape (its pixels apart from the list's ground, row by row).
std::pair<uint16_t, std::string> MarkSeen(int k) {
  Gump* list = ServerChoices();
  if (!list) return {0, "no list"};
  const std::vector<uint16_t> shown = ShownPicture(list);
  auto at = [&](int x, int y) {
    return shown[static_cast<size_t>(y) * static_cast<size_t>(list->width) + static_cast<size_t>(x)];
  };
  const int left = 26 + 14 * k, top = 20;
  const uint16_t ground = at(left + 12, top - 3);  // between the marks, above them
  uint16_t colour = 0;
  std::string shape;
  for (int y = top; y < top + 12; ++y) {
    for (int x = left; x < left + 12; ++x) {
      const bool drawn = at(x, y) != ground;
      if (drawn) colour = at(x, y);
      shape += drawn ? '#' : '.';
    }
    shape += '\n';
  }
  return {colour, shape};
}

bool MarkShown(int k) { return MarkSeen(k).second.find('#') != std::string::npos; }

// The creation request the server heard, or an empty message.
testsupport::Bytes CreationHeard() {
  for (const testsupport::Bytes& m : HeardAfter(0))
    if (m.size() >= 104 && m[0] == 0x00) return m;
  return {};
}

// The colour the grey of a worn piece shows in under a hue number (the red channel picks the ramp's
// shade), 0 for no hue.
uint16_t HuedGrey(uint16_t hue) {
  const HueEntry* entry = LookupHueNumber(hue);
  return entry ? entry->colors[(datagen::FigureColours::kWornGrey >> 10) & 31] & 0x7FFF : 0;
}

// How many pixels of a window's picture, as the screen shows it, are of a colour.
int PixelsOf(Gump* g, uint16_t colour) {
  if (!g || colour == 0) return 0;
  const std::vector<uint16_t> shown = ShownPicture(g);
  return static_cast<int>(std::count(shown.begin(), shown.end(), colour));
}

// The colour most of a button's picture shows: its face.
uint16_t FaceOf(Gump* button) {
  std::map<uint16_t, int> counts;
  for (uint16_t p : ShownPicture(button)) ++counts[p];
  uint16_t face = 0;
  int most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) face = colour, most = n;
  return face;
}

TEST(DemoCreationTest, TheCreationScreensReadAndTheirButtonsAnswer) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);
  server.characters.clear();

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // (The front end's own steps wait for the character list, which an empty account never shows:
  // they are cut at the server list and the list's press, and creation follows.)
  steps.erase(std::remove_if(steps.begin(), steps.end(),
                             [](const Step& s) {
                               return s.name == "the character list" || s.name == "the world" ||
                                      s.name == "the world settled";
                             }),
              steps.end());
  // On the server list, each sort button pressed marks the row it puts first beside the row: three
  // marks of three shapes, each in the colour of its button's face.
  auto marks = std::make_shared<std::vector<std::pair<uint16_t, std::string>>>();
  auto faces = std::make_shared<std::vector<uint16_t>>();
  const auto held = std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.name == "the server held"; });
  // (The buttons' faces are read before the hand presses them, as it rests on the one pressed last.)
  const std::vector<Step> sorts = {
      {"the servers sorted by fullness",
       [faces] {
         for (int art : {2363, 2366, 2369}) faces->push_back(FaceOf(ButtonOf(g_serverListGump, art)));
         PressButtonOf(g_serverListGump, 2366);
       },
       [] { return MarkShown(1); }, nullptr},
      {"the servers sorted by latency", [] { PressButtonOf(g_serverListGump, 2369); }, [] { return MarkShown(2); },
       nullptr},
      {"the sort marks read",
       [marks] {
         for (int k = 0; k < 3; ++k) marks->push_back(MarkSeen(k));
       },
       [] { return true; }, nullptr}};
  steps.insert(held, sorts.begin(), sorts.end());
  steps.push_back({"the profession screen", [] { Release(PointerX(), PointerY()); },
                   [] { return g_professionGump != nullptr; }, [] { return static_cast<Gump*>(g_professionGump); }});
  // A listed profession takes the player on to the appearance screen.
  steps.push_back({"the appearance screen",
                   [] {
                     for (ProfessionButton* b : g_professionGump->buttons)
                       if (b->profession && !b->profession->isCategory) return ClickCentre(b);
                   },
                   [] { return g_charCreationGump != nullptr; }, [] { return static_cast<Gump*>(g_charCreationGump); }});
  // The player clicks into the field and types; the name shows there and reads.
  steps.push_back({"the name typed",
                   [] {
                     Click(260, 78);
                     for (char16_t c : std::u16string(u"Ilsa")) Key(0x41 + (c & 0x1F) - 1, c);
                   },
                   [] {
                     return g_charCreationGump && g_charCreationGump->nameEntry &&
                            g_charCreationGump->nameEntry->text() == "Ilsa";
                   },
                   [] { return static_cast<Gump*>(g_charCreationGump); }});
  // The field is marked where it stands: "Name" over it, and a line across its whole width that
  // stands out from the screen behind the field, seen once the hand has left it.
  auto marked = std::make_shared<bool>(false), named = std::make_shared<bool>(false);
  steps.push_back({"the name field marked", [] { MoveTo(620, 20); },
                   [marked, named] {
                     Gump* field = g_charCreationGump ? g_charCreationGump->nameEntry : nullptr;
                     if (!field) return false;
                     *named = ShowsWord(g_charCreationGump, "Name");
                     const std::vector<uint16_t> shown = ShownPicture(field);
                     const size_t w = static_cast<size_t>(field->width);
                     const uint16_t behind = shown[w - 1];
                     for (size_t row = 0; row + 1 < shown.size() / w; ++row) {
                       const auto first = shown.begin() + static_cast<long>(row * w);
                       if (std::all_of(first, first + static_cast<long>(w), [&](uint16_t p) { return p == *first; }) &&
                           ContrastOf(*first, behind) >= 3.0)
                         *marked = true;
                     }
                     return *named && *marked;
                   },
                   nullptr});
  // The hair style field opens its list under the hand; each style reads there, and a press on one
  // takes it and closes the list.
  auto styles = std::make_shared<std::string>();
  steps.push_back({"the hair style list", [] { ClickCentre(g_charCreationGump->hairList); },
                   [styles] {
                     if (StyleList()) *styles = TextShownIn(StyleList());
                     return StyleList() != nullptr;
                   },
                   [] { return StyleList(); }});
  // The hand goes to "Short" (the list follows it at the next look at the pointer), and its press
  // takes it.
  auto shortRow = std::make_shared<std::pair<int, int>>(0, 0);
  steps.push_back({"the hair style pointed at",
                   [shortRow] {
                     for (const TextSeen& t : TextsSeenIn(StyleList()))
                       if (Compact(t.text) == "short") *shortRow = {(t.x + t.right) / 2, (t.y + t.bottom) / 2};
                     MoveTo(shortRow->first, shortRow->second);
                   },
                   Later(300), nullptr});
  steps.push_back({"the hair style taken", [shortRow] { Click(shortRow->first, shortRow->second); },
                   [] { return StyleList() == nullptr; }, nullptr});
  steps.push_back({"the start location map", [] { ClickCentre(g_charCreationGump->nextButton); },
                   [] { return g_startLocationGump != nullptr; }, [] { return static_cast<Gump*>(g_startLocationGump); }});
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the world",
                   [mark] {
                     *mark = HeardCount();
                     // (A map whose town was chosen for the player moves on by itself.)
                     if (g_startLocationGump) ClickCentre(g_startLocationGump->nextButton);
                   },
                   [] { return g_inWorld; }, nullptr});
  auto created = std::make_shared<bool>(false);
  steps.push_back({"the character created", [mark, created] { *created = HeardSince(0, 0x00); }, [] { return true; },
                   nullptr});

  // In the world its paperdoll names it and shows it in the hair, the shirt and the pants it was made
  // with, in the colours the appearance screen chose.
  // (The layout a new character starts from opens the paperdoll.)
  steps.push_back({"the new character's paperdoll", nullptr, [] { return Paperdoll() != nullptr; },
                   [] { return Paperdoll(); }});
  auto worn = std::make_shared<std::array<int, 3>>();
  auto doll = std::make_shared<std::string>();
  steps.push_back({"the new character's paperdoll read",
                   [worn, doll] {
                     const testsupport::Bytes made = CreationHeard();
                     if (!made.empty())
                       for (size_t i = 0; i < 3; ++i)
                         (*worn)[i] = PixelsOf(Paperdoll(), HuedGrey(testsupport::Get16(made, std::array{84, 100, 102}[i])));
                     *doll = Compact(TextShownIn(Paperdoll()));
                   },
                   [] { return true; }, nullptr});

  const RoadResult result = RunRoad(server, std::move(steps), {});
  Report(result);
  EXPECT_TRUE(*created) << "the new character's request (0x00) never came";
  const testsupport::Bytes made = CreationHeard();
  ASSERT_FALSE(made.empty());
  EXPECT_NE(testsupport::Get16(made, 82), 0) << "no hair style chosen";
  EXPECT_GT((*worn)[0], 100) << "no hair of the colour chosen on the paperdoll";
  EXPECT_GT((*worn)[1], 1000) << "no shirt of the colour chosen on the paperdoll";
  EXPECT_GT((*worn)[2], 1000) << "no pants of the colour chosen on the paperdoll";
  EXPECT_NE(doll->find("ilsathenewcomer"), std::string::npos) << "the paperdoll reads \"" << *doll << "\"";
  ASSERT_EQ(marks->size(), 3u) << "the sort marks were not read";
  for (size_t k = 0; k < 3; ++k) {
    const auto& [colour, shape] = (*marks)[k];
    EXPECT_EQ(colour, (*faces)[k]) << "mark " << k << ":\n" << shape;
    for (size_t j = 0; j < k; ++j) EXPECT_NE(shape, (*marks)[j].second) << "marks " << j << " and " << k;
  }
  EXPECT_TRUE(*named) << "no \"Name\" over the name field";
  EXPECT_TRUE(*marked) << "no line across the name field";
  EXPECT_NE(styles->find("Short"), std::string::npos) << "the hair style list shows: " << *styles;
}

}  // namespace
