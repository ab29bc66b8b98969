/*
 * Checks how map data is looked up: the facet table, block and cell numbering, land and statics
 * blocks with their diff records, the digest check on land blocks, and the distance and slope
 * worked out from positions and heights. Tests on the fixture fill its map, statics and diff
 * members first and then call open(), after which the world functions read that data. The digest
 * check has no call of its own here: it runs as a side effect of GetLandZ, and its reports are
 * collected in the fixture's sent list.
 */
#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <cstring>

#include "datagen/index_data.h"
#include "support/bytes.h"
#include "world/facets.h"
#include "world/map_fixture.h"
#include "world/player_state.h"

using namespace worldtest;
using testsupport::Bytes;
using testsupport::Cat;

namespace {

TEST(FacetTable, AccessorsFollowTheTable) {
  struct Row {
    int facet;
    // Size and wrap size differ just for facets 0 and 1, which are 7168 cells wide but wrap at
    // 5120. Those two also share their map and statics rows and are told apart by their diff
    // files.
    int width, height, wrapWidth, wrapHeight, mapRow, staticsRow, mapDiffRow;
    const char* name;
  };
  const Row rows[] = {
      {0, 7168, 4096, 5120, 4096, 0, 2, 27, "Ostry"},
      {1, 7168, 4096, 5120, 4096, 0, 2, 28, "Wenlow"},
      {2, 2304, 1600, 2304, 1600, 32, 34, 29, "Dunmarra"},
      {3, 2560, 2048, 2560, 2048, 39, 41, 30, "Kessic"},
      {4, 1448, 1448, 1448, 1448, 44, 46, 31, "Sarvel Islands"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.facet);
    EXPECT_EQ(GetFacetWidth(r.facet), r.width);
    EXPECT_EQ(GetFacetHeight(r.facet), r.height);
    EXPECT_EQ(GetFacetWrapWidth(r.facet), r.wrapWidth);
    EXPECT_EQ(GetFacetWrapHeight(r.facet), r.wrapHeight);
    EXPECT_EQ(GetFacetMapFile(r.facet), r.mapRow);
    EXPECT_EQ(GetFacetStaticsFile(r.facet), r.staticsRow);
    EXPECT_EQ(GetFacetStaticsIndexFile(r.facet), r.staticsRow - 1);
    EXPECT_EQ(GetFacetMapDiffFile(r.facet), r.mapDiffRow);
    // The statics diff files come in pairs, index before data, so facet 3 uses rows 23 and 24.
    EXPECT_EQ(GetFacetStaticsDiffIndexFile(r.facet), 17 + 2 * r.facet);
    EXPECT_EQ(GetFacetStaticsDiffFile(r.facet), 18 + 2 * r.facet);
    // The rows name the files the table says.
    EXPECT_STREQ(GetDataFileRow(GetFacetMapDiffFile(r.facet))->name, ("mapdif" + std::to_string(r.facet) + ".mul").c_str());
    EXPECT_STREQ(GetFacetName(r.facet), r.name);
  }
  // A name lookup tolerates a bad facet number, unlike the width and map file lookups in the next
  // test, which end the process.
  EXPECT_STREQ(GetFacetName(5), "Unknown");
  EXPECT_STREQ(GetFacetName(-1), "Unknown");
}

TEST(FacetTable, UnknownFacetIsFatal) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not take the test program with
  // it; the text is matched against the child's error output.
  EXPECT_EXIT(GetFacetWidth(5), ::testing::ExitedWithCode(1), "Unknown facet 5.");
  EXPECT_EXIT(GetFacetMapFile(-1), ::testing::ExitedWithCode(1), "Unknown facet -1.");
}

TEST(FacetTable, FindFacetByName) {
  EXPECT_EQ(FindFacetByName("Welcome to Wenlow!"), 1);
  EXPECT_EQ(FindFacetByName("Ostry"), 0);
  EXPECT_EQ(FindFacetByName("the Sarvel Islands coast"), 4);
  // No match gives 5, one past the last facet. That number is fatal to GetFacetWidth, so a caller
  // has to test the result before using it.
  EXPECT_EQ(FindFacetByName("nowhere"), 5);
  EXPECT_EQ(FindFacetByName(""), 5);
}

TEST(FacetTable, NotorietyQueryFollowsTheFacetFlag) {
  g_currentFacet = 0;
  EXPECT_TRUE(FacetUsesNotorietyQuery());
  g_currentFacet = 2;
  EXPECT_FALSE(FacetUsesNotorietyQuery());
  // The current facet is a global, so it goes back to 0 for the tests that follow.
  g_currentFacet = 0;
}

class TerrainDataTest : public MapFixture {};

TEST_F(TerrainDataTest, BlocksRunDownTheColumns) {
  open();
  EXPECT_EQ(GetBlockNumber(0, 0), 0);
  EXPECT_EQ(GetBlockNumber(0, 8), 1);
  // Blocks count down a column first, and 4096 / 8 = 512 blocks make a column, so one block east
  // adds 512. Cells inside a block count along the row instead: (1007, 1001) is row 1, column 7,
  // cell 15.
  EXPECT_EQ(GetBlockNumber(8, 0), 512);
  EXPECT_EQ(GetBlockNumber(1000, 1003), 125 * 512 + 125);
  EXPECT_EQ(GetCellInBlock(1000, 1003), 3 * 8 + 0);
  EXPECT_EQ(GetCellInBlock(1007, 1001), 1 * 8 + 7);
}

TEST_F(TerrainDataTest, LandCellsReadFromTheirBlockAndDiffComesFirst) {
  datagen::MapBlock a = FlatBlock(3, 0);
  a.cells[Cell(1001, 1002)] = {77, -12};
  map[Block0(1000, 1000)] = a;
  map[Block0(1008, 1000)] = FlatBlock(3, 4);
  mapDiff.push_back({Block0(1008, 1000), FlatBlock(113, 9)});
  open();
  EXPECT_EQ(GetLandZ(1001, 1002), -12);
  EXPECT_EQ(GetLandTileIdAt(1001, 1002), 77);
  EXPECT_EQ(GetLandZ(1000, 1000), 0);
  EXPECT_EQ(GetLandZ(1010, 1003), 9);  // the diff record, not the map's 4
  EXPECT_EQ(GetLandTileIdAt(1010, 1003), 113);
  // Blocks past the end of the file read as missing.
  EXPECT_EQ(GetLandZ(2000, 2000), 0);
  EXPECT_EQ(GetLandTileIdAt(2000, 2000), kNoLandTile);
  EXPECT_EQ(GetLandTileIdAt(-1, 5), kNoLandTile);
  int corners[4];
  GetLandCornerZ(1000, 1001, corners);
  EXPECT_EQ(corners[0], 0);
  EXPECT_EQ(corners[1], 0);
  // Corner 2 is the diagonal neighbour (x + 1, y + 1), here the cell (1001, 1002) set to -12
  // above.
  EXPECT_EQ(corners[2], -12);
  EXPECT_EQ(corners[3], 0);
  // The array still holds -12 from the call before, so a call that left it untouched would fail
  // the next check.
  GetLandCornerZ(-3, 1001, corners);
  EXPECT_EQ(corners[0] | corners[1] | corners[2] | corners[3], 0);
}

TEST_F(TerrainDataTest, GetLandZFoldsOnceAndAFarPositionReadsAsMissing) {
  datagen::MapBlock first = FlatBlock(3, 0);
  first.cells[Cell(5, 6)] = {3, 21};
  map[Block0(0, 0)] = first;
  datagen::MapBlock last = FlatBlock(3, 0);
  last.cells[Cell(7167, 4095)] = {3, -7};
  map[Block0(7167, 4095)] = last;
  open();
  // The fold uses the full map size of 7168 by 4096, not the wrap width of 5120. One fold turns
  // (-1, -1) into (7167, 4095), while -7170 becomes -2 and is still outside.
  EXPECT_EQ(GetLandZ(7168 + 5, 6), 21);
  EXPECT_EQ(GetLandZ(5, 4096 + 6), 21);
  EXPECT_EQ(GetLandZ(-1, -1), -7);
  // Still outside after one fold: no block, z 0 (no read before the file's first record).
  EXPECT_EQ(GetLandZ(-7168 - 2, 6), 0);
  EXPECT_EQ(GetLandZ(5, 3 * 4096), 0);
  EXPECT_EQ(GetLandZ(-30000, -30000), 0);
}

TEST_F(TerrainDataTest, StaticsBlocksAreWholeRecords) {
  statics[Block0(1000, 1000)] = {{0x0519, 1, 2, 0, 0}, {0x4123, 3, 4, 5, 6}};
  statics[Block0(1000, 1008)] = {};
  mapDiff.clear();
  // The map's own block is empty, so the single record found below can come only from the diff.
  staticsDiff.push_back({Block0(1000, 1008), {{0x0080, 7, 7, -3, 0}}});
  open();
  uint32_t length = 0;
  const uint8_t* records = GetStaticsBlock(Block0(1000, 1000), &length, nullptr);
  ASSERT_NE(records, nullptr);
  // A record takes 7 bytes: two for the graphic, one each for x, y and z, and two for the hue.
  EXPECT_EQ(length, 14u);
  records = GetStaticsBlock(Block0(1000, 1008), &length, nullptr);
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(length, 7u);
  EXPECT_EQ(records[0] | records[1] << 8, 0x0080);
  EXPECT_EQ(GetStaticsBlock(Block0(1000, 1016), &length, nullptr), nullptr);
  // The length still held 7, so a missing block has to write the zero itself.
  EXPECT_EQ(length, 0u);
}

TEST_F(TerrainDataTest, StaticsEntryWithATrailingPartialRecordGivesWholeRecordsOnly) {
  open();
  // The data files are closed before the pair on disk is replaced and opened again afterwards, so
  // that the lookup reads the new contents.
  CloseDataFiles();
  // Block 1 holds 10 bytes: one record and three stray bytes.
  ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "staidx0.mul", "statics0.mul",
                                        {{std::nullopt, 0}, {std::vector<uint8_t>(10, 1), 0}}));
  OpenDataFiles();
  uint32_t length = 99;
  ASSERT_NE(GetStaticsBlock(1, &length, nullptr), nullptr);
  EXPECT_EQ(length, 7u);
}

// The expected nibble of a block by the check's rule, from the record's digest.
uint8_t DigestNibble(uint32_t block, const datagen::MapBlock& record) {
  const std::vector<uint8_t> bytes = datagen::MapBlockBytes(record);
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, bytes.size(), bytes.data());
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, sizeof digest, digest);
  // An even block such as 1024 is checked against digest byte 2, an odd one such as 1025 against
  // byte 4, in both cases by the low four bits.
  return block % 2 == 0 ? digest[2] & 0x0F : digest[4] & 0x0F;
}

// Two blocks share a byte, the even one in the high half, and the other half must survive the
// write. Blocks 1024 and 1025 in the next test both live in byte 512.
void SetNibble(std::vector<uint8_t>& table, uint32_t block, uint8_t value) {
  uint8_t& byte = table[block / 2];
  byte = block % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | value << 4) : static_cast<uint8_t>((byte & 0xF0) | value);
}

TEST_F(TerrainDataTest, MapBlockCheckReportsAMismatchOnceWithTheRecordAsRead) {
  datagen::MapBlock good = FlatBlock(3, 1), bad = FlatBlock(3, 2), patched = FlatBlock(113, 7);
  good.header = 0x11223344;
  bad.header = 0xAABBCCDD;
  const uint32_t goodBlock = Block0(16, 0), badBlock = Block0(16, 8), patchedBlock = Block0(24, 0);
  map[goodBlock] = good;
  map[badBlock] = bad;
  map[patchedBlock] = FlatBlock(3, 0);
  mapDiff.push_back({patchedBlock, patched});
  open();
  std::vector<uint8_t> table(goodBlock / 2 + 1 + 1024, 0);
  SetNibble(table, goodBlock, DigestNibble(goodBlock, good));
  // Flipping the lowest bit makes the stored value certain to differ from the digest.
  SetNibble(table, badBlock, static_cast<uint8_t>(DigestNibble(badBlock, bad) ^ 1));
  SetNibble(table, patchedBlock, DigestNibble(patchedBlock, patched));  // digested from the diff record
  SetMapBlockDigestTable(table.data(), table.size());

  // A read with the check off does not mark the block as digested: the same block is still
  // reported once the flag is on.
  GetLandZ(16, 8);
  EXPECT_TRUE(sent.empty()) << "the check is off";
  g_mapBlockCheck = true;
  GetLandZ(16, 0);
  GetLandZ(24, 0);
  EXPECT_TRUE(sent.empty());
  // A mismatch is reported but does not block the data; the height of the differing record is
  // still returned.
  EXPECT_EQ(GetLandZ(17, 9), 2);
  ASSERT_EQ(sent.size(), 1u);
  // Bytes 1 to 4 are the block number, high byte first: 0x0401 is 1025, the block of (16, 8).
  // Seven leading bytes and the 196-byte record make 203.
  const Bytes expected = Cat({{0xC5, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00}, datagen::MapBlockBytes(bad)});
  EXPECT_EQ(expected.size(), 203u);
  EXPECT_EQ(sent[0], expected);
  GetLandZ(18, 10);
  GetLandZ(16, 8);
  EXPECT_EQ(sent.size(), 1u) << "each block is digested once";
}

TEST_F(TerrainDataTest, MapBlockCheckLeavesBlocksPastTheTableAndWithoutATable) {
  const uint32_t far = Block0(6200, 16);  // past a table of 393,216 blocks
  // Guards the premise: (6200, 16) is block 775 * 512 + 2 = 396,802, and 196,608 bytes of two
  // entries each end at 393,216.
  ASSERT_GE(far, 393216u);
  map[far] = FlatBlock(3, 4);
  map[Block0(16, 0)] = FlatBlock(3, 4);
  open();
  g_mapBlockCheck = true;
  GetLandZ(16, 0);  // no table installed: nothing is sent
  std::vector<uint8_t> table(196608, 0xFF);  // every nibble 15: most blocks mismatch
  SetMapBlockDigestTable(table.data(), table.size());
  EXPECT_EQ(GetLandZ(6200, 16), 4);
  EXPECT_TRUE(sent.empty());
}

TEST_F(TerrainDataTest, WrapDistance) {
  open();
  struct Case {
    MapPosition a, b;
    int distance;
  };
  // The distance is the larger of the two axis distances, each taken the short way round: 5119 to
  // 1 is 2 across the wrap at 5120. Positions on opposite sides of x 5120 give 9999. When both lie
  // beyond it nothing wraps, so rows 10 and 4000 stay 3990 apart.
  const Case cases[] = {
      {{5119, 10, 0}, {1, 10, 0}, 2},      {{5119, 10, 0}, {5121, 10, 0}, 9999}, {{5121, 10, 0}, {5119, 10, 0}, 9999},
      {{10, 4095, 0}, {10, 2, 0}, 3},      {{100, 100, 0}, {103, 96, 0}, 4},     {{5200, 10, 0}, {5300, 4000, 0}, 3990},
      {{0, 0, 0}, {2560, 2048, 0}, 2560},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapDistance(c.a, c.b), c.distance) << c.a.x << "," << c.a.y << " " << c.b.x;
}

TEST_F(TerrainDataTest, LandSlope) {
  // Cells (x, y) = T, (x+1, y) = R, (x, y+1) = L, (x+1, y+1) = B, one case per 2 x 2 square.
  struct Case {
    int t, r, l, b, code, roughness;
  };
  // Roughness is |t - b| + |r - l|, so {10, 3, 4, 5} gives 5 + 1 = 6. The code tells which corner
  // or side is high, such as 1 for b alone and 2 for l and b. Code 0 means r and b high, but the
  // squares of roughness 5 and 6 return it too.
  const Case cases[] = {
      {0, 0, 0, 10, 1, 10},  {0, 0, 10, 10, 2, 20}, {0, 10, 0, 10, 0, 20},  {10, 0, 0, 0, 5, 10},
      {10, 0, 9, 0, 4, 19}, {10, 9, 0, 0, 6, 19},  {10, 3, 4, 5, 0, 6},    {0, 9, 0, 0, 7, 9},
      {0, 0, 9, 0, 3, 9},   {0, 2, 0, 3, 0, 5},
  };
  datagen::MapBlock block = FlatBlock(3, 0);
  int i = 0;
  for (const Case& c : cases) {
    // Four squares fit in a row of the block, and the step of 2 keeps them from sharing cells. Ten
    // cases reach y 5, so they all stay inside block 0.
    const int x = (i % 4) * 2, y = (i / 4) * 2;
    block.cells[Cell(x, y)].z = static_cast<int8_t>(c.t);
    block.cells[Cell(x + 1, y)].z = static_cast<int8_t>(c.r);
    block.cells[Cell(x, y + 1)].z = static_cast<int8_t>(c.l);
    block.cells[Cell(x + 1, y + 1)].z = static_cast<int8_t>(c.b);
    ++i;
  }
  map[0] = block;
  open();
  i = 0;
  for (const Case& c : cases) {
    int roughness = -1;
    EXPECT_EQ(GetLandSlope((i % 4) * 2, (i / 4) * 2, 0x104, &roughness), c.code) << "case " << i;
    EXPECT_EQ(roughness, c.roughness) << "case " << i;
    ++i;
  }
}

}  // namespace
