// One world update (the 76 ms group's UpdateWorldObjects) in a busy area: 1,000 animated items that
// all move on to their next frame, and 200 mobiles walking from cell to cell, each always with a
// step in progress or queued. Target: well under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_client.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/anim_data.h"
#include "datagen/dataset.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "graphics/dirty_rects.h"
#include "settings/client_core.h"
#include "world/anim_data.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

using G = datagen::SceneGraphics;

constexpr int kX = 1000, kY = 1000;
constexpr int kAnimatedItems = 1000, kWalkers = 200;

struct World {
  std::vector<Mobile*> walkers;

  World() {
    benchclient::StartOnTileData("world-update");
    InitObjectManager();
    // The fountain cycles through four frames, moving on at every update.
    datagen::AnimDataRecord fountain;
    fountain.frames = {0, 1, 2, 3};
    fountain.frameCount = 4;
    fountain.interval = 1;
    const std::vector<uint8_t> bytes = datagen::EncodeAnimData({{G::kAnimated, fountain}});
    LoadAnimDataFrom(bytes.data(), bytes.size());
    g_playerSerial = 1;
    CreatePlayerMobile();
    // Nearness is measured from the terrain centre, which the client keeps on the player's cell.
    g_terrain.x = kX;
    g_terrain.y = kY;
    g_terrain.z = 0;
    g_player->enterWorld(kX, kY, 0);
    uint32_t serial = 0x40000000;
    for (int i = 0; i < kAnimatedItems; ++i) {
      CreateOrUpdateObject(++serial, G::kAnimated, 0, 1, kX - 15 + i % 31, kY - 15 + (i / 31) % 31, 0, 0, 0, 0);
    }
    for (int m = 0; m < kWalkers; ++m) {
      const uint32_t mobileSerial = 0x100 + static_cast<uint32_t>(m);
      CreateOrUpdateObject(mobileSerial, 0x190, 0, 0, kX - 14 + m % 28, kY - 14 + 2 * (m / 28), 0, 0, 0, 0);
      walkers.push_back(static_cast<Mobile*>(FindItemBySerial(mobileSerial)));
    }
  }

  // Keeps every walker busy: a mobile with nothing left to show gets the step back to its other cell.
  void queueSteps() {
    for (Mobile* m : walkers) {
      if (m->stepFramesLeft != 0 || m->moveQueueCount != 0) continue;
      const bool north = (m->y - kY) % 2 == 0;
      m->moveQueue[0] = {m->x, static_cast<int16_t>(north ? m->y - 1 : m->y + 1), 0, 0x190,
                         static_cast<uint8_t>(north ? 0 : 4), 0, 0};
      m->moveQueueCount = 1;
    }
  }
};

void BM_WorldUpdate(benchmark::State& state) {
  static World world;
  for (auto _ : state) {
    world.queueSteps();
    UpdateWorldObjects();
    g_dirtyRectCount = 0;
    g_fullRedrawPending = false;
  }
  state.counters["objects"] = g_serverObjectList.count;
}
BENCHMARK(BM_WorldUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
