// The target cursor: up while the player picks an object or a place for a request.
#pragma once

void BeginTargeting();
// Ends targeting and a running placement preview (or releases the preview's objects).
void CancelTargeting();
// The cursor of a window under the pointer whose clicks answer a target: the target cursor while
// the player targets (unless the window is minimized), else the pointer.
void ShowWindowHoverCursor(bool minimized = false);
