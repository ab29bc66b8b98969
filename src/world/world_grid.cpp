#include "world/world_grid.h"

#include <algorithm>
#include <climits>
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

// The order value of an object, what the insertion's walk compares: 2 * key, plus 1 for what is not
// land. The walk stops at the first listed object whose value is above the new object's own, so land
// goes before what of its key is not land.
int32_t OrderValue(int32_t key, bool land) { return 2 * key + (land ? 0 : 1); }

// An index over a long cell list, whatever its order: a tree whose in-order walk is the list (a treap
// over list positions), each node knowing the largest and smallest order value, the count of land
// objects and the highest land below it. Where the walk from the head would stop, the first land and
// the highest land before an object are each found along one path of the tree, so filing a piece
// into a cell of any order costs the log of its length, not its length.
class CellIndex {
 public:
  explicit CellIndex(WorldObject* head) {
    WorldObject* previous = nullptr;
    for (WorldObject* s = head; s != nullptr; s = s->cellNext) {
      insertAfter(previous, s);
      previous = s;
    }
  }

  // Takes the object in after `after` (at the front for none).
  void insertAfter(WorldObject* after, WorldObject* object) {
    const int32_t id = allocate(object);
    int32_t parent = -1;
    if (m_root < 0) {
      m_root = id;
    } else if (after == nullptr) {
      parent = leftmost(m_root);
      m_nodes[parent].left = id;
    } else if (m_nodes[after->cellSlot].right < 0) {
      parent = after->cellSlot;
      m_nodes[parent].right = id;
    } else {
      parent = leftmost(m_nodes[after->cellSlot].right);
      m_nodes[parent].left = id;
    }
    m_nodes[id].parent = parent;
    if (after == nullptr ? m_root == id : after->cellSlot == m_last) m_last = id;
    // Up to the first branch that already covers the new entry: those above it cover it too.
    for (int32_t p = parent; p >= 0 && absorb(p, m_nodes[id]); p = m_nodes[p].parent) {
    }
    while (m_nodes[id].parent >= 0 && m_nodes[m_nodes[id].parent].priority < m_nodes[id].priority) rotateUp(id);
  }

  void erase(WorldObject* object) {
    const int32_t id = object->cellSlot;
    if (id == m_last) m_last = object->cellPrev != nullptr ? object->cellPrev->cellSlot : -1;
    while (m_nodes[id].left >= 0 && m_nodes[id].right >= 0) {
      const int32_t l = m_nodes[id].left, r = m_nodes[id].right;
      rotateUp(m_nodes[l].priority > m_nodes[r].priority ? l : r);
    }
    const int32_t child = m_nodes[id].left >= 0 ? m_nodes[id].left : m_nodes[id].right;
    const int32_t parent = m_nodes[id].parent;
    if (child >= 0) m_nodes[child].parent = parent;
    replaceChild(parent, id, child);
    // Up to the first branch the removal leaves as it was: those above it stay as they were too.
    for (int32_t p = parent; p >= 0 && pull(p); p = m_nodes[p].parent) {
    }
    m_nodes[id].object = nullptr;
    m_free.push_back(id);
    object->cellSlot = -1;
  }

  // The first object, from the head, whose order value is above the limit; null for none.
  WorldObject* firstAbove(int32_t limit) const {
    int32_t i = m_root;
    if (i < 0 || m_nodes[i].maxValue <= limit) return nullptr;
    for (;;) {
      const Node& n = m_nodes[i];
      if (n.left >= 0 && m_nodes[n.left].maxValue > limit) {
        i = n.left;
      } else if (n.value > limit) {
        return n.object;
      } else {
        i = n.right;
      }
    }
  }

  // The last object before `stop` (before the end for none) whose order value is below the limit.
  WorldObject* lastBelowBefore(const WorldObject* stop, int32_t limit) const {
    if (stop == nullptr) return m_root >= 0 && m_nodes[m_root].minValue < limit ? lastBelowIn(m_root, limit) : nullptr;
    const int32_t i = stop->cellSlot;
    if (below(m_nodes[i].left, limit)) return lastBelowIn(m_nodes[i].left, limit);
    for (int32_t c = i, p = m_nodes[i].parent; p >= 0; c = p, p = m_nodes[p].parent) {
      if (m_nodes[p].right != c) continue;
      if (m_nodes[p].value < limit) return m_nodes[p].object;
      if (below(m_nodes[p].left, limit)) return lastBelowIn(m_nodes[p].left, limit);
    }
    return nullptr;
  }

  WorldObject* firstLand() const {
    int32_t i = m_root;
    if (i < 0 || m_nodes[i].lands == 0) return nullptr;
    for (;;) {
      const Node& n = m_nodes[i];
      if (n.left >= 0 && m_nodes[n.left].lands > 0) i = n.left;
      else if (n.landZ != kNoLand) return n.object;
      else i = n.right;
    }
  }

  WorldObject* last() const { return m_last >= 0 ? m_nodes[m_last].object : nullptr; }

  // The highest z of the land objects before the object in the list; kNoLand for none.
  int32_t highestLandBefore(const WorldObject* object) const {
    const int32_t i = object->cellSlot;
    int32_t top = landTopOf(m_nodes[i].left);
    for (int32_t c = i, p = m_nodes[i].parent; p >= 0; c = p, p = m_nodes[p].parent) {
      if (m_nodes[p].right != c) continue;
      top = std::max({top, m_nodes[p].landZ, landTopOf(m_nodes[p].left)});
    }
    return top;
  }

  static constexpr int32_t kNoLand = INT32_MIN;

 private:
  struct Node {
    WorldObject* object;
    int32_t left, right, parent;
    uint32_t priority;
    int32_t value, maxValue, minValue;
    int32_t landZ, landTop, lands;
  };

  int32_t allocate(WorldObject* object) {
    // A fixed sequence, not the game's chance: the tree's shape never changes what the game draws.
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    const bool land = object->isLand();
    const int32_t value = OrderValue(object->sortZ, land);
    const int32_t landZ = land ? object->z : kNoLand;
    const Node node{object, -1, -1, -1, m_seed, value, value, value, landZ, landZ, land ? 1 : 0};
    int32_t id;
    if (!m_free.empty()) {
      id = m_free.back();
      m_free.pop_back();
      m_nodes[id] = node;
    } else {
      id = static_cast<int32_t>(m_nodes.size());
      m_nodes.push_back(node);
    }
    object->cellSlot = id;
    return id;
  }

  int32_t landTopOf(int32_t i) const { return i >= 0 ? m_nodes[i].landTop : kNoLand; }
  bool below(int32_t i, int32_t limit) const { return i >= 0 && m_nodes[i].minValue < limit; }

  int32_t leftmost(int32_t i) const {
    while (m_nodes[i].left >= 0) i = m_nodes[i].left;
    return i;
  }

  WorldObject* lastBelowIn(int32_t i, int32_t limit) const {
    for (;;) {
      const Node& n = m_nodes[i];
      if (below(n.right, limit)) i = n.right;
      else if (n.value < limit) return n.object;
      else i = n.left;
    }
  }

  // Recomputes a branch from its children; false when it comes out as it was.
  bool pull(int32_t i) {
    Node& n = m_nodes[i];
    const Node before = n;
    n.maxValue = n.minValue = n.value;
    n.landTop = n.landZ;
    n.lands = n.landZ != kNoLand ? 1 : 0;
    for (const int32_t c : {n.left, n.right}) {
      if (c < 0) continue;
      const Node& k = m_nodes[c];
      n.maxValue = std::max(n.maxValue, k.maxValue);
      n.minValue = std::min(n.minValue, k.minValue);
      n.landTop = std::max(n.landTop, k.landTop);
      n.lands += k.lands;
    }
    return n.maxValue != before.maxValue || n.minValue != before.minValue || n.landTop != before.landTop ||
           n.lands != before.lands;
  }

  // Adds a new entry below the branch; false when the branch already covered it (a land always
  // counts).
  bool absorb(int32_t i, const Node& entry) {
    Node& n = m_nodes[i];
    if (entry.landZ != kNoLand) {
      ++n.lands;
      n.landTop = std::max(n.landTop, entry.landZ);
    } else if (entry.value <= n.maxValue && entry.value >= n.minValue) {
      return false;
    }
    n.maxValue = std::max(n.maxValue, entry.value);
    n.minValue = std::min(n.minValue, entry.value);
    return true;
  }

  void replaceChild(int32_t parent, int32_t from, int32_t to) {
    if (parent < 0) m_root = to;
    else if (m_nodes[parent].left == from) m_nodes[parent].left = to;
    else m_nodes[parent].right = to;
  }

  // Lifts a node above its parent, keeping the in-order walk.
  void rotateUp(int32_t x) {
    const int32_t p = m_nodes[x].parent;
    const int32_t g = m_nodes[p].parent;
    if (m_nodes[p].left == x) {
      m_nodes[p].left = m_nodes[x].right;
      if (m_nodes[x].right >= 0) m_nodes[m_nodes[x].right].parent = p;
      m_nodes[x].right = p;
    } else {
      m_nodes[p].right = m_nodes[x].left;
      if (m_nodes[x].left >= 0) m_nodes[m_nodes[x].left].parent = p;
      m_nodes[x].left = p;
    }
    m_nodes[p].parent = x;
    m_nodes[x].parent = g;
    replaceChild(g, p, x);
    pull(p);
    pull(x);
  }

  std::vector<Node> m_nodes;
  std::vector<int32_t> m_free;
  int32_t m_root = -1;
  int32_t m_last = -1;  // the entry of the list's last object
  uint32_t m_seed = 2463534242u;
};

// What a cell knows of its list beyond the links: its length and, for a long one, its index.
struct CellOrder {
  int32_t count;
  CellIndex* index;
};
// Plain data: objects that outlive the program's globals may still leave their cells at exit.
CellOrder g_cellOrder[kWorldGridCells];

constexpr int32_t kIndexFrom = 64;       // a cell with this many objects keeps an index
constexpr int32_t kIndexUntil = 32;      // and drops it below this many
static_assert(kIndexUntil < kIndexFrom);  // so a cell at the edge does not build it over and over

void DropIndex(CellOrder& cell) {
  delete cell.index;
  cell.index = nullptr;
}

// The index of a long cell, built from its list when it has none yet; null for a short cell, which
// walks.
CellIndex* IndexOfCell(int index) {
  CellOrder& cell = g_cellOrder[index];
  if (cell.index == nullptr && cell.count >= kIndexFrom) cell.index = new CellIndex(g_worldGrid.heads[index]);
  return cell.index;
}

void LinkAfter(WorldObject* object, WorldObject* after, WorldObject*& head) {
  const int index = static_cast<int>(&head - g_worldGrid.heads);
  object->cellIndex = index;
  CellOrder& cell = g_cellOrder[index];
  ++cell.count;
  if (cell.index != nullptr) cell.index->insertAfter(after, object);
  WorldObject* next = after != nullptr ? after->cellNext : head;
  object->cellPrev = after;
  object->cellNext = next;
  if (next) next->cellPrev = object;
  if (after) after->cellNext = object;
  else head = object;
}

// Where the general insertion puts the object in a cell with an index: what the walk from the head
// below finds, without the walk.
WorldObject* IndexedInsertionPoint(WorldObject* object, bool flat, const CellIndex& cell) {
  const int32_t key = object->sortZ;
  if (object->isGumpAnchor()) {
    // Before the first land, taking its key; at the end where there is none.
    if (WorldObject* land = cell.firstLand()) {
      object->sortZ = land->sortZ;
      return land->cellPrev;
    }
    return cell.last();
  }
  WorldObject* stop = cell.firstAbove(OrderValue(key, object->isLand()));
  // A flat piece steps over the objects of its key before the stop: it goes after the last lower one.
  if (flat) return cell.lastBelowBefore(stop, OrderValue(key, true));
  return stop != nullptr ? stop->cellPrev : cell.last();
}

// Where the general insertion puts the object in the cell: after the insertion point the walk from
// the head finds.
WorldObject* InsertionPoint(WorldObject* object, bool flat, int index) {
  if (const CellIndex* cell = IndexOfCell(index)) return IndexedInsertionPoint(object, flat, *cell);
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

// The sorted insertion's place: after every listed object, from the head, whose key is not larger,
// land or not.
WorldObject* SortedInsertionPoint(WorldObject* object, int index) {
  if (const CellIndex* cell = IndexOfCell(index)) {
    WorldObject* stop = cell->firstAbove(OrderValue(object->sortZ, false));
    return stop != nullptr ? stop->cellPrev : cell->last();
  }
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
    --cell.count;
    if (cell.index != nullptr) {
      if (cell.count < kIndexUntil) DropIndex(cell);
      else cell.index->erase(object);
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
  object->cellSlot = -1;
  object->inCell = 0;
}

bool HighestLandBefore(const WorldObject& object, int32_t& z) {
  const int index = object.cellIndex;
  if (index >= 0 && index < kWorldGridCells && g_cellOrder[index].index != nullptr && object.cellSlot >= 0) {
    z = g_cellOrder[index].index->highestLandBefore(&object);
    return z != CellIndex::kNoLand;
  }
  bool found = false;
  for (const WorldObject* s = object.cellPrev; s != nullptr; s = s->cellPrev) {
    if (!s->isLand()) continue;
    z = found ? std::max<int32_t>(z, s->z) : s->z;
    found = true;
  }
  return found;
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
      s->cellSlot = -1;
      s->inCell = 0;
      s = next;
    }
    head = nullptr;
  }
  for (CellOrder& cell : g_cellOrder) {
    DropIndex(cell);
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
