// The object manager: every world object by serial, and its per-step work.
#pragma once

void InitObjectManager();
void FreeTileDataTables();
void UpdateWorldObjects();
// Ages the overhead texts kept from deleted objects (once a second).
void AgePendingOverheadTexts();
