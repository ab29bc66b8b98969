// What the world model keeps beside the player object that a connection switch saves and restores.
#pragma once

#include <cstdint>

extern uint16_t g_currentFacet;
extern int32_t g_season;
