#include "world/world_grid.h"

#include <algorithm>
#include <cstdlib>
#include <map>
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

// The objects of one sort key in a cell whose list is in key order: they stand together, from
// `first` to `last`; `lands` of them are land.
struct KeyRun {
  WorldObject* first;
  WorldObject* last;
  int32_t lands;
};
using KeyRuns = std::map<int32_t, KeyRun>;

// What a cell knows of its list beyond the links. `descents` counts the neighbours out of key order
// (a band object filed after higher objects of a cell without land makes one). A cell holding
// many objects in key order keeps its runs of equal keys, so that where an object goes is found
// without walking the list; small cells and cells out of order walk it.
struct CellOrder {
  int32_t count;
  int32_t descents;
  KeyRuns* runs;
};
// Plain data: objects that outlive the program's globals may still leave their cells at exit.
CellOrder g_cellOrder[kWorldGridCells];

constexpr int32_t kRunsFrom = 64;       // a cell with this many objects keeps its runs
constexpr int32_t kRunsUntil = 32;      // and drops them below this many
static_assert(kRunsUntil < kRunsFrom);  // so a cell at the edge does not build them over and over

int32_t Descent(const WorldObject* a, const WorldObject* b) {
  return a != nullptr && b != nullptr && a->sortZ > b->sortZ ? 1 : 0;
}

void DropRuns(CellOrder& cell) {
  delete cell.runs;
  cell.runs = nullptr;
}

// The runs of a large cell in key order, built from its list when it has none yet; null for a cell
// that walks.
KeyRuns* CellRuns(int index) {
  CellOrder& cell = g_cellOrder[index];
  if (cell.runs != nullptr || cell.count < kRunsFrom || cell.descents != 0) return cell.runs;
  auto* runs = new KeyRuns;
  for (WorldObject* s = g_worldGrid.heads[index]; s != nullptr; s = s->cellNext) {
    auto [run, added] = runs->try_emplace(s->sortZ, KeyRun{s, s, 0});
    run->second.last = s;
    if (s->isLand()) ++run->second.lands;
  }
  cell.runs = runs;
  return runs;
}

void LinkAfter(WorldObject* object, WorldObject* after, WorldObject*& head) {
  const int index = static_cast<int>(&head - g_worldGrid.heads);
  object->cellIndex = index;
  WorldObject* next = after != nullptr ? after->cellNext : head;
  CellOrder& cell = g_cellOrder[index];
  ++cell.count;
  cell.descents += Descent(after, object) + Descent(object, next) - Descent(after, next);
  if (cell.descents != 0) {
    DropRuns(cell);
  } else if (cell.runs != nullptr) {
    const int32_t key = object->sortZ;
    auto [run, added] = cell.runs->try_emplace(key, KeyRun{object, object, 0});
    if (!added) {
      if (after == nullptr || after->sortZ != key) run->second.first = object;
      if (next == nullptr || next->sortZ != key) run->second.last = object;
    }
    if (object->isLand()) ++run->second.lands;
  }
  object->cellPrev = after;
  object->cellNext = next;
  if (next) next->cellPrev = object;
  if (after) after->cellNext = object;
  else head = object;
}

// The object the walk stops after when it stops at `run` (the end: it passes every object).
WorldObject* LastBefore(const KeyRuns& runs, KeyRuns::const_iterator run) {
  return run == runs.end() ? runs.rbegin()->second.last : run->second.first->cellPrev;
}

// Where the object goes in a cell whose list is in key order, from the cell's runs: what the walk
// from the head below finds, without the walk.
WorldObject* IndexedInsertionPoint(WorldObject* object, bool flat, const KeyRuns& runs) {
  const int32_t key = object->sortZ;
  if (object->isGumpAnchor()) {
    // Before the first land, whatever its key.
    for (const auto& [runKey, run] : runs) {
      if (run.lands == 0) continue;
      for (WorldObject* s = run.first; s != nullptr && s->sortZ == runKey; s = s->cellNext) {
        if (s->isLand()) {
          object->sortZ = s->sortZ;
          return s->cellPrev;
        }
      }
    }
    return LastBefore(runs, runs.end());
  }
  // A flat piece goes before everything of its key, the others after it; land goes before what
  // of its key is not land.
  if (flat) return LastBefore(runs, runs.lower_bound(key));
  if (object->isLand()) {
    const auto run = runs.find(key);
    if (run != runs.end()) {
      WorldObject* after = run->second.first->cellPrev;
      for (WorldObject* s = run->second.first; s != nullptr && s->sortZ == key && s->isLand(); s = s->cellNext)
        after = s;
      return after;
    }
  }
  return LastBefore(runs, runs.upper_bound(key));
}

// Where the general insertion puts the object in the cell: after the insertion point the walk from
// the head finds.
WorldObject* InsertionPoint(WorldObject* object, bool flat, int index) {
  if (const KeyRuns* runs = CellRuns(index)) return IndexedInsertionPoint(object, flat, *runs);
  WorldObject* after = nullptr;
  for (WorldObject* s = g_worldGrid.heads[index]; s != nullptr; s = s->cellNext) {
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

// The sorted insertion's place: after every listed object whose key is not larger, land or not.
WorldObject* SortedInsertionPoint(WorldObject* object, int index) {
  if (const KeyRuns* runs = CellRuns(index)) return LastBefore(*runs, runs->upper_bound(object->sortZ));
  WorldObject* after = nullptr;
  for (WorldObject* s = g_worldGrid.heads[index]; s != nullptr && s->sortZ <= object->sortZ; s = s->cellNext)
    after = s;
  return after;
}

}  // namespace

void UnlinkFromCell(WorldObject* object) {
  WorldObject** head = nullptr;
  const int index = object->cellIndex;
  if (index >= 0 && index < kWorldGridCells) {
    head = &g_worldGrid.heads[index];
    CellOrder& cell = g_cellOrder[index];
    WorldObject* prev = object->cellPrev;
    WorldObject* next = object->cellNext;
    --cell.count;
    cell.descents += Descent(prev, next) - Descent(prev, object) - Descent(object, next);
    if (cell.runs != nullptr) {
      const auto run = cell.runs->find(object->sortZ);
      if (cell.count < kRunsUntil || cell.descents != 0 || run == cell.runs->end()) {
        DropRuns(cell);
      } else if (run->second.first == object && run->second.last == object) {
        cell.runs->erase(run);
      } else {
        if (run->second.first == object) run->second.first = next;
        if (run->second.last == object) run->second.last = prev;
        if (object->isLand()) --run->second.lands;
      }
    }
  }
  if (object->cellNext) object->cellNext->cellPrev = object->cellPrev;
  if (object->cellPrev) {
    object->cellPrev->cellNext = object->cellNext;
  } else if (head != nullptr && *head == object) {
    *head = object->cellNext;
  } else {
    // Not the head of the cell it was filed in: whichever cell starts with it.
    for (WorldObject*& h : g_worldGrid.heads) {
      if (h == object) h = object->cellNext;
    }
  }
  object->cellNext = object->cellPrev = nullptr;
  object->cellIndex = -1;
  object->inCell = 0;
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
  // Objects still listed are let go of, so that none of them can later unlink itself from lists
  // that no longer hold it.
  for (WorldObject*& head : g_worldGrid.heads) {
    for (WorldObject* s = head; s != nullptr;) {
      WorldObject* next = s->cellNext;
      s->cellNext = s->cellPrev = nullptr;
      s->cellIndex = -1;
      s->inCell = 0;
      s = next;
    }
    head = nullptr;
  }
  for (CellOrder& cell : g_cellOrder) {
    DropRuns(cell);
    cell = {};
  }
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
  const int index = WorldGrid::indexOf(column, row);
  LinkAfter(object, SortedInsertionPoint(object, index), g_worldGrid.heads[index]);
  if (!object->isHidden()) DirtyRect(object);
}

void PurgeWorldCell(int gridX, int gridY) {
  WorldObject*& head = g_worldGrid.head(gridX, gridY);
  WorldObject* player = nullptr;
  WorldObject* s = head;
  while (s != nullptr) {
    WorldObject* next = s->cellNext;
    if (s->isLand() || s->isDynamic()) {
      UnlinkFromCell(s);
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
      UnlinkFromCell(s);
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
