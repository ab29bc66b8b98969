// The object manager: every world object by serial, and its per-step work.
#pragma once

#include <cstdint>

void InitObjectManager();
void FreeTileDataTables();
void UpdateWorldObjects();
// Ages the overhead texts kept from deleted objects (once a second).
void AgePendingOverheadTexts();

class WorldObject;
// The dynamic world object under a screen point, or null.
WorldObject* FindObjectAtScreenPoint(int x, int y);
// The world object of a serial, or null.
WorldObject* FindObjectBySerial(uint32_t serial);
