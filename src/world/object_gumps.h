// What the world model asks of the windows that show world objects: status bars, paperdolls, vendor
// lists, spellbooks, the dragged item, the amount chooser and the target bars. Until those windows
// exist each call is counted (with its last arguments) so that callers can be checked.
#pragma once

#include <cstdint>

class Gump;

struct ObjectGumpCalls {
  int statusRefreshes = 0;
  uint32_t lastStatusSerial = 0;
  int paperdollRefreshes = 0;
  uint32_t lastPaperdollSerial = 0;
  int spellbookOpens = 0;
  int spellbookRebuilds = 0;
  int containerRedraws = 0;
  int amountGumpsOpened = 0;
  uint32_t lastAmountSerial = 0;
  int targetGumpCloses = 0;
  int lastTargetGumpKind = 0;
  int lastTargetGumpOpens = 0;
  uint32_t lastTargetGumpSerial = 0;
  int radarRenders = 0;
};
extern ObjectGumpCalls g_objectGumpCalls;

// Redraws every status window owned by the object.
void RefreshStatusGumps(uint32_t serial);
// True when a status window of the object is open.
bool HasStatusGump(uint32_t serial);
void RefreshPaperdolls(uint32_t serial);
// An item came into or left a vendor's stock container: the vendor's open shop checks its bill.
void NotifyShopItemChanged(uint32_t itemSerial, uint32_t vendorSerial);
// Opens the spellbook window of a book, or rebuilds its pages when open.
void OpenSpellbookGump(uint32_t serial);
void RedrawContainerGump(uint32_t serial);
// The window of the item following the cursor after a lift, made from the lifted-item record.
Gump* CreateDragGump();
void DestroyDragGump(Gump*& drag);
// The amount chooser of a stack.
Gump* OpenAmountGump(uint32_t serial);
// Closes the target bars of a kind (1, 2, 3).
void CloseTargetGumps(int kind);
// Opens the last-target bar of a mobile the player has just targeted.
void OpenLastTargetGump(uint32_t serial);
void RenderRadar();
// The container window of the bank box (the player's layer 29); the player update closes it.
extern Gump* g_bankGump;
void CloseBankGump();
