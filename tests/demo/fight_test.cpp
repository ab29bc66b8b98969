// War and the dead as a new player meets them in the demo: Tab held puts the player in war mode and
// letting it go ends it, the paperdoll's war button toggles it (the server grants each change, and
// the button's picture says "War" or "Peace" as the player stands), a double click on the troll in
// war mode attacks it (the server hears an attack, not a use, and makes it the combatant: its health
// bar shows under it); then the player walks to Evander by path search, and once he has fallen his
// corpse names itself in its property popup, opens on a double click with his shirt and helm in
// its window, and keeps them: a lift of the shirt is refused with the reason, the shirt back in its
// place. Each window judged as the player sees it (demo_road.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/tick.h"
#include "demo/demo_road.h"
#include "gump/gump.h"
#include "platform/keys.h"
#include "support/demo_cast.h"
#include "support/login_server.h"
#include "support/message_writer.h"
#include "support/mobile_scene.h"
#include "support/world_messages.h"
#include "view/picking.h"
#include "windows/target_gump.h"
#include "windows/world_view_gump.h"
#include "world/movement.h"
#include "world/path_following.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {

using namespace demo;
using M = testsupport::MobileScene;
using S = testsupport::WorldScene;

constexpr int kPeaceArt = 2021, kWarArt = 2024;

// The paperdoll's war button as it stands now, when its picture shows the word it should.
Gump* WarButtonReading(const char* word) {
  Gump* button = ButtonOf(Paperdoll(), std::string(word) == "War" ? kWarArt : kPeaceArt);
  return button && ShowsWord(button, word) ? button : nullptr;
}

// The press on the paperdoll's war button, and the hand off it again: resting there, it would show
// the button's tooltip over the word the player reads.
void PressWarButton(int art) {
  PressButtonOf(Paperdoll(), art);
  int x = 0, y = 0;
  PaperdollPoint(10, Paperdoll() ? Paperdoll()->height - 10 : 0, x, y);
  MoveTo(x, y);
}

// Whether the client sent a war-mode request for this state since the mark.
bool WarAsked(size_t mark, uint8_t war) {
  for (const testsupport::Bytes& m : HeardAfter(mark))
    if (m.size() >= 5 && m[0] == 0x72 && m[1] == war) return true;
  return false;
}

// The troll's attack bar, once shown.
TargetGump* AttackBar() {
  TargetGump* bar = FindTargetGumpBySerial(M::kMonster);
  return bar && bar->active && bar->kind == 2 ? bar : nullptr;
}

// Whether the screen shows a translucent picture of the gump's own over whatever lies behind it: at
// each drawn pixel each channel stands at three quarters of the picture's plus at most a quarter of
// the ground's (a little leeway for rounding). The player's hand, drawn over everything, is left out.
bool ShowsTranslucentPicture(Gump* g, std::string& seen) {
  const Bitmap16* b = g ? g->currentBitmap() : nullptr;
  if (!b) return false;
  const std::vector<uint16_t> shown = ShownPicture(g, true);
  int drawn = 0, matching = 0;
  for (int y = 0; y < std::min<int>(b->height, g->height); ++y)
    for (int x = 0; x < std::min<int>(b->width, g->width); ++x) {
      const uint16_t p = b->pixels[static_cast<size_t>(y) * b->width + static_cast<size_t>(x)] & 0x7FFF;
      const uint16_t s = shown[static_cast<size_t>(y) * static_cast<size_t>(g->width) + static_cast<size_t>(x)];
      if (!p || s == 0xFFFF) continue;
      ++drawn;
      bool fits = true;
      for (int shift : {10, 5, 0}) {
        const int pc = p >> shift & 31, sc = s >> shift & 31;
        fits = fits && sc >= pc * 3 / 4 - 2 && sc <= pc * 3 / 4 + 8 + 2;
      }
      matching += fits ? 1 : 0;
    }
  seen = std::to_string(matching) + " of " + std::to_string(drawn) + " pixels";
  return drawn > 50 && matching * 10 >= drawn * 9;
}

// A point of the game area where the land of a cell within two cells of (cx, cy), but not that cell
// and none beside a mobile other than the one there, shows in front: the nearest such cell to the
// player.
bool PointOnLandBeside(int cx, int cy, int& x, int& y) {
  if (!g_worldViewGump || !g_player) return false;
  int vx = 0, vy = 0;
  GetGumpAbsolutePosition(g_worldViewGump, vx, vy);
  int best = 1 << 30;
  for (int py = vy; py < vy + g_worldViewGump->height; py += 3)
    for (int px = vx; px < vx + g_worldViewGump->width; px += 3) {
      Gump* over = GumpUnderPoint(px, py, nullptr, true);
      if (over && !over->isWorldViewGump()) continue;
      WorldObject* o = PickObjectAt(px - vx, py - vy, 0);
      if (!o || !o->isLand()) continue;
      const int apart = std::max(std::abs(o->x - cx), std::abs(o->y - cy));
      if (apart == 0 || apart > 2) continue;
      bool taken = false;
      for (uint32_t serial : testsupport::DemoMobiles()) {
        const Item* m = FindItemBySerial(serial);
        if (!m || !m->isMobile() || m == g_player || (m->x == cx && m->y == cy)) continue;
        taken = taken || std::max(std::abs(m->x - o->x), std::abs(m->y - o->y)) <= 1;
      }
      if (taken) continue;
      const int d = std::abs(o->x - g_player->x) + std::abs(o->y - g_player->y);
      if (d < best) best = d, x = px, y = py;
    }
  return best != (1 << 30);
}

// The hand at Evander's corpse, across his deaths: where the corpse lies, and its window, opened by
// a double click on each corpse that has none; while no corpse lies there, the hand waits on the
// player's own figure.
struct CorpseHand {
  bool clicked = false, parked = false;
  // Whether a corpse lies where the player sees it, and a point on it.
  bool lying(int& x, int& y) {
    if (FindItemBySerial(M::kCorpse) && PointOn(M::kCorpse, x, y)) {
      parked = false;
      return true;
    }
    clicked = false;
    if (!parked && PointOn(S::kPlayer, x, y)) {
      MoveTo(x, y);
      parked = true;
    }
    return false;
  }
  // The corpse's window, or null (then it is being opened). A double click that brought no window
  // within 3 s (taken apart on a loaded machine, or landed on what stood over the corpse) is given
  // again, as a player would.
  uint32_t clickedAt = 0;
  Gump* open() {
    if (Gump* window = ContainerWindow(M::kCorpse)) return window;
    if (clicked && g_getTickCount() - clickedAt > 3000) clicked = false;
    int x = 0, y = 0;
    if (lying(x, y) && !clicked) {
      DoubleClick(x, y);
      clicked = true;
      clickedAt = g_getTickCount();
    }
    return nullptr;
  }
};

TEST(DemoFightTest, WarModeHeldAndToggledAnAttackAnsweredAndTheCorpseOpened) {
  testsupport::LoginFlowServer server;
  MobileWorldScenes scenes(server);

  std::vector<Step> steps;
  AddFrontEndSteps(steps);
  AddPaperdollSteps(steps);
  auto mark = std::make_shared<size_t>(0);
  auto faults = std::make_shared<std::vector<std::string>>();
  // Tab held: the client asks for war, the server grants it, and the button's picture says "War".
  steps.push_back({"war mode, Tab held",
                   [mark] {
                     *mark = HeardCount();
                     KeyDown(platform::kVkTab);
                   },
                   [mark] { return WarAsked(*mark, 1) && WarButtonReading("War") != nullptr; }, [] { return Paperdoll(); }});
  steps.push_back({"peace, Tab let go",
                   [mark] {
                     *mark = HeardCount();
                     KeyUp(platform::kVkTab);
                   },
                   [mark] { return WarAsked(*mark, 0) && WarButtonReading("Peace") != nullptr; }, [] { return Paperdoll(); }});
  steps.push_back({"war mode, the paperdoll's button",
                   [mark] {
                     *mark = HeardCount();
                     PressWarButton(kPeaceArt);
                   },
                   [mark] { return WarAsked(*mark, 1) && WarButtonReading("War") != nullptr; }, [] { return Paperdoll(); }});
  // In war mode a double click on the troll attacks it: the server makes it the combatant, and its
  // health bar stands under it.
  steps.push_back({"the troll attacked",
                   [mark] {
                     *mark = HeardCount();
                     int x = 0, y = 0;
                     if (PointOn(M::kMonster, x, y)) DoubleClick(x, y);
                   },
                   [] { return AttackBar() != nullptr; }, [] { return static_cast<Gump*>(AttackBar()); }});
  steps.push_back({"the troll's bar seen",
                   [mark, faults] {
                     bool attacked = false, used = false;
                     for (const testsupport::Bytes& m : HeardAfter(*mark)) {
                       attacked = attacked || (m.size() >= 5 && m[0] == 0x05 && testsupport::Get32(m, 1) == M::kMonster);
                       used = used || (m.size() >= 5 && m[0] == 0x06 && testsupport::Get32(m, 1) == M::kMonster);
                     }
                     if (!attacked || used) faults->push_back("the double click on the troll in war mode sent " +
                                                              std::string(attacked ? "an attack and a use" : "no attack"));
                     std::string seen;
                     if (!ShowsTranslucentPicture(AttackBar(), seen))
                       faults->push_back("the troll's attack bar is not seen over the world (" + seen + ")");
                     if (!AttackBar()) return faults->push_back("the troll's attack bar went as soon as it showed");
                     int bx = 0, by = 0, tx = 0, ty = 0;
                     GetGumpAbsolutePosition(AttackBar(), bx, by);
                     if (PointOn(M::kMonster, tx, ty) && std::abs(bx + AttackBar()->width / 2 - tx) > 30)
                       faults->push_back("the attack bar stands at x " + std::to_string(bx) + ", not under the troll at " +
                                         std::to_string(tx));
                   },
                   [] { return true; }, nullptr});
  steps.push_back({"peace, the paperdoll's button",
                   [mark] {
                     *mark = HeardCount();
                     PressWarButton(kWarArt);
                   },
                   [mark] { return WarAsked(*mark, 0) && WarButtonReading("Peace") != nullptr; }, [] { return Paperdoll(); }});
  // To Evander: a right double click on the grass beside him walks there by path search; where the
  // walk stops short (a mobile in the way), the player clicks there again.
  auto walkAsked = std::make_shared<uint32_t>(0);
  auto walkTo = [walkAsked] {
    const int cx = S::kX + M::kDoomedPlace.dx, cy = S::kY + M::kDoomedPlace.dy;
    int x = 0, y = 0;
    if (!PointOnLandBeside(cx, cy, x, y)) return;
    RightClick(x, y);
    RightClick(x, y);
    *walkAsked = g_getTickCount();
  };
  steps.push_back({"to Evander", walkTo,
                   [walkTo, walkAsked] {
                     const int cx = S::kX + M::kDoomedPlace.dx, cy = S::kY + M::kDoomedPlace.dy;
                     const bool still = g_walkQueue.length == 0 && !g_pathFollow.active;
                     if (g_player && std::max(std::abs(g_player->x - cx), std::abs(g_player->y - cy)) <= 2) return still;
                     if (still && g_getTickCount() - *walkAsked > 1500) walkTo();
                     return false;
                   },
                   nullptr});
  // His corpse, once he has fallen: a double click opens it, and his shirt and helm are seen in its
  // window. The corpse lies a while and he stands up again: while no corpse lies there, the hand
  // waits on the player's own figure (where nothing pops up over the place), and the next corpse is
  // opened anew.
  auto corpse = std::make_shared<CorpseHand>();
  steps.push_back({"Evander's corpse opened", nullptr,
                   [corpse] {
                     Gump* window = corpse->open();
                     int x = 0, y = 0;
                     return window && PointOnContainerItem(window, M::kDoomedShirt, x, y) &&
                            PointOnContainerItem(window, M::kDoomedHelm, x, y);
                   },
                   [] { return ContainerWindow(M::kCorpse); }});
  // What lies in the corpse is his: the lift of the shirt is refused, the reason at the bottom of
  // the view and the shirt back in its place.
  static const std::string kNotYours = "That item does not belong to you.  You'll have to steal it.";
  auto pressed = std::make_shared<std::pair<int, int>>(-1, -1);
  steps.push_back({"Evander's shirt lifted", nullptr,
                   [corpse, pressed] {
                     if (SystemLineSaying(kNotYours)) return true;
                     Gump* window = corpse->open();
                     int x = 0, y = 0;
                     if (!window) {
                       *pressed = {-1, -1};
                     } else if (pressed->first < 0 && PointOnContainerItem(window, M::kDoomedShirt, x, y)) {
                       *pressed = {x, y};
                       Press(x, y);
                       MoveTo(x + 10, y + 10);
                     }
                     return false;
                   },
                   [] { return static_cast<Gump*>(SystemLineSaying(kNotYours)); }});
  steps.push_back({"Evander's shirt kept",
                   [faults, pressed] {
                     Release(PointerX(), PointerY());
                     const std::string read = TextShownIn(SystemLineSaying(kNotYours));
                     if (Compact(read) != Compact(kNotYours)) faults->push_back("the refusal reads \"" + read + "\"");
                   },
                   [corpse] {
                     int x = 0, y = 0;
                     return PointOnContainerItem(corpse->open(), M::kDoomedShirt, x, y);
                   },
                   [] { return ContainerWindow(M::kCorpse); }});
  // The window closed by a right click (it stands over where the corpse lies), then resting on the
  // corpse shows its property popup, which names him. The corpse may go (he stands up again) before
  // the hand gets there on a loaded machine, and its window with it: the next corpse is opened and
  // closed, and only a window gone while its corpse still lies was closed by the player.
  auto closing = std::make_shared<uint32_t>(0);
  steps.push_back({"Evander's corpse closed", nullptr,
                   [corpse, closing] {
                     Gump* window = ContainerWindow(M::kCorpse);
                     if (!window) {
                       if (*closing && FindItemBySerial(M::kCorpse)) return true;
                       *closing = 0;
                       corpse->open();
                       return false;
                     }
                     if (*closing && g_getTickCount() - *closing < 3000) return false;
                     int x = 0, y = 0;
                     CentreOf(window, x, y);
                     RightClick(x, y);
                     *closing = std::max<uint32_t>(1, g_getTickCount());
                     return false;
                   },
                   nullptr});
  steps.push_back({"Evander's corpse named", nullptr,
                   [corpse] {
                     int x = 0, y = 0;
                     if (!corpse->lying(x, y)) return false;
                     if (PointerX() != x || PointerY() != y) MoveTo(x, y);
                     const std::string read = PropertyPopup() ? TextShownIn(PropertyPopup()) : std::string();
                     return Compact(read).find("theremainsofevander") != std::string::npos;
                   },
                   [] { return PropertyPopup(); }});
  RoadResult result = RunRoad(server, std::move(steps));
  Report(result);
  for (const std::string& f : *faults) ADD_FAILURE() << f;
  // The server's side, as its log has it.
  for (const char* line : {"war mode 1 granted (0x72)", "war mode 0 granted (0x72)", "received 0x05 attack 0x00000642",
                           "attack on 0x00000642 answered: the combatant (0xAA)", "combatant cleared (0xAA 0)",
                           "corpse opened (0x24, 0x3C, 0xDC)", "lift of 0x40000642 refused (0x27 3)"})
    EXPECT_NE(server.log.find(line), std::string::npos) << "the server's log lacks \"" << line << "\"";
}

}  // namespace
