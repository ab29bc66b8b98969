// What the fuzz targets that feed server messages into a seeded world share: emptying the world
// between inputs, and the check that every server object and its parents are still live.
#pragma once

#include <cstdlib>

#include "base/validity.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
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

}  // namespace fuzzworld
