// The house designer's text tables: "walls.txt", "floors.txt", "doors.txt", "stairs.txt", "misc.txt",
// "teleprts.txt", "roof.txt" (two header lines, then one row of whitespace-separated decimals a line)
// and "suppinfo.txt" (two header lines, then a one-word name, the graphic and 14 flags a line).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datagen/tiledata.h"

namespace datagen {

struct WallTableRow {
  int style, row, label;
  std::array<int, 8> graphics;
  std::array<int, 6> alternates;
  int feature;
};
struct StyledTableRow {  // "misc.txt" (8 graphics) and "roof.txt" (16)
  int style, row, label;
  std::vector<int> graphics;
  int feature;
};
struct PlainTableRow {  // "floors.txt", "teleprts.txt" (16 graphics) and "doors.txt" (8)
  int row;
  std::vector<int> graphics;
  int feature;
};
struct StairTableRow {
  int row, block;
  std::array<int, 4> pieces;
  std::array<int, 4> further;
  std::array<int, 4> multis;
  int feature;
};
struct SupportRow {
  std::string name;
  int graphic;
  // Columns 1-14 after the graphic.
  std::array<int, 14> flags;
};

std::string WallTableText(const std::vector<WallTableRow>& rows);
std::string StyledTableText(const std::vector<StyledTableRow>& rows, int graphicCount);
std::string PlainTableText(const std::vector<PlainTableRow>& rows, int graphicCount);
std::string StairTableText(const std::vector<StairTableRow>& rows);
std::string SupportInfoText(const std::vector<SupportRow>& rows);

// The sample pieces (our own graphics).
struct HousePieces {
  static constexpr int kCorner = 0x3900;      // the min x, min y corner: both edges, carries the floor
  static constexpr int kWallX = 0x3901;       // stands on the min x edge, joins along y
  static constexpr int kWallY = 0x3902;       // stands on the min y edge, joins along x
  static constexpr int kWall = 0x3903;        // an inner wall joining on every side, carries the floor
  static constexpr int kLooseWall = 0x3904;   // cannot be held up
  static constexpr int kLowWall = 0x3905;     // held, joins every side, carries no floor
  static constexpr int kFloor = 0x3910;
  static constexpr int kFloor2 = 0x3911;
  static constexpr int kFloorEraser = 12788;  // the floor tile that clears a cell
  static constexpr int kDoor = 0x3920;
  static constexpr int kDoor2 = 0x3921;
  static constexpr int kTeleporter = 0x3930;
  static constexpr int kStairBlock = 0x3940;  // a tall surface piece
  static constexpr int kStairNorth = 0x3941;  // the directional pieces run to 0x3944
  static constexpr int kStairCorner = 0x3945;  // the further pieces run to 0x3948
  static constexpr int kMisc = 0x3950;
  static constexpr int kRoof = 0x3960;
  static constexpr int kDeepRoof = 1436;
  static constexpr int kStyleLabelWalls = 1060000;
  static constexpr int kStyleLabelRoof = 1060010;
};

// The staircase multis of the stairs page's four directional pieces (ids 16-19 of the sample multi
// data, in the page's column order: north, east, south, west).
constexpr int kHouseStairMulti = 16;

// Tile data of the sample pieces: walls and doors tall, floors flat surfaces, the stair pieces tall
// surfaces, roof pieces tall with the roof flag.
std::vector<TileDataItemEntry> HousePieceTiles();

bool WriteHouseTables(const std::string& folder);

// The designer's texts for the English cliloc table: the style labels, the roof pieces' tooltips
// and the greyed page's tooltip.
std::vector<std::pair<uint32_t, std::string>> HouseDesignTexts();

}  // namespace datagen
