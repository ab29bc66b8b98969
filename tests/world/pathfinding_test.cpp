#include "world/pathfinding.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "world/path_following.h"
#include "world/terrain.h"

namespace {

// A flat area of 40 x 40 cells at z 0 with blocked cells.
std::set<std::pair<int, int>> g_blocked;

bool FixtureStep(int x, int y, int z, int, int* zOut) {
  if (x < -20 || x >= 20 || y < -20 || y >= 20 || g_blocked.count({x, y})) return false;
  *zOut = z;
  return true;
}

std::vector<std::pair<int, int>> PathCells(PathNode* goal) {
  std::vector<std::pair<int, int>> cells;
  for (PathNode* n = goal; n; n = n->parent) cells.insert(cells.begin(), {n->x, n->y});
  return cells;
}

class PathSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_blocked.clear();
    InitPathfinding();
    SetPathStepTest(FixtureStep);
  }
  void TearDown() override {
    FreePathNodes();
    SetPathStepTest(nullptr);
  }
};

TEST_F(PathSearchTest, AClosedRoomFailsWithinTheNodeLimit) {
  for (int i = -2; i <= 2; ++i) {
    g_blocked.insert({i, -2});
    g_blocked.insert({i, 2});
    g_blocked.insert({-2, i});
    g_blocked.insert({2, i});
  }
  EXPECT_EQ(FindPath(-10, -10, 0, 0, 0, 0, 500, 0), nullptr);
  EXPECT_EQ(GetPathExpansionCount(), 501);
  // A small limit stops sooner; the hard limit of 5000 holds whatever the caller asks.
  EXPECT_EQ(FindPath(-10, -10, 0, 0, 0, 0, 100, 0), nullptr);
  EXPECT_EQ(GetPathExpansionCount(), 101);
  EXPECT_EQ(FindPath(-10, -10, 0, 0, 0, 0, 100000, 0), nullptr);
  EXPECT_LE(GetPathExpansionCount(), 5001);
}

TEST_F(PathSearchTest, ToleranceOneReachesACellBesideABlockedTarget) {
  g_blocked.insert({5, 5});
  EXPECT_EQ(FindPath(0, 0, 0, 5, 5, 0, 500, 0), nullptr);
  PathNode* goal = FindPath(0, 0, 0, 5, 5, 0, 500, 1);
  ASSERT_NE(goal, nullptr);
  EXPECT_LE(std::abs(goal->x - 5), 1);
  EXPECT_LE(std::abs(goal->y - 5), 1);
  // The height must still lie within 8.
  EXPECT_EQ(FindPath(0, 0, 0, 5, 5, 9, 500, 1), nullptr);
  EXPECT_NE(FindPath(0, 0, 0, 5, 5, 8, 500, 1), nullptr);
}

TEST_F(PathSearchTest, AGoalAtTheStartIsTheFirstNode) {
  PathNode* goal = FindPath(3, 4, 0, 3, 4, 0, 500, 0);
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->parent, nullptr);
  EXPECT_EQ(GetPathExpansionCount(), 1);
}

TEST_F(PathSearchTest, EqualEstimatesTakeTheNewestNodeFirst) {
  // A wall cell between start and goal: west and east detours tie; west is found later in the
  // expansion order, so it is tried first.
  g_blocked.insert({0, 1});
  PathNode* goal = FindPath(0, 0, 0, 0, 2, 0, 500, 0);
  ASSERT_NE(goal, nullptr);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {-1, 0}, {-1, 1}, {-1, 2}, {0, 2}};
  EXPECT_EQ(PathCells(goal), expected);
}

TEST_F(PathSearchTest, DiagonalsNeedBothSideCells) {
  g_blocked.insert({1, 0});
  PathNode* goal = FindPath(0, 0, 0, 1, -1, 0, 500, 0);
  ASSERT_NE(goal, nullptr);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, -1}, {1, -1}};
  EXPECT_EQ(PathCells(goal), expected);
}

TEST_F(PathSearchTest, ANewSearchFreesTheFirstAndEndsItsPath) {
  PathNode* first = FindPath(0, 0, 0, 6, 0, 0, 500, 0);
  ASSERT_NE(first, nullptr);
  BeginPathFollowing(first, 2);
  EXPECT_TRUE(g_pathFollow.active);
  PathNode* second = FindPath(0, 0, 0, -6, 3, 0, 500, 0);
  ASSERT_NE(second, nullptr);
  // The follower holds no node of the first search: stepping it touches no freed memory.
  EXPECT_FALSE(g_pathFollow.active);
  EXPECT_EQ(g_pathFollow.current, nullptr);
  StepPathFollowing();
  FreePathNodes();
  StepPathFollowing();
}

TEST_F(PathSearchTest, LinkPathNodesRunsFromTheStartToTheGoal) {
  PathNode* goal = FindPath(0, 0, 0, 3, 3, 0, 500, 0);
  ASSERT_NE(goal, nullptr);
  PathNode* start = LinkPathNodes(goal);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->x, 0);
  int steps = 0;
  PathNode* n = start;
  while (n->next) {
    n = n->next;
    ++steps;
  }
  EXPECT_EQ(n, goal);
  EXPECT_EQ(steps, 3);
}

TEST_F(PathSearchTest, OnlyEveryNineteenthServerPathOrderSearches) {
  g_terrain.x = 0;
  g_terrain.y = 0;
  g_terrain.z = 0;
  // The countdown is shared across the process: run until a search happens, then count.
  int calls = 0;
  while (!g_pathFollow.active && calls < 40) {
    HandlePathfindRequest(4, 4, 0);
    ++calls;
  }
  ASSERT_TRUE(g_pathFollow.active);
  EndPathFollowing();
  for (int i = 0; i < 18; ++i) {
    HandlePathfindRequest(4, 4, 0);
    EXPECT_FALSE(g_pathFollow.active) << "order " << i + 1;
  }
  HandlePathfindRequest(4, 4, 0);
  EXPECT_TRUE(g_pathFollow.active);
  ASSERT_NE(g_pathFollow.current, nullptr);
  EXPECT_EQ(g_pathFollow.x, 0);
  EXPECT_EQ(g_pathFollow.y, 0);
}

}  // namespace
