#include "world/update_range.h"

void AutoUpdateRange() {}

#include "world/placeholder_calls.h"

void ResetUpdateRange() { ++g_placeholderCalls.resetUpdateRange; }
