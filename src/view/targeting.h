// The target cursor: up while the player picks an object or a place for a request.
#pragma once

void BeginTargeting();
// Ends targeting and a running placement preview (or releases the preview's objects).
void CancelTargeting();
