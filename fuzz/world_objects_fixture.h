// What the fuzz targets that feed server messages into a seeded world share: emptying the world
// between inputs, and the check that every server object and its parents are still live.
#pragma once

#include <cstdlib>

#include "base/validity.h"
#include "datagen/scene_graphics.h"
#include "settings/client_core.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace fuzzworld {

// Releases every object but the player, which stays first in the server's object list.
inline void Clear() {
  ReleaseAllWorldObjects();
  while (Item* item = g_serverObjectList.head) {
    if (item == g_player) {
      g_serverObjectList.unlink(item);
      continue;
    }
    item->release();
    if (g_serverObjectList.head == item) LeaveServerObjectList(item);
  }
  // The player was unlinked above only to get past it.
  if (g_player != nullptr && !ServerObjectList::contains(g_player)) g_serverObjectList.pushFront(g_player);
  ResetObjectManagerState();
}

// Every server object is live, and its parent (when any) is live and reached without a loop.
inline void CheckLinks() {
  int count = 0;
  for (Item* item = g_serverObjectList.head; item != nullptr; item = item->serverNext) {
    if (!KZ_IS_VALID(item) || ++count > 100000) std::abort();
    int depth = 0;
    for (Item* p = item->parent; p != nullptr; p = p->parent) {
      if (!KZ_IS_VALID(p) || ++depth > 64) std::abort();
    }
  }
  if (g_player == nullptr || !KZ_IS_VALID(g_player)) std::abort();
}

// The player (serial 1) at (x, y) and a few objects around him with small serials, so that the
// messages meet them often: a container holding a pile and a bag with a book, two figures, a corpse,
// a map and a multi.
inline void Seed(int x, int y) {
  using G = datagen::SceneGraphics;
  g_playerSerial = 1;
  if (g_player == nullptr) CreatePlayerMobile();
  g_player->setSerial(1);
  if (!g_player->outOfWorld) g_player->leaveWorld();
  // Nearness is measured from the terrain centre, which the client keeps on the player's cell.
  g_terrain.x = x;
  g_terrain.y = y;
  g_terrain.z = 0;
  g_player->enterWorld(x, y, 0);
  CreateOrUpdateObject(0x40000001, G::kContainer, 0, 1, x + 1, y, 0, 0, 0, 0);
  AddItemToContainer(0x40000002, G::kPile, 0, 5, 10, 10, 0x40000001, 0);
  AddItemToContainer(0x40000003, G::kContainer, 0, 1, 10, 10, 0x40000001, 0);
  AddItemToContainer(0x40000004, G::kBook, 0, 1, 10, 10, 0x40000003, 0);
  CreateOrUpdateObject(0x00000002, 0x190, 0, 0, x - 1, y, 0, 0, 0, 0);
  CreateOrUpdateObject(0x00000003, 0x190, 0, 0, x - 1, y + 1, 0, 0, 0, 0);
  CreateOrUpdateObject(0x40000005, 0x2006, 0, 0x190, x, y + 2, 0, 0, 0, 0);
  CreateOrUpdateObject(0x40000006, G::kMap, 0, 1, x + 2, y + 2, 0, 0, 0, 0);
  CreateOrUpdateObject(0x40000007, 0x4001, 0, 1, x + 3, y + 3, 0, 0, 0, 0);
}

}  // namespace fuzzworld
