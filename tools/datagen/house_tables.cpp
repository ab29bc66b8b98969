// The house designer's tables and support flags.
#include "datagen/house_tables.h"

#include <sstream>

#include "datagen/dataset.h"

namespace datagen {

namespace {

// Puts spaces between the values only, with none before the first or after the last. Whatever a
// caller adds to the row must therefore bring its own leading space.
void Values(std::ostringstream& out, std::initializer_list<int> values) {
  bool first = true;
  for (int v : values) {
    if (!first) out << ' ';
    out << v;
    first = false;
  }
}

// Writes exactly count columns, each with a leading space: a short list is filled up with zeros,
// and graphics past count are dropped. The two doors with a count of 8 give " 14624 14625 0 0 0 0
// 0 0".
void Padded(std::ostringstream& out, const std::vector<int>& graphics, int count) {
  for (int i = 0; i < count; ++i) out << ' ' << (i < static_cast<int>(graphics.size()) ? graphics[i] : 0);
}

}  // namespace

// No padding is needed here, as the fixed arrays give every row 3 + 8 + 6 + 1 = 18 columns,
// matching the header's names. The "walls" line is the second of the two header lines.
std::string WallTableText(const std::vector<WallTableRow>& rows) {
  std::ostringstream out;
  out << "Style Row Label Wall1 Wall2 Wall3 Wall4 Wall5 Wall6 Wall7 Wall8 Alt1 Alt2 Alt3 Alt4 Alt5 Alt6 Feature\n";
  out << "walls\n";
  for (const WallTableRow& r : rows) {
    Values(out, {r.style, r.row, r.label});
    for (int g : r.graphics) out << ' ' << g;
    for (int g : r.alternates) out << ' ' << g;
    out << ' ' << r.feature << '\n';
  }
  return out.str();
}

// The row's width is 3 + graphicCount + 1, so 12 columns for "misc.txt" and 20 for "roof.txt". The
// header names all the graphics with one word, and the doubled newline leaves an empty second
// header line.
std::string StyledTableText(const std::vector<StyledTableRow>& rows, int graphicCount) {
  std::ostringstream out;
  out << "Style Row Label Graphics Feature\n\n";
  for (const StyledTableRow& r : rows) {
    Values(out, {r.style, r.row, r.label});
    Padded(out, r.graphics, graphicCount);
    out << ' ' << r.feature << '\n';
  }
  return out.str();
}

// Like StyledTableText but without style and label: a count of 16 gives 18 columns, a count of 8
// gives 10.
std::string PlainTableText(const std::vector<PlainTableRow>& rows, int graphicCount) {
  std::ostringstream out;
  out << "Row Graphics Feature\n\n";
  for (const PlainTableRow& r : rows) {
    out << r.row;
    Padded(out, r.graphics, graphicCount);
    out << ' ' << r.feature << '\n';
  }
  return out.str();
}

// Each row has 2 + 4 + 4 + 4 + 1 = 15 columns, in the order the header names them. The arrays are
// written as they stand, so their element order is the column order.
std::string StairTableText(const std::vector<StairTableRow>& rows) {
  std::ostringstream out;
  out << "Row Block North East South West Corner1 Corner2 Corner3 Corner4 Multi1 Multi2 Multi3 Multi4 Feature\n\n";
  for (const StairTableRow& r : rows) {
    Values(out, {r.row, r.block});
    for (int g : r.pieces) out << ' ' << g;
    for (int g : r.further) out << ' ' << g;
    for (int g : r.multis) out << ' ' << g;
    out << ' ' << r.feature << '\n';
  }
  return out.str();
}

// The name is written unquoted and a space ends it, so it must be a single word: a space inside it
// would shift the graphic and all 14 flags by a column.
std::string SupportInfoText(const std::vector<SupportRow>& rows) {
  std::ostringstream out;
  out << "Name Graphic Unused Holdable -Y1 -Y2 +X1 +X2 +Y1 +Y2 -X1 -X2 Carries MinX MinY Corner\n\n";
  for (const SupportRow& r : rows) {
    out << r.name << ' ' << r.graphic;
    for (int f : r.flags) out << ' ' << f;
    out << '\n';
  }
  return out.str();
}

// Gives one entry for each graphic listed or looped over below, 46 in all. The ids are narrowed to
// 16 bits, which all the constants of HousePieces used here fit.
std::vector<TileDataItemEntry> HousePieceTiles() {
  using P = HousePieces;
  std::vector<TileDataItemEntry> tiles;
  for (int g : {P::kCorner, P::kWallX, P::kWallY, P::kWall, P::kLooseWall, P::kLowWall})
    tiles.push_back({static_cast<uint16_t>(g), 0x10 | 0x40, 255, 0, 0, 0, 0, 0, 20, "house wall"});
  for (int g : {P::kFloor, P::kFloor2, P::kFloorEraser})
    tiles.push_back({static_cast<uint16_t>(g), 0x200, 255, 0, 0, 0, 0, 0, 0, "house floor"});
  for (int g : {P::kDoor, P::kDoor2})
    tiles.push_back({static_cast<uint16_t>(g), 0x40, 255, 0, 0, 0, 0, 0, 20, "house door"});
  tiles.push_back({static_cast<uint16_t>(P::kTeleporter), 0, 255, 0, 0, 0, 0, 0, 0, "teleporter"});
  // One loop covers the block, the four directional and the four further pieces, nine entries from
  // 0x3940 to 0x3948. It relies on these constants staying contiguous.
  for (int g = P::kStairBlock; g <= P::kStairCorner + 3; ++g)
    tiles.push_back({static_cast<uint16_t>(g), 0x200, 255, 0, 0, 0, 0, 0, 5, "house stairs"});
  for (int g = P::kMisc; g < P::kMisc + 8; ++g)
    tiles.push_back({static_cast<uint16_t>(g), 0x40, 255, 0, 0, 0, 0, 0, 10, "furnishing"});
  // This run has 16 graphics, 0x3960 to 0x396F, while "roof.txt" lists the first 15 of them and
  // then the deep roof.
  for (int g = P::kRoof; g < P::kRoof + 16; ++g)
    tiles.push_back({static_cast<uint16_t>(g), 0x10000000, 255, 0, 0, 0, 0, 0, 3, "house roof"});
  // The deep roof's number, 1436, lies outside the run above, so it needs an entry of its own; it
  // has 6 where the others have 3.
  tiles.push_back({static_cast<uint16_t>(P::kDeepRoof), 0x10000000, 255, 0, 0, 0, 0, 0, 6, "house roof"});
  return tiles;
}

bool WriteHouseTables(const std::string& folder) {
  using P = HousePieces;
  // Two wall styles: the first on pages 0 and 1, the second (needing feature bit 0x20) on page 0.
  std::vector<WallTableRow> walls = {
      {0, 0, P::kStyleLabelWalls, {P::kCorner, P::kWallX, P::kWallY, P::kWall, P::kLooseWall, P::kLowWall, P::kWall, P::kWallX},
       {P::kWallY, P::kWallX, 0, 0, 0, 0}, 0},
      {0, 1, 0, {P::kWall, P::kWall, P::kWall, P::kWall, P::kWall, P::kWall, P::kWall, P::kWall}, {0, 0, 0, 0, 0, 0}, 0},
      {1, 0, P::kStyleLabelWalls + 1, {P::kWallY, P::kWallX, P::kCorner, P::kWall, P::kWall, P::kWall, P::kWall, P::kWall},
       {0, 0, 0, 0, 0, 0}, 0x20},
  };
  std::vector<PlainTableRow> floors = {{0, {P::kFloor, P::kFloor2, P::kFloorEraser}, 0}};
  std::vector<PlainTableRow> doors = {{0, {P::kDoor, P::kDoor2}, 0}};
  std::vector<PlainTableRow> teleporters = {{0, {P::kTeleporter}, 0}};
  // Pieces and multis pair up by position: 0x3941 goes with multi 16 and 0x3944 with multi 19.
  // Reordering one list without the other would break the pairing.
  std::vector<StairTableRow> stairs = {{0, P::kStairBlock,
                                        {P::kStairNorth, P::kStairNorth + 1, P::kStairNorth + 2, P::kStairNorth + 3},
                                        {P::kStairCorner, P::kStairCorner + 1, P::kStairCorner + 2, P::kStairCorner + 3},
                                        {kHouseStairMulti, kHouseStairMulti + 1, kHouseStairMulti + 2, kHouseStairMulti + 3},
                                        0}};
  // The eight pieces fill the count of 8 passed for "misc.txt" exactly. The label 1060020 has its
  // text, "Furnishings", in HouseDesignTexts.
  std::vector<StyledTableRow> misc = {{0, 0, 1060020, {P::kMisc, P::kMisc + 1, P::kMisc + 2, P::kMisc + 3,
                                                       P::kMisc + 4, P::kMisc + 5, P::kMisc + 6, P::kMisc + 7}, 0}};
  // Fifteen pieces of the run and the deep roof make 16, the count passed for "roof.txt". Padded
  // would drop a seventeenth without any error.
  std::vector<int> roofs;
  for (int g = P::kRoof; g < P::kRoof + 15; ++g) roofs.push_back(g);
  roofs.push_back(P::kDeepRoof);
  std::vector<StyledTableRow> roof = {{0, 0, P::kStyleLabelRoof, roofs, 0}};

  //                 unused hold -y1 -y2 +x1 +x2 +y1 +y2 -x1 -x2 carry minx miny corner
  std::vector<SupportRow> support = {
      {"corner", P::kCorner, {0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1}},
      {"wallx", P::kWallX, {0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}},
      {"wally", P::kWallY, {0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0}},
      {"wall", P::kWall, {0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}},
      {"loose", P::kLooseWall, {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}},
      {"low", P::kLowWall, {0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}},
  };
  // The results are joined with &=, which does not short-circuit, so the later files are still
  // attempted after one fails. The function returns true only if all eight were written.
  bool ok = WriteTextFile(folder, "walls.txt", WallTableText(walls));
  ok &= WriteTextFile(folder, "floors.txt", PlainTableText(floors, 16));
  ok &= WriteTextFile(folder, "doors.txt", PlainTableText(doors, 8));
  ok &= WriteTextFile(folder, "teleprts.txt", PlainTableText(teleporters, 16));
  ok &= WriteTextFile(folder, "stairs.txt", StairTableText(stairs));
  ok &= WriteTextFile(folder, "misc.txt", StyledTableText(misc, 8));
  ok &= WriteTextFile(folder, "roof.txt", StyledTableText(roof, 16));
  ok &= WriteTextFile(folder, "suppinfo.txt", SupportInfoText(support));
  return ok;
}

// Holds the texts for the non-zero labels WriteHouseTables uses: 1060000, 1060001, 1060010 and
// 1060020. A new style label there needs an entry here.
std::vector<std::pair<uint32_t, std::string>> HouseDesignTexts() {
  std::vector<std::pair<uint32_t, std::string>> texts = {
      {HousePieces::kStyleLabelWalls, "Timber Walls"},
      {HousePieces::kStyleLabelWalls + 1, "Stone Walls"},
      {1060020, "Furnishings"},
      {HousePieces::kStyleLabelRoof, "Slate Roof"},
      {1062930, "This page needs an expansion the account lacks."},
      // The customization window's captions and tooltips.
      {1061016, "Walls"}, {1061017, "Doors"}, {1061018, "Floors"}, {1061019, "Stairs"}, {1061021, "Miscellaneous"},
      {1061022, "Erase"}, {1061023, "Pick a piece"}, {1061024, "Design commands"}, {1061025, "Back to the styles"},
      {1061026, "Alternate walls"}, {1061027, "Next page"}, {1061028, "Previous page"},
      {1061029, "View of floor 1"}, {1061030, "View of floor 2"}, {1061031, "View of floor 3"},
      {1061032, "View of floor 4"}, {1061033, "Go to floor 1"}, {1061034, "Go to floor 2"},
      {1061035, "Go to floor 3"}, {1061036, "Go to floor 4"}, {1061037, "Help"}, {1061038, "Cost"},
      {1061039, "Pieces ~1_COMPONENTS~, fixtures ~2_FIXTURES~ at most"}, {1061041, "Back up the design"},
      {1061042, "Commit the design"}, {1061043, "Restore the backup"}, {1061044, "Synchronise"},
      {1061045, "Clear the design"}, {1061047, "Revert to the standing house"}, {1062113, "Stairs"},
      {1062114, "Pieces"}, {1063364, "Roofs"}, {1063392, "Raise the roof"}, {1063393, "Lower the roof"},
      {1070759, "Roof height"},
  };
  // Both ends are included, giving 50 texts: 1070640 is "Roof piece 1" and 1070689 is "Roof piece
  // 50". The subtracted number is one below the first, so that the count starts at 1.
  for (uint32_t n = 1070640; n <= 1070689; ++n) texts.push_back({n, "Roof piece " + std::to_string(n - 1070639)});
  return texts;
}

}  // namespace datagen
