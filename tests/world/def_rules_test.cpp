/*
 * Checks which .def substitutions take effect once body conversion, art and tile data stand behind
 * the hooks. Each test starts from a minimal installation, adds its own files and calls load()
 * last, because the rules consult the data files, art source and tile data while they are read.
 * TearDown puts the global tables, hooks and art source back.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "datagen/dataset.h"
#include "datagen/installation.h"
#include "datagen/tiledata.h"
#include "graphics/art_cache.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "world/body_conversion.h"
#include "world/tile_data.h"

namespace {

constexpr uint32_t kSubstitutedArtFlag = 0x40000;

// The ".def" rules as start-up wires them: body conversion, art and tile data behind the hooks.
class DefRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
    testsupport::UseBaseDirectory(m_dir.path());
  }
  void TearDown() override {
    FreeDefTables();
    g_defTableHooks = DefTableHooks();
    SetArtRecordSource(nullptr);
    ClearBodyConversion();
    FreeTileData();
  }
  void write(const char* name, const std::string& text) { ASSERT_TRUE(datagen::WriteTextFile(m_dir.path(), name, text)); }
  void load() {
    LoadBodyConversion();
    InstallDefTableHooks();
    LoadDefTables();
  }

  testsupport::TempDir m_dir;
};

TEST_F(DefRulesTest, BodiesAnEnabledExpansionFileDrawsAreKept) {
  // File 3 (anim4) is enabled by its files alone; files 1 (anim2) and 4 (anim5) are not in this installation.
  write("anim4.idx", "");
  write("anim4.mul", "");
  write("bodyconv.def", "300 -1 -1 12 -1\n2100 -1 -1 12 -1\n1201 50 -1 -1 -1\n302 -1 -1 -1 12\n");
  write("body.def", "300 {9} 0\n301 {9} 0\n2100 {9} 0\n1201 {9} 0\n302 {9} 0\n");
  OpenDataFiles();
  load();
  ASSERT_NE(g_bodyDefs, nullptr);
  struct Case {
    uint16_t body, shown;
  };
  // Only 300 keeps its body: its third number is for file 3, which is present. 301 has no
  // conversion, and 1201 and 302 point to absent files. 2100 also points to file 3 and is still
  // replaced, so an enabled file alone is not enough.
  const Case cases[] = {{300, 300}, {301, 9}, {2100, 9}, {1201, 9}, {302, 9}};
  for (const Case& c : cases) EXPECT_EQ(g_bodyDefs->translate(c.body, 0), c.shown) << c.body;
  CloseDataFiles();
}

TEST_F(DefRulesTest, PresentArtIsNotSubstituted) {
  static const uint8_t kRecord[8] = {};
  SetArtRecordSource([](ArtFile file, uint32_t entry, uint32_t& length, uint32_t&) -> const uint8_t* {
    // Only static 5 has art. Its index 16389 is 0x4005, so that rule is dropped, while 16390 has
    // no art and keeps its rule.
    if (file != ArtFile::Art || entry != kStaticArtBase + 5) return nullptr;
    length = sizeof kRecord;
    return kRecord;
  });
  write("art.def", "16389 {16390} 0\n16390 {16391} 0\n");
  load();
  ASSERT_NE(g_artDefs, nullptr);
  EXPECT_FALSE(g_artDefs->contains(0x4005));
  EXPECT_TRUE(g_artDefs->contains(0x4006));
}

TEST_F(DefRulesTest, SubstitutedArtLosesTheFlagItsSubstituteLacks) {
  datagen::TileDataFile tiles;
  tiles.setItem({10, kSubstitutedArtFlag, 0, 0, 0, 0, 0, 0, 0, "ten"});
  tiles.setItem({11, kSubstitutedArtFlag, 0, 0, 0, 0, 0, 0, 0, "eleven"});
  tiles.setItem({13, kSubstitutedArtFlag | 1, 0, 0, 0, 0, 0, 0, 0, "thirteen"});
  ASSERT_TRUE(datagen::WriteFile(m_dir.path(), "tiledata.mul", tiles.encode()));
  LoadTileData();
  SetArtRecordSource([](ArtFile, uint32_t, uint32_t&, uint32_t&) -> const uint8_t* { return nullptr; });
  // These are items 10 and 11 (0x4000 + 10 = 16394). Item 10 is compared with 11 before 11 loses
  // its flag to 12; the reverse order would clear the flag on both.
  write("art.def", "16394 {16395} 0\n16395 {16396} 0\n");
  load();
  EXPECT_TRUE(GetItemTileFlags(10) & kSubstitutedArtFlag);   // its substitute 11 had the flag when it was checked
  EXPECT_FALSE(GetItemTileFlags(11) & kSubstitutedArtFlag);  // 12 lacks it
  EXPECT_EQ(GetItemTileFlags(13), kSubstitutedArtFlag | 1);  // not substituted: untouched
}

}  // namespace
