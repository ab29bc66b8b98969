#include "world/pathfinding.h"

void InitPathfinding() {}
void ShutdownPathfinding() {}
