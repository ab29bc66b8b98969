// Which optional map files the client has, as one bit per file (computed at start).
#pragma once

#include <cstdint>

extern uint32_t g_mapFilesMask;
uint32_t GetMapFilesMask();
// Bit i for each "map<i>.mul" in the base directory (0 and 2..15); bit 1 goes with bit 0.
uint32_t ComputeMapFilesMask();
