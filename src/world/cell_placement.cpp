// Where corpses, mobiles and the player sit in the world grid: a figure still being drawn between
// two cells is filed in the cell it is drawn over most, so that it is drawn after what it overlaps.
#include "world/movement.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

// The cell a step in a direction is drawn over, as a move from (x, y) on the map.
struct CellShift {
  int dx, dy;
};
// Mobiles are filed by their own direction, the player by the direction of its step in progress.
constexpr CellShift kMobileStepShift[8] = {{0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}};
constexpr CellShift kPlayerStepShift[8] = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}};

}  // namespace

void Mobile::steppingCell(int& cellX, int& cellY) const {
  cellX = x;
  cellY = y;
  if (stepFramesLeft == 0) return;
  const CellShift& shift = kMobileStepShift[direction & 7];
  cellX += shift.dx;
  cellY += shift.dy;
}

void PlayerMobile::steppingCell(int& cellX, int& cellY) const {
  cellX = x;
  cellY = y;
  if (g_stepFrame == 0 || g_walkQueue.executed < 0 || g_walkQueue.executed >= g_walkQueue.length ||
      g_walkQueue.executed >= kWalkQueueSize)
    return;
  const CellShift& shift = kPlayerStepShift[g_walkQueue.entries[g_walkQueue.executed].direction & 7];
  cellX += shift.dx;
  cellY += shift.dy;
}

void Mobile::homeCell(int& cellX, int& cellY) const {
  steppingCell(cellX, cellY);
  cellX += cellOffset;
  cellY -= cellOffset;
}
