// The update range.
#pragma once

void AutoUpdateRange();
// Refreshes the out-of-range colouring after the map position moved.
void RefreshRangeColorAfterMove();
// Back to the default range of 18.
void ResetUpdateRange();
