/*
 * Checks two process-wide flag words, the client feature mask and the character list flags, and
 * the decisions taken from them: splash art, expansion animations, character slots and
 * server-stored settings. The mask comes either from the setter or from a small file read by
 * LoadFeatureMask. Tests set the flags first, then ask the question, and the fixture clears both
 * words at the end.
 */
#include <gtest/gtest.h>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "datagen/dataset.h"
#include "datagen/entitled_def.h"
#include "datagen/installation.h"
#include "settings/features.h"
#include "settings/server_config_files.h"
#include "shell/startup.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

// Each test gets its own temporary folder as base directory. Both flag words outlive the test and
// are therefore zeroed in TearDown.
class FeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::UseBaseDirectory(m_dir.path()); }
  void TearDown() override {
    SetClientFeatureFlags(0);
    SetCharacterListFlags(0);
  }
  testsupport::TempDir m_dir;
};

struct MaskFileCase {
  std::vector<uint8_t> bytes;
  uint32_t mask;
};

// The first byte is the lowest: 08 01 gives 0x0108. Missing bytes count as 0, and a fifth byte is
// ignored.
TEST_F(FeaturesTest, TheCachedMaskIsReadAsALittleEndianWord) {
  const MaskFileCase cases[] = {
      {{}, 0}, {{0x08, 0x01}, 0x0108}, {{0x01, 0x02, 0x03, 0x04}, 0x04030201}, {{0xFF}, 0xFF},
      {{0x01, 0x02, 0x03, 0x04, 0x05}, 0x04030201},
  };
  for (const MaskFileCase& c : cases) {
    ASSERT_TRUE(datagen::WriteFeatureMaskFile(m_dir.path(), c.bytes));
    LoadFeatureMask();
    EXPECT_EQ(GetClientFeatureFlags(), c.mask) << c.bytes.size();
  }
  // The mask still holds 0x04030201 from the last row, so a missing file has to clear it actively.
  std::remove(m_dir.file("entitled.def").c_str());
  LoadFeatureMask();
  EXPECT_EQ(GetClientFeatureFlags(), 0u);
}

// With 0x8000 set, the other bits are taken as they stand. Without it they are translated: 0x0002
// gives 0x08, and adding 0x0001 adds 0x02, making 0x0A.
TEST_F(FeaturesTest, TheFeaturesMessageValueBecomesTheMaskAndIsCached) {
  EXPECT_EQ(FeatureMaskFromMessage(0x8013), 0x0013u);
  EXPECT_EQ(FeatureMaskFromMessage(0x0003), 0x000Au);
  EXPECT_EQ(FeatureMaskFromMessage(0x0002), 0x0008u);
  EXPECT_EQ(FeatureMaskFromMessage(0x0000), 0u);
  ASSERT_TRUE(WriteFeatureMaskFile(m_dir.file("entitled.def"), 0x0108));
  EXPECT_EQ(ReadFeatureMaskFile(m_dir.file("entitled.def")), 0x0108u);
  // The folder does not exist and is not created, so the write reports failure.
  EXPECT_FALSE(WriteFeatureMaskFile(m_dir.file("missing/entitled.def"), 1));
}

struct SplashCase {
  uint32_t mask;
  int art;
};

// Only 0x40, 0x80 and 0x100 matter, and the highest one set decides: 0x1C0 holds all three and
// gives 277, while 0x3F holds none and gives 271.
TEST_F(FeaturesTest, TheSplashArtFollowsTheHighestFeature) {
  const SplashCase cases[] = {
      {0, 271}, {0x40, 272}, {0x80, 273}, {0xC0, 273}, {0x100, 277}, {0x1C0, 277}, {0x3F, 271},
  };
  for (const SplashCase& c : cases) {
    SetClientFeatureFlags(c.mask);
    EXPECT_EQ(ChooseSplashArt(), c.art) << c.mask;
  }
  ASSERT_TRUE(datagen::WriteFeatureMaskFile(m_dir.path(), {0x08, 0x01}));
  LoadFeatureMask();
  EXPECT_EQ(ChooseSplashArt(), 277);
}

TEST_F(FeaturesTest, ExpansionAnimationsNeedTheFeatureAndBothFiles) {
  SetClientFeatureFlags(0x08 | 0x10);
  ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
  ASSERT_TRUE(datagen::WriteFile(m_dir.path(), "anim2.idx", {0}));
  testsupport::UseBaseDirectory(m_dir.path());
  OpenDataFiles();
  EXPECT_FALSE(IsExpansionAnimEnabled(1));  // "anim2.mul" is missing
  CloseDataFiles();
  // The capital letter is deliberate: the file must be found whatever the case of its name.
  ASSERT_TRUE(datagen::WriteFile(m_dir.path(), "Anim2.mul", {0}));
  OpenDataFiles();
  EXPECT_TRUE(IsExpansionAnimEnabled(1));
  // The files stay open here, so kind 1 goes off through the lost 0x08 bit alone.
  SetClientFeatureFlags(0x10);
  EXPECT_FALSE(IsExpansionAnimEnabled(1));
  EXPECT_FALSE(IsExpansionAnimEnabled(2));
  // Kinds 3 and 4 need no feature bit but do need their own pair of files.
  EXPECT_FALSE(IsExpansionAnimEnabled(3));
  EXPECT_FALSE(IsExpansionAnimEnabled(4));
  // Kinds run from 1 to 4, and numbers on either side answer false.
  EXPECT_FALSE(IsExpansionAnimEnabled(0));
  EXPECT_FALSE(IsExpansionAnimEnabled(5));
  CloseDataFiles();
  for (const char* name : {"anim4.idx", "anim4.mul", "anim5.idx"}) ASSERT_TRUE(datagen::WriteFile(m_dir.path(), name, {0}));
  OpenDataFiles();
  EXPECT_TRUE(IsExpansionAnimEnabled(3));
  EXPECT_FALSE(IsExpansionAnimEnabled(4));  // "anim5.mul" is missing
  CloseDataFiles();
}

TEST_F(FeaturesTest, CharacterListFlagsGiveSlotsAndServerStoredSettings) {
  // Bit 0x10 limits the list to one slot even when 0x40 is set too. With 0x40 alone there are
  // five, and feature bit 0x20 makes it six.
  SetCharacterListFlags(0x10 | 0x40);
  EXPECT_EQ(GetCharacterSlotCount(), 1);
  SetCharacterListFlags(0x40);
  EXPECT_EQ(GetCharacterSlotCount(), 5);
  SetClientFeatureFlags(0x20);
  EXPECT_EQ(GetCharacterSlotCount(), 6);
  SetCharacterListFlags(0x02 | 0x08);
  EXPECT_TRUE(ServerConfigFiles::isEnabled());
  EXPECT_TRUE(HasCharacterListFlag(3));
  EXPECT_FALSE(HasCharacterListFlag(1));
  // The argument is not read as a mask: 10 equals 0x02 | 0x08, exactly the word just set, yet the
  // answer is false.
  EXPECT_FALSE(HasCharacterListFlag(10));
  SetCharacterListFlags(0);
  EXPECT_FALSE(ServerConfigFiles::isEnabled());
}

TEST_F(FeaturesTest, AnyOfTheBitsCounts) {
  SetClientFeatureFlags(0x08);
  // 0x18 asks for 0x08 or 0x10, and one of them is enough.
  EXPECT_TRUE(HasFeature(0x18));
  EXPECT_FALSE(HasFeature(0x10));
}

}  // namespace
