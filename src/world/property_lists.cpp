#include "world/property_lists.h"

void RequestPendingPropertyLists() {}

#include "world/placeholder_calls.h"

void ResetPropertyLists() { ++g_placeholderCalls.resetPropertyLists; }
