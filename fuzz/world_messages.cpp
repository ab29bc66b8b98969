// Arbitrary world object and player messages over a small seeded world: each input is a run of
// messages (a selector byte picks the id; fixed messages take their length from the input, padded
// with zeros; variable ones take a 16-bit length and up to that many bytes), handled in order, each
// within the budget of one message, followed by a world update. After each input the model's links
// are checked. The data folder holds the sample multis and a creature whose picture reaches below
// its feet, so that designs build houses and tall figures leave bands in the cells below them, and
// the window and item arts, so that the seeded container's open window draws the 250 items it holds
// at every change the messages make to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "game_socket_fixture.h"
#include "input_budget.h"
#include "small_quarantine.h"
#include "world_objects_fixture.h"
#include "base/validity.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "graphics/dirty_rects.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/packet_lengths.h"
#include "net/sockets.h"
#include "messages/player_messages.h"
#include "settings/client_core.h"
#include "windows/name_plate_gump.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/animated_mobiles.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {


const uint8_t kIds[] = {0x1A, 0x1B, 0x1D, 0x20, 0x21, 0x22, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2C,
                        0x2E, 0x2F, 0x3C, 0x4F, 0x76, 0x77, 0x78, 0x89, 0xC4, 0xD2, 0xD3,
                        0x72, 0xAF, 0xC8, 0x11, 0xAA, 0xBF, 0xD8};
constexpr int kX = 1000, kY = 1000;

void Setup() {
  fuzzsocket::StartWorldWithMultis("kz-fuzz-world", fuzzworld::WriteContainerArt);
  fuzzsocket::MakeCurrent(new CGameSock);
}

// Live windows for the messages to act on: status bars (two docked), target bars, a plate and the
// seeded container's window holding 250 items.
void OpenWindows() {
  fuzzworld::OpenFullContainer(250);
  Mobile* mobiles[2] = {};
  for (uint32_t serial : {2u, 3u}) {
    Item* item = FindItemBySerial(serial);
    if (item == nullptr || !item->isMobile()) return;
    mobiles[serial - 2] = static_cast<Mobile*>(item);
  }
  auto* first = new StatusGump(mobiles[0], true);
  auto* second = new StatusGump(mobiles[1], true);
  auto* own = new StatusGump(g_player, false);
  for (Gump* g : {static_cast<Gump*>(first), static_cast<Gump*>(second), static_cast<Gump*>(own)}) AddGump(g, nullptr);
  second->x = first->x + first->width;
  second->y = first->y;
  second->onMouseDown(1, 1);
  second->onMouseDrag(1 - 10, 1);
  second->onMouseUp(1, 1);
  OpenLastTargetGump(2);
  OpenAttackTargetGump(3);
  AddGump(new NamePlateGump(mobiles[0]), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  fuzzworld::Seed(kX, kY);
  OpenWindows();
  size_t at = 0;
  while (at < size) {
    const uint8_t id = kIds[data[at++] % sizeof kIds];
    const std::vector<uint8_t> message = fuzzsocket::CutMessage(id, data, size, at, false);
    fuzz::InputBudget budget("a world message");
    FindMessageHandler(id)(message.data());
  }
  // A few world updates with the actions ticking, so that queued steps play and deaths end.
  for (int update = 0; update < 4; ++update) {
    UpdateWorldObjects();
    for (int tick = 0; tick < 6; ++tick) TickAnimations();
  }
  UpdateGumps();
  fuzzworld::CheckLinks();
  DestroyAllGumps();  // the windows the messages opened
  fuzzworld::Clear();
  // A death's fade runs over frames no input draws: each input starts alive, as the next would.
  g_deathFade = 0;
  g_deathFadeStep = 0;
  return 0;
}
