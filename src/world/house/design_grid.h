// The design grid of a house: its cells on floors 1 to 4, on which the client works out after every
// change whether each wall, floor tile and roof piece is held up, and whether the design may be
// committed.
#pragma once

#include <cstdint>

struct DesignComponent;

class HouseDesignGrid {
 public:
  static constexpr int kSize = 32;
  static constexpr int kFloors = 4;
  // The longest run of floor or roof cells a bridge walks.
  static constexpr int kBridgeReach = 18;

  struct Cell {
    uint8_t visited = 0;
    uint8_t held = 0;
    uint8_t floorBridged = 0;
    uint8_t roofBridged = 0;
    uint8_t floorOk = 0;
    uint8_t roofOk = 0;
    int8_t objectOk = 0;  // 0 not held, 1 held directly, 2 held by joining a neighbour
    uint16_t floorSlot = 0;
    uint16_t wallSlot = 0;
    uint16_t roofSlot = 0;
    uint8_t overStair = 0;
    uint8_t stair = 0;
  };

  // The house position and its bounds in map coordinates; the floor count is 3 or 4.
  HouseDesignGrid(int houseX, int houseY, int houseZ, int minX, int maxX, int minY, int maxY, int floorCount);

  // Empties the slots and stair flags.
  void clear();
  // Files a piece at house-relative offsets; outside the grid it is ignored.
  void place(int dx, int dy, int dz, int graphic);
  // The cell of a position (house-relative when relative is set); false outside the grid.
  bool toCell(int x, int y, int z, bool relative, bool roof, bool deepRoof, int& column, int& row, int& floor) const;
  // Recomputes every support byte from the filed pieces.
  void validate();

  // Null when the design is legal; else the first failing cell's message ("Illegal Object!",
  // "Illegal Floor!", "Illegal Roof!"), or "" for a grid whose bounds are out of range.
  const char* legalityMessage() const;
  bool isLegal() const { return legalityMessage() == nullptr; }
  // Whether a piece (absolute position) is held up; pieces outside the grid count as held.
  bool isComponentSupported(const DesignComponent& component) const;

  bool inRange() const;
  int width() const { return m_width; }
  int height() const { return m_height; }
  int floorCount() const { return m_floorCount; }
  const Cell& cell(int x, int y, int f) const { return m_cells[f][x][y]; }

 private:
  Cell& at(int x, int y, int f) { return m_cells[f][x][y]; }
  static bool inGrid(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
  void clearSupport(int f);
  void seed(int x, int y, int f);
  void spread(int f);
  bool bridge(int x, int y, int f, int dx, int dy, bool roof);
  void markFloorOk(int f);
  void markRoofOk(int f);
  bool passesEdgeFilter(int x, int y, int graphic) const;
  void markDirectObjects(int f);
  void markNeighbourObjects(int f);
  const char* checkFloor(int f) const;

  Cell m_cells[kFloors][kSize][kSize];
  int m_width, m_height, m_floorCount;
  int m_houseX, m_houseY, m_houseZ;
  int m_minX, m_maxX, m_minY, m_maxY;
};

// The deep roof pieces, whose floors reach 6 lower than other roofs'.
bool IsDeepRoofPiece(int graphic);
