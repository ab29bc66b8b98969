#include "world/update_range.h"

void AutoUpdateRange() {}
void RefreshRangeColorAfterMove() {}
