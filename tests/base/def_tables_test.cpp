/*
 * Checks the parser for .def lines and the global tables that LoadDefTables fills from such files.
 * A fixture test writes its files into a temporary installation, sets hooks if it needs them,
 * opens the data files, loads the tables and then asks translate what an id becomes. That order
 * matters, because loading reads the files and may already call the hooks. Tables and hooks are
 * process-wide, so they are released and reset after each fixture test.
 */
#include "base/def_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "datagen/dataset.h"
#include "datagen/def_files.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "base/data_files.h"
#include "base/random.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

static_assert(std::has_virtual_destructor_v<DefTable>, "tables are deleted through the base");

// A valid line yields an id, a braced list and the last number. Ids and list items are cut to 16
// bits: 70000 becomes 4464 and 65537 becomes 1. A trailing comma in the list is accepted, a lone
// blank between the braces is not.
TEST(ParseDefLine, Grammar) {
  struct Case {
    const char* line;
    bool valid;
    int id;
    std::vector<uint16_t> list;
    int number;
  } cases[] = {
      {"1500 {1501, 1502} 0", true, 1500, {1501, 1502}, 0},
      {"200 {} -1 # none", true, 200, {}, -1},
      {"  7 {8} 3\r\n", true, 7, {8}, 3},
      {"5 {6} 0 trailing", false, 0, {}, 0},
      {"5 {6} 0 # note", true, 5, {6}, 0},
      {"5 {6,} 0", true, 5, {6}, 0},
      {"5 {} 0", true, 5, {}, 0},
      {"5 { } 0", false, 0, {}, 0},
      {"5 {6 0", false, 0, {}, 0},
      {"5 6 0", false, 0, {}, 0},
      {"5 {6}", false, 0, {}, 0},
      {"5 {a} 0", false, 0, {}, 0},
      {"# comment", false, 0, {}, 0},
      {"   ", false, 0, {}, 0},
      {"", false, 0, {}, 0},
      {"70000 {65537} 0", true, 70000 & 0xFFFF, {1}, 0},
      {"9 x {1,2,3} anything 12", true, 9, {1, 2, 3}, 12},
  };
  for (const Case& c : cases) {
    uint16_t id = 0;
    DefEntry entry;
    ASSERT_EQ(ParseDefLine(c.line, &id, &entry), c.valid) << c.line;
    // For a rejected line only the return value is fixed, so id and entry are not looked at.
    if (!c.valid) continue;
    EXPECT_EQ(id, c.id) << c.line;
    EXPECT_EQ(entry.substitutes, c.list) << c.line;
    EXPECT_EQ(entry.number, c.number) << c.line;
  }
}

class DefTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    testsupport::UseBaseDirectory(dir.path());
  }
  void TearDown() override {
    // Without this the next test would find this test's tables, open files and hooks, since all of
    // them are globals.
    FreeDefTables();
    CloseDataFiles();
    g_defTableHooks = DefTableHooks();
  }
  // Not part of SetUp, because each test must write its own files before the data files are
  // opened.
  void openData() {
    BuildCacheFileName();
    OpenDataFiles();
  }
  testsupport::TempDir dir;
};

TEST_F(DefTablesTest, FirstDefinitionWinsAndSeedZeroPicksIndexThirtyEightModCount) {
  // Only two entries count: the second line for 300 loses to the first, and the malformed line is
  // skipped without failing the load. With seed 0 the first draw is 38, and 38 % 3 = 2 picks the
  // third item, 303.
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "Gump.def", "300 {301, 302, 303} 0\n300 {9} 0\n7 {} 0\nbad line\n"));
  openData();
  ASSERT_TRUE(LoadDefTables());
  EXPECT_EQ(g_gumpDefs->size(), 2u);
  EXPECT_EQ(g_gumpDefs->translate(300, 0), 303);
  // 301 occurs only as a substitute, never as a key, so it comes back unchanged.
  EXPECT_EQ(g_gumpDefs->translate(301, 0), 301);
  // An empty list gives the id back instead of dividing by zero.
  EXPECT_EQ(g_gumpDefs->translate(7, 0), 7);
  // Translation reseeds the shared generator.
  KzSrand(99);
  // The call seeds with 0 and uses up 38, so the next draw is 7719, the second of that sequence,
  // and the seed 99 has no effect.
  g_gumpDefs->translate(300, 0);
  EXPECT_EQ(KzRand(), 7719);
}

TEST_F(DefTablesTest, MissingFilesGiveEmptyTables) {
  openData();
  ASSERT_TRUE(LoadDefTables());
  // Callers may use the tables without a null check after loading: a missing file still leaves an
  // object, one that gives every id back.
  for (DefTable* table : {g_soundDefs, g_gumpDefs, g_animDefs[0], g_animDefs[3], g_artDefs, g_textureDefs,
                          g_bodyDefs, g_corpseDefs}) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), 0u);
    EXPECT_EQ(table->translate(5, 0), 5);
  }
}

TEST_F(DefTablesTest, SoundsAreSubstitutedOnlyWhenMissingOrTooShort) {
  // The four index entries sit on both sides of the limit: 48 and 41 bytes count as a usable
  // sound, 40 bytes and an absent entry do not.
  ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "soundidx.mul", "sound.mul",
                                        {{std::vector<uint8_t>(48, 1), 0},
                                         {std::nullopt, 0},
                                         {std::vector<uint8_t>(40, 1), 0},
                                         {std::vector<uint8_t>(41, 1), 0}}));
  ASSERT_TRUE(datagen::WriteDefFile(dir.path(), "sound.def",
                                    {{0, {200}, 0}, {1, {201}, 0}, {2, {202}, 0}, {3, {203}, 0}, {9, {209}, 0}}));
  openData();
  LoadDefTables();
  EXPECT_EQ(g_soundDefs->translate(0, 0), 0);    // present
  EXPECT_EQ(g_soundDefs->translate(1, 0), 201);  // offset -1
  EXPECT_EQ(g_soundDefs->translate(2, 0), 202);  // 40 bytes
  EXPECT_EQ(g_soundDefs->translate(3, 0), 3);    // 41 bytes
  EXPECT_EQ(g_soundDefs->translate(9, 0), 209);  // beyond the index
}

TEST_F(DefTablesTest, ArtIsSubstitutedOnlyWhenMissing) {
  ASSERT_TRUE(datagen::WriteDefFile(dir.path(), "art.def", {{0, {5}, 0}, {1, {6}, 0}}));
  openData();
  LoadDefTables();
  EXPECT_EQ(g_artDefs->translate(0, 0), 0);
  EXPECT_EQ(g_artDefs->translate(1, 0), 6);
}

namespace {
// Stands in for the item flags behind the two hooks below; the flag mask they receive is ignored.
std::set<int> g_flaggedItems;
bool ItemHasFlag(int item, uint32_t) { return g_flaggedItems.count(item) != 0; }
void ClearItemFlag(int item, uint32_t) { g_flaggedItems.erase(item); }
bool BodyFromExpansion(uint16_t body) { return body == 400 || body == 3000; }
}  // namespace

TEST_F(DefTablesTest, ArtFlagIsClearedWhenTheSubstituteLacksIt) {
  // Art ids from 0x4000 up denote items, so 0x4000 + 10 is item 10. Item 11 lacks the flag, so 10
  // loses it; item 21 has it, so 20 keeps it; 30 has no entry and stays as it was.
  ASSERT_TRUE(datagen::WriteDefFile(dir.path(), "art.def",
                                    {{0x4000 + 10, {0x4000 + 11}, 0}, {0x4000 + 20, {0x4000 + 21}, 0}}));
  g_flaggedItems = {10, 20, 21, 30};
  g_defTableHooks.itemHasFlag = ItemHasFlag;
  g_defTableHooks.clearItemFlag = ClearItemFlag;
  // Reports all art as missing, so that both entries count as substitutions. The flags change
  // during loading, without a call to translate.
  g_defTableHooks.artExists = [](uint16_t) { return false; };
  openData();
  LoadDefTables();
  EXPECT_EQ(g_flaggedItems, (std::set<int>{20, 21, 30}));
}

TEST_F(DefTablesTest, BodiesProvidedByAnExpansionFileAreNotSubstituted) {
  ASSERT_TRUE(datagen::WriteDefFile(dir.path(), "body.def", {{400, {1}, 0}, {401, {2}, 0}, {3000, {3}, 0}}));
  // The hook claims 400 and 3000 but not 401. The claim keeps 400 as it is, while 3000 lies past
  // the range in which the hook has a say.
  g_defTableHooks.bodyFromExpansion = BodyFromExpansion;
  openData();
  LoadDefTables();
  EXPECT_EQ(g_bodyDefs->size(), 3u);  // loaded as a plain table
  EXPECT_EQ(g_bodyDefs->translate(400, 0), 400);
  EXPECT_EQ(g_bodyDefs->translate(401, 0), 2);
  EXPECT_EQ(g_bodyDefs->translate(3000, 0), 3);  // 2048 and up always are
  EXPECT_EQ(g_corpseDefs->translate(400, 0), 400);
}

TEST_F(DefTablesTest, GeneratedInstallationTablesLoad) {
  ASSERT_TRUE(datagen::WriteDefFiles(dir.path()));
  openData();
  ASSERT_TRUE(LoadDefTables());
  EXPECT_EQ(g_textureDefs->translate(900, 0), 1);
}
