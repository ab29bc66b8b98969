// The skill table's names and their listing order, loaded from the skills index and data pair.
#include <gtest/gtest.h>

#include <cstring>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "datagen/character_creation.h"
#include "datagen/index_data.h"
#include "datagen/installation.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "windows/skills.h"

namespace {

// Packs a record as one flags byte followed by the name without a closing zero: Skill(2, "Min") is
// four bytes.
datagen::IndexedRecord Skill(uint8_t flags, const std::string& name) {
  std::vector<uint8_t> bytes{flags};
  bytes.insert(bytes.end(), name.begin(), name.end());
  return {bytes, 0};
}

class SkillTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path())); }
  // The pair must be on disk and the base directory set before the files are opened, since the
  // names are read from the opened files.
  void load(const std::vector<datagen::IndexedRecord>& records) {
    ASSERT_TRUE(datagen::WriteIndexedPair(dir.path(), "skills.idx", "skills.mul", records));
    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    LoadSkillNames();
  }
  void TearDown() override {
    CloseDataFiles();
    g_shuttingDown = false;
    // The table is global, so it is emptied to keep one test's names out of the next.
    g_skillTable = SkillTable{};
  }
  testsupport::TempDir dir;
};

TEST_F(SkillTableTest, TheDataSetsNamesLoadInOrderAndSortByName) {
  std::vector<datagen::IndexedRecord> records;
  for (const std::string& name : datagen::SampleSkillNames()) records.push_back(Skill(1, name));
  load(records);
  EXPECT_EQ(g_skillTable.count, kSkillCount);
  EXPECT_STREQ(g_skillTable.skills[0].name, "Alchemy");
  EXPECT_STREQ(g_skillTable.skills[54].name, "Spellweaving");
  // nameOrder holds indexes into skills, so neighbours are compared through it; equal names may
  // stand in either order.
  for (int i = 0; i + 1 < kSkillCount; ++i) {
    EXPECT_LE(std::strcmp(g_skillTable.skills[g_skillTable.nameOrder[i]].name,
                          g_skillTable.skills[g_skillTable.nameOrder[i + 1]].name),
              0)
        << i;
  }
}

// The second record has no bytes and takes no slot, so the five records load as Mining 0, Min 1,
// the z name 2 and the accented name 3.
TEST_F(SkillTableTest, AMissingRecordMovesTheLaterOnesUpAndPrefixesSortFirst) {
  std::vector<datagen::IndexedRecord> records = {Skill(1, "Mining"), {std::nullopt, 0}, Skill(2, "Min"),
                                                 Skill(0, std::string(100, 'z')), Skill(0, "\xC3\x89lan")};
  load(records);
  EXPECT_EQ(g_skillTable.count, 4);
  EXPECT_STREQ(g_skillTable.skills[1].name, "Min");
  EXPECT_EQ(g_skillTable.skills[1].flags, 2);
  // The 100-letter name is cut to leave room for the closing zero.
  EXPECT_EQ(std::strlen(g_skillTable.skills[2].name), static_cast<size_t>(kSkillNameSize - 1));
  // Empty entries first, then byte order: "Min" before "Mining", "z..." before the high byte.
  const int firstNamed = kSkillCount - 4;
  // Unused entries have empty names and sort first, which puts the four loaded ones at the end as
  // 1, 0, 2, 3. The byte 0xC3 follows 'z' (0x7A) only when bytes compare as unsigned.
  EXPECT_EQ(g_skillTable.nameOrder[firstNamed], 1);
  EXPECT_EQ(g_skillTable.nameOrder[firstNamed + 1], 0);
  EXPECT_EQ(g_skillTable.nameOrder[firstNamed + 2], 2);
  EXPECT_EQ(g_skillTable.nameOrder[firstNamed + 3], 3);
}

}  // namespace
