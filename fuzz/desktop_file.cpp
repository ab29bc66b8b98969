// Arbitrary bytes as a character's saved window layout, read for the player (the first byte chooses
// whether the file is the player's own or the default layout of a new character): every record the
// bytes make is applied, then the windows it opened are closed and the queues emptied.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "net/connection.h"
#include "net/sockets.h"
#include "own_folder.h"
#include "settings/client_core.h"
#include "windows/desktop.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

using G = datagen::SceneGraphics;

void Setup() {
  const std::string folder = fuzzfolder::MakeOwnFolder("kz-fuzz-desktop");
  datagen::WriteTileDataFile(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  LoadTileData();
  CreateLiveObjectRegistry();
  InitObjectManager();
  ClearWorldGrid();
  SetGameMessageSink([](std::span<const uint8_t>) {});
  g_playerSerial = 1;
  CreatePlayerMobile();
  g_player->setSerial(1);
  g_player->enterWorld(1000, 1000, 0);
  // A backpack with a bag, so that container records find what they name.
  Item* backpack = CreateItemByClassRule(0x40000001, G::kContainer, 0, true);
  backpack->equipOn(g_player, 21);
  Item* bag = CreateItemByClassRule(0x40000002, G::kContainer, 0, false);
  bag->addToContainer(static_cast<ContainerItem*>(backpack), 10, 10, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  g_newbieLayout = (data[0] & 1) != 0;
  std::string bytes("\x01\x00\x00\x00", 4);
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  g_backBufferSize = {640, 480};
  ApplyDesktopBytes(bytes);
  DestroyAllGumps();
  ClearReopenQueue();
  g_desktopRestoreTable = {};
  g_desktopKept = {};
  g_newbieLayout = false;
  return 0;
}
