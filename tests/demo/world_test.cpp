// The demo's world as a player meets it beyond the menubar: the tips the server sends at the entry,
// name plates under Ctrl and Shift, the vendor's shop and bill (a double click on the vendor), a trade
// (a ware dropped on the other character) and F2's walk (last: it moves the scene), each window judged as the player sees
// it (demo_road.h) and each press answered with what the server hears.
#include <gtest/gtest.h>

#include <memory>

#include "demo/demo_road.h"
#include "gump/gump.h"
#include "platform/keys.h"
#include "support/login_server.h"
#include "windows/name_plate_gump.h"

namespace {

using namespace demo;

size_t CountHeard(size_t mark, uint8_t id) {
  size_t n = 0;
  for (const testsupport::Bytes& m : HeardAfter(mark)) n += !m.empty() && m[0] == id ? 1 : 0;
  return n;
}

const std::vector<KnownFault> kKnownFaults = {};

TEST(DemoWorldTest, TipsNamePlatesTheShopAndATradeReadAndAnswer) {
  testsupport::LoginFlowServer server;
  testsupport::WorldExtras extras;
  server.worldExtras = &extras;
  testsupport::VendorTrade vendor;
  server.vendorTrade = &vendor;
  testsupport::SkillsAndTips skillsAndTips;
  skillsAndTips.answerTips = true;
  server.skillsAndTips = &skillsAndTips;

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  // The tip the server answered at the entry, judged where it stands, then its next tip asked for.
  steps.push_back({"the tips", nullptr, [] { return FirstTopLevel("tips gump") != nullptr; },
                   [] { return FirstTopLevel("tips gump"); }});
  auto mark = std::make_shared<size_t>(0);
  steps.push_back({"the next tip asked",
                   [mark] {
                     *mark = HeardCount();
                     PressButtonOf(FirstTopLevel("tips gump"), 2509);
                   },
                   [mark] { return HeardSince(*mark, 0xA7); }, nullptr});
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
  steps.push_back({"the name plates",
                   [] {
                     platform::OverrideKeyModifiers(&held);
                     KeyDown(platform::kVkControl);
                     KeyDown(platform::kVkShift);
                   },
                   [] { return g_namePlatesShown; },
                   [] { return static_cast<Gump*>(nullptr); }});
  steps.push_back({"the name plates let go",
                   [] {
                     platform::OverrideKeyModifiers(nullptr);
                     KeyUp(platform::kVkShift);
                     KeyUp(platform::kVkControl);
                   },
                   Later(300), nullptr});
  // The vendor: a double click opens the shop and the bill beside it.
  AddWindowSteps(
      steps, "the shop",
      [] {
        int x = 0, y = 0;
        if (PointOn(testsupport::VendorTrade::kVendor, x, y)) DoubleClick(x, y);
      },
      600, false);
  steps.push_back({"the bill", nullptr, [] { return FirstTopLevel("bill gump") != nullptr; },
                   [] { return FirstTopLevel("bill gump"); }});
  steps.push_back({"the shop closed",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(FirstTopLevel("shop gump"), x, y);
                     RightClick(x, y);
                   },
                   [] { return FirstTopLevel("shop gump") == nullptr; }, nullptr});
  // The ware on the ground dropped on the other character: the trade opens.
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
  Report(RunRoad(server, std::move(steps), kKnownFaults));
}

}  // namespace
