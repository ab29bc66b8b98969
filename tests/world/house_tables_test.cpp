// The house designer's piece tables and support flags: the seven text tables read into pages, the
// style list, alternates, the stairs page, roof tooltips, and "suppinfo.txt"'s joining flags.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "datagen/house_tables.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/house/house_tables.h"

namespace {

using P = datagen::HousePieces;

// Each test runs against its own temporary directory, made the base directory before the body
// starts, so files put there by write are found by their bare names. Nothing is loaded here: a
// test must write its files before it calls a reader.
class HouseTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::UseBaseDirectory(m_dir.path()); }
  // An existing file of the same name is replaced, which the loops that reuse one name rely on.
  // Binary mode keeps each "\n" a single byte on every platform, and the stream closes on return,
  // so a reader called next sees the whole text.
  void write(const std::string& name, const std::string& text) {
    std::ofstream out(m_dir.file(name), std::ios::binary);
    out << text;
  }
  testsupport::TempDir m_dir;
};

TEST_F(HouseTablesTest, LinesAreKeptFromTheirKindsLeastValueCount) {
  struct Case {
    int category;
    std::string line;
    bool kept;
    int feature;
  };
  // The limits follow from the pairs: walls and floors need 17 values, stairs 14, misc 11, roofs
  // 18. A mask column that is absent reads as 0, as in the kept stairs line of 14. The line with
  // "x" yields only 5 values, so it falls under the limit of 17 although more numbers follow.
  const Case cases[] = {
      {kHouseWalls, "0 0 5 1 2 3 4 5 6 7 8 9 10 11 12 13 14 32", true, 32},
      {kHouseWalls, "0 0 5 1 2 3 4 5 6 7 8 9 10 11 12 13 14", true, 0},  // 17: no required feature
      {kHouseWalls, "0 0 5 1 2 3 4 5 6 7 8 9 10 11 12 13", false, 0},    // 16: dropped
      {kHouseFloors, "3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", true, 0},
      {kHouseFloors, "3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", false, 0},
      {kHouseDoors, "0 1 2 3 4 5 6 7 8 4", true, 4},
      {kHouseDoors, "0 1 2 3 4 5 6 7", false, 0},
      {kHouseStairs, "0 1 2 3 4 5 6 7 8 9 10 11 12 13", true, 0},
      {kHouseStairs, "0 1 2 3 4 5 6 7 8 9 10 11 12", false, 0},
      {kHouseMisc, "0 0 0 1 2 3 4 5 6 7 8", true, 0},
      {kHouseMisc, "0 0 0 1 2 3 4 5 6 7", false, 0},
      {kHouseTeleporters, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 8", true, 8},
      {kHouseRoof, "0 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", true, 0},
      {kHouseRoof, "0 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14", false, 0},
      {kHouseWalls, "0 0 5 1 2 x 4 5 6 7 8 9 10 11 12 13 14 32", false, 0},  // conversion stops at "x"
      {kHouseWalls, "", false, 0},
  };
  for (const Case& c : cases) {
    // The two header lines are needed because the reader passes over the first two lines; without
    // them the line under test would be skipped and every kept case would fail.
    write("table.txt", "header one\nheader two\n" + c.line + "\n");
    ComponentTable table = ReadComponentFile("table.txt", c.category);
    // This must be an assertion that ends the test, since the next step indexes row 0, which an
    // empty table does not have.
    ASSERT_EQ(table.size(), c.kept ? 1u : 0u) << c.category << ": " << c.line;
    if (c.kept) {
      EXPECT_EQ(table[0]->featureMask, c.feature) << c.line;
    }
  }
}

TEST_F(HouseTablesTest, ColumnsLandInTheirFields) {
  // The values differ from column to column, so a shift by one shows up. A wall line is style,
  // row, label, eight graphics (11 to 18), six alternates (21 to 26) and the mask: 18 values.
  write("walls.txt", "h\nh\n2 1 1061 11 12 13 14 15 16 17 18 21 22 23 24 25 26 64\n");
  // A stairs line has no style or label: row 3, the block piece 100, eight graphics (101 to 108),
  // four multis (7 to 10), then the mask. The last multi is therefore stairMultis[3], 10.
  write("stairs.txt", "h\nh\n3 100 101 102 103 104 105 106 107 108 7 8 9 10 1\n");
  ComponentTable walls = ReadComponentFile("walls.txt", kHouseWalls);
  ASSERT_EQ(walls.size(), 1u);
  const ComponentRow& w = *walls[0];
  EXPECT_EQ(w.styleId, 2);
  EXPECT_EQ(w.rowNumber, 1);
  EXPECT_EQ(w.styleLabel, 1061);
  EXPECT_EQ(w.graphics[0], 11);
  EXPECT_EQ(w.graphics[7], 18);
  EXPECT_EQ(w.alternates[0], 21);
  EXPECT_EQ(w.alternates[5], 26);
  EXPECT_EQ(w.featureMask, 64);
  ComponentTable stairs = ReadComponentFile("stairs.txt", kHouseStairs);
  ASSERT_EQ(stairs.size(), 1u);
  EXPECT_EQ(stairs[0]->rowNumber, 3);
  EXPECT_EQ(stairs[0]->blockPiece, 100);
  EXPECT_EQ(stairs[0]->stairMultis[3], 10);
}

TEST_F(HouseTablesTest, TwoLinesOrNoFileGiveAnEmptyTable) {
  // Both lines hold 18 values and would pass as floor rows anywhere else, so the empty table shows
  // that the first two lines are skipped by position, whatever they contain.
  write("floors.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 0\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 0\n");
  EXPECT_TRUE(ReadComponentFile("floors.txt", kHouseFloors).empty());
  EXPECT_TRUE(ReadComponentFile("missing.txt", kHouseFloors).empty());
}

TEST_F(HouseTablesTest, ALongLineIsReadInPieces) {
  // 300 characters: the first 254 are one line, the rest another.
  std::string first = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 0";
  // The first row takes 42 characters and 212 blanks pad it to 254, so the "5" is the first
  // character of the second piece. If a piece held 255 characters, the "5" would go to the first
  // row and the second would start with 1.
  std::string line = first + std::string(254 - first.size(), ' ') + "5 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0";
  write("floors.txt", "h\nh\n" + line + "\n");
  ComponentTable table = ReadComponentFile("floors.txt", kHouseFloors);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0]->rowNumber, 0);
  EXPECT_EQ(table[1]->rowNumber, 5);
}

TEST_F(HouseTablesTest, PagesStylesAndTheStyleList) {
  ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
  HouseComponentTables tables;
  tables.read();
  // Pages are counted per style: wall style 0 has two and style 1 has one. A call without a style,
  // as for floors, asks for a category that is not split this way.
  EXPECT_EQ(tables.pageCount(kHouseWalls, 0), 2);
  EXPECT_EQ(tables.pageCount(kHouseWalls, 1), 1);
  EXPECT_EQ(tables.pageCount(kHouseFloors), 1);
  EXPECT_EQ(tables.styleCount(kHouseWalls), 2);
  EXPECT_EQ(tables.styleListPageCount(kHouseWalls), 1);
  ASSERT_NE(tables.styleEntry(kHouseWalls, 1), nullptr);
  EXPECT_EQ(tables.styleEntry(kHouseWalls, 1)->graphics[4], P::kWall);  // shown by the fifth graphic
  // Valid positions are 0 and 1 for two styles, and one past the end gives null instead of an
  // entry. The same holds for page 1 of wall style 1 below.
  EXPECT_EQ(tables.styleEntry(kHouseWalls, 2), nullptr);
  ASSERT_NE(tables.page(kHouseWalls, 1, 0), nullptr);
  EXPECT_EQ(tables.page(kHouseWalls, 1, 0)->graphics[0], P::kWall);
  EXPECT_EQ(tables.page(kHouseWalls, 1, 1), nullptr);
  EXPECT_EQ(tables.page(kHouseFloors, 0)->graphics[2], P::kFloorEraser);
  EXPECT_TRUE(tables.isFixture(P::kDoor2));
  EXPECT_TRUE(tables.isFixture(P::kTeleporter));
  EXPECT_FALSE(tables.isFixture(P::kWall));
  EXPECT_TRUE(tables.isStairPiece(P::kStairBlock));
  EXPECT_TRUE(tables.isStairPiece(P::kStairCorner + 3));
  EXPECT_FALSE(tables.isStairPiece(P::kFloor));
  EXPECT_EQ(tables.stairColumn(P::kStairBlock), 0);
  EXPECT_EQ(tables.stairColumn(P::kStairNorth + 2), 3);
  // Being a stair piece does not imply having a column: corner pieces pass isStairPiece but answer
  // -1, so a caller must check before using the result as an index.
  EXPECT_EQ(tables.stairColumn(P::kStairCorner), -1);
}

TEST_F(HouseTablesTest, PickingFindsTheFirstRowOfAPiece) {
  ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
  HouseComponentTables tables;
  tables.read();
  struct Case {
    int graphic;
    bool found;
    int category, style, row;
    bool alternate;
  };
  const Case cases[] = {
      {P::kCorner, true, kHouseWalls, 0, 0, false},       {P::kWall, true, kHouseWalls, 0, 0, false},
      {P::kFloor2, true, kHouseFloors, 0, 0, false},      {P::kDoor2, true, kHouseDoors, 0, 0, false},
      {P::kStairBlock, true, kHouseStairs, 0, 0, false},  {P::kStairCorner + 2, true, kHouseStairs, 0, 0, false},
      {P::kMisc + 7, true, kHouseMisc, 0, 0, false},      {P::kTeleporter, true, kHouseTeleporters, 0, 0, false},
      {P::kDeepRoof, true, kHouseRoof, 0, 0, false},      {0x3999, false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // A fresh result for each graphic keeps values from an earlier hit from satisfying a later
    // case.
    HouseComponentTables::Found found;
    ASSERT_EQ(tables.findComponentCategory(c.graphic, found), c.found) << c.graphic;
    if (!c.found) continue;
    EXPECT_EQ(found.category, c.category) << c.graphic;
    EXPECT_EQ(found.style, c.style) << c.graphic;
    EXPECT_EQ(found.row, c.row) << c.graphic;
    EXPECT_EQ(found.alternate, c.alternate) << c.graphic;
  }
  // A graphic only among a wall row's alternates sets the alternate flag; style and row come along.
  write("walls.txt", "h\nh\n3 2 0 1 2 3 4 5 6 7 8 70 71 0 0 0 0 0\n");
  // The file on disk has changed, so the tables must be read again before the new row can be
  // found. Style 3 and row 2 are the numbers in its first two columns, not its position, which is
  // 0.
  tables.read();
  HouseComponentTables::Found found;
  ASSERT_TRUE(tables.findComponentCategory(71, found));
  EXPECT_EQ(found.category, kHouseWalls);
  EXPECT_EQ(found.style, 3);
  EXPECT_EQ(found.row, 2);
  EXPECT_TRUE(found.alternate);
}

TEST_F(HouseTablesTest, SeventeenLabelRowsMakeTwoStyleListPagesAndMisnumberedStylesAreEmpty) {
  std::string text = "h\nh\n";
  // Label rows numbered 5, 6, ... in column 1: position 0 of the list is style 0, which has no rows.
  for (int i = 0; i < 17; ++i) text += std::to_string(5 + i) + " 0 " + std::to_string(1000 + i) + " 1 2 3 4 5 6 7 8 0\n";
  // The style ids run from 5 to 21, so the list counts 17 styles while a lookup by style 0 matches
  // no row: its page count is 0 and its page null. Code that takes a list position for a style id
  // must cope with that.
  write("misc.txt", text);
  HouseComponentTables tables;
  tables.read();
  EXPECT_EQ(tables.styleCount(kHouseMisc), 17);
  EXPECT_EQ(tables.styleListPageCount(kHouseMisc), 2);
  EXPECT_EQ(tables.pageCount(kHouseMisc, 0), 0);
  EXPECT_EQ(tables.page(kHouseMisc, 0, 0), nullptr);
}

TEST(HouseSlots, WallAlternates) {
  WallRow with;
  with.graphics = {1, 2, 3, 4, 5, 6, 7, 8};
  with.alternates = {12, 13, 14, 15, 16, 17};
  WallRow without = with;
  without.alternates = {0, 13, 14, 0, 0, 0};
  // With all alternates set, slots 0, 1, 2, 4, 5 and 6 take alternates 0, 1, 4, 2, 3 and 5, while
  // slots 3 and 7 have none and keep their graphic. A zero alternate falls back to the graphic, so
  // slot 0 shows 1. In the sparse row alternate 2 (14) moves from slot 4 to slot 5, and slot 4
  // keeps 5.
  const int withExpected[8] = {12, 13, 16, 4, 14, 15, 17, 8};
  const int withoutExpected[8] = {1, 13, 3, 4, 5, 14, 7, 8};
  for (int slot = 0; slot < 8; ++slot) {
    EXPECT_EQ(WallSlotGraphic(with, slot, false), slot + 1);
    EXPECT_EQ(WallSlotGraphic(with, slot, true), withExpected[slot]) << slot;
    EXPECT_EQ(WallSlotGraphic(without, slot, true), withoutExpected[slot]) << slot;
  }
}

TEST(HouseSlots, StairsPage) {
  StairRow row;
  row.blockPiece = 100;
  row.graphics = {103, 104, 105, 106, 107, 108, 109, 110};
  row.stairMultis = {11, 12, 13, 14};
  // Slots 4 to 7 show the first four graphics and carry the four multis, slots 10 to 13 the other
  // four graphics, and slot 14 the block piece. Slot 15 repeats 103 from slot 4 but with multi 0,
  // so the graphic alone does not tell the two apart.
  const int graphic[16] = {0, 0, 0, 0, 103, 104, 105, 106, 0, 0, 107, 108, 109, 110, 100, 103};
  const int multi[16] = {0, 0, 0, 0, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(StairSlot(row, slot).graphic, graphic[slot]) << slot;
    EXPECT_EQ(StairSlot(row, slot).multi, multi[slot]) << slot;
  }
}

TEST(HouseSlots, RoofTooltips) {
  struct Case {
    int style, page, slot, cliloc;
  };
  // The number is not a plain sum of base and slot, and 0 means the slot has no tooltip. Style 6
  // jumps from 1070650 at slot 10 to 1070652 at slot 11. Style 7 runs on across pages: slot 15
  // gives 1070656, and slot 2 of page 1, three places on, gives 1070659.
  const Case cases[] = {
      {0, 0, 0, 1070640},  {5, 0, 14, 1070654},  {5, 0, 15, 0},        {5, 1, 1, 0},
      {14, 1, 1, 1070656}, {14, 1, 4, 1070659},  {14, 1, 5, 1070682},  {14, 1, 6, 1070683},
      {14, 1, 9, 1070684}, {14, 1, 13, 1070688}, {14, 1, 14, 0},       {15, 1, 14, 1070689},
      {6, 0, 10, 1070650}, {6, 0, 11, 1070652},  {7, 0, 15, 1070656},  {7, 1, 2, 1070659},
      {7, 1, 3, 0},        {8, 0, 5, 1070665},   {9, 0, 6, 1070680},   {10, 0, 7, 1070681},
      {11, 0, 8, 1070666}, {13, 0, 15, 1070673}, {12, 1, 2, 1070674},  {12, 1, 4, 1070676},
      {12, 1, 10, 1070677}, {12, 1, 12, 1070679}, {12, 1, 13, 0},      {16, 0, 14, 1070654},
      {17, 1, 1, 1070656}, {17, 1, 12, 1070687}, {17, 1, 15, 1070654}, {16, 1, 13, 0},
      {18, 0, 0, 0},       {3, 2, 0, 0},         {14, 2, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoofTooltip(c.style, c.page, c.slot), c.cliloc) << c.style << "/" << c.page << "/" << c.slot;
}

TEST(HouseSlots, RequiredFeatureGreysAPage) {
  WallRow row;
  // A mask of 0 requires nothing, so the page stays usable even with no features at all. With 0x20
  // required, 0x1F lacks that bit and greys the page, while 0x3F contains it.
  EXPECT_FALSE(IsPageGreyed(row, 0));
  row.featureMask = 0x20;
  EXPECT_TRUE(IsPageGreyed(row, 0x1F));
  EXPECT_FALSE(IsPageGreyed(row, 0x3F));
}

TEST_F(HouseTablesTest, SupportInfoLines) {
  write("suppinfo.txt",
        "name graphic flags\n\n"
        "first 10 0 1 0 0 0 0 0 0 0 0 1 1 0 0\n"
        "again 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"   // the graphic again: ignored
        "short 11 0 1 0 0 0 0 0 0 0 0 1 1 0\n"      // 15 numbers after the name: dropped
        "long 12 0 1 0 0 0 0 0 0 0 0 0 0 1 1 9\n"   // 17 values still convert to 16
        "corner 13 5 7 0 0 0 0 0 0 0 0 1 1 1 1\n");
  LoadSupportInfo();
  // Only "first", "long" and "corner" remain; the heading, the blank line, the repeated graphic
  // and the short line add nothing.
  EXPECT_EQ(g_supportInfo.size(), 3u);
  // The repeated line for graphic 10 is all zeros, so true here shows that the first entry was
  // kept.
  EXPECT_TRUE(g_supportInfo.isHoldable(10));
  EXPECT_TRUE(g_supportInfo.carriesFloor(10));
  EXPECT_EQ(g_supportInfo.edgeMask(10), 1);
  EXPECT_EQ(g_supportInfo.find(11), nullptr);
  EXPECT_EQ(g_supportInfo.edgeMask(13), 7);
  // The last two columns add 6 to the edge mask: "long" ends its sixteen values in 0 0 1 1 and
  // gives 6, while "first" with 1 1 0 0 gives 1 and "corner" with all four set gives 7.
  EXPECT_EQ(g_supportInfo.edgeMask(12), 6);
  // Graphics without an entry answer false, so callers need not look them up first.
  EXPECT_FALSE(g_supportInfo.isCorner(0));
  EXPECT_FALSE(g_supportInfo.isCorner(999));
  // The table is global and outlives the fixture, so entries left here would reach later tests in
  // the same program.
  g_supportInfo.clear();
}

TEST(SupportJoin, EachSideAndPairing) {
  // Columns after the graphic: unused, holdable, -y1 -y2 +x1 +x2 +y1 +y2 -x1 -x2, then four more.
  SupportInfoTable table;
  ASSERT_TRUE(table.addLine("a 1 0 1 1 0 1 0 0 0 0 0 0 0 0 0"));  // -y first, +x first
  ASSERT_TRUE(table.addLine("b 2 0 1 0 0 0 0 1 0 1 0 0 0 0 0"));  // +y first, -x first
  ASSERT_TRUE(table.addLine("c 3 0 1 0 1 0 0 0 1 0 0 0 0 0 0"));  // -y second, +y second
  ASSERT_TRUE(table.addLine("d 4 0 1 0 0 0 1 0 0 0 1 0 0 0 0"));  // +x second, -x second
  struct Case {
    int a, b, dx, dy;
    bool joins;
  };
  // The offset leads from a to b, and the side of a facing b must match the opposite side of b in
  // the same pairing. At (0, -1), 1 has -y first and 2 has +y first, so they join; 3 has only +y
  // second, so 1 and 3 do not. Graphic 9 has no entry and joins nothing from either side, and a
  // diagonal offset never joins here.
  const Case cases[] = {
      {1, 2, 0, -1, true},  {2, 1, 0, 1, true},   {1, 2, 1, 0, true},   {2, 1, -1, 0, true},
      {1, 2, 0, 1, false},  {1, 2, -1, 0, false}, {1, 3, 0, -1, false},  // first meets second: no
      {3, 3, 0, -1, true},  {3, 3, 0, 1, true},   {4, 4, 1, 0, true},   {4, 4, -1, 0, true},
      {4, 1, 1, 0, false},  {1, 9, 1, 0, false},  {9, 1, 1, 0, false},  {1, 2, 1, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(table.canJoin(c.a, c.b, c.dx, c.dy), c.joins) << c.a << "," << c.b << " at " << c.dx << "," << c.dy;
}

}  // namespace
