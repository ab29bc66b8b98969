// The demo's character creation, as a player without characters meets it (kz-testserver --empty):
// the profession screen, the appearance screen with its name field, the start location map, and into
// the world, each screen judged as the player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "demo/demo_road.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/input_control.h"
#include "login/char_creation_gump.h"
#include "login/creation_road.h"
#include "login/profession_gump.h"
#include "login/professions.h"
#include "login/start_location_gump.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "support/login_server.h"

namespace {

using namespace demo;

// The press at a gump's centre, as the player's hand makes it.
void ClickCentre(Gump* g) {
  if (!g) return;
  int x = 0, y = 0;
  CentreOf(g, x, y);
  Click(x, y);
}

// Where two inks the windows fix share one picture that no colour serves for both (a light ink of
// relative luminance L needs a background of at most (L + 0.05) / 4.5 - 0.05, a dark one of at least
// 4.5 (L + 0.05) - 0.05).
const std::vector<KnownFault> kKnownFaults = {
    {"the appearance screen", "in CharCreation gump stands at contrast 2",
     "the hair style list's text (ink 7f9f, luminance 0.85: a background of at most 0.150) stands on the small "
     "frame's centre (3004), which also carries the black labels of the profession buttons (at least 0.175); the "
     "list writes in font 9, which takes a hue on every pixel, so a ring in the font would take the hue's light "
     "ramp too (every hue of the data set runs from 84% of its colour up): only the fonts that hue their grey "
     "alone (the facial hair list's font 1) are ringed dark"},
    {"the name typed", "in CharCreation gump stands at contrast 2",
     "the hair style list's text, as on the appearance screen"},
};

TEST(DemoCreationTest, TheCreationScreensReadAndTheirButtonsAnswer) {
  testsupport::LoginFlowServer server;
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
  // stands out from the screen behind the field.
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

  const RoadResult result = RunRoad(server, std::move(steps), kKnownFaults);
  Report(result);
  EXPECT_TRUE(*created) << "the new character's request (0x00) never came";
  EXPECT_TRUE(*named) << "no \"Name\" over the name field";
  EXPECT_TRUE(*marked) << "no line across the name field";
}

}  // namespace
