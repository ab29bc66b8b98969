/*
 * Walks the list of top-level gumps to update, reposition, find and close them, telling kinds
 * apart by the gumps' own queries. Closing goes through destroy(); the memory is released later,
 * by the scope in UpdateGumps or by FreeDeadGumps at shutdown. InitGumpSystem and
 * ShutdownGumpSystem empty the tree and reset the globals that refer to it. The lookups compare a
 * gump's owner, or for some status gumps its serial, with a world object.
 */
#include "gump/gump_manager.h"

#include <algorithm>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "gump/missile_gump.h"
#include "gump/gump.h"
#include "gump/gump_hooks.h"
#include "gump/gump_layer.h"
#include "gump/message_box.h"
#include "gump/minimize.h"
#include "gump/tooltip.h"
#include "world/terrain.h"
#include "world/world_object.h"
#include "world/world_objects.h"

// A plain pointer that does not keep its gump alive; start-up and shutdown null it right after
// destroying the gumps, or it would dangle.
Gump* g_tooltipGump = nullptr;
CascadePoint g_gumpCascadeNext{16, 16};

GumpHooks g_gumpHooks;

namespace {

template <typename Predicate>
void CloseTopLevelWhere(Predicate closes) {
  ForEachTopLevelGump([&](Gump* gump) {
    if (closes(gump)) gump->destroy();
  });
}

// Sharing the owner is not enough: the kind must suit the wish flags. With no flag set, a mobile's
// gump matches unless it is a paperdoll, shop or status gump; with wantShop alone, its shop gump
// matches and its paperdoll does not. Course and stack gumps match whatever the flags.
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
  // A status gump may have no owner pointer and carry just the serial; it then matches the mobile
  // of that serial even when wantStatus is false.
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
  // The layer is left suspended, so PresentScreenRect presents nothing until other code clears
  // this flag.
  g_gumpLayerSuspended = true;
  ResetGumpLayer();
}

void ShutdownGumpSystem() {
  DestroyAllGumps();
  g_tooltipGump = nullptr;
  g_popupGump = nullptr;
  if (g_gumpHooks.gumpSystemReset) g_gumpHooks.gumpSystemReset();
  // The sweep comes last, after the globals are nulled and the hook has run.
  FreeDeadGumps();
}

void ExpireTimedGumps() {
  const uint32_t now = g_getTickCount();
  ForEachTopLevelGump([now](Gump* gump) {
    if (gump->isBarkGump() && gump->lifetimeOver(now)) gump->destroy();
  });
}

void UpdateGumps() {
  // Declared first so that its destructor runs last: a gump destroyed by an update or a hook can
  // still be read until the walks and hooks below are done.
  DeadGumpScope freeAfterUpdate;
  ExpireTimedGumps();
  if (g_gumpHooks.beforeGumpUpdate) g_gumpHooks.beforeGumpUpdate();
  ForEachTopLevelGump([](Gump* gump) { gump->update(); });
  // A separate pass, so damage numbers are placed once the update walk is over.
  ForEachTopLevelGumpBackToFront([](Gump* gump) {
    if (gump->isDamageNumbersGump()) gump->reanchor();
  });
  if (g_gumpHooks.afterGumpUpdate) g_gumpHooks.afterGumpUpdate();
}

uint32_t MsUntilGumpUpdatesDue() {
  const uint32_t now = g_getTickCount();
  uint32_t due = Gump::kUpdateNotDue;
  // Stops at the first gump that answers 0, as no shorter wait exists; an empty list answers
  // kUpdateNotDue.
  for (Gump* gump = g_gumpListHead; gump && KZ_IS_VALID(gump) && due > 0; gump = gump->next) {
    due = std::min(due, gump->msUntilUpdateDue(now));
  }
  return due;
}

void ReanchorWorldGumps() {
  ForEachTopLevelGump([](Gump* gump) {
    // A bark gump that hangs on another gump is left alone; one without a valid anchor gump counts
    // as text over the world.
    const bool freeText = gump->isBarkGump() && !KZ_IS_VALID(gump->anchorGump());
    if (freeText || gump->isDamageNumbersGump() || gump->isNamePlateGump()) gump->reanchor();
  });
}

void RedrawWholeGumpLayer() { RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true); }

Gump* FindGumpForObject(WorldObject* object, bool wantPaperdoll, bool wantShop, Gump* list, bool wantStatus) {
  if (!object || !IsValidObject(object, __FILE__, __LINE__)) return nullptr;
  // Depth first: a gump is tested before its children, and they before its next sibling. The
  // status wish is not passed down, so a nested status gump with an owner pointer is not matched.
  for (Gump* gump = list; gump && KZ_IS_VALID(gump); gump = gump->next) {
    if (OwnerMatches(gump, object, wantPaperdoll, wantShop, wantStatus)) return gump;
    if (Gump* inside = FindGumpForObject(object, wantPaperdoll, wantShop, gump->firstChild, false)) return inside;
  }
  return nullptr;
}

Gump* FindGumpShowingObject(const WorldObject* object) {
  if (!object || !IsValidObject(object, __FILE__, __LINE__) || !object->isItem()) return nullptr;
  const Item* holder = static_cast<const Item*>(object)->parent;
  if (!holder || !IsValidObject(holder, __FILE__, __LINE__)) return nullptr;
  // A mobile as parent means the item is worn, so its paperdoll is sought; a parent that is
  // neither mobile nor container gives null.
  const bool worn = holder->isMobile();
  if (!worn && !holder->isContainer()) return nullptr;
  for (Gump* gump = g_gumpListHead; gump && KZ_IS_VALID(gump); gump = gump->next) {
    if (gump->owner == holder && (worn ? gump->isPaperdollGump() : gump->isContainerGump())) return gump;
  }
  return nullptr;
}

void MoveMissileGumpsBy(int dx, int dy) {
  for (Gump* gump = g_gumpListHead; gump && KZ_IS_VALID(gump); gump = gump->next) {
    if (gump->isMissileGump()) static_cast<MissileGump*>(gump)->moveBy(dx, dy);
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
  ResetScreen();
}

void CloseDisposableGumps() {
  CloseTopLevelWhere([](const Gump* gump) { return gump->isDisposable(); });
}

void CloseTransientGumps() {
  ForEachTopLevelGump([](Gump* gump) {
    if (gump->isDisposable() && !gump->isPartyChatGump() && !gump->isJournalGump() && !gump->isSkillGump() &&
        !gump->isRadarGump() && !gump->isPaperdollGump() && !gump->isItemPropGump()) {
      // Sent before destroy(), so the gump answers while it is still whole.
      gump->replyBeforeTransientClose();
      gump->destroy();
    }
  });
}

void CloseGenericGumpsOfType(uint32_t typeId) {
  ForEachTopLevelGump([typeId](Gump* gump) {
    if (gump->isGenericGump()) gump->closeIfType(typeId);
  });
}

void CloseObjectGumps() {
  CloseTopLevelWhere([](const Gump* gump) {
    // A gump that is not disposable stays open even when it is of a listed kind.
    return gump->isDisposable() &&
           (gump->isContainerGump() || gump->isBookGump() || gump->isShopGump() || gump->isBillGump() ||
            gump->isPaperdollGump() || gump->isSkillGump() || gump->isStatusGump() || gump->isTradeGump() ||
            gump->isGenericGump());
  });
}

void GetContainerItemArea(int gumpArt, Rect& area) {
  struct Entry {
    int first, last;
    Rect area;
  };
  // Art ranges are inclusive and do not overlap, so their order does not matter. Art 265 lies in
  // 260 to 270 and gets {10, 10, 160, 105}.
  static constexpr Entry kTable[] = {
      {7, 7, {30, 30, 270, 170}},        {9, 9, {20, 85, 124, 196}},        {60, 60, {44, 65, 186, 159}},
      {61, 61, {29, 34, 137, 128}},      {62, 62, {33, 36, 142, 148}},      {63, 63, {19, 47, 182, 123}},
      {64, 64, {16, 38, 152, 125}},      {65, 65, {35, 38, 145, 116}},      {66, 66, {18, 105, 162, 178}},
      {73, 74, {18, 105, 162, 178}},     {67, 67, {16, 51, 184, 124}},      {75, 75, {16, 51, 184, 124}},
      {68, 68, {20, 10, 170, 100}},      {71, 71, {16, 10, 148, 138}},      {72, 72, {16, 10, 154, 94}},
      {81, 81, {16, 10, 154, 94}},       {76, 76, {46, 74, 196, 184}},      {77, 77, {76, 12, 140, 68}},
      {78, 79, {24, 96, 196, 152}},      {82, 82, {0, 0, 110, 62}},         {258, 258, {35, 10, 190, 95}},
      {260, 270, {10, 10, 160, 105}},    {2330, 2330, {0, 0, 282, 230}},    {2350, 2350, {0, 0, 282, 210}},
      {10851, 10851, {60, 33, 460, 348}},
  };
  for (const Entry& entry : kTable) {
    if (gumpArt >= entry.first && gumpArt <= entry.last) {
      area = entry.area;
      return;
    }
  }
  // An art in none of the ranges, such as 80, gets a 200 by 200 square at the origin.
  area = Rect{0, 0, 200, 200};
}
