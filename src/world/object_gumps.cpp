#include "world/object_gumps.h"
#include "base/validity.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/world_object.h"


ObjectGumpCalls g_objectGumpCalls;

void RefreshStatusGumps(uint32_t serial) {
  if (g_worldHooks.refreshStatusGumps) g_worldHooks.refreshStatusGumps(serial);
}

bool HasStatusGump(uint32_t serial) { return g_worldHooks.hasStatusGump && g_worldHooks.hasStatusGump(serial); }

void RefreshPaperdolls(uint32_t serial) {
  if (g_worldHooks.refreshPaperdolls) g_worldHooks.refreshPaperdolls(serial);
}

void NotifyShopItemChanged(uint32_t itemSerial, uint32_t vendorSerial) {
  if (g_worldHooks.vendorItemChanged) g_worldHooks.vendorItemChanged(itemSerial, vendorSerial);
}
void PlaceInContainerWindow(const WorldObject* container, Item* item) {
  Gump* window = container->containerGump;
  if (window != nullptr && g_worldHooks.placeContainerItem) g_worldHooks.placeContainerItem(window, item);
}

void EraseFromContainerWindow(const WorldObject* container, const Item* item) {
  Gump* window = container->containerGump;
  if (window != nullptr && g_worldHooks.eraseContainerItem) g_worldHooks.eraseContainerItem(window, item);
}

Gump* CreateDragGump() { return g_worldHooks.createDragGump ? g_worldHooks.createDragGump() : nullptr; }

void DestroyDragGump(LiveRef<Gump>& drag) {
  Gump* going = drag;
  drag = nullptr;
  if (going != nullptr && g_worldHooks.destroyGump) g_worldHooks.destroyGump(going);
}

Gump* OpenAmountGump(uint32_t serial) {
  return g_worldHooks.openAmountGump ? g_worldHooks.openAmountGump(serial) : nullptr;
}

void RenderRadar(bool changed) {
  if (g_worldHooks.renderRadar) g_worldHooks.renderRadar(changed);
}

LiveRef<Gump> g_bankGump;

void CloseBankGump() {
  if (g_worldHooks.destroyGump) g_worldHooks.destroyGump(g_bankGump);
  g_bankGump = nullptr;
}
