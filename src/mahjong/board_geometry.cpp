/*
 * Does the arithmetic of the mahjong table: which region a tile touches, how high it rests,
 * whether a move is allowed, and how coordinates turn between server and view. A drop is snapped
 * to the grid, pushed out of another seat's edge strip if needed, and then given its level from
 * the tiles it overlaps. Rectangles include both their end coordinates. Region lookups take the
 * first match, so the order of the region table matters.
 */
#include "mahjong/board_geometry.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "mahjong/mahjong_board.h"

BoardRegion g_boardRegions[kRegionCount];

namespace {

// Seat k of the view: 0 left, 1 bottom (the player), 2 right, 3 top. Region k is its edge strip,
// 4 + k its inner strip, 8 + k its side area; 12 the centre, 13 the whole board.
constexpr BoardRegion kRegions[kRegionCount] = {
    {0, 150, 34, 519, 0, 0},    {150, 635, 519, 669, 0, 0}, {635, 150, 669, 519, 0, 0},
    {150, 0, 519, 34, 0, 0},    {145, 180, 179, 489, 0, 0}, {180, 490, 489, 524, 0, 0},
    {490, 180, 524, 489, 0, 0}, {180, 145, 489, 179, 0, 0}, {0, 150, 144, 519, 0, 0},
    {150, 525, 519, 669, 0, 0}, {525, 150, 669, 519, 0, 0}, {150, 0, 519, 144, 0, 0},
    {170, 170, 499, 499, 0, 0}, {0, 0, 669, 669, 0, 0},
};

// Fills the table during static initialisation. kRegions is constexpr and so is ready by then;
// until this runs g_boardRegions holds zeros.
[[maybe_unused]] const bool g_regionsFilled = (InitBoardRegions(), true);

bool Contains(const BoardRegion& r, int x, int y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// Levels are ignored; the flat footprints are compared.
bool TilesOverlap(BoardPoint a, int ao, BoardPoint b, int bo) {
  BoardPoint ae = TileLastCorner(a, ao), be = TileLastCorner(b, bo);
  return RangesOverlap(a.x, ae.x, b.x, be.x) && RangesOverlap(a.y, ae.y, b.y, be.y);
}

}  // namespace

void InitBoardRegions() { std::copy(std::begin(kRegions), std::end(kRegions), g_boardRegions); }

// w and h are the size at an odd quarter; an even one swaps them.
PieceSize PieceExtent(int orientation, int w, int h) {
  return (Quarter(orientation) & 1) != 0 ? PieceSize{w, h} : PieceSize{h, w};
}

PieceSize TileExtent(int orientation) { return PieceExtent(orientation, kTileWidth, kTileHeight); }

// The corner still belongs to the tile, hence the - 1: an extent of 20 from x 100 ends at 119.
BoardPoint TileLastCorner(BoardPoint position, int orientation) {
  PieceSize e = TileExtent(orientation);
  return {static_cast<int16_t>(position.x + e.w - 1), static_cast<int16_t>(position.y + e.h - 1), position.level};
}

// Narrow regions come before those that contain them: (10, 200) gives 0 although 8 and 13 hold it
// too, and (100, 200) gives 8.
uint8_t FindBoardRegion(int x, int y) {
  for (int i = 0; i < kRegionCount; ++i)
    if (Contains(g_boardRegions[i], x, y)) return static_cast<uint8_t>(i);
  return kNoRegion;
}

// One shared coordinate is enough: 0 to 19 meets 19 to 30 but not 20 to 30.
bool RangesOverlap(int a1, int a2, int b1, int b2) { return std::max(a1, b1) <= std::min(a2, b2); }

bool TileRectsOverlap(BoardPoint position, int orientation, BoardPoint x1y1, BoardPoint x2y2) {
  BoardPoint last = TileLastCorner(position, orientation);
  return RangesOverlap(position.x, last.x, x1y1.x, x2y2.x) && RangesOverlap(position.y, last.y, x1y1.y, x2y2.y);
}

bool TileInsideRect(BoardPoint position, int orientation, BoardPoint x1y1, BoardPoint x2y2) {
  BoardPoint last = TileLastCorner(position, orientation);
  auto inside = [&](BoardPoint p) { return p.x >= x1y1.x && p.x <= x2y2.x && p.y >= x1y1.y && p.y <= x2y2.y; };
  return inside(position) && inside(last);
}

// Touching is enough, so a single pixel in an edge strip outweighs the larger regions later in the
// table.
uint8_t TileRegion(BoardPoint position, int orientation) {
  for (int i = 0; i < kRegionCount; ++i) {
    const BoardRegion& r = g_boardRegions[i];
    if (TileRectsOverlap(position, orientation, {r.x1, r.y1, 0}, {r.x2, r.y2, 0})) return static_cast<uint8_t>(i);
  }
  return kNoRegion;
}

bool TileRegionAllowed(int ownArea, BoardPoint position, int orientation) {
  uint8_t region = TileRegion(position, orientation);
  // The edge strips 0 to 3 are closed to other seats; higher region numbers are open whatever
  // ownArea is.
  return region > 3 || region == ownArea;
}

uint8_t RestingLevel(int number, int orientation, BoardPoint position) {
  const MahjongBoard* board = GetMahjongBoard();
  if (board == nullptr) return 0;
  int level = 0;
  for (const auto& tile : board->tiles()) {
    // The tile itself is skipped, or it would come to rest on top of its own old place.
    if (tile->number == number) continue;
    // Ends one above the highest overlapping tile, whatever the list order: levels 0 and 1 give 2.
    if (TilesOverlap(position, orientation, {tile->x, tile->y, 0}, tile->orientation) && tile->level >= level)
      level = tile->level + 1;
  }
  return static_cast<uint8_t>(level);
}

// Applied to a tile's present place, this also tells whether it is uncovered: a tile at level 0
// under one at level 1 would rest at 2, so its level does not match.
bool ValidateTileDrop(int ownArea, int orientation, BoardPoint position, int number) {
  return TileRegionAllowed(ownArea, position, orientation) &&
         position.level == RestingLevel(number, orientation, position);
}

// Checks the grid, the board's edges and the region. The level is not looked at; callers compare
// or set it themselves.
bool ValidateTilePlacement(int ownArea, int orientation, BoardPoint position) {
  const BoardRegion& board = g_boardRegions[13];
  return position.x % 5 == 0 && position.y % 5 == 0 &&
         TileInsideRect(position, orientation, {board.x1, board.y1, 0}, {board.x2, board.y2, 0}) &&
         TileRegionAllowed(ownArea, position, orientation);
}

bool ValidateTileMove(int ownArea, int oldOrientation, BoardPoint oldPosition, int newOrientation,
                      BoardPoint newPosition, int number) {
  return ValidateTileDrop(ownArea, oldOrientation, oldPosition, number) &&
         ValidateTilePlacement(ownArea, newOrientation, newPosition) &&
         newPosition.level == RestingLevel(number, newOrientation, newPosition);
}

// Tries to put the tile just past one side of the strip, nearest side first, and changes position
// only on success. At x 30 in strip 0 the right side is at distance 4 and leads to x 35, while the
// left candidate would leave the board and is refused.
bool PushTileOutOfSeatArea(int ownArea, int orientation, BoardPoint& position, int number) {
  uint8_t region = TileRegion(position, orientation);
  if (region > 3 || region == ownArea) return true;
  const BoardRegion& r = g_boardRegions[region];
  PieceSize e = TileExtent(orientation);
  const int x = position.x, y = position.y;
  struct Candidate {
    int x, y, distance;
  };
  // Left, down, right, up; a stable sort keeps that order among equal distances.
  std::array<Candidate, 4> candidates = {{
      {r.x1 - e.w, y, std::abs(x - r.x1 + e.w - 1)},
      {x, r.y2 + 1, std::abs(y - r.y2)},
      {r.x2 + 1, y, std::abs(x - r.x2)},
      {x, r.y1 - e.h, std::abs(y - r.y1 + e.h - 1)},
  }};
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  for (const Candidate& c : candidates) {
    BoardPoint p{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0};
    p.level = RestingLevel(number, orientation, p);
    if (ValidateTilePlacement(ownArea, orientation, p)) {
      position = p;
      return true;
    }
  }
  return false;
}

bool SnapBoardPoint(int orientation, int w, int h, int gridX, int gridY, BoardPoint& position) {
  int x = position.x, y = position.y;
  // Rounds toward zero, so 113 becomes 110 at a step of 5. A step of 0 or less leaves that axis
  // unsnapped.
  if (gridX > 0) x -= x % gridX;
  if (gridY > 0) y -= y % gridY;
  PieceSize e = PieceExtent(orientation, w, h);
  // The edges are applied after the grid, so a piece is kept on the board even where the limit is
  // no grid multiple.
  if (x < 0) x = 0;
  if (x + e.w > kBoardSize - 1) x = kBoardSize - e.w;
  if (y < 0) y = 0;
  if (y + e.h > kBoardSize - 1) y = kBoardSize - e.h;
  position = {static_cast<int16_t>(x), static_cast<int16_t>(y), 0};
  return true;
}

// The level is worked out last because snapping clears it and a push changes what lies beneath. On
// failure the caller's position stays snapped, with level 0.
bool ResolveTileDrop(int ownArea, int orientation, BoardPoint& position, int number) {
  SnapBoardPoint(orientation, kTileWidth, kTileHeight, 5, 5, position);
  if (!TileRegionAllowed(ownArea, position, orientation) &&
      !PushTileOutOfSeatArea(ownArea, orientation, position, number))
    return false;
  position.level = RestingLevel(number, orientation, position);
  return true;
}

// Turning makes another corner the top left one, hence the subtracted extents. A piece 20 wide and
// 30 high at (100, 50) seen from seat 0 lands at (50, kBoardSize - 120); seat 1 keeps its
// coordinates. If either pointer is null, only the orientation turns.
void TurnToView(int viewSeat, int16_t* x, int16_t* y, uint8_t& orientation, int w, int h) {
  const int v = Quarter(viewSeat);
  if (x != nullptr && y != nullptr) {
    // Measured before orientation is changed at the end, since the formulas need the extents of
    // the unturned piece.
    PieceSize e = PieceExtent(orientation, w, h);
    const int sx = *x, sy = *y;
    int vx = sx, vy = sy;
    switch (v) {
      case 0: vx = sy; vy = kBoardSize - sx - e.w; break;
      case 2: vx = kBoardSize - sy - e.h; vy = sx; break;
      case 3: vx = kBoardSize - sx - e.w; vy = kBoardSize - sy - e.h; break;
      default: break;
    }
    *x = static_cast<int16_t>(vx);
    *y = static_cast<int16_t>(vy);
  }
  orientation = Quarter(orientation + 1 - v);
}

// The inverse of TurnToView, expecting the turned orientation on entry. For seat 0 the piece above
// is now 30 wide and 20 high at (50, kBoardSize - 120), and comes back to x = kBoardSize -
// (kBoardSize - 120) - 20 = 100 and y = 50.
void TurnToServer(int viewSeat, int16_t* x, int16_t* y, uint8_t& orientation, int w, int h) {
  const int v = Quarter(viewSeat);
  if (x != nullptr && y != nullptr) {
    PieceSize e = PieceExtent(orientation, w, h);
    const int vx = *x, vy = *y;
    int sx = vx, sy = vy;
    switch (v) {
      case 0: sx = kBoardSize - vy - e.h; sy = vx; break;
      case 2: sx = vy; sy = kBoardSize - vx - e.w; break;
      case 3: sx = kBoardSize - vx - e.w; sy = kBoardSize - vy - e.h; break;
      default: break;
    }
    *x = static_cast<int16_t>(sx);
    *y = static_cast<int16_t>(sy);
  }
  orientation = Quarter(orientation - 1 + v);
}
