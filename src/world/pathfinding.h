// Path search.
#pragma once

void InitPathfinding();
void ShutdownPathfinding();

// Searches a path from one cell to another within a node limit, stopping within the tolerance of the
// goal; true when one was found (it is then the current path).
bool FindPath(int fromX, int fromY, int fromZ, int toX, int toY, int toZ, int nodeLimit, int tolerance);
// Frees the current path's nodes / links them for the path walk.
void FreePathNodes();
void LinkPathNodes();
// Set while the player walks along a found path.
extern bool g_pathWalkActive;
