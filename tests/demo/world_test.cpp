// The demo's world as a player meets it beyond the menubar: the mobiles' names over their heads, the
// tips the server sends at the entry, name plates under Ctrl and Shift, a character's answer to a
// line said, a static's name, the paperdoll's tooltip, profile and party manifest; the vendor as the
// pointer rests on him (his property popup, then his help), his context menu and the sell list and
// its bill it opens, the shop and bill of a double click and the sell list of the next; a trade (a
// ware dropped on the other character), the other character's name and menu; and F2's walk (last:
// it moves the scene). Each window is judged as the player sees it (demo_road.h), each press
// answered with what the server hears, and the pointer goes where a player's hand goes, meeting
// whatever help the server gives on the way.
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
#include "windows/context_menu.h"
#include "windows/menu_bar.h"
#include "windows/shop_gump.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"
#include "world/world_objects.h"
#include "platform/keys.h"
#include "support/login_server.h"
#include "windows/name_plate_gump.h"
#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/world_messages.h"
#include "text/bark_gump.h"
#include "text/popup_help.h"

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
  auto seen = std::make_shared<std::string>();
  steps.push_back({name,
                   [serial, older, act] {
                     WorldObject* o = FindObjectBySerial(serial);
                     *older = o ? ObjectBarkGumps(o) : std::vector<BarkGump*>{};
                     act();
                   },
                   [shown, seen] {
                     // Read in the look that finds it: by the next it may have had its few seconds.
                     if (!shown()) return false;
                     *seen = TextShownIn(shown());
                     return true;
                   },
                   [shown] { return static_cast<Gump*>(shown()); }});
  steps.push_back({name + " read",
                   [seen, text, unread, read] {
                     if (*seen == text) {
                       ++*read;
                     } else {
                       unread->push_back("\"" + text + "\" over its mobile reads \"" + *seen + "\"");
                     }
                   },
                   [] { return true; }, nullptr});
}

size_t CountHeard(size_t mark, uint8_t id) {
  size_t n = 0;
  for (const testsupport::Bytes& m : HeardAfter(mark)) n += !m.empty() && m[0] == id ? 1 : 0;
  return n;
}

// The popup help's box.
Gump* HelpBox() { return g_popupHelpGump.get(); }
Gump* ContextMenu() { return FirstTopLevel("context menu gump"); }
ShopGump* Shop() { return static_cast<ShopGump*>(FirstTopLevel("shop gump")); }

// The middle of a row of the open context menu, on the screen.
void MenuRowPoint(int row, int& x, int& y) {
  auto* menu = static_cast<ContextMenuGump*>(ContextMenu());
  if (!menu) return;
  GetGumpAbsolutePosition(menu, x, y);
  x += 12 + 8;
  y += 12 + row * menu->lineHeight + menu->lineHeight / 2;
}


// The hand on its way to a mobile: it goes to where the world shows the mobile and rests there. The
// help box that opens while it rests stands over the mobile and lets the hand's presses through.
struct Reach {
  explicit Reach(uint32_t mobile = 0) : serial(mobile) {}
  uint32_t serial = 0;
  bool there = false;
  // Called until it answers true: once the hand rests on the mobile.
  bool go(int& x, int& y) {
    if (!there && PointOn(serial, x, y)) {
      MoveTo(x, y);
      at = {x, y};
      there = true;
    }
    x = at.first, y = at.second;
    return there;
  }
  std::pair<int, int> at{0, 0};
};

// The steps of a mobile met by the pointer: resting on it shows its property popup, which names it.
void AddMobilePopupSteps(std::vector<Step>& steps, uint32_t serial, std::shared_ptr<std::vector<std::string>> unread) {
  const std::string name = testsupport::DemoMobileName(serial);
  auto reach = std::make_shared<Reach>();
  auto read = std::make_shared<std::string>();
  steps.push_back({name + "'s property popup",
                   [reach, serial] {
                     *reach = Reach(serial);
                     int x = 0, y = 0;
                     reach->go(x, y);
                   },
                   [reach, read] {
                     int x = 0, y = 0;
                     if (!reach->go(x, y) || !PropertyPopup()) return false;
                     // Read in the look that finds it, as the hand rests there now.
                     *read = TextShownIn(PropertyPopup());
                     return true;
                   },
                   [] { return PropertyPopup(); }});
  steps.push_back({name + "'s property popup read",
                   [name, unread, read] {
                     if (Compact(*read).find(Compact(name)) == std::string::npos)
                       unread->push_back("the property popup over " + name + " reads \"" + *read + "\"");
                   },
                   [] { return true; }, nullptr});
}

// A press on a row of the open context menu, as the hand chooses it.
void ChooseMenuRow(int row) {
  int x = 0, y = 0;
  MenuRowPoint(row, x, y);
  MoveTo(x, y);
  Click(x, y);
}

// The steps of a mobile's context menu: a click on it brings the menu, whose rows read as given.
void AddMobileMenuSteps(std::vector<Step>& steps, uint32_t serial, const std::vector<std::string>& rows,
                        std::shared_ptr<std::vector<std::string>> unread) {
  const std::string name = testsupport::DemoMobileName(serial);
  auto reach = std::make_shared<Reach>();
  auto clicked = std::make_shared<bool>(false);
  steps.push_back({name + "'s context menu",
                   [reach, clicked, serial] {
                     *reach = Reach(serial);
                     *clicked = false;
                   },
                   [reach, clicked] {
                     if (ContextMenu()) return true;
                     int x = 0, y = 0;
                     if (!*clicked && reach->go(x, y)) {
                       Click(x, y);
                       *clicked = true;
                     }
                     return false;
                   },
                   [] { return ContextMenu(); }});
  steps.push_back({name + "'s context menu read",
                   [name, rows, unread] {
                     const std::string read = TextShownIn(ContextMenu());
                     std::string want;
                     for (const std::string& row : rows) want += row;
                     if (Compact(read) != Compact(want))
                       unread->push_back(name + "'s menu reads \"" + read + "\"");
                   },
                   [] { return true; }, nullptr});
}

// The sell list and its bill once open: each row names its ware, a double click on each puts it on
// the bill, whose lines name them too; then the list closes (its bill with it).
void AddSellListSteps(std::vector<Step>& steps, const std::string& opener,
                      std::shared_ptr<std::vector<std::string>> unread) {
  static const std::vector<std::string> kRows = {"Black Pearls at 2 gp", "A Practice Sword at 30 gp"};
  auto namesEach = [unread](const std::string& where, Gump* window) {
    const std::string read = TextShownIn(window);
    for (const std::string& row : kRows)
      if (Compact(read).find(Compact(row)) == std::string::npos)
        unread->push_back(where + " does not name \"" + row + "\": it reads \"" + read + "\"");
  };
  steps.push_back({"the sell list (" + opener + ") read", [namesEach, opener] { namesEach("the sell list (" + opener + ")", Shop()); },
                   [] { return true; }, nullptr});
  steps.push_back({"the sell list's wares on its bill (" + opener + ")",
                   [] {
                     for (int row : {0, 1}) {
                       int x = 0, y = 0;
                       if (ShopRowPoint(Shop(), row, 100, x, y)) DoubleClick(x, y);
                     }
                   },
                   [] { return Shop() && Shop()->shoppingList().size() == kRows.size(); },
                   [] { return FirstTopLevel("bill gump"); }});
  steps.push_back({"the sell bill (" + opener + ") read",
                   [namesEach, opener] { namesEach("the sell bill (" + opener + ")", FirstTopLevel("bill gump")); },
                   [] { return true; }, nullptr});
  steps.push_back({"the sell list closed (" + opener + ")",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(Shop(), x, y);
                     RightClick(x, y);
                   },
                   [] { return Shop() == nullptr && FirstTopLevel("bill gump") == nullptr; }, nullptr});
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
  // (Read in the look that finds them all: judging that look takes the sanitized client seconds on a
  // loaded machine, and a label may be gone by the next.)
  auto labelsSeen = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
  steps.push_back({"the mobiles' name labels", nullptr,
                   [labels, labelsSeen] {
                     const std::vector<Gump*> shown = labels();
                     if (shown.size() != std::size(kNamed)) return false;
                     const std::vector<std::string> seen = TextsShownIn(shown);
                     labelsSeen->clear();
                     for (size_t i = 0; i < shown.size(); ++i)
                       labelsSeen->emplace_back(static_cast<BarkGump*>(shown[i])->text(), seen[i]);
                     return true;
                   },
                   [] { return static_cast<Gump*>(nullptr); }});
  steps.push_back({"the mobiles' name labels read",
                   [labelsSeen, unread, labelsRead] {
                     for (const auto& [name, seen] : *labelsSeen) {
                       if (seen == name) {
                         ++*labelsRead;
                       } else {
                         unread->push_back("the label \"" + name + "\" reads \"" + seen + "\"");
                       }
                     }
                   },
                   [] { return true; }, nullptr});
  // The tip the server answered at the entry, judged where it stands, then its next tip asked for.
  steps.push_back({"the tips", nullptr, [] { return FirstTopLevel("tips gump") != nullptr; },
                   [] { return FirstTopLevel("tips gump"); }});
  // Its title names it, and its buttons and check box show whole: the row under the text (Prev, the
  // box, unticked for a new player, and Next) stands on the parchment, clear of the scroll's lower
  // roll.
  auto outlines = std::make_shared<std::vector<std::string>>();
  steps.push_back({"the tips' title and buttons",
                   [unread, outlines] {
                     Gump* tips = FirstTopLevel("tips gump");
                     if (!ShowsWord(tips, "Tip of the Day")) unread->push_back("the tip window's title reads no \"Tip of the Day\"");
                     for (const std::string& f : OutlineFaults(tips, {2508, 2509, 2510})) outlines->push_back(f);
                   },
                   [] { return true; }, nullptr});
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
  // A mobile's plate is named by the server's answer to the plate's own name request: the plates are
  // judged once each mobile's has its name.
  steps.push_back({"the name plates",
                   HoldNamePlateKeys,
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
                     // The chest's plate names a chest.
                     const auto chest = g_namePlates.find(testsupport::WorldScene::kChest);
                     const std::string read = chest != g_namePlates.end() ? TextShownIn(chest->second) : "(no plate)";
                     if (Compact(read).find("chest") == std::string::npos)
                       unread->push_back("the chest's plate reads \"" + read + "\"");
                   },
                   [] { return true; }, nullptr});
  steps.push_back(NamePlatesLetGo());
  // A line said: Ravik answers over his head, in the 8-bit font of the server's speech, where he stands
  // by then, in front of the hut (the grass behind the answer).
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
  AddTypedWindowSteps(
      steps, "the profile", "profile gump",
      [] {
        int x = 0, y = 0;
        PaperdollPoint(25, 196 + GumpArtHeight(2002) / 2, x, y);
        DoubleClick(x, y);
      },
      false);
  // Its grip shows whole where it hangs from the scroll's lower roll.
  steps.push_back({"the profile's buttons",
                   [outlines] {
                     for (const std::string& f : OutlineFaults(FirstTopLevel("profile gump"))) outlines->push_back(f);
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"the profile closed",
                   [] {
                     int x = 0, y = 0;
                     CentreOf(FirstTopLevel("profile gump"), x, y);
                     RightClick(x, y);
                   },
                   [] { return FirstTopLevel("profile gump") == nullptr || !FirstTopLevel("profile gump")->active; },
                   nullptr});
  AddTypedWindowSteps(steps, "the party manifest", "PartyGump", [] {
    int x = 0, y = 0;
    PaperdollPoint(GumpArtWidth(2002) + 30, 196 + GumpArtHeight(2002) / 2, x, y);
    DoubleClick(x, y);
  });
  // The vendor as the pointer meets him: resting on him shows his property popup, which names him,
  // and then the server's help for him, over him; the hand moves off the help box, which closes.
  AddMobilePopupSteps(steps, testsupport::VendorTrade::kVendor, unread);
  auto helpMark = std::make_shared<size_t>(0);
  steps.push_back({"Merrit's help",
                   [helpMark] { *helpMark = HeardCount(); },
                   [] { return HelpBox() != nullptr; }, [] { return HelpBox(); }});
  steps.push_back({"Merrit's help read",
                   [unread, helpMark] {
                     const std::string said = testsupport::DemoHelp(testsupport::VendorTrade::kVendor);
                     const std::string read = TextShownIn(HelpBox());
                     if (Compact(read) != Compact(said)) unread->push_back("Merrit's help reads \"" + read + "\"");
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"Merrit's help left",
                   [] {
                     // (Gone already: there is nothing to move off, and the step arrives as it is.)
                     if (!HelpBox()) return;
                     int x = 0, y = 0;
                     GetGumpAbsolutePosition(HelpBox(), x, y);
                     MoveTo(x - 12, y + HelpBox()->height / 2);
                   },
                   [] { return HelpBox() == nullptr; }, nullptr});
  // The pearl on the grass has nothing to say beyond its name: the server hears the question and no
  // box opens.
  auto pileMark = std::make_shared<size_t>(0);
  steps.push_back({"the pearl, which has no help",
                   [pileMark] {
                     *pileMark = HeardCount();
                     int x = 0, y = 0;
                     if (PointOn(testsupport::VendorTrade::kTradeWare, x, y)) MoveTo(x, y);
                   },
                   [pileMark] {
                     for (const testsupport::Bytes& m : HeardAfter(*pileMark))
                       if (m.size() >= 5 && m[0] == 0xB6 && testsupport::Get32(m, 1) == testsupport::VendorTrade::kTradeWare)
                         return true;
                     return false;
                   },
                   nullptr});
  steps.push_back({"the pearl's silence", nullptr, Later(2500), nullptr});
  steps.push_back({"the pearl's silence heard",
                   [unread] {
                     if (HelpBox()) unread->push_back("the pearl, which has nothing to say, opened a help box reading \"" + TextShownIn(HelpBox()) + "\"");
                   },
                   [] { return true; }, nullptr});
  // His context menu: "Sell" opens the sell list and its bill.
  AddMobileMenuSteps(steps, testsupport::VendorTrade::kVendor, {"Buy", "Sell", "Open Paperdoll"}, unread);
  steps.push_back({"Merrit's context menu: Sell", [] { ChooseMenuRow(1); },
                   [] { return Shop() != nullptr && FirstTopLevel("bill gump") != nullptr; },
                   [] { return static_cast<Gump*>(Shop()); }});
  AddSellListSteps(steps, "his menu", unread);
  // A double click on him opens the shop and the bill beside it (his shop stands over him, where the
  // pointer then rests).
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
                   [shopSeen] { shopSeen->reset(); },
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
                   },
                   [] { return FirstTopLevel("shop gump") == nullptr; }, nullptr});
  // The next double click brings the sell list.
  steps.push_back({"the vendor double-clicked again",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (PointOn(testsupport::VendorTrade::kVendor, x, y)) DoubleClick(x, y);
                   },
                   [] { return Shop() != nullptr && FirstTopLevel("bill gump") != nullptr; },
                   [] { return static_cast<Gump*>(Shop()); }});
  AddSellListSteps(steps, "a double click", unread);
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
  // The ware in the trade's own offer answers the pointer where it is drawn, as in any container.
  auto faults = std::make_shared<std::vector<std::string>>();
  AddContainerItemSteps(steps, "the trade's own offer", testsupport::VendorTrade::kOwnOffer,
                        {{testsupport::VendorTrade::kTradeWare}}, faults);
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

  // The other character met by the pointer: his property popup names him; his menu's "Look Closer"
  // shows his name over him.
  AddMobilePopupSteps(steps, testsupport::VendorTrade::kPartner, unread);
  AddMobileMenuSteps(steps, testsupport::VendorTrade::kPartner, {"Open Paperdoll", "Look Closer"}, unread);
  AddTextOverMobileSteps(steps, "Aldo's context menu: Look Closer", testsupport::VendorTrade::kPartner,
                         testsupport::DemoMobileName(testsupport::VendorTrade::kPartner), [] { ChooseMenuRow(1); },
                         unread, labelsRead);

  // F2, the data set's macro: steps east, the server hearing the walk.
  steps.push_back({"F2's walk",
                   [mark] {
                     *mark = HeardCount();
                     Key(platform::kVkF1 + 1);
                   },
                   [mark] { return CountHeard(*mark, 0x02) >= 1; }, nullptr});
  Report(RunRoad(server, std::move(steps)));
  for (const std::string& f : *faults) ADD_FAILURE() << f;
  EXPECT_GE(*plates, 3u) << "too few plates over the player and the scene's mobiles";
  EXPECT_EQ(*labelsRead, 5u) << "texts over the mobiles read as the server gave them";
  for (const std::string& u : *unread) ADD_FAILURE() << u;
  for (const std::string& o : *outlines) ADD_FAILURE() << o;
}

}  // namespace
