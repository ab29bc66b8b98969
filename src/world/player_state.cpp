#include "world/player_state.h"

uint16_t g_currentFacet = 0;
int32_t g_season = 1;  // the season whose graphics the map files show as they are
