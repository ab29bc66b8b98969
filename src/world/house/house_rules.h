// The house designer's arithmetic: floors and their z ranges, the component and fixture budgets,
// the roof height, which pieces replace which, and the placement rule of a cell.
#pragma once

#include <vector>

class HouseComponentTables;

// A house has 4 floors when w > 13 or h > 13, else 3 (w columns, h = |max y - min y| rows).
int HouseFloorCount(int w, int h);
int HouseMaxComponents(int w, int h, int floors);
inline int HouseMaxFixtures(int maxComponents) { return maxComponents / 20; }
// The most pieces any house's design holds: the largest house a design grid can judge (32 columns,
// 31 rows and the step row, 4 floors) at both its budgets, 5,555. A design of more is no house: the
// pieces past this are dropped.
int MostHousePieces();

// The floor of a z: d = z - base; below 7 is floor 0 (the ground), below 27 floor 1 ... else 4.
int FloorOfHeight(int d);
// Floor 1..4 spans base + 20f - 13 .. base + 20f + 6, floor 0 base .. base + 6; an unknown base
// (-999) gives 0 and 0.
void FloorZRange(int floor, int base, int& low, int& high);
constexpr int kUnknownFloorBase = -999;

// The roof height offset moves by 3 within -3..12; the window shows it as 1..6.
int ClampRoofOffset(int offset);
inline int RoofHeightShown(int offset) { return (offset + 3) / 3 + 1; }

// Whether a new piece replaces an old one at a cell: roofs and walls (tile flag 0x10) never replace
// each other; otherwise both tall or both flat.
bool IsSameKind(int newGraphic, int oldGraphic);

// A component of the house in map coordinates.
struct HousePiece {
  int graphic = 0;
  int x = 0, y = 0, z = 0;
};
// The record of a staircase multi (offsets).
struct StairRecord {
  int graphic = 0;
  int x = 0, y = 0, z = 0;
};

// Everything the placement rule reads.
struct PlacementQuery {
  int tool = -1;
  int x = 0, y = 0;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;  // max y is the front step row
  bool boundsKnown = true;
  int selected = -1;    // a graphic, or for the staircase tool a multi id
  int currentFloor = 0;
  int floorCount = 3;
  int floorBase = 0;
  int playerZ = 0;
  int componentCount = 0, fixtureCount = 0;
  int maxComponents = 0, maxFixtures = 0;
  std::vector<HousePiece> components;
  std::vector<StairRecord> stairRecords;  // the staircase multi's records (tool 3)
};

// Whether the tool may set its piece at the cell.
bool CanPlace(const PlacementQuery& q, const HouseComponentTables& tables);
