// Arbitrary bytes as a radar's colour file, its statics (the records of the blocks around the
// player, x and y unchecked), multi parts anywhere and an art of any size or none: the radar renders,
// composes, blinks and draws them. The sanitizers trap any write outside its bitmaps and any read
// past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "datagen/gump_art.h"
#include "datagen/installation.h"
#include "datagen/map_files.h"
#include "datagen/tiledata.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "own_folder.h"
#include "windows/radar_gump.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr int kPx = 1500, kPy = 1600;
constexpr uint32_t kArt = 5010;

std::string g_folder;
datagen::IndexedRecord g_art;

void WriteBytes(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(g_folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void SetUpOnce() {
  g_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-radar");
  datagen::WriteMinimalInstallation(g_folder);
  // Tiles 0..7: every mix of the splashed, roof and lowered flags, some tall.
  datagen::TileDataFile tiles;
  for (uint16_t g = 0; g < 8; ++g)
    tiles.setItem({g, (g & 1 ? 0x20000u : 0u) | (g & 2 ? 0x10000000u : 0u) | (g & 4 ? 0x10u : 0u), 0, 0, 0, 0, 0, 0,
                   static_cast<uint8_t>(g * 40), "piece"});
  const std::vector<uint8_t> tileBytes = tiles.encode();
  WriteBytes("tiledata.mul", tileBytes.data(), tileBytes.size());
  std::map<uint32_t, datagen::MapBlock> map;
  for (int bx = kPx / 8 - 20; bx <= kPx / 8 + 20; ++bx)
    for (int by = kPy / 8 - 20; by <= kPy / 8 + 20; ++by) {
      datagen::MapBlock block;
      for (int i = 0; i < 64; ++i) block.cells[i] = {static_cast<uint16_t>((bx * 7 + by * 3 + i) % 600), static_cast<int8_t>(i * 37)};
      map[static_cast<uint32_t>(bx * 512 + by)] = block;
    }
  datagen::WriteMapFile(g_folder, "map0.mul", map);
  FileManager::shutdown();
  FileManager::setCommandLine(("kz -r " + g_folder).c_str());
  FileManager::init();
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file != ArtFile::Gump || entry != kArt || !g_art.bytes) return nullptr;
    length = static_cast<uint32_t>(g_art.bytes->size());
    extra = g_art.extra;
    return g_art.bytes->data();
  });
  g_backBufferSize = {640, 480};
  g_gameWindowSize = {640, 480};
  RecreateBackBuffer();
}

// A reader over the input that never reads past it.
struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t u8() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 300000) return 0;
  static bool once = (SetUpOnce(), true);
  (void)once;
  // A copy of exactly the input's size: a read past it is caught.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
  std::copy(bytes, bytes + size, copy.get());
  Input in{copy.get(), size};

  const int w = in.u8(), h = in.u8();
  const uint8_t flags = in.u8();
  g_art.bytes.reset();
  if (w != 0 && h != 0) {
    datagen::AsciiArt art;
    art.legend = {{'m', 0x0421}, {'#', 0x5294}};
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w * 2; ++x) row.push_back((x + y) % 7 == 0 ? '#' : (x * y) % 5 == 0 ? '.' : 'm');
      art.rows.push_back(row);
    }
    g_art = datagen::GumpArtRecord(art);
  }
  GetArtCache().clear();
  g_use565 = flags & 1;

  // The colour file: as many bytes as the input says, up to the whole table.
  const size_t colourBytes = std::min<size_t>(static_cast<size_t>(in.u16()) * 4, in.size - in.at);
  WriteBytes("radarcol.mul", in.data + in.at, colourBytes);
  in.at += colourBytes;

  // Statics of the player's block and its neighbours: whole records from the input.
  std::map<uint32_t, std::vector<datagen::StaticRecord>> statics;
  const int records = in.u8();
  for (int i = 0; i < records && in.at < in.size; ++i) {
    const uint32_t block = static_cast<uint32_t>((kPx / 8 + in.u8() % 5 - 2) * 512 + kPy / 8 + in.u8() % 5 - 2);
    datagen::StaticRecord r{};
    r.graphic = in.u8() & 1 ? in.u16() : static_cast<uint16_t>(in.u8() & 7);
    r.x = static_cast<int8_t>(in.u8());
    r.y = static_cast<int8_t>(in.u8());
    r.z = static_cast<int8_t>(in.u8());
    r.hue = in.u16();
    statics[block].push_back(r);
  }
  CloseDataFiles();
  datagen::WriteStaticsFiles(g_folder, "staidx0.mul", "statics0.mul", statics);
  BuildCacheFileName();
  OpenDataFiles();
  LoadTileData();
  g_terrain.facet = -1;
  SetMapFacet(flags & 2 ? 3 : 0);
  InitTerrain();
  g_terrain.x = flags & 4 ? 5200 + in.u8() : kPx;
  g_terrain.y = kPy;
  g_globalLightLevel = in.u8() % 40;
  g_personalLightLevel = in.u8() % 40 - 5;

  // Multi parts anywhere.
  std::vector<StaticItem*> parts;
  const int partCount = in.u8() % 16;
  for (int i = 0; i < partCount; ++i) {
    StaticItem* part = AllocStaticItem(in.u16());
    part->hue = in.u16();
    part->markMultiComponent();
    part->x = static_cast<int16_t>(kPx + static_cast<int8_t>(in.u8()) * 4);
    part->y = static_cast<int16_t>(kPy + static_cast<int8_t>(in.u8()) * 4);
    part->z = static_cast<int8_t>(in.u8());
    part->outOfWorld = 0;
    g_multiComponentList.pushFront(part);
    parts.push_back(part);
  }

  auto* radar = new RadarGump(static_cast<int8_t>(in.u8()) * 8, static_cast<int8_t>(in.u8()) * 8, kArt);
  AddGump(radar, nullptr);
  for (int i = 0; i < 12; ++i) radar->blinkPlayerDot();
  radar->minimized = flags & 8 ? 1 : 0;
  RedrawGumpLayer(Rect{0, 0, 640, 480}, false);
  for (int y = -2; y < 4; ++y) radar->hitTest(y * 50, y * 37);
  DestroyAllGumps();
  for (StaticItem* part : parts) {
    g_multiComponentList.unlink(part);
    part->release();
  }
  return 0;
}
