// The update range.
#pragma once

void AutoUpdateRange();
// Refreshes the out-of-range colouring after the map position moved.
void RefreshRangeColorAfterMove();
