#include "world/multi_cache.h"

// No design is cached yet, so there is nothing to drop.
void TrimMultiCache(int32_t) {}
