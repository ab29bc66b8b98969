/*
 * Turns the parent links of a found path into forward links and walks the player along them.
 * BeginPathFollowing sets the current node, and each StepPathFollowing call asks for at most one
 * step while fewer than three are queued. At the last node FreePathNodes ends the walk.
 */
#include "world/path_following.h"

#include "world/movement.h"
#include "world/pathfinding.h"
#include "world/world_objects.h"

PathFollowState g_pathFollow = {};

PathNode* LinkPathNodes(PathNode* goal) {
  PathNode* next = nullptr;
  PathNode* node = goal;
  for (; node != nullptr; node = node->parent) {
    node->next = next;
    next = node;
  }
  return next;
}

void BeginPathFollowing(PathNode* goal, int facing) {
  PathNode* start = LinkPathNodes(goal);
  g_pathFollow.active = start != nullptr;
  g_pathFollow.current = start;
  g_pathFollow.facing = facing;
  if (start == nullptr) return;
  g_pathFollow.x = start->x;
  g_pathFollow.y = start->y;
  g_pathFollow.z = start->z;
  start->facing = facing;
}

void EndPathFollowing() {
  g_pathFollow.active = false;
  g_pathFollow.current = nullptr;
}

void StepPathFollowing() {
  if (!g_pathFollow.active || g_pathFollow.current == nullptr || g_walkQueue.length >= 3) return;
  PathNode* c = g_pathFollow.current;
  PathNode* n = c->next;
  if (n == nullptr) {
    FreePathNodes();
    return;
  }
  int d = -1;
  for (int i = 0; i < 8; ++i) {
    if (n->x - c->x == kDirectionDx[i] && n->y - c->y == kDirectionDy[i]) d = i;
  }
  // A change of direction takes two calls: the first records the new facing and asks for a step
  // without advancing, the next finds the facing equal and moves on a node.
  if (d == c->facing) {
    g_pathFollow.current = n;
    g_pathFollow.x = n->x;
    g_pathFollow.y = n->y;
    g_pathFollow.z = n->z;
    c = n;
  }
  c->facing = d;
  g_pathFollow.facing = d;
  if (d == -1 || g_player == nullptr) return;
  // The walk request checks the step against the cells itself.
  RequestStep((d + 1) % 8, -1, 1);
}
