#include "world/pathfinding.h"

void InitPathfinding() {}
void ShutdownPathfinding() {}

#include "world/placeholder_calls.h"

bool g_pathWalkActive = false;

bool FindPath(int, int, int, int, int, int, int, int) {
  ++g_placeholderCalls.findPath;
  return false;
}

void FreePathNodes() {}
void LinkPathNodes() {}
