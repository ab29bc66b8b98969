// What the world model keeps of the player that a connection switch saves and restores.
#pragma once

#include <cstdint>

extern int16_t g_playerX, g_playerY, g_playerZ;
extern uint8_t g_playerDirection;
extern uint8_t g_updateRange;
extern uint16_t g_currentFacet;
extern int32_t g_season;
extern uint32_t g_walkKeys[5];
