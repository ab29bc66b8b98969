#include "gump/gump_manager.h"

#include <vector>

#include "base/tick.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/message_box.h"
#include "gump/minimize.h"
#include "gump/tooltip.h"
#include "platform/keys.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "world/world_object.h"
#include "windows/item_prop_gump.h"
#include "windows/name_plate_gump.h"
#include "windows/options_gump.h"
#include "windows/radar_gump.h"
#include "windows/world_view_gump.h"
#include "world/terrain.h"

MenuBar* g_menuBar = nullptr;
Gump* g_tooltipGump = nullptr;
bool g_namePlatesShown = false;
std::map<uint32_t, NamePlateGump*> g_namePlates;
CascadePoint g_gumpCascadeNext{16, 16};

namespace {

constexpr int kMostNamePlates = 100;
NamePlateSource g_namePlateSource;

bool Valid(const Gump* gump) { return IsValidObject(gump, __FILE__, __LINE__); }

// Walks the top-level list front to back with the walk cursor, so the visit may destroy any gump;
// the cursor of an outer walk is kept.
template <typename Visit>
void WalkTopLevel(Visit visit) {
  Gump* const outer = g_gumpWalkCursor;
  for (Gump* gump = g_gumpListHead; gump && Valid(gump);) {
    g_gumpWalkCursor = gump->next;
    visit(gump);
    gump = g_gumpWalkCursor;
  }
  g_gumpWalkCursor = outer;
}

template <typename Predicate>
void CloseTopLevelWhere(Predicate closes) {
  WalkTopLevel([&](Gump* gump) {
    if (closes(gump)) gump->destroy();
  });
}

bool NamePlateKeysHeld() {
  const platform::KeyModifiers mods = platform::GetKeyModifiers();
  return mods.ctrl && mods.shift;
}

bool OwnerMatches(const Gump* gump, WorldObject* object, bool wantPaperdoll, bool wantShop, bool wantStatus) {
  if (gump->owner == object) {
    if (gump->isCourseGump() || gump->isStackGump()) return true;
    const bool anyWant = wantPaperdoll || wantShop || wantStatus;
    if (object->isContainer() && !anyWant && gump->isContainerGump()) return true;
    if (object->isMobile()) {
      if ((wantPaperdoll && gump->isPaperdollGump()) || (wantShop && gump->isShopGump()) ||
          (wantStatus && gump->isStatusGump())) {
        return true;
      }
      if (!anyWant && !gump->isPaperdollGump() && !gump->isShopGump() && !gump->isStatusGump()) return true;
    }
    return false;
  }
  return !gump->owner && gump->isStatusGump() && object->isMobile() && gump->ownerSerial == object->serial;
}

}  // namespace

void InitGumpSystem() {
  DestroyAllGumps();
  g_menuBar = nullptr;
  g_tooltipGump = nullptr;
  g_optionsGump = nullptr;
  g_radarGump = nullptr;
  g_namePlatesShown = false;
  g_namePlates.clear();
  g_gumpsClosing = false;
  ClearMinimizedGrid();
  g_gumpCascadeNext = {16, 16};
  g_gumpLayerSuspended = true;
  ResetGumpLayer();
}

void ShutdownGumpSystem() {
  DestroyAllGumps();
  g_tooltipGump = nullptr;
  g_menuBar = nullptr;
  g_popupGump = nullptr;
  g_namePlates.clear();
  g_namePlatesShown = false;
  FreeDeadGumps();
}

void ExpireTimedGumps() {
  const uint32_t now = g_getTickCount();
  WalkTopLevel([now](Gump* gump) {
    if (gump->isBarkGump() && gump->lifetimeOver(now)) gump->destroy();
  });
}

void UpdateGumps() {
  DeadGumpScope freeAfterUpdate;
  ExpireTimedGumps();
  if (Valid(g_radarGump)) {
    g_radarGump->refreshIfDue();
    g_radarGump->blinkPlayerDot();
  }
  Gump* const outer = g_gumpUpdateCursor;
  for (Gump* gump = g_gumpListHead; gump && Valid(gump);) {
    g_gumpUpdateCursor = gump->next;
    gump->update();
    gump = g_gumpUpdateCursor;
  }
  g_gumpUpdateCursor = outer;
  for (Gump* gump = g_gumpListTail; gump && Valid(gump); gump = gump->prev) {
    if (gump->isDamageNumbersGump()) gump->reanchor();
  }
  UpdateItemPropertiesHover();
  if (g_namePlatesShown && !NamePlateKeysHeld()) ShowNamePlates(false);
}

void ReanchorWorldGumps() {
  WalkTopLevel([](Gump* gump) {
    const bool freeText = gump->isBarkGump() && !Valid(gump->anchorGump());
    if (freeText || gump->isDamageNumbersGump() || gump->isNamePlateGump()) gump->reanchor();
  });
}

void RedrawWholeGumpLayer() { RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true); }

void SetNamePlateSource(NamePlateSource source) { g_namePlateSource = std::move(source); }

void ShowNamePlates(bool on) {
  if (on == g_namePlatesShown) return;
  g_namePlatesShown = on;
  if (!on) {
    std::map<uint32_t, NamePlateGump*> plates;
    plates.swap(g_namePlates);
    for (auto& [serial, plate] : plates) DestroyGump(plate);
    return;
  }
  if (!g_namePlateSource) return;  // the world's objects come with the world model
  int made = 0;
  int baseX = 0, baseY = 0;
  if (Valid(g_worldViewGump)) GetGumpAbsolutePosition(g_worldViewGump, baseX, baseY);
  g_namePlateSource([&](WorldObject* object, const Rect& r) {
    if (made >= kMostNamePlates) return false;
    const int viewX = g_viewOffset.x, viewY = g_viewOffset.y;
    if (r.right < viewX || r.left > viewX + g_gameWindowSize.width || r.bottom < viewY ||
        r.top > viewY + g_gameWindowSize.height) {
      return true;
    }
    auto* plate = new NamePlateGump(object);
    plate->x = (r.left + r.right) / 2 - plate->width / 2 - viewX + baseX;
    plate->y = r.top - plate->height - viewY + baseY;
    AddGump(plate, nullptr);
    DestroyGump(g_namePlates[object->serial]);
    g_namePlates[object->serial] = plate;
    ++made;
    return true;
  });
}

void UnregisterNamePlate(uint32_t serial, const Gump* plate) {
  auto found = g_namePlates.find(serial);
  if (found != g_namePlates.end() && found->second == plate) g_namePlates.erase(found);
}

NamePlateGump* FindNamePlate(uint32_t serial) {
  auto found = g_namePlates.find(serial);
  return found != g_namePlates.end() && Valid(found->second) ? found->second : nullptr;
}

Gump* FindGumpForObject(WorldObject* object, bool wantPaperdoll, bool wantShop, Gump* list, bool wantStatus) {
  if (!object || !IsValidObject(object, __FILE__, __LINE__)) return nullptr;
  for (Gump* gump = list; gump && Valid(gump); gump = gump->next) {
    if (OwnerMatches(gump, object, wantPaperdoll, wantShop, wantStatus)) return gump;
    if (Gump* inside = FindGumpForObject(object, wantPaperdoll, wantShop, gump->firstChild, false)) return inside;
  }
  return nullptr;
}

void MoveMissileGumpsBy(int dx, int dy) {
  for (Gump* gump = g_gumpListHead; gump && Valid(gump); gump = gump->next) {
    if (!gump->isMissileGump()) continue;
    gump->x += dx;
    gump->y += dy;
  }
}

void CloseMissileGumps() {
  CloseTopLevelWhere([](const Gump* gump) { return gump->isMissileGump(); });
}

void CloseAllGumps() {
  CloseTopLevelWhere([](const Gump* gump) {
    return !gump->isWorldViewGump() && gump != g_worldViewGump && !gump->isSpeechLineGump() &&
           !gump->isGameAreaEdgeGump() && !gump->isPointerGump();
  });
  InvalidateScreen();
}

void CloseDisposableGumps() {
  CloseTopLevelWhere([](const Gump* gump) { return gump->isDisposable(); });
}

void CloseTransientGumps() {
  CloseTopLevelWhere([](const Gump* gump) {
    return gump->isDisposable() && !gump->isJournalGump() && !gump->isSkillGump() && !gump->isRadarGump() &&
           !gump->isPaperdollGump() && !gump->isItemPropGump();
  });
}

void CloseObjectGumps() {
  CloseTopLevelWhere([](const Gump* gump) {
    return gump->isDisposable() &&
           (gump->isContainerGump() || gump->isBookGump() || gump->isShopGump() || gump->isBillGump() ||
            gump->isPaperdollGump() || gump->isSkillGump() || gump->isStatusGump() || gump->isTradeGump() ||
            gump->isGenericGump());
  });
}

Gump* ShowMessageBox(const char* text, Gump* owner, bool large, bool logOutWhenDismissed, bool unicodeText,
                     bool framed) {
  std::u16string units;
  for (const char* c = text; c && *c; ++c) units.push_back(static_cast<unsigned char>(*c));
  return ShowWaitingMessageBox(units, owner, large, logOutWhenDismissed, unicodeText, framed);
}
