#include "world/pathfinding.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <vector>

#include "world/movement.h"
#include "world/path_following.h"
#include "world/walkability.h"
#include "world/world_objects.h"

namespace {

constexpr int kMaxExpansions = 5000;

// The nodes of the current search (addresses stay put while it grows) with an index by cell, so
// finding an existing node does not walk the lists.
struct SearchState {
  std::deque<PathNode> nodes;
  std::unordered_map<uint64_t, PathNode*> byCell;
  std::vector<PathNode*> recost;
  StepSource source;
  PathNode* openHead = nullptr;
  PathNode* closedHead = nullptr;
  int expansions = 0;
};
SearchState* g_search = nullptr;
StepTest g_stepTest = CanStepTo;
int g_pathOrderCountdown = 20;

uint64_t CellKey(int x, int y, int z) {
  return static_cast<uint64_t>(static_cast<uint32_t>(x) & 0xFFFFFF) << 40 |
         static_cast<uint64_t>(static_cast<uint32_t>(y) & 0xFFFFFF) << 16 | static_cast<uint16_t>(z);
}

float Distance(int x, int y, int z, int tx, int ty, int tz) {
  const int64_t dx = x - tx, dy = y - ty, dz = z - tz;
  return std::sqrt(static_cast<float>(dx * dx + dy * dy + dz * dz));
}

PathNode* NewNode(int x, int y, int z) {
  PathNode& node = g_search->nodes.emplace_back(PathNode{});
  node.x = x;
  node.y = y;
  node.z = z;
  g_search->byCell[CellKey(x, y, z)] = &node;
  return &node;
}

// Before the first node whose f is at least the new one's: among equal f the newest comes first.
void InsertOpen(PathNode* node) {
  PathNode** link = &g_search->openHead;
  while (*link && (*link)->f < node->f) link = &(*link)->listNext;
  node->listNext = *link;
  *link = node;
}

void AddChild(PathNode* parent, PathNode* child) {
  for (PathNode*& slot : parent->children) {
    if (slot == nullptr) {
      slot = child;
      return;
    }
  }
}

void ImproveChildren(PathNode* m, std::vector<PathNode*>& stack) {
  const float g = static_cast<float>(static_cast<int>(m->g) + 1);
  for (PathNode* k : m->children) {
    if (k == nullptr) break;
    if (g < k->g) {
      k->parent = m;
      k->g = g;
      k->f = g + k->h;
      stack.push_back(k);
    }
  }
}

void Recost(PathNode* from) {
  std::vector<PathNode*>& stack = g_search->recost;
  stack.clear();
  ImproveChildren(from, stack);
  while (!stack.empty()) {
    PathNode* q = stack.back();
    stack.pop_back();
    ImproveChildren(q, stack);
  }
}

void AddNeighbour(PathNode* n, int x, int y, int z, int tx, int ty, int tz) {
  const float g = static_cast<float>(static_cast<int>(n->g) + 1);
  auto found = g_search->byCell.find(CellKey(x, y, z));
  if (found != g_search->byCell.end()) {
    PathNode* existing = found->second;
    AddChild(n, existing);
    if (g < existing->g) {
      existing->g = g;
      existing->f = g + existing->h;
      existing->parent = n;
      // An open node keeps its place in the list; a closed one passes the gain on.
      if (existing->closed) Recost(existing);
    }
    return;
  }
  PathNode* node = NewNode(x, y, z);
  node->parent = n;
  node->g = g;
  node->h = Distance(x, y, z, tx, ty, tz);
  node->f = node->g + node->h;
  InsertOpen(node);
  AddChild(n, node);
}

// Each straight neighbour is tested once: a diagonal needs it again as one of its two sides. With
// the walk's own test the node's cell is collected once for all eight directions.
void Expand(PathNode* n, int tx, int ty, int tz) {
  bool open[8];
  int z[8];
  StepSource* source = nullptr;
  if (g_stepTest == CanStepTo) {
    source = &g_search->source;
    PrepareStepSource(*source, n->x, n->y, n->z);
  }
  auto test = [&](int d) {
    return source ? CanStepFrom(*source, d, &z[d])
                  : g_stepTest(n->x + kDirectionDx[d], n->y + kDirectionDy[d], n->z, d, &z[d]);
  };
  for (int d = 0; d < 8; d += 2) open[d] = test(d);
  for (int d = 0; d < 8; ++d) {
    if (d % 2 == 1) open[d] = test(d) && open[d - 1] && open[(d + 1) % 8];
    if (open[d]) AddNeighbour(n, n->x + kDirectionDx[d], n->y + kDirectionDy[d], z[d], tx, ty, tz);
  }
}

}  // namespace

void SetPathStepTest(StepTest test) { g_stepTest = test ? test : CanStepTo; }

void InitPathfinding() {
  g_pathFollow = {};
  if (g_search == nullptr) g_search = new SearchState;
}

void ShutdownPathfinding() {
  FreePathNodes();
  delete g_search;
  g_search = nullptr;
}

void FreePathNodes() {
  EndPathFollowing();
  if (g_search == nullptr) return;
  g_search->nodes.clear();
  g_search->byCell.clear();
  g_search->openHead = g_search->closedHead = nullptr;
}

int GetPathExpansionCount() { return g_search ? g_search->expansions : 0; }

PathNode* FindPath(int startX, int startY, int startZ, int targetX, int targetY, int targetZ, int nodeLimit,
                   int tolerance) {
  if (g_search == nullptr) g_search = new SearchState;
  FreePathNodes();
  // Nothing moves while the search runs: every cell it tests finds its mobiles through one index.
  const MobileCellIndex mobiles;
  SearchState& s = *g_search;
  s.expansions = 0;
  PathNode* start = NewNode(startX, startY, startZ);
  start->h = Distance(startX, startY, startZ, targetX, targetY, targetZ);
  start->f = start->h;
  s.openHead = start;
  for (;;) {
    PathNode* node = s.openHead;
    if (node == nullptr) return nullptr;
    s.openHead = node->listNext;
    node->listNext = s.closedHead;
    node->closed = true;
    s.closedHead = node;
    if (++s.expansions > nodeLimit || s.expansions > kMaxExpansions) return nullptr;
    if (std::abs(node->x - targetX) <= tolerance && std::abs(node->y - targetY) <= tolerance &&
        std::abs(node->z - targetZ) <= 8)
      return node;
    Expand(node, targetX, targetY, targetZ);
  }
}

void HandlePathfindRequest(uint16_t x, uint16_t y, uint16_t zBits) {
  if (--g_pathOrderCountdown > 1) return;
  g_pathOrderCountdown = 20;
  // Heights are signed: a target below sea level stays reachable.
  const int z = static_cast<int16_t>(zBits);
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d", x, y, z);
  if (g_player) g_player->addOverheadText(text, 0, 3);
  int startX = 0, startY = 0, startZ = 0;
  PredictPlayerPosition(startX, startY, startZ);
  PathNode* goal = FindPath(startX, startY, startZ, x, y, z, 500, 1);
  if (goal == nullptr) {
    g_pathFollow.active = false;
    return;
  }
  BeginPathFollowing(goal, g_player ? (g_player->direction & 7) : 0);
  std::snprintf(text, sizeof text, "Pathfinding to %d, %d, %d.", x, y, z);
  if (g_player) g_player->addOverheadText(text, 0, 3);
}
