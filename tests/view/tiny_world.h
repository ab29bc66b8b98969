// A tiny world for the hiding, picking and band tests: tile data entries set per test, the player
// standing at a fixed cell with the grid around it, and statics, land and figures placed by hand
// with the rectangles the test gives them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "datagen/dataset.h"
#include "datagen/tiledata.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "view/view_fixture.h"
#include "world/band_objects.h"
#include "world/roof_cutoff.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/transparency_circle.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace viewtest {

constexpr int kPlayerX = 1000, kPlayerY = 1000;

constexpr int32_t kBase = 24000;  // the figure's base line in world pixel rows

// A figure laid out as the test chooses instead of from animation frames; it records how it was
// drawn.
template <typename Base>
class Tall : public Base {
 public:
  using Base::Base;
  void layOut(int32_t bottom) {
    this->layoutRect = {100, kBase - 80, 140, bottom};
    this->baseLine = kBase;
  }
  void draw(const Rect& clip) override { draws.push_back({clip, g_drawingThroughAnchor}); }
  void computeScreenRect() override {
    this->screenRect = this->layoutRect.isEmpty() ? CellBoxRect(*this) : this->layoutRect;
  }
  struct Draw {
    Rect clip;
    bool throughAnchor;
  };
  std::vector<Draw> draws;
};
using TallMobile = Tall<Mobile>;
using TallCorpse = Tall<Corpse>;

class TinyWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetView();
    testsupport::ResetWorldModel();
    g_viewOffset = {0, 0};
    g_roofCutoff = g_roofZ = kNoRoofCut;
    g_undergroundView = false;
    g_undergroundCutZ = 0;
    g_useCircleTrans = 0;
    ScrollWorldGrid(kPlayerX, kPlayerY);
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    FreeTileData();
    g_roofCutoff = g_roofZ = kNoRoofCut;
    g_undergroundView = false;
    g_useCircleTrans = 0;
    g_viewOffset = {0, 0};
    ResetView();
  }

  // Loads the tile data with the given item entries (graphic, flags, height).
  struct Tile {
    uint16_t graphic;
    uint32_t flags;
    uint8_t height = 0;
  };
  void loadTiles(const std::vector<Tile>& tiles) {
    datagen::TileDataFile file;
    for (const Tile& t : tiles) file.setItem({t.graphic, t.flags, 0, 0, 0, 0, 0, 0, t.height, "tile"});
    ASSERT_TRUE(datagen::WriteFile(m_dir.path(), "tiledata.mul", file.encode()));
    testsupport::UseBaseDirectory(m_dir.path());
    LoadTileData();
  }

  void placePlayer(int z, int dx = 0, int dy = 0) { testsupport::PlacePlayer(kPlayerX + dx, kPlayerY + dy, z); }

  // A static in the world (it joins the world's tile lists), relative to the player's cell.
  static StaticItem* addStatic(uint16_t graphic, int dx, int dy, int z) {
    auto* item = new StaticItem();
    item->graphic = item->displayGraphic = graphic;
    item->enterWorld(kPlayerX + dx, kPlayerY + dy, z);
    return item;
  }
  static LandTile* addLand(int dx, int dy, int z) {
    auto* land = new LandTile();
    land->init(3, kPlayerX + dx, kPlayerY + dy, z);
    land->addToCell();
    return land;
  }

  testsupport::TempDir m_dir;
};

}  // namespace viewtest
