// What the fuzz targets that feed server messages into a seeded world share: emptying the world
// between inputs, and the check that every server object and its parents are still live.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/validity.h"
#include "datagen/art.h"
#include "datagen/gump_art.h"
#include "datagen/scene_graphics.h"
#include "datagen/world_art.h"
#include "net/dispatch.h"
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

// The pictures a container's window draws: the data set's chest window (art 60) and the scene's
// item art, written into the fuzz world's folder before its data files open.
inline void WriteContainerArt(const std::string& folder) {
  datagen::WriteGumpFiles(folder, {{60, datagen::SampleGumpArt().at(60)}});
  datagen::ArtFiles art;
  datagen::AddWorldArt(art);
  datagen::WriteArtFiles(folder, art);
}

// The seeded container (0x40000001) holding `count` more items over each other (piles, bags and
// shirts), its window open as the server opens it (0x24, art 60): what a message adds, moves or
// removes meets a window that draws everything it holds.
inline void OpenFullContainer(int count) {
  using G = datagen::SceneGraphics;
  constexpr uint16_t kGraphics[] = {G::kPile, G::kContainer, G::kShirt, G::kHelm};
  for (int i = 0; i < count; ++i) {
    AddItemToContainer(0x40000100u + static_cast<uint32_t>(i), kGraphics[i % 4], 0, i % 4 == 0 ? 5 : 1,
                       static_cast<uint32_t>(45 + (i * 37) % 124), static_cast<uint32_t>(66 + (i * 23) % 76), 0x40000001,
                       static_cast<uint32_t>(i % 3 == 0 ? 0x21 : 0));
  }
  const uint8_t open[7] = {0x24, 0x40, 0x00, 0x00, 0x01, 0x00, 60};
  FindMessageHandler(0x24)(open);
}

}  // namespace fuzzworld
