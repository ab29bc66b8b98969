#include "world/object_manager.h"

void InitObjectManager() {}
void FreeTileDataTables() {}
void UpdateWorldObjects() {}
void AgePendingOverheadTexts() {}
