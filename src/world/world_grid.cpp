#include "world/world_grid.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "world/body_conversion.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

WorldGrid g_worldGrid;
uint16_t g_drawOrderTable[kDrawOrderCount];

namespace {

// Stored pointers may be stale: they are checked against the live-object registry, never read
// through first.
// The fill and a misaligned value (no object can be there) are refused before the registry check:
// converting them to the tagged base would itself be undefined.
bool IsFreedFill(const WorldObject* object) {
  if (!IsLivePointer(object) || reinterpret_cast<uintptr_t>(object) % alignof(WorldObject) != 0) return true;
  return !KZ_IS_VALID(object);
}

void DirtyRect(const WorldObject* object) {
  Rect r = {object->screenRect.left - g_viewOffset.x, object->screenRect.top - g_viewOffset.y,
            object->screenRect.right - g_viewOffset.x, object->screenRect.bottom - g_viewOffset.y};
  AddDirtyRect(&r);
}

// Edges included: an object touching the window's edge counts as meeting it.
bool MeetsGameWindow(const Rect& worldRect) {
  const int64_t left = int64_t{worldRect.left} - g_viewOffset.x, top = int64_t{worldRect.top} - g_viewOffset.y;
  const int64_t right = int64_t{worldRect.right} - g_viewOffset.x;
  const int64_t bottom = int64_t{worldRect.bottom} - g_viewOffset.y;
  return right >= 0 && bottom >= 0 && left <= g_gameWindowSize.width && top <= g_gameWindowSize.height;
}

// A static a multi is built from lies flat when its tile is at most one unit high.
bool IsFlat(const WorldObject* object) { return object->isFlatMultiPart(); }

void LinkAfter(WorldObject* object, WorldObject* after, WorldObject*& head) {
  const int index = static_cast<int>(&head - g_worldGrid.heads);
  object->cellIndex = index;
  g_worldGrid.lastInserted[index] = object;
  if (after == nullptr) {
    object->cellPrev = nullptr;
    object->cellNext = head;
    if (head) head->cellPrev = object;
    head = object;
  } else {
    object->cellPrev = after;
    object->cellNext = after->cellNext;
    if (after->cellNext) after->cellNext->cellPrev = object;
    after->cellNext = object;
  }
}

// Takes an object out of its cell list without dirtying it.
void UnlinkQuietly(WorldObject* object, WorldObject*& head) {
  ForgetCellInsertionHint(object);
  if (object->cellNext) object->cellNext->cellPrev = object->cellPrev;
  if (object->cellPrev) object->cellPrev->cellNext = object->cellNext;
  else if (head == object) head = object->cellNext;
  object->cellNext = object->cellPrev = nullptr;
  object->inCell = 0;
}

// Whether the walk from the head of the cell would stop right after `after` (null: before the
// head). The lists are kept in sort order, so `after` and the object following it decide: an
// object goes after everything lower and, unless it lies flat, after everything as high. Land
// and anchored texts follow rules of their own and always walk.
bool WalkStopsAfter(const WorldObject* object, bool flat, const WorldObject* after, const WorldObject* head) {
  if (object->isGumpAnchor() || object->isLand()) return false;
  const int32_t z = object->sortZ;
  const WorldObject* next = after != nullptr ? after->cellNext : head;
  if (flat) return (after == nullptr || after->sortZ < z) && (next == nullptr || next->sortZ >= z);
  return (after == nullptr || after->sortZ <= z) && (next == nullptr || next->sortZ > z);
}

// Where the object goes in the cell: beside the cell's last insertion when that is the place (so a
// cell taking thousands of pieces in order costs no walk per piece), else found by the walk.
WorldObject* InsertionPoint(WorldObject* object, bool flat, int index) {
  WorldObject* head = g_worldGrid.heads[index];
  WorldObject* hint = g_worldGrid.lastInserted[index];
  if (hint != nullptr) {
    if (WalkStopsAfter(object, flat, hint, head)) return hint;
    if (WalkStopsAfter(object, flat, hint->cellPrev, head)) return hint->cellPrev;
  }
  WorldObject* after = nullptr;
  for (WorldObject* s = head; s != nullptr; s = s->cellNext) {
    if (object->isGumpAnchor()) {
      if (s->isLand()) {
        object->sortZ = s->sortZ;
        break;
      }
    } else {
      if (flat && s->sortZ == object->sortZ) continue;
      if (object->sortZ < s->sortZ) break;
      if (object->sortZ == s->sortZ && object->isLand() && !s->isLand()) break;
    }
    after = s;
  }
  return after;
}

}  // namespace

void ForgetCellInsertionHint(const WorldObject* object) {
  if (object->cellIndex < 0 || object->cellIndex >= kWorldGridCells) return;
  WorldObject*& hint = g_worldGrid.lastInserted[object->cellIndex];
  if (hint == object) hint = nullptr;
}

void BuildDrawOrderTable() {
  struct Position {
    int column, row;
  };
  std::vector<Position> positions;
  for (int row = 0; row < kWorldGridSize; ++row) {
    for (int column = 0; column < kWorldGridSize; ++column) {
      const int diagonal = column - row, depth = column + row;
      if (diagonal >= -29 && diagonal <= 29 && depth >= 31 && depth <= 97) positions.push_back({column, row});
    }
  }
  std::sort(positions.begin(), positions.end(), [](const Position& a, const Position& b) {
    if (a.column + a.row != b.column + b.row) return a.column + a.row < b.column + b.row;
    return a.column < b.column;
  });
  for (size_t i = 0; i < positions.size() && i < kDrawOrderCount; ++i) {
    g_drawOrderTable[i] = static_cast<uint16_t>(positions[i].row * kWorldGridSize + positions[i].column);
  }
}

WorldObject* DrawOrderCellHead(int orderIndex) {
  const int position = g_drawOrderTable[orderIndex];
  return g_worldGrid.head(g_worldGrid.cornerX + (position & 63), g_worldGrid.cornerY + (position >> 6));
}

void DirtyObjectRect(const WorldObject* object) {
  if (IsFreedFill(object)) return;
  DirtyRect(object);
}

MobileTypeTable& GetMobileTypeTable() { return g_mobileTypes; }

void ClearWorldGrid() {
  BuildDrawOrderTable();
  for (WorldObject*& head : g_worldGrid.heads) head = nullptr;
  for (WorldObject*& hint : g_worldGrid.lastInserted) hint = nullptr;
  g_worldGrid.cornerX = g_worldGrid.cornerY = -128;
  g_worldGrid.cornerModX = g_worldGrid.cornerModY = 0;
}

void InitWorldView() {
  ClearWorldGrid();
  g_undergroundView = false;
}

void InvalidateObjectRect(const WorldObject* object) {
  if (IsFreedFill(object) || !object->inCell) return;
  DirtyRect(object);
}

void InsertIntoCellAt(WorldObject* object, int column, int row) {
  object->rowKey = object->x + object->y;
  object->columnKey = object->x - object->y + g_facetWidth;
  const int index = WorldGrid::indexOf(column, row);
  WorldObject* after = InsertionPoint(object, IsFlat(object), index);
  LinkAfter(object, after, g_worldGrid.heads[index]);
  object->inCell = 1;
  object->computeScreenRect();
  if (!object->isHidden()) DirtyRect(object);
}

void InsertIntoCellSorted(WorldObject* object, int& column, int& row) {
  object->inCell = 1;
  // Figures are laid out from their own map position, whichever cell they are filed in.
  object->rowKey = object->x + object->y;
  object->columnKey = object->x - object->y + g_facetWidth;
  object->computeScreenRect();
  int offset = object->isContainer() ? object->cellOffsetValue() : 0;
  column = (column + offset) & 63;
  row = (row - offset) & 63;
  WorldObject*& head = g_worldGrid.head(column, row);
  WorldObject* after = nullptr;
  for (WorldObject* s = head; s != nullptr && s->sortZ <= object->sortZ; s = s->cellNext) after = s;
  LinkAfter(object, after, head);
  if (!object->isHidden()) DirtyRect(object);
}

void PurgeWorldCell(int gridX, int gridY) {
  WorldObject*& head = g_worldGrid.head(gridX, gridY);
  WorldObject* player = nullptr;
  WorldObject* s = head;
  while (s != nullptr) {
    WorldObject* next = s->cellNext;
    if (s->isLand() || s->isDynamic()) {
      UnlinkQuietly(s, head);
      if (s->isPlayer()) {
        InvalidateScreen();
        player = s;
      } else if (s->isReleasedWithCell()) {
        s->release();
      }
    }
    s = next;
  }
  if (player) player->addToCell();
}

void PurgeWorldGrid() {
  WorldWalkGuard guard;
  for (int row = 0; row < kWorldGridSize; ++row) {
    for (int column = 0; column < kWorldGridSize; ++column) PurgeWorldCell(column, row);
  }
}

void ClearGridCell(int gridX, int gridY) {
  WorldWalkGuard guard;
  WorldObject*& head = g_worldGrid.head(gridX, gridY);
  WorldObject* s = head;
  while (s != nullptr) {
    WorldObject* next = s->cellNext;
    if (s->isLand()) {
      UnlinkQuietly(s, head);
      s->release();
    }
    s = next;
  }
}

void ScrollWorldGrid(int centreX, int centreY) {
  int wantedX = centreX - 32;
  int wantedY = centreY - 32;
  WorldGrid& g = g_worldGrid;
  if (wantedX == g.cornerX && wantedY == g.cornerY) return;
  if (g.cornerX + 32 < g_wrapWidth) {
    if (g.cornerX >= g_wrapWidth - 64 && wantedX < 0) g.cornerX -= g_wrapWidth;
    else if (g.cornerX < 0 && wantedX > g_wrapWidth - 64) g.cornerX += g_wrapWidth;
    if (g.cornerY >= g_wrapHeight - 64 && wantedY < 0) g.cornerY -= g_wrapHeight;
    else if (g.cornerY < 0 && wantedY > g_wrapHeight - 64) g.cornerY += g_wrapHeight;
  }
  int dx = wantedX - g.cornerX;
  int dy = wantedY - g.cornerY;
  WorldWalkGuard guard;
  if (std::abs(dx) >= 64 || std::abs(dy) >= 64) {
    PurgeWorldGrid();
  } else {
    int fromX = dx > 0 ? g.cornerX : wantedX;
    for (int i = 0; i < std::abs(dx); ++i) {
      for (int row = 0; row < 64; ++row) PurgeWorldCell(fromX + i, row);
    }
    int fromY = dy > 0 ? g.cornerY : wantedY;
    for (int i = 0; i < std::abs(dy); ++i) {
      for (int column = 0; column < 64; ++column) PurgeWorldCell(column, fromY + i);
    }
  }
  g.cornerX = wantedX;
  g.cornerY = wantedY;
  g.cornerModX = wantedX & 63;
  g.cornerModY = wantedY & 63;
}

void InvalidateRangeChanges(int x1, int y1, int range1, int x2, int y2, int range2, bool outOfRangeToo) {
  for (int i = 0; i < kDrawOrderCount; ++i) {
    for (WorldObject* s = DrawOrderCellHead(i); s != nullptr; s = s->cellNext) {
      if (!MeetsGameWindow(s->screenRect)) continue;
      bool shown = !s->isHidden() || (s->isObject() && (s->getTileFlags() & kTileCanopy));
      if (!shown) continue;
      bool a = s->withinRange(range1, x1, y1);
      bool b = s->withinRange(range2, x2, y2);
      if (a != b || (outOfRangeToo && !b)) DirtyRect(s);
    }
  }
}

void InvalidateLandTilesWithGraphic(int32_t tileId) {
  for (WorldObject* head : g_worldGrid.heads) {
    for (WorldObject* s = head; s != nullptr; s = s->cellNext) {
      if (s->isLand() && (static_cast<LandTile*>(s)->graphic & 0x7FFF) == (tileId & 0x7FFF)) DirtyRect(s);
    }
  }
}

void RefreshItemsWithGraphic(int32_t graphic) {
  // Re-placing moves an object within its cell list, so the matches are gathered first.
  std::vector<WorldObject*> found;
  for (WorldObject* head : g_worldGrid.heads) {
    for (WorldObject* s = head; s != nullptr; s = s->cellNext) {
      if (!s->isObject() || s->isMobile()) continue;
      auto* item = static_cast<StaticItem*>(s);
      if (item->graphic + item->increment == graphic) found.push_back(s);
    }
  }
  for (WorldObject* s : found) s->addToCell();
}
