// Walking along a found path: one walk request at a time while at most two steps are queued.
#pragma once

#include <cstdint>

struct PathNode;

struct PathFollowState {
  bool active;
  PathNode* current;
  int32_t x, y, z;
  int32_t facing;
};
extern PathFollowState g_pathFollow;

// Sets each node's next link, from the goal back to the start; returns the start node.
PathNode* LinkPathNodes(PathNode* goal);
// Makes a found path the one followed, from its start node facing the given direction.
void BeginPathFollowing(PathNode* goal, int facing);
// Forgets the path without touching its nodes (their owner frees them).
void EndPathFollowing();
void StepPathFollowing();
