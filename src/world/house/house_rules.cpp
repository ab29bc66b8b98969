/*
 * Judges whether a tool may set its piece at a cell, and works out the limits a design is held to.
 * CanPlace goes by the tool to CanPlacePiece, CanPlaceStairs or its own test for the step row. The
 * caller fills the query beforehand, with pieces and bounds in map coordinates but stair records
 * as offsets. The size and height functions are plain arithmetic and keep no state.
 */
#include "world/house/house_rules.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "world/house/design_grid.h"
#include "world/house/house_tables.h"
#include "world/tile_data.h"

int HouseFloorCount(int w, int h) { return w > 13 || h > 13 ? 4 : 3; }

int HouseMaxComponents(int w, int h, int floors) {
  // In 64 bits: bounds from a multi are not checked before this.
  long long W = w, H = h, F = floors;
  // For w = 7, h = 7 and 3 floors, inner is 36 and the result 3 * 60 + 27 + 30 = 237, which allows
  // 11 fixtures.
  long long inner = (W - 1) * (H - 1);
  long long result = F * (inner + 2 * (W + H) - 4) + (F * inner) / 4 + 2 * H + 3 * W - 5;
  return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

int MostHousePieces() {
  constexpr int kColumns = HouseDesignGrid::kSize, kRows = HouseDesignGrid::kSize - 1;
  const int components = HouseMaxComponents(kColumns, kRows, HouseFloorCount(kColumns, kRows));
  return components + HouseMaxFixtures(components);
}

int FloorOfHeight(int d) {
  if (d < 7) return 0;
  if (d < 27) return 1;
  if (d < 47) return 2;
  if (d < 67) return 3;
  return 4;
}

void FloorZRange(int floor, int base, int& low, int& high) {
  if (base == kUnknownFloorBase) {
    low = high = 0;
  } else if (floor <= 0) {
    low = base;
    high = base + 6;
  } else {
    low = base + 20 * floor - 13;
    high = base + 20 * floor + 6;
  }
}

int ClampRoofOffset(int offset) { return std::clamp(offset, -3, 12); }

bool IsSameKind(int newGraphic, int oldGraphic) {
  uint32_t newFlags = GetItemTileFlags(newGraphic), oldFlags = GetItemTileFlags(oldGraphic);
  // Roofs and walls can both be tall, so the height test below would let one replace the other.
  if (IsRoofPiece(newGraphic) && (oldFlags & 0x10) != 0) return false;
  if ((newFlags & 0x10) != 0 && IsRoofPiece(oldGraphic)) return false;
  return IsTallPiece(newGraphic) == IsTallPiece(oldGraphic);
}

namespace {

bool PassesEdgeRule(const PlacementQuery& q) {
  // A piece without a support record has mask 0 and is refused on both min edges. The corner cell
  // asks for bit 4 alone: mask 3 passes along either edge but not at the corner.
  int mask = g_supportInfo.edgeMask(q.selected);
  if (q.x == q.minX && q.y == q.minY) return (mask & 4) != 0;
  if (q.x == q.minX) return (mask & 1) != 0;
  if (q.y == q.minY) return (mask & 2) != 0;
  return true;
}

bool CanPlacePiece(const PlacementQuery& q, const HouseComponentTables& tables) {
  if (q.x < q.minX || q.x > q.maxX || q.y < q.minY || q.y >= q.maxY) return false;
  const HousePiece* flat = nullptr;
  const HousePiece* tall = nullptr;
  for (const HousePiece& c : q.components) {
    if (c.x != q.x || c.y != q.y || c.z != q.playerZ) continue;
    if (tables.isStairPiece(c.graphic)) return false;
    bool roof = IsRoofPiece(c.graphic);
    if (!roof && !IsTallPiece(c.graphic)) flat = &c;
    else tall = &c;
  }
  bool selectedFlat = IsFlatOrSurface(q.selected);
  bool selectedFixture = tables.isFixture(q.selected);
  // Swapping like for like adds nothing to the count, so a full budget does not stop it.
  if (flat != nullptr && IsFlatOrSurface(flat->graphic) && selectedFlat &&
      tables.isFixture(flat->graphic) == selectedFixture)
    return true;
  if (tall != nullptr && !IsFlatOrSurface(tall->graphic) && !selectedFlat &&
      tables.isFixture(tall->graphic) == selectedFixture)
    return PassesEdgeRule(q);
  // componentCount includes the fixtures, so they are taken off before the other pieces are held
  // to their own limit.
  bool budget = selectedFixture ? q.fixtureCount < q.maxFixtures
                                : q.componentCount - q.fixtureCount < q.maxComponents;
  return budget && PassesEdgeRule(q);
}

bool CanPlaceStairs(const PlacementQuery& q) {
  if (q.selected < 0 || q.currentFloor == q.floorCount || q.stairRecords.empty()) return false;
  int n = static_cast<int>(q.stairRecords.size()) - 1;
  if (q.componentCount + n - q.fixtureCount >= q.maxComponents) return false;
  int fMinX = INT_MAX, fMinY = INT_MAX, fMaxX = INT_MIN, fMaxY = INT_MIN;
  for (const StairRecord& r : q.stairRecords) {
    fMinX = std::min(fMinX, r.x);
    fMinY = std::min(fMinY, r.y);
    fMaxX = std::max(fMaxX, r.x);
    fMaxY = std::max(fMaxY, r.y);
  }
  fMinX += q.x;
  fMaxX += q.x;
  fMinY += q.y;
  fMaxY += q.y;
  // The footprint must keep off the min-x column, the min-y row and the step row, but may reach
  // the max-x column.
  if (!(q.minX < fMinX && q.minY < fMinY && fMaxX <= q.maxX && fMaxY < q.maxY)) return false;
  int low, high;
  FloorZRange(q.currentFloor, q.floorBase, low, high);
  // The space searched for tall pieces reaches the top of the floor above: with base 0, floor 1 is
  // searched from z 7 to 46.
  int top = q.floorBase == kUnknownFloorBase ? 20 : q.floorBase + 20 * q.currentFloor + 26;
  if (q.floorBase == kUnknownFloorBase) low = 0;
  for (const HousePiece& c : q.components) {
    if (!IsTallPiece(c.graphic)) continue;
    if (c.x >= fMinX && c.x <= fMaxX && c.y >= fMinY && c.y <= fMaxY && c.z >= low && c.z <= top) return false;
  }
  return true;
}

}  // namespace

bool CanPlace(const PlacementQuery& q, const HouseComponentTables& tables) {
  if (!q.boundsKnown) return false;
  switch (q.tool) {
    case 0:
    case 2:
      return CanPlacePiece(q, tables);
    case 4:
      return q.x > q.minX && q.x <= q.maxX && q.y == q.maxY && (q.currentFloor == 0 || q.currentFloor == 1) &&
             q.componentCount - q.fixtureCount < q.maxComponents;
    case 3:
      return CanPlaceStairs(q);
    default:
      return false;
  }
}
