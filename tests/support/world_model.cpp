#include "support/world_model.h"
#include "world/player_mobile.h"

#include "base/validity.h"
#include "datagen/tiledata.h"
#include "gump/gump.h"
#include "settings/client_core.h"
#include "support/base_dir.h"
#include "support/overhead_texts.h"
#include "text/kept_texts.h"
#include "windows/party.h"
#include "windows/status_gump.h"
#include "world/object_gumps.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_object.h"
#include "world/world_objects.h"

namespace testsupport {

void ClearWorldModel() {
  CreateLiveObjectRegistry();
  {
    WorldWalkGuard guard;
    ReleaseAllWorldObjects();
    DestroyPlayerMobile();
    // Objects out of the world (contents of released containers go with them).
    while (Item* item = g_serverObjectList.head) {
      if (item->poolState == PoolState::Free) {
        g_serverObjectList.unlink(item);
        continue;
      }
      item->release();
      if (g_serverObjectList.head == item) LeaveServerObjectList(item);
    }
    while (StaticItem* s = g_worldList.head) s->release();
    for (int row = 0; row < kWorldGridSize; ++row) {
      for (int column = 0; column < kWorldGridSize; ++column) ClearGridCell(column, row);
    }
  }
  FreeDeferredWorldObjects();
  ClearWorldGrid();
  ResetObjectManagerState();
  // The walk a test's player began (steps sent and not yet acknowledged) ends with its world, as the
  // client's own world reset ends it: the next test's player stands still where it is put.
  ClearMovementState();
  ClearPendingOverheadTexts();
  g_objectGumpCalls = {};
  for (auto& table : g_statusBarSerials) std::fill(std::begin(table), std::end(table), 0u);
  g_partyList.reset();
  g_personalLightLevel = 0;
  g_playerSerial = 0;
  // Windows the world's objects closed (a carried item's drag window among them) are freed here, as
  // the main loop's pass would.
  FreeDeadGumps();
}

void ResetWorldModel() {
  ClearWorldModel();
  UseOverheadTexts();
  g_playerSerial = kTestPlayerSerial;
  CreatePlayerMobile();
}

void PlacePlayer(int x, int y, int z) {
  g_terrain.x = x;
  g_terrain.y = y;
  g_terrain.z = z;
  g_player->enterWorld(x, y, z);
}

void MovePlayer(int x, int y, int z) {
  g_terrain.x = x;
  g_terrain.y = y;
  g_terrain.z = z;
  g_player->moveTo(x, y, z);
}

void LoadSceneTileData(const std::string& folder) {
  datagen::WriteTileDataFile(folder);
  UseBaseDirectory(folder);
  LoadTileData();
}

}  // namespace testsupport
