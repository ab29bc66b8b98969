// The cache of custom house designs: its size limit.
#pragma once

#include <cstdint>

// Drops the least recently used designs until at most limit remain.
void TrimMultiCache(int32_t limit);
