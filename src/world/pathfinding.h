// A* path search over map cells with the single-step walkability test, for the world view's
// pathfinding, following another mobile and the server's path order. One search owns its nodes at
// a time: a new search frees the previous one's, so no node outlives the search that made it.
#pragma once

#include <cstdint>

struct PathNode {
  float f, h, g;
  int32_t x, y, z;
  int32_t facing;  // written by the path follower
  PathNode* parent;
  PathNode* next;  // toward the goal, once the path is handed over
  PathNode* children[8];
  PathNode* listNext;  // in the open or the closed list
  bool closed;
};

// The cell test a search uses: true and the new z when a mover at z can step in direction d into
// (x, y). CanStepTo unless a test installs another.
using StepTest = bool (*)(int x, int y, int z, int direction, int* zOut);
void SetPathStepTest(StepTest test);

void InitPathfinding();
void ShutdownPathfinding();
// The goal node (its parent chain leads back to the start), or null.
PathNode* FindPath(int startX, int startY, int startZ, int targetX, int targetY, int targetZ, int nodeLimit,
                   int tolerance);
// Frees every node of the last search and ends the path follower's path.
void FreePathNodes();
// The nodes expanded by the last search.
int GetPathExpansionCount();
// The server's path order (one in 19 is carried out).
void HandlePathfindRequest(uint16_t x, uint16_t y, uint16_t z);
