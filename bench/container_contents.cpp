// A container's window filled by the server while it is open, as a bank or a house chest of many
// items is: the chest stands by the player, its window (art 60, 200 x 170) opened by 0x24, every item
// a 16 x 16 picture spread over the item area. Each case is the first arrival in a fresh process
// (bench/fresh_process.h): one 0x3C of 1,000 and of 3,448 items (the most one message holds); the
// tenth of ten such 3,448-item messages in a row, each filling the chest anew, and the tenth of ten
// that each add to what the chest holds (their first item goes into a bag, which each empties); one
// 0x25 and one 0x1D in a window holding 3,448 items, one 0x25 in a window holding 34,470; and the
// frame drawn after a 3,448-item 0x3C. Budget: 50 ms of thread CPU each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_client.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "datagen/art.h"
#include "datagen/gump_art.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "fresh_process.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "message_bytes.h"
#include "net/dispatch.h"
#include "platform/presenter.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "view/cursor.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

using benchbytes::Message;
using benchbytes::Put16;
using benchbytes::Put32;
using G = datagen::SceneGraphics;

constexpr int kX = 1000, kY = 1000;
constexpr uint32_t kChest = 0x40000001;
constexpr uint32_t kBag = 0x40000002;  // a bag in the chest
constexpr uint16_t kBackpackArt = 60;
// The most records one 0x3C holds (its length is 16 bits).
constexpr int kMostItems = (0xFFFF - 5) / 19;

void Handle(const Message& m) { FindMessageHandler(m[0])(m.data()); }

std::vector<uint8_t> Square(int side, uint16_t colour, bool rle) {
  datagen::AsciiArt art;
  art.legend = {{'#', colour}};
  for (int y = 0; y < side; ++y) art.rows.push_back(std::string(size_t(side), '#'));
  return rle ? datagen::EncodeRleArt(art) : datagen::EncodeGumpArt(art);
}

// The item at `i` of a fill: a graphic of twenty, a place spread over the backpack's item area
// (44, 65 to 186, 159).
void PutRecord(Message& m, uint32_t serial, int i) {
  Put32(m, serial);
  Put16(m, static_cast<uint16_t>(G::kPile + i % 20));
  m.push_back(0);
  Put16(m, 1);
  Put16(m, static_cast<uint16_t>(45 + (i * 37) % 124));
  Put16(m, static_cast<uint16_t>(66 + (i * 23) % 76));
  Put32(m, kChest);
  Put16(m, static_cast<uint16_t>(i % 3 == 0 ? 0x0021 : 0));
}

// 0x3C: `count` items into the chest, serials from `first` on. With `bag`, the first goes into that
// bag instead: the bag is what the message empties first, and the chest keeps what it held.
Message Contents(int count, uint32_t first, uint32_t bag = 0) {
  Message m = {0x3C, 0, 0};
  Put16(m, static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) PutRecord(m, first + static_cast<uint32_t>(i), i);
  if (bag != 0) {
    for (int k = 0; k < 4; ++k) m[5 + 13 + k] = static_cast<uint8_t>(bag >> (24 - 8 * k));
  }
  return benchbytes::Variable(m);
}

// 0x25: one item into the chest.
Message OneItem(uint32_t serial, int i) {
  Message m = {0x25};
  PutRecord(m, serial, i);
  return m;
}

// 0x25: the bag into the chest.
Message Bag() {
  Message m = {0x25};
  Put32(m, kBag);
  Put16(m, G::kContainer);
  m.push_back(0);
  Put16(m, 1);
  Put16(m, 50);
  Put16(m, 70);
  Put32(m, kChest);
  Put16(m, 0);
  return m;
}

Message Delete(uint32_t serial) {
  Message m = {0x1D};
  Put32(m, serial);
  return m;
}

// The world and the screen: the player, the chest by him, its window open, the back buffer drawn.
class ChestWorld {
 public:
  ChestWorld() {
    benchclient::StartOnTileData("container");
    InitObjectManager();
    InitGumpSystem();
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file == ArtFile::Gump && entry == kBackpackArt) {
        length = uint32_t(m_backpack.size());
        extra = datagen::GumpSizeExtra(200, 170);
        return m_backpack.data();
      }
      if (file != ArtFile::Art || entry < kStaticArtBase) return nullptr;
      length = uint32_t(m_item.size());
      extra = 0;
      return m_item.data();
    });
    GetArtCache().clear();
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_terrain.x = kX;
    g_terrain.y = kY;
    g_terrain.z = 0;
    g_player->enterWorld(kX, kY, 0);
    CreateOrUpdateObject(kChest, G::kChest, 0, 1, kX + 1, kY, 0, 0, 0, 0);
    g_gameWindowSize = {800, 600};
    RecreateBackBuffer();
    SetPresenter(std::make_unique<platform::CapturePresenter>());
    g_optDisableMenubar = 1;
    UpdateCursorPosition(790, 590);
    g_gumpLayerSuspended = false;
    Message open = {0x24};
    Put32(open, kChest);
    Put16(open, kBackpackArt);
    Handle(open);
    // The frame shown before the case: a frame draws what changed since.
    RedrawGumpLayerChanges(nullptr, 0);
  }

 private:
  std::vector<uint8_t> m_backpack = Square(200, 0x2108, false);
  std::vector<uint8_t> m_item = Square(16, 0x4210, true);
};

enum class Case { Fill1000, Fill3448, TenthFill, AddOne, DeleteOne, FrameAfterFill, TenthAdding, AddOneToMany };

void BM_OpenContainerFilled(benchmark::State& state) {
  const auto which = static_cast<Case>(state.range(0));
  static const char* const kNames[] = {"0x3C of 1,000 items",      "0x3C of 3,448 items",
                                       "the tenth 0x3C of 3,448",  "0x25 into 3,448 items",
                                       "0x1D of one of 3,448",     "the frame after 0x3C of 3,448",
                                       "the tenth 0x3C adding 3,447 to the 31,023 held",
                                       "0x25 into 34,470 items"};
  state.SetLabel(kNames[state.range(0)]);
  Message work;
  freshrun::FreshProcessCase(
      state, "BM_OpenContainerFilled/" + std::to_string(state.range(0)) + "/",
      [&] {
        static ChestWorld world;
        const uint32_t first = 0x40001000;
        switch (which) {
          case Case::Fill1000: work = Contents(1000, first); break;
          case Case::Fill3448:
          case Case::FrameAfterFill: work = Contents(kMostItems, first); break;
          case Case::TenthFill:
            for (int i = 0; i < 9; ++i) Handle(Contents(kMostItems, first + static_cast<uint32_t>(i) * 0x10000));
            work = Contents(kMostItems, first + 9 * 0x10000);
            break;
          case Case::AddOne:
            Handle(Contents(kMostItems, first));
            work = OneItem(first + 0x10000, 7);
            break;
          case Case::DeleteOne:
            Handle(Contents(kMostItems, first));
            work = Delete(first + kMostItems / 2);
            break;
          case Case::TenthAdding:
          case Case::AddOneToMany: {
            Handle(Bag());
            for (int i = 0; i < 9; ++i) Handle(Contents(kMostItems, first + static_cast<uint32_t>(i) * 0x10000, kBag));
            Message tenth = Contents(kMostItems, first + 9 * 0x10000, kBag);
            if (which == Case::TenthAdding) {
              work = tenth;
            } else {
              Handle(tenth);
              work = OneItem(first + 10 * 0x10000, 7);
            }
            break;
          }
        }
        RedrawGumpLayerChanges(nullptr, 0);
        if (which == Case::FrameAfterFill) Handle(work);
      },
      [&] {
        if (which == Case::FrameAfterFill) {
          RedrawGumpLayerChanges(nullptr, 0);
        } else {
          Handle(work);
        }
      });
}
BENCHMARK(BM_OpenContainerFilled)->DenseRange(0, 7)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
