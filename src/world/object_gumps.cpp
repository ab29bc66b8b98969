/*
 * Passes the world model's requests to the window code through the hooks in g_worldHooks, so the
 * model need not know the windows themselves. Each hook is tested before its call; an unset one
 * leaves the request without effect on the windows, or answers false or null. Paperdoll refreshes
 * can also be gathered under nested holds and sent on when the outermost one ends.
 */
#include "world/object_gumps.h"

#include <algorithm>
#include <vector>

#include "base/validity.h"
#include "world/object_manager.h"
#include "world/world_hooks.h"
#include "world/world_object.h"


ObjectGumpCalls g_objectGumpCalls;

void RefreshStatusGumps(uint32_t serial) {
  if (g_worldHooks.refreshStatusGumps) g_worldHooks.refreshStatusGumps(serial);
}

bool HasStatusGump(uint32_t serial) { return g_worldHooks.hasStatusGump && g_worldHooks.hasStatusGump(serial); }

namespace {
int g_paperdollHolds = 0;
std::vector<uint32_t> g_heldPaperdollRefreshes;  // each mobile once, in the order first asked
}  // namespace

void RefreshPaperdolls(uint32_t serial) {
  if (g_paperdollHolds > 0) {
    if (std::find(g_heldPaperdollRefreshes.begin(), g_heldPaperdollRefreshes.end(), serial) ==
        g_heldPaperdollRefreshes.end()) {
      g_heldPaperdollRefreshes.push_back(serial);
    }
    return;
  }
  if (g_worldHooks.refreshPaperdolls) g_worldHooks.refreshPaperdolls(serial);
}

PaperdollRefreshHold::PaperdollRefreshHold() { ++g_paperdollHolds; }

PaperdollRefreshHold::~PaperdollRefreshHold() {
  // The hold count is already zero when the loop below runs, so its calls reach the hook instead
  // of being held again. The list is swapped out first, so a hold opened during a refresh fills a
  // new list and leaves this loop alone.
  if (--g_paperdollHolds > 0) return;
  std::vector<uint32_t> held;
  held.swap(g_heldPaperdollRefreshes);
  for (uint32_t serial : held) RefreshPaperdolls(serial);
}

void NotifyShopItemChanged(uint32_t itemSerial, uint32_t vendorSerial) {
  if (g_worldHooks.vendorItemChanged) g_worldHooks.vendorItemChanged(itemSerial, vendorSerial);
}
void PlaceInContainerWindow(const WorldObject* container, Item* item) {
  Gump* window = container->containerGump;
  if (window != nullptr && g_worldHooks.placeContainerItem) g_worldHooks.placeContainerItem(window, item);
}

void FitInContainerWindow(const WorldObject* container, Item* item) {
  Gump* window = container->containerGump;
  if (window != nullptr && g_worldHooks.fitContainerItem) g_worldHooks.fitContainerItem(window, item);
}

void EraseFromContainerWindow(const WorldObject* container, const Item* item) {
  Gump* window = container->containerGump;
  if (window != nullptr && g_worldHooks.eraseContainerItem) g_worldHooks.eraseContainerItem(window, item);
}

Gump* CreateDragGump() { return g_worldHooks.createDragGump ? g_worldHooks.createDragGump() : nullptr; }

// The reference is cleared before the window goes, so code run by the hook already finds no drag
// window there.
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
