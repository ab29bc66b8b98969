// The mahjong board's fixed layout and the rules of where pieces may lie: the fourteen regions of the
// 670x670 board, turning positions, orientations and seat numbers between the server's frame (its
// seat 1 at the bottom) and the player's view (his own seat at the bottom), piece extents, the level
// a tile rests at, and where a dropped tile ends. Plain computation; only the resting level reads
// the open board's tiles.
#pragma once

#include <cstdint>

// The top-left corner of a piece and its stacking level.
struct BoardPoint {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t level = 0;
};

// An inclusive rectangle of the board with two level values no rule reads.
struct BoardRegion {
  int16_t x1, y1, x2, y2;
  uint16_t level1, level2;
};

constexpr int kBoardSize = 670;
constexpr int kRegionCount = 14;
constexpr uint8_t kNoRegion = 255;
// Every caller's own area: the own seat's edge strip.
constexpr int kOwnArea = 1;
constexpr int kTileWidth = 20, kTileHeight = 30;
constexpr int kDealerWidth = 40, kDealerHeight = 20;
constexpr int kWallBreakSize = 25;

// A piece's width and height on the board.
struct PieceSize {
  int w;
  int h;
};

extern BoardRegion g_boardRegions[kRegionCount];
// Fills the region table (start-up; the table is also filled statically).
void InitBoardRegions();

// Seat numbers and orientations are two-bit values; whatever the server sends is taken modulo 4.
inline uint8_t Quarter(int value) { return static_cast<uint8_t>(((value % 4) + 4) % 4); }

// (w, h) upright (orientations 1 and 3), (h, w) lying across (0 and 2); the orientation is taken
// modulo 4, so no byte gives a negative extent.
PieceSize PieceExtent(int orientation, int w, int h);
PieceSize TileExtent(int orientation);
// The inclusive bottom-right corner of a tile.
BoardPoint TileLastCorner(BoardPoint position, int orientation);

// The lowest region containing the point, or kNoRegion.
uint8_t FindBoardRegion(int x, int y);
bool RangesOverlap(int a1, int a2, int b1, int b2);
bool TileRectsOverlap(BoardPoint position, int orientation, BoardPoint x1y1, BoardPoint x2y2);
bool TileInsideRect(BoardPoint position, int orientation, BoardPoint x1y1, BoardPoint x2y2);
// The first region the tile overlaps, or kNoRegion; it is forbidden when it is another seat's edge
// strip.
uint8_t TileRegion(BoardPoint position, int orientation);
bool TileRegionAllowed(int ownArea, BoardPoint position, int orientation);

// One above the highest tile of the open board (other than number) that overlaps the given tile.
uint8_t RestingLevel(int number, int orientation, BoardPoint position);

bool ValidateTileDrop(int ownArea, int orientation, BoardPoint position, int number);
bool ValidateTilePlacement(int ownArea, int orientation, BoardPoint position);
bool ValidateTileMove(int ownArea, int oldOrientation, BoardPoint oldPosition, int newOrientation,
                      BoardPoint newPosition, int number);
bool PushTileOutOfSeatArea(int ownArea, int orientation, BoardPoint& position, int number);
bool SnapBoardPoint(int orientation, int w, int h, int gridX, int gridY, BoardPoint& position);
bool ResolveTileDrop(int ownArea, int orientation, BoardPoint& position, int number);

// Turning with the view seat v (the player's server seat). x and y may be null: then only the
// orientation (or a seat number in its place) is turned. The extent is the piece's in the frame the
// position comes from.
void TurnToView(int viewSeat, int16_t* x, int16_t* y, uint8_t& orientation, int w, int h);
void TurnToServer(int viewSeat, int16_t* x, int16_t* y, uint8_t& orientation, int w, int h);
