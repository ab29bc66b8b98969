#include "graphics/blend_tables.h"

uint16_t g_translucencyTables[kBlendTableCount][1024] = {};
