#include "world/player_state.h"

int16_t g_playerX = 0, g_playerY = 0, g_playerZ = 0;
uint8_t g_playerDirection = 0;
uint8_t g_updateRange = 18;
uint16_t g_currentFacet = 0;
int32_t g_season = 0;
uint32_t g_walkKeys[5] = {};
