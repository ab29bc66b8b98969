#include "gump/gump_manager.h"

#include <vector>

#include "base/tick.h"
#include "gump/gump.h"
#include "gump/gump_hooks.h"
#include "gump/gump_layer.h"
#include "gump/message_box.h"
#include "gump/minimize.h"
#include "gump/tooltip.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "world/world_object.h"
#include "world/terrain.h"

Gump* g_tooltipGump = nullptr;
CascadePoint g_gumpCascadeNext{16, 16};

GumpHooks g_gumpHooks;

namespace {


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
  g_tooltipGump = nullptr;
  if (g_gumpHooks.gumpSystemReset) g_gumpHooks.gumpSystemReset();
  g_gumpsClosing = false;
  ClearMinimizedGrid();
  g_gumpCascadeNext = {16, 16};
  g_gumpLayerSuspended = true;
  ResetGumpLayer();
}

void ShutdownGumpSystem() {
  DestroyAllGumps();
  g_tooltipGump = nullptr;
  g_popupGump = nullptr;
  if (g_gumpHooks.gumpSystemReset) g_gumpHooks.gumpSystemReset();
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
  if (g_gumpHooks.beforeGumpUpdate) g_gumpHooks.beforeGumpUpdate();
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
  if (g_gumpHooks.afterGumpUpdate) g_gumpHooks.afterGumpUpdate();
}

void ReanchorWorldGumps() {
  WalkTopLevel([](Gump* gump) {
    const bool freeText = gump->isBarkGump() && !Valid(gump->anchorGump());
    if (freeText || gump->isDamageNumbersGump() || gump->isNamePlateGump()) gump->reanchor();
  });
}

void RedrawWholeGumpLayer() { RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true); }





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
    return !gump->isWorldViewGump() && !gump->isSpeechLineGump() &&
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
