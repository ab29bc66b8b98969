/*
 * Holds one program-wide bit mask, zero until assigned, and its getter.
 */
#include "shell/map_files_mask.h"

uint32_t g_mapFilesMask = 0;
uint32_t GetMapFilesMask() { return g_mapFilesMask; }
