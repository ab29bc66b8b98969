#include "world/property_lists.h"

void RequestPendingPropertyLists() {}
