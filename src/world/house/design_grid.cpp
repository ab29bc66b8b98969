/*
 * Works out which pieces of a house design are held up. Pieces are first filed into the floor,
 * wall and roof slots of a cell; validate then climbs from the ground, letting held walls carry
 * the floor above, spreading that support sideways through floor and roof cells, and finally
 * judging the walls that stand there. The legality and component queries only read the bytes
 * validate left, so it must run after every change to the slots.
 */
#include "world/house/design_grid.h"

#include <cstdlib>

#include "world/house/house_tables.h"
#include "world/multi_components.h"

bool IsDeepRoofPiece(int graphic) {
  switch (graphic) {
    case 1436: case 1454: case 1466: case 1481: case 1527: case 9953: case 9983: case 10425: case 10447:
      return true;
    default:
      return false;
  }
}

HouseDesignGrid::HouseDesignGrid(int houseX, int houseY, int houseZ, int minX, int maxX, int minY, int maxY,
                                 int floorCount)
    : m_width(std::abs(maxX - minX) + 1), m_height(std::abs(maxY - minY) + 1), m_floorCount(floorCount),
      m_houseX(houseX), m_houseY(houseY), m_houseZ(houseZ), m_minX(minX), m_maxX(maxX), m_minY(minY),
      m_maxY(maxY) {
  LoadSupportInfo();
}

bool HouseDesignGrid::inRange() const {
  return m_width >= 1 && m_width <= kSize && m_height >= 1 && m_height <= kSize && m_floorCount >= 1 &&
         m_floorCount <= kFloors;
}

// Support bytes keep their old values until the next validate.
void HouseDesignGrid::clear() {
  // Every cell, not only those inside the bounds: a piece filed beyond them must not outlive its
  // removal.
  for (auto& floor : m_cells)
    for (auto& column : floor)
      for (Cell& c : column) {
        c.floorSlot = c.wallSlot = c.roofSlot = 0;
        c.overStair = c.stair = 0;
      }
}

bool HouseDesignGrid::toCell(int x, int y, int z, bool relative, bool roof, bool deepRoof, int& column, int& row,
                             int& floor) const {
  int dx = x, dy = y, dz = z;
  if (!relative) {
    dx -= m_houseX;
    dy -= m_houseY;
    dz -= m_houseZ;
  }
  // For an absolute x this comes to x - minX, so the house position cancels out and column 0 is
  // the minimum edge.
  column = dx + m_houseX - m_minX;
  row = dy + m_houseY - m_minY;
  // Floors start at heights 7, 27, 47 and 67, lowered by 3 for roofs and 6 for deep ones. At
  // height 24 a wall is on floor 0 but a roof piece on floor 1. Anything below the first start is
  // outside the grid.
  int e = roof ? (deepRoof ? 6 : 3) : 0;
  if (dz >= 67 - e) floor = 3;
  else if (dz >= 47 - e) floor = 2;
  else if (dz >= 27 - e) floor = 1;
  else if (dz >= 7 - e) floor = 0;
  else return false;
  return inGrid(column, row);
}

void HouseDesignGrid::place(int dx, int dy, int dz, int graphic) {
  if (!inRange()) return;
  bool roof = IsRoofPiece(graphic);
  int x, y, f;
  if (!toCell(dx, dy, dz, true, roof, roof && IsDeepRoofPiece(graphic), x, y, f)) return;
  Cell& c = at(x, y, f);
  bool tall = IsTallPiece(graphic);
  bool surface = IsSurfacePiece(graphic);
  // Tall pieces without a surface go to the wall or roof slot, all others to the floor slot. A
  // later piece in the same slot replaces the earlier one.
  if (tall && !surface) {
    (roof ? c.roofSlot : c.wallSlot) = static_cast<uint16_t>(graphic);
    return;
  }
  c.floorSlot = static_cast<uint16_t>(graphic);
  if (graphic >= 6173 && graphic <= 6184) c.stair = 1;
  // A tall surface piece also claims the cell above: overStair refuses a floor tile there, and
  // stair refuses walls in both cells.
  if (tall && surface && f + 1 < kFloors) {
    c.stair = 1;
    Cell& above = at(x, y, f + 1);
    above.stair = 1;
    above.overStair = 1;
  }
}

void HouseDesignGrid::clearSupport(int f) {
  for (auto& column : m_cells[f])
    for (Cell& c : column) {
      c.visited = c.floorOk = c.roofOk = 0;
      c.objectOk = 0;
      // The ground holds every cell of floor 0; higher floors start with no support and get it
      // from seed and spread.
      uint8_t ground = f == 0 ? 1 : 0;
      c.held = c.floorBridged = c.roofBridged = ground;
    }
}

// Needs f of at least 1, as it reads the wall one floor down. That wall holds this cell, and an
// edge wall also the next cell inward, because markFloorOk allows no floor tile in column or row
// 0.
void HouseDesignGrid::seed(int x, int y, int f) {
  Cell& c = at(x, y, f);
  c.held = 1;
  int below = m_cells[f - 1][x][y].wallSlot;
  if (g_supportInfo.isMinXEdge(below)) {
    if (inGrid(x + 1, y)) at(x + 1, y, f).floorBridged = at(x + 1, y, f).roofBridged = 1;
  } else if (g_supportInfo.isMinYEdge(below)) {
    if (inGrid(x, y + 1)) at(x, y + 1, f).floorBridged = at(x, y + 1, f).roofBridged = 1;
  }
  // A floor tile here passes support to its four side neighbours, a roof piece to all eight around
  // it.
  if (c.floorSlot != 0) {
    static const int kEdges[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kEdges)
      if (inGrid(x + d[0], y + d[1])) at(x + d[0], y + d[1], f).floorBridged = 1;
  }
  if (c.roofSlot != 0) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if ((dx != 0 || dy != 0) && inGrid(x + dx, y + dy)) at(x + dx, y + dy, f).roofBridged = 1;
  }
}

// Walks from a supported cell through filled cells to the next supported one and marks all cells
// walked, the far end included. If support is met at step 3, steps 1 to 3 are marked. A gap, the
// grid's edge or 18 steps without support leave everything unmarked.
bool HouseDesignGrid::bridge(int x, int y, int f, int dx, int dy, bool roof) {
  for (int step = 1; step <= kBridgeReach; ++step) {
    int cx = x + step * dx, cy = y + step * dy;
    if (!inGrid(cx, cy)) return false;
    const Cell& c = at(cx, cy, f);
    if ((roof ? c.roofSlot : c.floorSlot) == 0) return false;
    if (c.held || (roof ? c.roofBridged : c.floorBridged)) {
      for (int back = 1; back <= step; ++back) {
        Cell& walked = at(x + back * dx, y + back * dy, f);
        (roof ? walked.roofBridged : walked.floorBridged) = 1;
      }
      return true;
    }
  }
  return false;
}

// Repeats whole passes because a bridge can support a cell the scan has already gone by. Each cell
// is expanded at most once, thanks to visited, so the loop must end.
void HouseDesignGrid::spread(int f) {
  static const int kDirections[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
  bool bridged = true;
  while (bridged) {
    bridged = false;
    for (int x = 0; x < kSize; ++x)
      for (int y = 0; y < kSize; ++y) {
        Cell& c = at(x, y, f);
        if (c.visited) continue;
        if ((c.held || c.floorBridged) && c.floorSlot != 0) {
          for (const auto& d : kDirections) bridged |= bridge(x, y, f, d[0], d[1], false);
          if (c.roofSlot != 0)
            for (const auto& d : kDirections) bridged |= bridge(x, y, f, d[0], d[1], true);
          c.visited = 1;
        } else if (c.roofBridged && c.roofSlot != 0) {
          // Support that arrives through the roof alone travels on through roof pieces only, while
          // a supported floor cell above carries both kinds.
          for (const auto& d : kDirections) bridged |= bridge(x, y, f, d[0], d[1], true);
          c.visited = 1;
        }
      }
  }
}

void HouseDesignGrid::markFloorOk(int f) {
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) {
      Cell& c = at(x, y, f);
      c.floorOk = 0;
      if (c.floorSlot == 0 || c.overStair || x == 0 || y == 0) continue;
      if (f > 0 && !c.held && !c.floorBridged) continue;
      // On the house's last floor a stair-like piece has no storey to lead to, so it is refused.
      if (f == m_floorCount - 1 && IsTallPiece(c.floorSlot) && IsSurfacePiece(c.floorSlot)) continue;
      c.floorOk = 1;
    }
}

void HouseDesignGrid::markRoofOk(int f) {
  for (auto& column : m_cells[f])
    for (Cell& c : column) {
      c.roofOk = 0;
      if (c.roofSlot == 0) continue;
      // Uses floorOk, so markFloorOk must have run for this floor. Roof pieces on floor 0 need no
      // support.
      if (f == 0 || c.held || c.roofBridged || c.floorOk) c.roofOk = 1;
    }
}

// Column 0 takes only min-x edge pieces and row 0 only min-y edge pieces; cell (0, 0) must pass
// all three tests.
bool HouseDesignGrid::passesEdgeFilter(int x, int y, int graphic) const {
  if (x == 0 && !g_supportInfo.isMinXEdge(graphic)) return false;
  if (x == 0 && y == 0 && !g_supportInfo.isCorner(graphic)) return false;
  if (y == 0 && !g_supportInfo.isMinYEdge(graphic)) return false;
  return true;
}

void HouseDesignGrid::markDirectObjects(int f) {
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) {
      Cell& c = at(x, y, f);
      int g = c.wallSlot;
      if (!passesEdgeFilter(x, y, g)) continue;
      if (!g_supportInfo.isHoldable(g) || c.stair) continue;
      auto floorOkAt = [&](int cx, int cy) { return inGrid(cx, cy) && at(cx, cy, f).floorOk != 0; };
      // Edge walls may stand on the floor tile one cell inward: a min-y edge wall at (5, 0) looks
      // at (5, 1), and a corner piece looks diagonally.
      if (c.held || c.floorOk || (g_supportInfo.isMinYEdge(g) && floorOkAt(x, y + 1)) ||
          (g_supportInfo.isMinXEdge(g) && floorOkAt(x + 1, y)) ||
          (g_supportInfo.isCorner(g) && floorOkAt(x + 1, y + 1)))
        c.objectOk = 1;
    }
}

void HouseDesignGrid::markNeighbourObjects(int f) {
  static const int kNeighbours[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) {
      Cell& c = at(x, y, f);
      if (c.wallSlot == 0 || c.objectOk != 0 || c.stair) continue;
      if (!passesEdgeFilter(x, y, c.wallSlot)) continue;
      for (const auto& d : kNeighbours) {
        // Cells beyond the grid's edges do not count.
        if (!inGrid(x + d[0], y + d[1])) continue;
        const Cell& n = at(x + d[0], y + d[1], f);
        // Only directly held neighbours (1) count, so joining reaches one cell and the scan order
        // does not matter. In a row of A held, B and C, B becomes 2 but C stays 0 unless another
        // held piece joins it.
        if (n.objectOk > 0 && n.objectOk < 2 && g_supportInfo.canJoin(c.wallSlot, n.wallSlot, d[0], d[1])) {
          c.objectOk = 2;
          break;
        }
      }
    }
}

void HouseDesignGrid::validate() {
  if (!inRange()) return;
  // Floors must go bottom up, since each is seeded from the objectOk results of the one below.
  for (int f = 0; f < m_floorCount; ++f) {
    clearSupport(f);
    if (f == 0) {
      // Everything on the ground is already held, so marking it visited lets spread finish at
      // once.
      for (auto& column : m_cells[0])
        for (Cell& c : column) c.visited = 1;
    } else {
      for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
          const Cell& below = at(x, y, f - 1);
          // A wall that is not held itself seeds nothing, so a failure low down also takes its
          // support from the floors above.
          if (below.wallSlot != 0 && below.objectOk != 0 && g_supportInfo.carriesFloor(below.wallSlot)) seed(x, y, f);
        }
    }
    spread(f);
    markFloorOk(f);
    markRoofOk(f);
    for (auto& column : m_cells[f])
      for (Cell& c : column) c.objectOk = 0;
    markDirectObjects(f);
    markNeighbourObjects(f);
  }
}

// Scans column by column and, within a cell, reports the wall before the floor and the roof last.
const char* HouseDesignGrid::checkFloor(int f) const {
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) {
      const Cell& c = cell(x, y, f);
      if (c.wallSlot != 0 && c.objectOk == 0) return "Illegal Object!";
      if (c.floorSlot != 0 && c.floorOk == 0) return "Illegal Floor!";
      if (c.roofSlot != 0 && c.roofOk == 0) return "Illegal Roof!";
    }
  return nullptr;
}

const char* HouseDesignGrid::legalityMessage() const {
  // The empty message is not null, so isLegal answers false for such a grid.
  if (!inRange()) return "";
  for (int f = 0; f < m_floorCount; ++f)
    if (const char* message = checkFloor(f)) return message;
  return nullptr;
}

bool HouseDesignGrid::isComponentSupported(const DesignComponent& component) const {
  int g = component.graphic;
  bool roof = IsRoofPiece(g);
  int x, y, f;
  if (!toCell(component.x, component.y, component.z, false, roof, roof && IsDeepRoofPiece(g), x, y, f)) return true;
  const Cell& c = cell(x, y, f);
  // The slot must still hold this very graphic; a piece whose slot was taken by another matches
  // nothing and counts as held.
  if (IsFlatOrSurface(g) && c.floorSlot == g) return c.floorOk != 0;
  if (c.roofSlot == g) return c.roofOk != 0;
  if (c.wallSlot == g) return c.objectOk != 0;
  return true;
}
