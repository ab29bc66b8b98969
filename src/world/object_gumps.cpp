#include "world/object_gumps.h"
#include "base/validity.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/world_object.h"


ObjectGumpCalls g_objectGumpCalls;

void RefreshStatusGumps(uint32_t serial) {
  ++g_objectGumpCalls.statusRefreshes;
  g_objectGumpCalls.lastStatusSerial = serial;
}

bool HasStatusGump(uint32_t) { return false; }

void RefreshPaperdolls(uint32_t serial) {
  ++g_objectGumpCalls.paperdollRefreshes;
  g_objectGumpCalls.lastPaperdollSerial = serial;
}

void NotifyShopItemChanged(uint32_t itemSerial, uint32_t vendorSerial) {
  if (g_worldHooks.vendorItemChanged) g_worldHooks.vendorItemChanged(itemSerial, vendorSerial);
}
void OpenSpellbookGump(uint32_t) { ++g_objectGumpCalls.spellbookOpens; }
void RedrawContainerGump(uint32_t serial) {
  ++g_objectGumpCalls.containerRedraws;
  WorldObject* box = serial != 0 ? FindObjectBySerial(serial) : nullptr;
  if (box == nullptr || box->containerGump == nullptr || !g_worldHooks.redrawContainerGump) return;
  g_worldHooks.redrawContainerGump(box->containerGump);
}

Gump* CreateDragGump() { return g_worldHooks.createDragGump ? g_worldHooks.createDragGump() : nullptr; }

void DestroyDragGump(Gump*& drag) {
  Gump* going = drag;
  drag = nullptr;
  if (going != nullptr && g_worldHooks.destroyGump) g_worldHooks.destroyGump(going);
}

Gump* OpenAmountGump(uint32_t serial) {
  ++g_objectGumpCalls.amountGumpsOpened;
  g_objectGumpCalls.lastAmountSerial = serial;
  return nullptr;
}

void CloseTargetGumps(int kind) {
  ++g_objectGumpCalls.targetGumpCloses;
  g_objectGumpCalls.lastTargetGumpKind = kind;
}

void OpenLastTargetGump(uint32_t serial) {
  ++g_objectGumpCalls.lastTargetGumpOpens;
  g_objectGumpCalls.lastTargetGumpSerial = serial;
}

void RenderRadar() { ++g_objectGumpCalls.radarRenders; }

Gump* g_bankGump = nullptr;

void CloseBankGump() {
  if (g_worldHooks.destroyGump) g_worldHooks.destroyGump(g_bankGump);
  g_bankGump = nullptr;
}
