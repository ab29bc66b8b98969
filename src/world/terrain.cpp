/*
 * Keeps the land and statics around the player's map position loaded in the world grid.
 * SetMapPosition and MoveMapPosition store the new position in g_terrain, then
 * UpdateLandAroundPlayer scrolls the grid, swaps statics blocks in and out, and creates whatever
 * land cells are lacking. A facet change replaces the sizes and empties the world, so the next
 * position streams everything afresh. Near the wrap edge, objects keep coordinates continuous with
 * the player's while their map data is read from the folded cell. Line of sight and the
 * cell-to-pixel conversion work on the same state.
 */
#include "world/terrain.h"

#include "world/season_graphics.h"
#include "world/world_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "world/facets.h"
#include "world/follow_view.h"
#include "world/object_gumps.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/pools.h"
#include "world/tile_data.h"
#include "world/update_range.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

// Facet 0's sizes with no window loaded, as InitTerrain sets them: usable before start-up runs.
TerrainState g_terrain = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                          kNoWindow, kNoWindow, 7168 / 8, 4096 / 8, 7168, 4096, 0, 0, 0, 0};
// Smaller than the facet's 7168 columns: columns from 5120 on lie past the wrap area and are
// handled without wrapping.
int32_t g_wrapWidth = 5120, g_wrapHeight = 4096;
ViewOffset g_viewOffset = {0, 0};
int32_t g_facetWidth = 7168;
int32_t g_facetHeight = 4096;
bool g_undergroundView = false;
int32_t g_undergroundCutZ = 0;

namespace {

// Both parts are needed: the kNoWindow corner defeats the early return in LoadStaticsAroundPlayer,
// and the cleared slots make it read each block again. No object is released here; callers that
// want empty cells purge the grid themselves.
void UnloadWindow() {
  g_terrain.windowBlockX = g_terrain.windowBlockY = kNoWindow;
  std::fill(std::begin(g_terrain.loadedBlocks), std::end(g_terrain.loadedBlocks), -1);
}

// With no player object yet, the answer is false and streaming goes ahead.
bool PlayerOutOfWorld() { return g_player != nullptr && g_player->outOfWorld; }

constexpr uint16_t kBeyondWrapTile = 580;

// The land object of cell (x, y), its map data read at (rx, ry); tile -1 reads the map's tile.
void CreateLandCell(int x, int y, int rx, int ry, int tile) {
  // kNoLandTile is positive, so it passes this test and the mask below turns 0x8001 into graphic
  // 1.
  if (tile < 0) tile = GetLandTileIdAt(rx, ry);
  const uint16_t graphic = static_cast<uint16_t>(tile & 0x7FFF);
  int c[4] = {0, 0, 0, 0};
  GetLandCornerZ(rx, ry, c);
  bool stretched = false;
  int z = c[0];
  // A graphic without a texture stays flat at its own corner's height, even on a slope.
  if (GetLandTileData(graphic).texture != 0) {
    if (c[0] != c[1] || c[0] != c[2] || c[0] != c[3]) {
      stretched = true;
      // The shift rounds down: corners 0, 0, 5, 5 give 10 >> 2 = 2, and a sum of -1 gives -1.
      z = (c[0] + c[1] + c[2] + c[3]) >> 2;
    } else {
      // Equal corners: stretched when the land around meets another height before the map's edge.
      for (int sx = rx - 1; sx <= rx + 2 && !stretched; ++sx) {
        bool edge = false;
        for (int sy = ry - 1; sy <= ry + 2; ++sy) {
          if (!InsideMap(sx, sy)) {
            edge = true;
            break;
          }
          // GetLandZ answers 0 for a block without a record, which would pass for a real height
          // difference.
          if (GetMapBlock(GetBlockNumber(sx, sy)) == nullptr) continue;
          if (GetLandZ(sx, sy) != c[0]) {
            stretched = true;
            break;
          }
        }
        // Meeting the map's edge ends the whole scan, not just this column; columns already
        // scanned have had their say.
        if (edge) break;
      }
    }
  }
  WorldObject* object;
  if (stretched) {
    const int8_t corners[4] = {static_cast<int8_t>(c[0]), static_cast<int8_t>(c[1]), static_cast<int8_t>(c[2]),
                               static_cast<int8_t>(c[3])};
    StretchedLandTile* land = AllocStretchedLandTile(graphic, x, y, corners);
    land->z = static_cast<int16_t>(z);
    object = land;
  } else {
    object = AllocLandTile(graphic, x, y, z);
  }
  object->addToCell();
}

// Undoes the column-major numbering: with 512 blocks down, block 5130 is column 10, row 10.
bool BlockInWindow(int32_t block, int wx, int wy) {
  const int bx = block / g_terrain.blocksDown, by = block % g_terrain.blocksDown;
  return bx >= wx && bx < wx + 6 && by >= wy && by < wy + 6;
}

// By the cell's own block column and row: after a wrap shift a static may stand at a negative x.
bool CellInWindow(int x, int y, int wx, int wy) {
  const int bx = FloorDiv8(x), by = FloorDiv8(y);
  return bx >= wx && bx < wx + 6 && by >= wy && by < wy + 6;
}

// Compares the object's own coordinates too, so land filed in this cell but standing elsewhere
// does not count.
bool HasLandAt(int x, int y) {
  for (const WorldObject* o = g_worldGrid.head(x, y); o != nullptr; o = o->cellNext)
    if (o->isLand() && o->x == x && o->y == y) return true;
  return false;
}

void LoadStaticsBlock(int32_t block, int bx, int by) {
  uint32_t length = 0;
  const uint8_t* records = GetStaticsBlock(block, &length, nullptr);
  // A trailing partial record is ignored, and a null block runs no pass at all.
  for (uint32_t offset = 0; records != nullptr && offset + kStaticRecordBytes <= length; offset += kStaticRecordBytes) {
    const uint8_t* r = records + offset;
    uint16_t graphic = static_cast<uint16_t>(r[0] | r[1] << 8);
    // Out-of-range graphics become 1 before the translation and the tile data lookup, both of
    // which take the id as an index.
    if (graphic >= 0x4000) graphic = 1;
    graphic = static_cast<uint16_t>(MapStaticId(graphic));
    const uint16_t hue = static_cast<uint16_t>(r[5] | r[6] << 8);
    StaticItem* item = AllocStaticItem(graphic);
    const ItemTileData& tile = GetItemTileData(graphic);
    // For a light source, direction carries the tile's quality value instead of a facing.
    if (tile.flags & kTileLightSource) item->direction = tile.quality;
    item->hue = hue;
    item->displayHue = DisplayHueOf(graphic, hue);
    item->enterWorld(bx * 8 + static_cast<int8_t>(r[2]), by * 8 + static_cast<int8_t>(r[3]), static_cast<int8_t>(r[4]));
  }
}

void UpdateUndergroundView() {
  int landZ = 0;
  for (const WorldObject* o = g_worldGrid.head(g_terrain.x, g_terrain.y); o != nullptr; o = o->cellNext) {
    if (o->isLand()) {
      landZ = o->z;
      break;
    }
  }
  // With the player at z 0 the cut is 16: land at 20 turns the view on, land at 16 does not. A
  // cell without land counts as height 0.
  const int cut = g_terrain.z + 16;
  if (cut < landZ) {
    if (!g_undergroundView) {
      ClearGameWindowBuffer();
      g_undergroundView = true;
      g_undergroundCutZ = cut;
      InvalidateScreen();
    } else if (g_undergroundCutZ != cut) {
      // Already underground, a changed height only moves the cut and redraws; the buffer is
      // cleared on entry alone.
      g_undergroundCutZ = cut;
      InvalidateScreen();
    }
  } else if (g_undergroundView) {
    g_undergroundView = false;
    InvalidateScreen();
  }
}

}  // namespace

// Takes the sizes from g_facetWidth and g_facetHeight and leaves the wrap sizes alone. As it
// records facet 0, a following SetMapFacet(0) returns at once.
void InitTerrain() {
  g_terrain.x = g_terrain.y = g_terrain.z = 0;
  g_terrain.facet = 0;
  g_terrain.width = g_facetWidth;
  g_terrain.height = g_facetHeight;
  g_terrain.blocksAcross = g_terrain.width / 8;
  g_terrain.blocksDown = g_terrain.height / 8;
  UnloadWindow();
}

void SetMapFacet(int facet) {
  if (facet == g_terrain.facet) return;
  g_terrain.facet = facet;
  g_terrain.width = GetFacetWidth(facet);
  g_terrain.height = GetFacetHeight(facet);
  g_terrain.blocksAcross = g_terrain.width / 8;
  g_terrain.blocksDown = g_terrain.height / 8;
  g_wrapWidth = GetFacetWrapWidth(facet);
  g_wrapHeight = GetFacetWrapHeight(facet);
  g_facetWidth = g_terrain.width;
  g_facetHeight = g_terrain.height;
  // The old block numbers must go, since they were computed with the previous facet's blocksDown.
  UnloadWindow();
  PurgeWorldGrid();
  ClearMovementState();
  ClearWorldObjects();
}

void UnloadStaticsWindow() { UnloadWindow(); }

void ResetLoadedBlocks() {
  UnloadWindow();
  PurgeWorldGrid();
}

void SetMapPosition(int x, int y, int z) {
  InvalidateScreen();
  // An x of -1 asks for a redraw only and leaves the position as it was.
  if (x == -1) return;
  g_terrain.x = x;
  g_terrain.y = y;
  g_terrain.z = z;
  // The position is stored even while the player is out of the world; only the streaming is held
  // back.
  if (PlayerOutOfWorld()) return;
  UpdateLandAroundPlayer();
  if (g_worldHooks.closeMissileGumps) g_worldHooks.closeMissileGumps();
}

// Inside the wrap area, crossing an edge moves the player and all filed objects by the same
// amount, so their relative places hold. At width 5120, a step east from 5119 lands on 0 and an
// object at 5125 goes to 5. One wrap length is applied at most, so a delta must stay below the
// wrap size.
void MoveMapPosition(int dx, int dy, int z) {
  if (g_terrain.x < g_wrapWidth) {
    g_terrain.x += dx;
    g_terrain.y += dy;
    if (g_terrain.x >= g_wrapWidth) {
      g_terrain.x -= g_wrapWidth;
      ShiftWorldObjects(-g_wrapWidth, 0);
    } else if (g_terrain.x < 0) {
      g_terrain.x += g_wrapWidth;
      ShiftWorldObjects(g_wrapWidth, 0);
    }
    if (g_terrain.y >= g_wrapHeight) {
      g_terrain.y -= g_wrapHeight;
      ShiftWorldObjects(0, -g_wrapHeight);
    } else if (g_terrain.y < 0) {
      g_terrain.y += g_wrapHeight;
      ShiftWorldObjects(0, g_wrapHeight);
    }
  } else {
    g_terrain.x += dx;
    g_terrain.y += dy;
  }
  g_terrain.z = z;
  if (PlayerOutOfWorld()) return;
  UpdateLandAroundPlayer();
  RefreshRangeColorAfterMove();
}

void ShiftWorldObjects(int dx, int dy) {
  InvalidateScreen();
  // Gathered first: re-filing moves objects between cells, and each must move exactly once.
  std::vector<WorldObject*> objects;
  for (WorldObject* head : g_worldGrid.heads)
    for (WorldObject* o = head; o != nullptr; o = o->cellNext) objects.push_back(o);
  for (WorldObject* o : objects) {
    o->removeFromCell();
    o->x = static_cast<int16_t>(o->x + dx);
    o->y = static_cast<int16_t>(o->y + dy);
  }
  for (WorldObject* o : objects) o->addToCell();
}

void LoadStaticsAroundPlayer() {
  // Six blocks are enough for 18 cells either way: at x 100 the window starts at block 10 and
  // covers cells 80 to 127, while the land reaches 118.
  const int wx = FloorDiv8(g_terrain.x - 18), wy = FloorDiv8(g_terrain.y - 18);
  if (wx == g_terrain.windowBlockX && wy == g_terrain.windowBlockY) return;
  {
    WorldWalkGuard guard;
    for (StaticItem* item = g_worldList.head; item != nullptr;) {
      // Read before release(), after which the item must not be relied on.
      StaticItem* next = item->worldNext;
      // Dynamic items and multi components did not come from the statics blocks, so they outlive
      // the window.
      if (!item->isDynamic() && !item->isMultiComponent() && !CellInWindow(item->x, item->y, wx, wy))
        item->release();
      item = next;
    }
  }
  for (int32_t& slot : g_terrain.loadedBlocks)
    if (slot != -1 && !BlockInWindow(slot, wx, wy)) slot = -1;
  for (int by = wy; by < wy + 6; ++by) {
    if (by < 0 || by >= g_terrain.blocksDown) continue;
    for (int bx = wx; bx < wx + 6; ++bx) {
      if (bx < 0 || bx >= g_terrain.blocksAcross) continue;
      const int32_t block = bx * g_terrain.blocksDown + by;
      // A block still listed has its statics in the world; reading it again would create them
      // twice.
      if (std::find(std::begin(g_terrain.loadedBlocks), std::end(g_terrain.loadedBlocks), block) !=
          std::end(g_terrain.loadedBlocks))
        continue;
      LoadStaticsBlock(block, bx, by);
      auto empty = std::find(std::begin(g_terrain.loadedBlocks), std::end(g_terrain.loadedBlocks), -1);
      if (empty != std::end(g_terrain.loadedBlocks)) *empty = block;
    }
  }
  g_terrain.windowBlockX = wx;
  g_terrain.windowBlockY = wy;
}

void UpdateLandAroundPlayer() {
  // The grid must be centred on the new position before statics and land are filed in it.
  ScrollWorldGrid(g_terrain.x, g_terrain.y);
  LoadStaticsAroundPlayer();
  const bool wrapped = g_terrain.x < g_wrapWidth;
  for (int y = g_terrain.y - 18; y <= g_terrain.y + 18; ++y) {
    for (int x = g_terrain.x - 18; x <= g_terrain.x + 18; ++x) {
      if (HasLandAt(x, y)) continue;
      if (wrapped) {
        // The object keeps the unfolded coordinate: with the player at x 5 and a wrap width of
        // 5120, column -13 stands at -13 but reads the map at 5107.
        CreateLandCell(x, y, FoldOnce(x, g_wrapWidth), FoldOnce(y, g_wrapHeight), -1);
      } else if (x >= g_wrapWidth && x < g_terrain.width && y >= 0 && y < g_wrapHeight) {
        CreateLandCell(x, y, x, y, -1);
      } else {
        CreateLandCell(x, y, x, y, kBeyondWrapTile);
      }
    }
  }
  RenderRadar(false);
  UpdateUndergroundView();
}

int WrapDistanceToPoint(const WorldObject* object, int x, int y) {
  if (object == nullptr) return 9999;
  return WrapDistance({object->x, object->y, object->z}, {x, y, 0});
}

// Walks one cell at a time along the longer axis, testing neither end cell. From (0, 0, 0) to (4,
// 2, 8) it tests (1, 0, 2), (2, 1, 4) and (3, 1, 6). Positions in the same or adjacent cells
// always see each other.
bool HasLineOfSight(const MapPosition& from, const MapPosition& to, uint32_t flagMask) {
  if (from.x == to.x && from.y == to.y && from.z == to.z) return true;
  const int dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const int n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return true;
  // 16.16 fixed point, in 64 bits so that no distance overflows.
  const int64_t sx = static_cast<int64_t>(dx) * 65536 / n, sy = static_cast<int64_t>(dy) * 65536 / n,
                sz = static_cast<int64_t>(dz) * 65536 / n;
  int64_t x = static_cast<int64_t>(from.x) * 65536, y = static_cast<int64_t>(from.y) * 65536,
          z = static_cast<int64_t>(from.z) * 65536;
  for (int i = 1; i < n; ++i) {
    x += sx;
    y += sy;
    z += sz;
    const StaticItem* blocker = FindObjectAtCellZ(static_cast<int>(x >> 16), static_cast<int>(y >> 16),
                                                  static_cast<int>(z >> 16));
    if (blocker != nullptr && (blocker->getTileFlags() & flagMask)) return false;
  }
  return true;
}

void TileToScreen(int mapX, int mapY, int& screenX, int& screenY) {
  // The width term matches the one PlacePlayerForStep puts into g_viewOffset.x, so it cancels out.
  // One cell more in x moves 22 pixels right and 22 down; one more in y, 22 left and 22 down.
  screenX = (mapX - mapY + g_facetWidth) * 22 - g_viewOffset.x;
  screenY = (mapX + mapY) * 22 - g_viewOffset.y + 20;
}
