// What the world model asks of the windows that show world objects: status bars, paperdolls, vendor
// lists, spellbooks, the dragged item, the amount chooser and the target bars. Until those windows
// exist the calls that still have no window are counted (with their last arguments).
#pragma once

#include "base/validity.h"

#include <cstdint>

class Gump;
class Item;
class WorldObject;

struct ObjectGumpCalls {
  int spellbookRebuilds = 0;
};
extern ObjectGumpCalls g_objectGumpCalls;

// Redraws every status window of the object (the status windows answer through the world hooks).
void RefreshStatusGumps(uint32_t serial);
// True when a status window of the object is open.
bool HasStatusGump(uint32_t serial);
// Every paperdoll of the mobile is drawn again.
void RefreshPaperdolls(uint32_t serial);
// Holds the paperdoll refreshes asked for while it is open and makes them when the outermost hold
// ends, once a mobile: a message that puts a list of items on a mobile refreshes its paperdolls once,
// not once an item (finding them looks through every open window).
class PaperdollRefreshHold {
 public:
  PaperdollRefreshHold();
  ~PaperdollRefreshHold();
  PaperdollRefreshHold(const PaperdollRefreshHold&) = delete;
  PaperdollRefreshHold& operator=(const PaperdollRefreshHold&) = delete;
};
// An item came into or left a vendor's stock container: the vendor's open shop checks its bill.
void NotifyShopItemChanged(uint32_t itemSerial, uint32_t vendorSerial);
// An item came into a container, or left it from where it stood: the container's window (when one
// is open) shows the change.
void PlaceInContainerWindow(const WorldObject* container, Item* item);
// Where an item about to be added to a container will lie: inside the item area of the container's
// window, when one is open (a box that keeps its items in order of their place links it there).
void FitInContainerWindow(const WorldObject* container, Item* item);
void EraseFromContainerWindow(const WorldObject* container, const Item* item);
// The window of the item following the cursor after a lift, made from the lifted-item record; it
// becomes the record's dragGump.
Gump* CreateDragGump();
void DestroyDragGump(LiveRef<Gump>& drag);
// The amount chooser of a stack, kept as the stack's amountGump.
Gump* OpenAmountGump(uint32_t serial);
// The open radar renders again (see WorldHooks::renderRadar).
void RenderRadar(bool changed = true);
// The container window of the bank box (the player's layer 29); the player update closes it.
extern LiveRef<Gump> g_bankGump;
void CloseBankGump();
