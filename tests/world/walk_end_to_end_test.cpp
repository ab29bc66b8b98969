// The player's walk end to end: the client logs in to the loopback server, enters the world in the
// generated area and walks there while the server acknowledges, rejects and resynchronises.
#include <gtest/gtest.h>

#include <functional>

#include "base/data_files.h"
#include "datagen/dataset.h"
#include "datagen/terrain_area.h"
#include "login/login_fixture.h"
#include "support/login_server.h"
#include "world/movement.h"
#include "world/path_following.h"
#include "world/pathfinding.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/walk_fixture.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

namespace area = datagen::area;

bool HasLand(int x, int y) {
  for (WorldObject* o = g_worldGrid.head(x, y); o; o = o->cellNext)
    if (o->isLand() && o->x == x && o->y == y) return true;
  return false;
}

class WalkEndToEndTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
    BuildCacheFileName();
    OpenDataFiles();
    SetDiffCounts(0, 1, 1);
    LoadDiffLists();
    LoadTileData();
    ClearWorldGrid();
    InitTerrain();
    InitPathfinding();
    g_playerSerial = 1;
    CreatePlayerMobile();
    ASSERT_TRUE(server.listening());
    ClearLoginServerLists();
    LoginServerEntry entry;
    entry.address = 0x7F000001;
    entry.port = server.loginPort();
    AddLoginServerEntry(g_loginServers, entry);
  }
  void TearDown() override {
    FreePathNodes();
    ClearMovementState();
    ReleaseAllWorldObjects();
    PurgeWorldGrid();
    DestroyPlayerMobile();
    FreeTileData();
    ClearWorldGrid();
    SetDiffCounts(0, 0, 0);
    LoadDiffLists();
    CloseDataFiles();
    LoginTest::TearDown();
  }

  // Logs in and runs `walk` once per server wait while in the world, one movement tick and one
  // path-following pass each time, until it returns true; then the client leaves.
  void play(const std::function<bool()>& walk) {
    const bool done = PlayIntoWorld(
        server,
        [&] {
          StepPathFollowing();
          MovementTick();
          return walk();
        },
        20000);
    EXPECT_TRUE(done) << "the walk did not finish";
  }

  // Walks one direction until the player stands on the cell; false while on the way.
  static bool WalkTo(int direction, int x, int y) {
    if (g_player->x == x && g_player->y == y && g_walkQueue.length == 0) return true;
    WalkWhenIdle(direction + 1, 0);
    return false;
  }

  testsupport::LoginFlowServer server;
};

TEST_F(WalkEndToEndTest, ThroughTheDoorwayAndUpTheStair) {
  // Along the house's west side, along its south side, then north through the doorway, onto the
  // stair and onto the landing.
  const struct Leg {
    int direction, x, y;
  } legs[] = {{4, area::kStartX, area::kHouseSouth + 2},
              {2, area::kDoorX, area::kHouseSouth + 2},
              {0, area::kLandingX, area::kLandingY}};
  size_t leg = 0;
  int stairZ = -1;
  play([&] {
    if (g_player->x == area::kStairX && g_player->y == area::kStairY) stairZ = g_player->z;
    while (leg < std::size(legs) && WalkTo(legs[leg].direction, legs[leg].x, legs[leg].y)) ++leg;
    return leg == std::size(legs) && g_terrain.y == area::kLandingY;
  });
  EXPECT_EQ(stairZ, area::kStairTopZ);
  EXPECT_EQ(g_player->z, area::kLandingTopZ);
  // The acknowledgements moved the map position, which streamed the land and the statics there.
  EXPECT_EQ(g_terrain.x, area::kLandingX);
  EXPECT_EQ(g_terrain.y, area::kLandingY);
  EXPECT_EQ(g_terrain.z, area::kLandingTopZ);
  EXPECT_TRUE(HasLand(area::kLandingX + 18, area::kLandingY + 18));
  EXPECT_EQ(g_terrain.windowBlockY, (area::kLandingY - 18) / 8);
  EXPECT_EQ(server.walk.x, area::kLandingX);
  EXPECT_EQ(server.walk.y, area::kLandingY);
}

TEST_F(WalkEndToEndTest, ARejectionPutsThePlayerBack) {
  server.rejectWalkRequest = 3;  // facing east: two steps, then the third is refused
  int phase = 0;
  play([&] {
    if (phase == 0) {
      WalkWhenIdle(2 + 1, 0);
      if (g_walkQueue.nextSequence == 3) phase = 1;
      return false;
    }
    // The rejection starts the sequence numbers again.
    return g_walkQueue.nextSequence == 0 && g_walkQueue.length == 0;
  });
  EXPECT_EQ(g_player->x, area::kStartX + 2);
  EXPECT_EQ(g_terrain.x, area::kStartX + 2);
  EXPECT_EQ(g_player->direction, 2);
  EXPECT_FALSE(g_walkQueue.blocked);
}

TEST_F(WalkEndToEndTest, AResynchronisationBlocksUntilThePlayerUpdate) {
  server.holdWalkAcks = true;
  int phase = 0, requestsWhileBlocked = -1;
  play([&] {
    switch (phase) {
      case 0:  // a turn south and two steps, all animated before any acknowledgement
        WalkWhenIdle(4 + 1, 0);
        if (server.walkRequests == 3 && g_walkQueue.executed == 3) {
          server.releaseWalkAcks(true);
          phase = 1;
        }
        return false;
      case 1:
        if (g_walkQueue.blocked) {
          requestsWhileBlocked = server.walkRequests;
          WalkWhenIdle(4 + 1, 0);
          phase = 2;
        }
        return false;
      default:
        return !g_walkQueue.blocked && server.resyncRequests == 1;
    }
  });
  EXPECT_EQ(server.walkRequests, requestsWhileBlocked) << "no request while blocked";
  EXPECT_EQ(server.resyncRequests, 1);
  // The player update put the player where the server keeps it.
  EXPECT_EQ(g_terrain.x, server.walk.x);
  EXPECT_EQ(g_terrain.y, server.walk.y);
  EXPECT_EQ(g_player->y, server.walk.y);
}

TEST_F(WalkEndToEndTest, TheFollowerWalksAFoundPath) {
  // In front of the building's north wall, past the mobile the scene leaves at its corner.
  constexpr int kGoalX = area::kStartX + 7, kGoalY = area::kHouseNorth - 1;
  bool started = false;
  play([&] {
    if (!started) {
      // Around the building's north-west corner to the cell in front of its north wall.
      PathNode* goal = FindPath(g_terrain.x, g_terrain.y, g_terrain.z, kGoalX, kGoalY, 0, 500, 0);
      if (goal == nullptr) return true;
      BeginPathFollowing(goal, g_player->direction & 7);
      started = true;
    }
    return !g_pathFollow.active && g_walkQueue.length == 0;
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(g_player->x, kGoalX);
  EXPECT_EQ(g_player->y, kGoalY);
  EXPECT_EQ(g_terrain.x, kGoalX);
  EXPECT_EQ(server.walk.x, kGoalX);
}

}  // namespace
