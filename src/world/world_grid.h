// The grid of 64 x 64 cell lists of drawable objects around the view: each cell's list is ordered
// back to front by sort key, objects enter and leave cells as they move, and cells that scroll out
// of the grid are purged. Also the drawing of the world into a rectangle of the game window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/rect.h"

class WorldObject;

constexpr int kWorldGridSize = 64;
constexpr int kWorldGridCells = kWorldGridSize * kWorldGridSize;

class WorldGrid {
 public:
  WorldObject* heads[kWorldGridCells] = {};
  int32_t cornerX = -128;
  int32_t cornerY = -128;
  int32_t cornerModX = 0;
  int32_t cornerModY = 0;

  static int indexOf(int cellX, int cellY) { return (cellY & 63) * kWorldGridSize + (cellX & 63); }
  WorldObject*& head(int cellX, int cellY) { return heads[indexOf(cellX, cellY)]; }
};

extern WorldGrid g_worldGrid;

// The cells the drawing walk visits, back to front: grid positions (column c, row r, relative to the
// corner) with -29 <= c - r <= 29 and 31 <= c + r <= 97, by c + r and then by c, each as r * 64 + c.
constexpr int kDrawOrderCount = 1977;
extern uint16_t g_drawOrderTable[kDrawOrderCount];
// Start-up, once: fills g_drawOrderTable.
void BuildDrawOrderTable();
// The head of the cell at a position of the draw order table.
WorldObject* DrawOrderCellHead(int orderIndex);

// Start-up: every cell empty, the corner at -128, -128.
void ClearWorldGrid();
void InitWorldView();
// Moves the corner to the centre cell minus 32 on each axis, purging what leaves the grid. The
// terrain passes the cell it centres on.
void ScrollWorldGrid(int centreX, int centreY);
// Unlinks every land and dynamic object of one grid cell (releasing them unless they say not);
// static items stay and the player is put back.
void PurgeWorldCell(int gridX, int gridY);
void PurgeWorldGrid();
// Releases every land object of one grid cell.
void ClearGridCell(int gridX, int gridY);

// Lists the object's rectangle as dirty while it sits in a cell.
void InvalidateObjectRect(const WorldObject* object);
// Dirties the objects whose in-range state differs between two centres (and, when asked, every
// object out of the second range).
void InvalidateRangeChanges(int x1, int y1, int range1, int x2, int y2, int range2, bool outOfRangeToo);
// Redraw every land object of the tile number / every item showing the graphic.
void InvalidateLandTilesWithGraphic(int32_t tileId);
void RefreshItemsWithGraphic(int32_t graphic);

// The insertion of corpses, mobiles and the player: after every listed object whose key is not
// larger. The column and row come back with the cell offset applied.
void InsertIntoCellSorted(WorldObject* object, int& column, int& row);
// Takes a linked object out of its cell's list without dirtying it; it is no longer in a cell.
void UnlinkFromCell(WorldObject* object);
// The general insertion into a given cell.
void InsertIntoCellAt(WorldObject* object, int column, int row);
// The highest z among the land objects listed before the object in its cell; false when no land
// stands before it. The object must be in a cell.
bool HighestLandBefore(const WorldObject& object, int32_t& z);

// Lists an object's rectangle (world pixels) as dirty in game-window pixels; nothing for a null
// object or one that is no longer live.
void DirtyObjectRect(const WorldObject* object);

// The band objects of tall corpses and mobiles: after the owner's sorted insertion into its cell
// (column, row, offset applied), and before the owner leaves its cell.
class ContainerItem;
class MobileTypeTable;
// The mobile type table the band placement asks whether a body is a creature.
MobileTypeTable& GetMobileTypeTable();
void AttachBandObjects(ContainerItem* owner, int column, int row);
void ReleaseBandObjects(ContainerItem* owner);

// Draws the world into the game-window rectangle; game-window pixel (x, y) of it is
// base[origin + y * W + x] with W the back buffer's width.
void DrawWorldRect(const Rect& rect, uint16_t* base, ptrdiff_t origin);
// One rectangle of a redraw, addressed as DrawWorldRect addresses it.
struct WorldDrawTarget {
  Rect rect;
  ptrdiff_t origin;
};
// Draws the world into rectangles none of which overlaps another, in one walk of the grid: each
// object is drawn into each rectangle it meets, clipped to it, so that every rectangle gets what a
// walk of its own would draw into it, whatever the number of rectangles.
void DrawWorldRects(std::span<const WorldDrawTarget> targets, uint16_t* base);
