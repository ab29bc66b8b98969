// The demo's world as a player meets it beyond the menubar: the mobiles' names over their heads, the
// tips the server sends at the entry, name plates under Ctrl and Shift, a character's answer to a
// line said, a static's name, the paperdoll's tooltip, profile and party
// manifest, the vendor's shop and bill (a double click on the vendor), a trade
// (a ware dropped on the other character) and F2's walk (last: it moves the scene), each window judged as the player sees
// it (demo_road.h) and each press answered with what the server hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "base/tick.h"
#include "demo/demo_road.h"
#include "graphics/gump_art_size.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "view/picking.h"
#include "windows/menu_bar.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "platform/keys.h"
#include "support/login_server.h"
#include "windows/name_plate_gump.h"
#include "support/demo_cast.h"
#include "support/world_messages.h"
#include "text/bark_gump.h"

namespace {

using namespace demo;

// A point of the game area where the world shows a static (not a server's object, not the ground) in
// front, as near the game area's middle as there is one; false when none shows. With `below`, only
// the points straight below the middle count, where the pointer is an arrow pointing down.
bool PointOnStatic(int& x, int& y, bool below = false) {
  if (!g_worldViewGump) return false;
  int vx = 0, vy = 0;
  GetGumpAbsolutePosition(g_worldViewGump, vx, vy);
  const int cx = vx + g_worldViewGump->width / 2, cy = vy + g_worldViewGump->height / 2;
  bool found = false;
  int nearest = 1 << 30;
  for (int py = vy; py < vy + g_worldViewGump->height; py += 3)
    for (int px = vx; px < vx + g_worldViewGump->width; px += 3) {
      if (below && (py <= cy || px < cx - 1 || px > cx + 1)) continue;
      Gump* over = GumpUnderPoint(px, py, nullptr, true);
      if (over && !over->isWorldViewGump()) continue;
      WorldObject* o = PickObjectAt(px - vx, py - vy, 1);
      if (!o || o->isDynamic()) continue;
      const int d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
      if (d < nearest) nearest = d, x = px, y = py, found = true;
    }
  return found;
}

// The plates standing over mobiles, left to right.
std::vector<NamePlateGump*> MobilePlates() {
  std::vector<NamePlateGump*> out;
  for (const auto& [serial, plate] : g_namePlates) {
    WorldObject* o = FindObjectBySerial(serial);
    if (o && o->isMobile() && plate->active) out.push_back(plate);
  }
  std::sort(out.begin(), out.end(), [](Gump* a, Gump* b) { return a->x < b->x; });
  return out;
}

bool AllNamed(const std::vector<NamePlateGump*>& plates) {
  return std::all_of(plates.begin(), plates.end(), [](NamePlateGump* p) { return !p->shownName().empty(); });
}

// The 8-bit text over an object that says `text` and is not among `older`, or null.
BarkGump* AsciiTextOver(uint32_t serial, const std::string& text, const std::vector<BarkGump*>& older = {}) {
  WorldObject* o = FindObjectBySerial(serial);
  if (!o) return nullptr;
  for (BarkGump* bark : ObjectBarkGumps(o))
    if (bark->isAsciiText() && bark->active && bark->text() == text &&
        std::find(older.begin(), older.end(), bark) == older.end())
      return bark;
  return nullptr;
}

// The steps to a text the server puts over a mobile in an 8-bit font, judged where it stands over the
// scene: the player's act brings it (a new one, not one shown before the act), and the glyphs the
// screen shows there read as the text.
void AddTextOverMobileSteps(std::vector<Step>& steps, const std::string& name, uint32_t serial, const std::string& text,
                            std::function<void()> act, std::shared_ptr<std::vector<std::string>> unread,
                            std::shared_ptr<size_t> read) {
  auto older = std::make_shared<std::vector<BarkGump*>>();
  auto shown = [serial, text, older] { return AsciiTextOver(serial, text, *older); };
  steps.push_back({name,
                   [serial, older, act] {
                     WorldObject* o = FindObjectBySerial(serial);
                     *older = o ? ObjectBarkGumps(o) : std::vector<BarkGump*>{};
                     act();
                   },
                   [shown] { return shown() != nullptr; }, [shown] { return static_cast<Gump*>(shown()); }});
  steps.push_back({name + " read",
                   [shown, text, unread, read] {
                     const std::string seen = TextShownIn(shown());
                     if (seen == text) {
                       ++*read;
                     } else {
                       unread->push_back("\"" + text + "\" over its mobile reads \"" + seen + "\"");
                     }
                   },
                   [] { return true; }, nullptr});
}

size_t CountHeard(size_t mark, uint8_t id) {
  size_t n = 0;
  for (const testsupport::Bytes& m : HeardAfter(mark)) n += !m.empty() && m[0] == id ? 1 : 0;
  return n;
}

TEST(DemoWorldTest, TipsNamePlatesTheShopAndATradeReadAndAnswer) {
  testsupport::LoginFlowServer server;
  WorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  auto unread = std::make_shared<std::vector<std::string>>();
  // Each mobile's name, as the server gave it in a label over its head when the client first saw the
  // mobile and asked: it stands on whatever the scene shows there and must read there. The labels live a few seconds from the entry: they are judged (with
  // every text the screen shows) and read at one look each.
  auto labelsRead = std::make_shared<size_t>(0);
  static const uint32_t kNamed[] = {testsupport::WorldScene::kMobile, testsupport::VendorTrade::kVendor,
                                    testsupport::VendorTrade::kPartner};
  const auto labels = [] {
    std::vector<Gump*> out;
    for (uint32_t serial : kNamed)
      if (BarkGump* label = AsciiTextOver(serial, testsupport::DemoMobileName(serial))) out.push_back(label);
    return out;
  };
  steps.push_back({"the mobiles' name labels", nullptr, [labels] { return labels().size() == std::size(kNamed); },
                   [] { return static_cast<Gump*>(nullptr); }});
  steps.push_back({"the mobiles' name labels read",
                   [labels, unread, labelsRead] {
                     const std::vector<Gump*> shown = labels();
                     const std::vector<std::string> seen = TextsShownIn(shown);
                     for (size_t i = 0; i < shown.size(); ++i) {
                       const std::string& name = static_cast<BarkGump*>(shown[i])->text();
                       if (seen[i] == name) {
                         ++*labelsRead;
                       } else {
                         unread->push_back("the label \"" + name + "\" reads \"" + seen[i] + "\"");
                       }
                     }
                   },
                   [] { return true; }, nullptr});
  // The tip the server answered at the entry, judged where it stands, then its next tip asked for.
  steps.push_back({"the tips", nullptr, [] { return FirstTopLevel("tips gump") != nullptr; },
                   [] { return FirstTopLevel("tips gump"); }});
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the next tip asked",
                   [mark] {
                     *mark = HeardCount();
                     PressButtonOf(FirstTopLevel("tips gump"), 2509);
                   },
                   // The window goes with the press and the server's answer brings the next tip.
                   [mark] { return HeardSince(*mark, 0xA7) && FirstTopLevel("tips gump") != nullptr; },
                   [] { return FirstTopLevel("tips gump"); }});
  // It has no close button: a right click closes it.
  steps.push_back({"the tips closed",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(FirstTopLevel("tips gump"), x, y);
                     RightClick(x, y);
                   },
                   [] { return FirstTopLevel("tips gump") == nullptr || !FirstTopLevel("tips gump")->active; },
                   nullptr});
  // Name plates while Ctrl and Shift are held: every text the screen then shows is judged.
  static const platform::KeyModifiers held{true, true, false};
  // A mobile's plate is named by the server's answer to the plate's own name request: the plates are
  // judged once each mobile's has its name.
  steps.push_back({"the name plates",
                   [] {
                     platform::OverrideKeyModifiers(&held);
                     KeyDown(platform::kVkControl);
                     KeyDown(platform::kVkShift);
                   },
                   [] { return g_namePlatesShown && !MobilePlates().empty() && AllNamed(MobilePlates()); },
                   [] { return static_cast<Gump*>(nullptr); }});
  // Each mobile's plate, where it shows: the name the server gave is what the player reads there.
  auto plates = std::make_shared<size_t>(0);
  steps.push_back({"each mobile's name plate read",
                   [unread, plates] {
                     const std::vector<NamePlateGump*> shown = MobilePlates();
                     *plates = shown.size();
                     for (NamePlateGump* plate : shown) {
                       const std::u16string& given = plate->shownName();
                       const std::string name(given.begin(), given.end());
                       const std::string read = TextShownIn(plate);
                       if (read != name) unread->push_back("the plate named \"" + name + "\" reads \"" + read + "\"");
                     }
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the name plates let go",
                   [] {
                     platform::OverrideKeyModifiers(nullptr);
                     KeyUp(platform::kVkShift);
                     KeyUp(platform::kVkControl);
                   },
                   Later(300), nullptr});
  // A line said: Ravik answers over his head, in the 8-bit font of the server's speech, by then in front
  // of the building (its grey wall and its roof behind the answer: "Ravik" read at 3.6:1 there).
  AddTextOverMobileSteps(
      steps, "Ravik's answer", testsupport::WorldScene::kMobile, "Well met!",
      [] {
        for (char16_t c : std::u16string(u"hail")) Key(0x41 + (c & 0x1F) - 1, c);
        Key(platform::kVkReturn, u'\r');
      },
      unread, labelsRead);
  // A static of the demo's building: a click shows its name over it and in the journal; every text
  // the screen then shows is judged (no missing string among them). The name stands where the press
  // was, centred on it, so the pointer stands in it: pressed straight below the middle, the pointer is
  // an arrow pointing down whose head lies between the name's words, and the words read around it.
  steps.push_back({"a static clicked",
                   [] {
                     int x = 0, y = 0;
                     if (PointOnStatic(x, y, true) || PointOnStatic(x, y)) Click(x, y);
                   },
                   Later(1200), [] { return static_cast<Gump*>(nullptr); }});
  // The paperdoll, its ability spot's tooltip while the pointer rests there, then the windows its
  // spots open: the profile (the server answers) and the party manifest.
  AddPaperdollSteps(steps);
  steps.push_back({"a paperdoll tooltip",
                   [] {
                     int x = 0, y = 0;
                     PaperdollPoint(156 + GumpArtWidth(11060) / 2, 198 + GumpArtHeight(11060) / 2, x, y);
                     MoveTo(x, y);
                   },
                   Later(1500), [] { return static_cast<Gump*>(nullptr); }});
  AddTypedWindowSteps(steps, "the profile", "profile gump", [] {
    int x = 0, y = 0;
    PaperdollPoint(25, 196 + GumpArtHeight(2002) / 2, x, y);
    DoubleClick(x, y);
  });
  AddTypedWindowSteps(steps, "the party manifest", "PartyGump", [] {
    int x = 0, y = 0;
    PaperdollPoint(GumpArtWidth(2002) + 30, 196 + GumpArtHeight(2002) / 2, x, y);
    DoubleClick(x, y);
  });
  // The vendor: a double click opens the shop and the bill beside it. Once the server has heard the
  // double click, the hand leaves the vendor: a pointer resting on a mobile asks the server for its
  // help, whose popup stands at the pointer, over the shop when the shop is slow to come. (Not
  // before: a hand already gone while the clicks wait their turn leaves the world between them, and
  // two single clicks open no shop.)
  steps.push_back({"the vendor double-clicked",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (PointOn(testsupport::VendorTrade::kVendor, x, y)) DoubleClick(x, y);
                   },
                   [mark] { return HeardSince(*mark, 0x06); }, nullptr});
  // When the shop first showed: judged once the server's answers have had 600 ms to fill it.
  auto shopSeen = std::make_shared<std::optional<uint32_t>>();
  steps.push_back({"the shop",
                   [shopSeen] {
                     shopSeen->reset();
                     MoveTo(900, 700);
                   },
                   [shopSeen] {
                     if (!FirstTopLevel("shop gump")) return false;
                     if (!*shopSeen) *shopSeen = g_getTickCount();
                     return g_getTickCount() - **shopSeen >= 600;
                   },
                   [] { return FirstTopLevel("shop gump"); }});
  steps.push_back({"the bill", nullptr, [] { return FirstTopLevel("bill gump") != nullptr; },
                   [] { return FirstTopLevel("bill gump"); }});
  steps.push_back({"the shop closed",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(FirstTopLevel("shop gump"), x, y);
                     RightClick(x, y);
                     // The shop gone, the pointer would rest on the world behind it, whose help
                     // popup then stands where the next press lifts the ware: the hand moves away.
                     MoveTo(900, 700);
                   },
                   [] { return FirstTopLevel("shop gump") == nullptr; }, nullptr});
  // The ware on the ground lifted (the server hears the lift) and dropped on the other character.
  steps.push_back({"the ware lifted",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (!PointOn(testsupport::VendorTrade::kTradeWare, x, y)) return;
                     Press(x, y);
                     MoveTo(x + 12, y - 12);
                   },
                   [mark] { return HeardSince(*mark, 0x07); }, nullptr});
  steps.push_back({"the trade",
                   [] {
                     int x = 0, y = 0;
                     if (!PointOn(testsupport::VendorTrade::kPartner, x, y)) return;
                     MoveTo(x, y);
                     Release(x, y);
                     // Then off the world, as a hand leaves the partner: a pointer resting on a
                     // mobile asks the server for its help, whose popup stands at the pointer, in
                     // front of the trade's own box when the trade is slow to come.
                     MoveTo(900, 700);
                   },
                   [] { return FirstTopLevel("trade gump") != nullptr; }, [] { return FirstTopLevel("trade gump"); }});
  // Its own accept box answered: the server hears the accept (0x6F action 2).
  steps.push_back({"the trade accepted",
                   [mark] {
                     *mark = HeardCount();
                     // The own box, at the window's upper left (16 x 16 at 52, 29).
                     int x = 0, y = 0;
                     if (Gump* trade = FirstTopLevel("trade gump")) GetGumpAbsolutePosition(trade, x, y);
                     Click(x + 52 + 8, y + 29 + 8);
                   },
                   [mark] {
                     for (const testsupport::Bytes& m : HeardAfter(*mark))
                       if (m.size() > 3 && m[0] == 0x6F && m[3] == 2) return true;
                     return false;
                   },
                   nullptr});

  // F2, the data set's macro: steps east, the server hearing the walk.
  steps.push_back({"F2's walk",
                   [mark] {
                     *mark = HeardCount();
                     Key(platform::kVkF1 + 1);
                   },
                   [mark] { return CountHeard(*mark, 0x02) >= 1; }, nullptr});
  Report(RunRoad(server, std::move(steps)));
  EXPECT_GE(*plates, 3u) << "too few plates over the player and the scene's mobiles";
  EXPECT_EQ(*labelsRead, 4u) << "texts over the mobiles read as the server gave them";
  for (const std::string& u : *unread) ADD_FAILURE() << u;
}

}  // namespace
