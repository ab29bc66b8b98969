// The style tables' rules: which styles each figure is offered and where a refused one falls back.
#include <gtest/gtest.h>

#include <string>

#include "login/appearance_styles.h"
#include "login/start_locations.h"
#include "settings/server_addresses.h"
#include "settings/features.h"

namespace {

// An index counts within the table of one race, so the same number can name another style after a
// change of race, or a style the new sex is not offered. FixHairIndex keeps an index that is still
// allowed and otherwise returns the one for Short.
TEST(HairStyles, FallbacksAfterAChangeOfSexOrRace) {
  struct Case {
    const char* name;
    int index;
    bool female;
    bool elf;
    const char* expected;
  };
  const Case cases[] = {
      {"female with Receding", 8, true, false, "Short"},
      {"male with Buns", 10, false, false, "Short"},
      {"elf male with Pageboy's index", 5, false, true, "Short"},
      {"elf female with Mid Long", 1, true, true, "Short"},
      {"female keeps Curly", 7, true, false, "Curly"},
      {"none stays none", 0, true, true, "NONE"},
      {"index out of the table", 14, false, false, "Short"},
  };
  for (const Case& c : cases) {
    const int index = FixHairIndex(c.index, c.female, c.elf);
    // Compared by name because Short sits at a different index in each table: 1 for humans, 3 for
    // elves.
    EXPECT_EQ(std::string(HairTable(c.elf)[index].name), c.expected) << c.name;
  }
  EXPECT_EQ(FixHairIndex(5, false, true), 3);
  EXPECT_EQ(HairTable(true)[3].item, 12225);
}

TEST(HairStyles, APickCountsAmongTheOfferedEntries) {
  EXPECT_EQ(OfferedHairIndex(0, false, false), 0);
  EXPECT_EQ(OfferedHairIndex(9, false, false), 9);
  EXPECT_EQ(OfferedHairIndex(10, false, false), -1) << "Buns is not offered to males";
  // The first argument is a position among the offered styles and the result is a table index.
  // Receding at index 8 is left out for females, so picks from there on move up by one.
  EXPECT_EQ(OfferedHairIndex(8, true, false), 9) << "Receding is skipped for females";
  EXPECT_EQ(OfferedHairIndex(1, false, true), 1);
  EXPECT_EQ(OfferedHairIndex(5, false, true), 6) << "Flower is skipped for elf males";
}

TEST(HairStyles, ThePreviewNormalisesItsIndex) {
  // Unlike FixHairIndex, the preview moves on to the next offered style instead of falling back to
  // Short. Past the table's end it wraps to 1 and not to 0, so stepping forward does not land on
  // NONE.
  EXPECT_EQ(PreviewHairIndex(11, false, false), 1);
  EXPECT_EQ(PreviewHairIndex(10, false, false), 1) << "Buns for a male wraps to Short";
  EXPECT_EQ(PreviewHairIndex(8, true, false), 9);
  EXPECT_EQ(PreviewHairIndex(9, false, true), 10);
}

TEST(FigureArt, OneFigurePerSexAndRace) {
  EXPECT_EQ(FigureArt(false, false), 1889);
  EXPECT_EQ(FigureArt(true, false), 1888);
  EXPECT_EQ(FigureArt(false, true), 1894);
  EXPECT_EQ(FigureArt(true, true), 1893);
  EXPECT_TRUE(IsFacialHairOffered(false, false));
  EXPECT_FALSE(IsFacialHairOffered(true, false));
  EXPECT_FALSE(IsFacialHairOffered(false, true));
}

// Access is tested before the feature: with neither present the answer is 1072217. Either flag bit
// 8 or an edit server address gives access, and then a missing feature bit 0x80 gives 1072218.
// Zero means the elf is not refused.
TEST(ElfChoice, NeedsTheFlagOrEditServerAndTheFeature) {
  struct Case {
    uint32_t features;
    uint32_t flags;
    uint32_t editServer;
    int32_t tooltip;
  };
  const Case cases[] = {
      {0, 0, 0, 1072217},         {0x80, 0, 0, 1072217},        {0, 1u << 8, 0, 1072218},
      {0x80, 1u << 8, 0, 0},      {0, 0, 0x7F000001, 1072218},  {0x80, 0, 0x7F000001, 0},
  };
  for (const Case& c : cases) {
    SetClientFeatureFlags(c.features);
    SetCharacterListFlags(c.flags);
    g_editServerAddress = c.editServer;
    EXPECT_EQ(ElfRefusalTooltip(), c.tooltip) << c.features << " " << c.flags << " " << c.editServer;
  }
  // These values are global, so they are put back to zero for the tests that run later in the same
  // process.
  SetClientFeatureFlags(0);
  SetCharacterListFlags(0);
  g_editServerAddress = 0;
}

// The measuring function is passed in, so the boxes here depend on fixed numbers and not on a
// loaded font.
TEST(StartTowns, NamesAreHitInsideTheirMeasuredBox) {
  // Every name 8 pixels a letter, 10 high.
  const TextMeasure measure = [](const char* text, int& w, int& h) {
    w = 8 * static_cast<int>(std::string(text).size());
    h = 10;
  };
  struct Case {
    int x, y, town;
  };
  // Nine letters at 8 pixels make 72, so the box runs from x 101 to 173 with both ends included,
  // and 174 misses. Downwards 153 still hits and 154 does not.
  const int thornwickWidth = 8 * 9;
  const Case cases[] = {
      {101, 143, 0},
      {101 + thornwickWidth, 143, 0},
      {101 + thornwickWidth + 1, 143, -1},
      {100, 143, -1},
      {101, 133, 0},
      {101, 153, 0},
      {101, 154, -1},
      {247, 96, 1},
      {335, 252, 5},
      {20, 20, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(StartTownAt(c.x, c.y, measure), c.town) << c.x << "," << c.y;
}

TEST(StartTowns, DescriptionsAndTheOpeningTown) {
  // Towns 0 to 8 have consecutive numbers, 1075072 plus the index. An index on either side of that
  // range gives the general number 1074235.
  EXPECT_EQ(LocationDescriptionNumber(0), 1075072u);
  EXPECT_EQ(LocationDescriptionNumber(8), 1075080u);
  EXPECT_EQ(LocationDescriptionNumber(9), 1074235u);
  EXPECT_EQ(LocationDescriptionNumber(-1), 1074235u);
  EXPECT_EQ(DefaultStartTown(true), 0);
  EXPECT_EQ(DefaultStartTown(false), 2);
}

}  // namespace
