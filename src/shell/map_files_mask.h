// Which optional map files the client has, as one bit per file (computed at start).
#pragma once

#include <cstdint>

extern uint32_t g_mapFilesMask;
uint32_t GetMapFilesMask();
