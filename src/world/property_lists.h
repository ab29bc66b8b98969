// Object property lists.
#pragma once

void RequestPendingPropertyLists();
// Empties the request queue and purges the cached lists.
void ResetPropertyLists();
