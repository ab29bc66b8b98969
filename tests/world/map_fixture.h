// A temporary installation whose facet 0 map, statics and diff files a test writes block by block,
// with the data files opened and the terrain reset to facet 0.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "datagen/installation.h"
#include "datagen/map_files.h"
#include "net/connection.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/terrain.h"

namespace worldtest {

constexpr uint32_t kBlocksDown0 = 512;
inline uint32_t Block0(int x, int y) { return static_cast<uint32_t>((x / 8) * kBlocksDown0 + y / 8); }
inline int Cell(int x, int y) { return (y % 8) * 8 + x % 8; }

// A block of one tile at one z.
inline datagen::MapBlock FlatBlock(uint16_t tile, int8_t z) {
  datagen::MapBlock block;
  for (auto& cell : block.cells) cell = {tile, z};
  return block;
}

class MapFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path())); }
  // Writes what the test put in the maps and opens the data files.
  void open() {
    if (!map.empty()) {
      ASSERT_TRUE(datagen::WriteMapFile(dir.path(), "map0.mul", map));
    }
    if (!statics.empty()) {
      ASSERT_TRUE(datagen::WriteStaticsFiles(dir.path(), "staidx0.mul", "statics0.mul", statics));
    }
    if (!mapDiff.empty()) {
      ASSERT_TRUE(datagen::WriteMapDiff(dir.path(), 0, mapDiff));
    }
    if (!staticsDiff.empty()) {
      ASSERT_TRUE(datagen::WriteStaticsDiff(dir.path(), 0, staticsDiff));
    }
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    SetDiffCounts(0, static_cast<int>(staticsDiff.size()), static_cast<int>(mapDiff.size()));
    LoadDiffLists();
    g_terrain.facet = -1;
    SetMapFacet(0);
    InitTerrain();
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  }
  void TearDown() override {
    SetGameMessageSink(nullptr);
    SetDiffCounts(0, 0, 0);
    LoadDiffLists();
    CloseDataFiles();
    g_mapBlockCheck = false;
    SetMapBlockDigestTable(nullptr, 0);
    ClearDigestedMapBlocks();
  }

  testsupport::TempDir dir;
  std::map<uint32_t, datagen::MapBlock> map;
  std::map<uint32_t, std::vector<datagen::StaticRecord>> statics;
  std::vector<std::pair<uint32_t, datagen::MapBlock>> mapDiff;
  std::vector<std::pair<uint32_t, std::vector<datagen::StaticRecord>>> staticsDiff;
  std::vector<std::vector<uint8_t>> sent;
};

}  // namespace worldtest
