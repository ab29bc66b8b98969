#include "world/terrain.h"

void InitTerrain() {}
