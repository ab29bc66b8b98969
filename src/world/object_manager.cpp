#include "world/object_manager.h"

void InitObjectManager() {}
void FreeTileDataTables() {}
void UpdateWorldObjects() {}
void AgePendingOverheadTexts() {}
WorldObject* FindObjectAtScreenPoint(int, int) { return nullptr; }
WorldObject* FindObjectBySerial(uint32_t) { return nullptr; }
