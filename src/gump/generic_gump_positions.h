// Where the server's generic windows were last left, by the server's gump type id, so that the next
// window of a type opens where the player put the last one. A type may name a master type whose
// place it shares. Emptied when the player logs out to the main menu.
#pragma once

#include <cstdint>

struct GenericGumpPosition {
  int16_t x = -1;  // -1: none remembered
  int16_t y = -1;
  int16_t third = -1;  // always -1
};

void SetGenericGumpMaster(uint32_t typeId, uint32_t masterTypeId);
void RememberGenericGumpPosition(uint32_t typeId, int16_t x, int16_t y);
// The remembered place of the type (its master's when it has one); x is -1 when there is none.
GenericGumpPosition LookupGenericGumpPosition(uint32_t typeId);
void ClearGenericGumpPositions();
