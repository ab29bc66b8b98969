// Tile data: the file's layout, lookups outside the tables, name formatting and the group patches.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "datagen/dataset.h"
#include "datagen/tiledata.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/tile_data.h"
#include "world/world_fixture.h"

namespace {

using datagen::TileDataItemEntry;
using datagen::TileDataLandEntry;

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tables are global, so TearDown() frees them and no test reads another's entries.
class TileDataTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeTileData(); }
  // A failed ASSERT returns from this helper only; the calling test would carry on without the new
  // tables.
  void load(const datagen::TileDataFile& file) {
    ASSERT_TRUE(datagen::WriteFile(dir.path(), "tiledata.mul", file.encode()));
    testsupport::UseBaseDirectory(dir.path());
    LoadTileData();
  }
  testsupport::TempDir dir;
};

TEST_F(TileDataTest, RecordsLieWhereTheGroupsPutThem) {
  datagen::TileDataFile file;
  // Item 32 is the first record of the second item group, so its place depends on the group size
  // and the group header both being right.
  file.setItem({32, 0x12345678, 7, 9, 0xAABBCCDD, 0x0102, 0x0304, 0x0506, 11, "first of group one"});
  file.setItem({16383, 0x800, 1, 0, 0, 0, 0, 0, 3, "last"});
  file.setLand({33, 0x40, 0x77, "rock"});
  file.setGroupHeader(513, 0xDEADBEEF);
  std::vector<uint8_t> bytes = file.encode();
  // A land group is a 4-byte header and 32 records of 26 bytes, 836 in all, and 512 of them fill
  // 0x68800 bytes. An item group is 4 + 32 * 37 = 1188 bytes.
  ASSERT_EQ(bytes.size(), 0x68800u + 512 * 1188);
  size_t item32 = 0x68800 + 1188 + 4;
  // Numbers are stored low byte first, so 0x12345678 starts with 0x78 and ends with 0x12.
  EXPECT_EQ(bytes[item32], 0x78);
  EXPECT_EQ(bytes[item32 + 3], 0x12);
  EXPECT_EQ(bytes[0x68800 + 1188], 0xEF);  // the group's header comes first
  EXPECT_EQ(bytes[836 + 4 + 26], 0x40);    // land tile 33: group 1, record 1
  load(file);
  const ItemTileData& e = GetItemTileData(32);
  EXPECT_EQ(e.flags, 0x12345678u);
  EXPECT_EQ(e.weight, 7);
  EXPECT_EQ(e.quality, 9);
  EXPECT_EQ(e.quantity, 0xAABBCCDDu);
  EXPECT_EQ(e.animation, 0x0102);
  EXPECT_EQ(e.hue, 0x0304);
  EXPECT_EQ(e.light, 0x0506);
  EXPECT_EQ(e.height, 11);
  // The name field is 20 bytes and need not end in a zero, so the length is bounded.
  EXPECT_EQ(std::string(e.name, strnlen(e.name, 20)), "first of group one");
  EXPECT_EQ(GetItemTileData(16383).height, 3);
  EXPECT_EQ(GetLandTileData(33).flags, 0x40u);
  EXPECT_EQ(GetLandTileData(33).texture, 0x77);
}

TEST_F(TileDataTest, IndicesOutsideTheTablesReadAnEmptyEntry) {
  datagen::TileDataFile file;
  // Entry 0 is filled with nonzero values so that an index clamped or folded to 0 would show up.
  file.setItem({0, 0xFFFFFFFF, 255, 255, 1, 1, 1, 1, 255, "zero"});
  file.setLand({0, 0xFFFFFFFF, 1, "zero"});
  load(file);
  for (int index : {-1, -128, 16384, 0x7FFF + 1, 0x10000}) {
    EXPECT_EQ(GetItemTileData(index).flags, 0u) << index;
    EXPECT_EQ(GetItemTileData(index).height, 0) << index;
    EXPECT_EQ(GetLandTileData(index).flags, 0u) << index;
    EXPECT_EQ(GetItemTileFlags(index), 0u) << index;
  }
}

TEST_F(TileDataTest, AShortFileLeavesTheEntriesItDoesNotReachZero) {
  datagen::TileDataFile file;
  file.setItem({5, 0x200, 1, 0, 0, 0, 0, 0, 2, "kept"});
  file.setItem({5000, 0x200, 1, 0, 0, 0, 0, 0, 2, "cut"});
  std::vector<uint8_t> bytes = file.encode();
  // Item 5 is in group 0 and survives; item 5000 is in group 156, far past the cut.
  bytes.resize(0x68800 + 1188 * 10 + 100);  // the item section ends inside group 10
  ASSERT_TRUE(datagen::WriteFile(dir.path(), "tiledata.mul", bytes));
  testsupport::UseBaseDirectory(dir.path());
  LoadTileData();
  EXPECT_EQ(GetItemTileData(5).flags, 0x200u);
  EXPECT_EQ(GetItemTileData(5000).flags, 0u);
  EXPECT_EQ(GetItemTileData(10 * 32).flags, 0u);
}

TEST_F(TileDataTest, AMissingFileLeavesEveryEntryZero) {
  testsupport::UseBaseDirectory(dir.path());
  LoadTileData();
  // A missing file still counts as loaded, with every entry zero, and a name lookup gives an empty
  // string.
  EXPECT_TRUE(TileDataLoaded());
  EXPECT_EQ(GetItemTileData(100).flags, 0u);
  EXPECT_STREQ(FormatTileName(100, false), "");
}

struct NameCase {
  const char* name;
  uint32_t flags;
  bool plural;
  const char* expected;
};

// Each row writes its own tile data file, so the name passes through the 20-byte field before it
// is formatted.
class FormatTileNameTest : public TileDataTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FormatTileNameTest, ExpandsArticleAndMarkup) {
  const NameCase& c = GetParam();
  datagen::TileDataFile file;
  file.setItem({100, c.flags, 0, 0, 0, 0, 0, 0, 0, c.name});
  load(file);
  EXPECT_STREQ(FormatTileName(100, c.plural), c.expected);
}

// Flag 0x4000 puts "a" in front, 0x8000 "an" and both together "the"; a plural takes no article.
// Between two percent signs the text before the slash is for the plural and the text after it for
// the singular, so "loa%ves/f%" gives loaves or loaf. Without the closing sign the rest is
// dropped. The last name fills all 20 bytes and leaves no room for a terminator.
INSTANTIATE_TEST_SUITE_P(
    Names, FormatTileNameTest,
    ::testing::Values(NameCase{"lantern", 0, false, "lantern"}, NameCase{"lantern", 0x4000, false, "a lantern"},
                      NameCase{"apple", 0x8000, false, "an apple"}, NameCase{"sword", 0xC000, false, "the sword"},
                      NameCase{"sword", 0xC000, true, "sword"}, NameCase{"bottle%s%", 0x4000, false, "a bottle"},
                      NameCase{"bottle%s%", 0x4000, true, "bottles"}, NameCase{"loa%ves/f%", 0, false, "loaf"},
                      NameCase{"loa%ves/f%", 0, true, "loaves"}, NameCase{"pile%s% of ash", 0, true, "piles of ash"},
                      NameCase{"open%s", 0, true, "open"}, NameCase{"open%s/x", 0, false, "open"},
                      NameCase{"abcdefghijklmnopqrst", 0x4000, false, "a abcdefghijklmnopqrst"}));

class TileDataPatchTest : public worldtest::WorldTest {
 protected:
  std::string path() const { return m_dir.file("tiledata.mul"); }
};

// The header goes to the file along with the records, so the comparison covers the whole group and
// not just the changed entry.
TEST_F(TileDataPatchTest, AnItemGroupIsWrittenToMemoryAndFileWithItsHeader) {
  // Group 512 + 1 holds graphics 32..63.
  std::vector<uint8_t> group = datagen::EncodeItemGroup(0x0BADF00D, {{40, 0x200, 5, 0, 0, 0, 0x21, 0, 6, "stool"}}, 1);
  ASSERT_EQ(group.size(), kItemPatchSize);
  ASSERT_TRUE(PatchTileData(513, group.data(), group.size()));
  EXPECT_EQ(GetItemTileData(40).height, 6);
  EXPECT_EQ(GetItemTileData(40).hue, 0x21);
  std::vector<uint8_t> bytes = ReadAll(path());
  ASSERT_EQ(bytes.size(), 0x68800u + 512 * 1188);
  EXPECT_TRUE(std::equal(group.begin(), group.end(), bytes.begin() + 0x68800 + 1188));
}

TEST_F(TileDataPatchTest, ALandGroupIsWrittenToMemoryAndFile) {
  std::vector<uint8_t> group = datagen::EncodeLandGroup(7, {{35, 0x80, 9, "shallows"}}, 1);
  ASSERT_TRUE(PatchLandTileData(1, group.data(), group.size()));
  EXPECT_EQ(GetLandTileData(35).texture, 9);
  std::vector<uint8_t> bytes = ReadAll(path());
  // Land group 1 begins right after group 0, at byte 836, and tile 35 is its record 3.
  EXPECT_TRUE(std::equal(group.begin(), group.end(), bytes.begin() + 836));
}

TEST_F(TileDataPatchTest, GroupsOutsideTheirSectionAndShortDataChangeNothing) {
  std::vector<uint8_t> before = ReadAll(path());
  std::vector<uint8_t> items = datagen::EncodeItemGroup(1, {{0, 0xFFFF, 1, 1, 1, 1, 1, 1, 1, "x"}}, 0);
  std::vector<uint8_t> land = datagen::EncodeLandGroup(1, {{0, 0xFFFF, 1, "x"}}, 0);
  // Item groups run from 512 to 1023 and land groups from 0 to 511. 0x80000200 has 512 in its low
  // bits and is negative as a signed number, so a truncated or signed comparison could let it
  // through.
  for (uint32_t g : {0u, 511u, 1024u, 0xFFFFFFFFu, 0x80000200u}) EXPECT_FALSE(PatchTileData(g, items.data(), items.size())) << g;
  for (uint32_t g : {512u, 1023u, 0xFFFFFFFFu}) EXPECT_FALSE(PatchLandTileData(g, land.data(), land.size())) << g;
  EXPECT_FALSE(PatchTileData(512, items.data(), items.size() - 1));
  EXPECT_FALSE(PatchLandTileData(0, land.data(), land.size() - 1));
  // A refused patch must leave both copies alone, so the file is compared byte for byte and the
  // table is checked after it.
  EXPECT_EQ(ReadAll(path()), before);
  EXPECT_EQ(GetItemTileData(0).flags, 0u);
}

TEST_F(TileDataPatchTest, AFileThatCannotBeOpenedForUpdateRefusesThePatch) {
  ASSERT_EQ(std::remove(path().c_str()), 0);
  std::vector<uint8_t> items = datagen::EncodeItemGroup(1, {{1, 0x200, 1, 1, 1, 1, 1, 1, 9, "x"}}, 0);
  EXPECT_FALSE(PatchTileData(512, items.data(), items.size()));
  // The refusal has to come before the table is changed, otherwise memory would hold an entry that
  // the file lacks.
  EXPECT_EQ(GetItemTileData(1).height, 0);
}

TEST_F(TileDataPatchTest, GainingTheLightFlagRebuildsTheLightListFromTheWorld) {
  // Graphics 60 and 61 both belong to group 513, so one patch replaces the data of both items
  // while they lie in the world.
  Item* lamp = groundItem(0x40000001, 60);
  Item* stool = groundItem(0x40000002, 61);
  ASSERT_NE(lamp, nullptr);
  EXPECT_FALSE(lamp->inLightList);
  std::vector<uint8_t> group = datagen::EncodeItemGroup(
      0, {{60, kTileLightSource, 1, 0, 0, 0, 0, 3, 1, "lamp"}, {61, 0, 1, 0, 0, 0, 0, 0, 1, "stool renamed"}}, 1);
  ASSERT_TRUE(PatchTileData(513, group.data(), group.size()));
  EXPECT_TRUE(lamp->inLightList);
  EXPECT_EQ(g_lightSourceList.head, lamp);
  // The stool's entry changes in the same patch but gains no light flag, so the rebuilt list must
  // leave it out.
  EXPECT_FALSE(stool->inLightList);
  // Losing it takes the lamp out again.
  group = datagen::EncodeItemGroup(0, {{60, 0, 1, 0, 0, 0, 0, 3, 1, "lamp"}}, 1);
  ASSERT_TRUE(PatchTileData(513, group.data(), group.size()));
  EXPECT_FALSE(lamp->inLightList);
  // The count is checked as well as the item's own mark, since the two could disagree if the list
  // were not rebuilt.
  EXPECT_EQ(g_lightSourceList.count, 0);
}

}  // namespace
